/*
 * Tests the file behind the fake store: what is written reads back, damaged or odd files are set
 * aside, and failed or interrupted writes lose nothing that was stored. Most tests prepare the
 * folder by hand, connect, and then look at three things: the owned purchases, the log and the
 * files left on disk. A purchase followed by a reset and a new connection shows that the store
 * still works after the trouble.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/billing/fake_billing.hpp"
#include "platform/billing/fake_billing_store.hpp"
#include "tests/platform/billing/billing_fixture.hpp"

using namespace billing_test;
using platform::FakeBillingStore;
using platform::PurchaseState;

namespace {

// Reads the bytes unchanged, for exact comparison. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(BillingTest, TheStoreFileReadsBackWhatWasWritten) {
    FakeBillingStore::Contents contents;
    contents.nextSequence = 42;
    // The two entries cover what a text format can spoil: quotes and a line break in the token,
    // JSON inside the receipt, a sku outside ASCII, a negative time and empty fields.
    contents.purchases.push_back({"o-1", "coins", PurchaseState::Purchased, 1234, "t\"1\n", "s", "{\"r\":1}"});
    contents.purchases.push_back({"o-2", "팩", PurchaseState::Pending, -5, "t2", "", ""});
    FakeBillingStore::Contents back;
    std::string why;
    ASSERT_TRUE(platform::BillingStoreFromJson(platform::BillingStoreToJson(contents), &back, &why)) << why;
    EXPECT_EQ(back.nextSequence, 42u);
    EXPECT_EQ(back.purchases, contents.purchases);
}

TEST_F(BillingTest, ABrokenStoreIsKeptAsideNeverOverwrittenAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // A file of zero bytes counts as broken, not as a new store. The last two entries are valid
    // JSON with one missing or unknown field, and the reason names the entry by its index, counted
    // from 0.
    const Case cases[] = {
        {"cut short", R"({"version":1,"nextSequence":2,"purchases":[{"orderId":"o","tok)", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[]", "not a JSON object"},
        {"other version", R"({"version":2,"nextSequence":2,"purchases":[]})", "no version 1"},
        {"no sequence", R"({"version":1,"purchases":[]})", "no valid nextSequence"},
        {"entry without token",
         R"({"version":1,"nextSequence":2,"purchases":[{"orderId":"o","sku":"s","state":"purchased","purchaseTimeMs":1,"signature":"","receipt":""}]})",
         "purchase 0 is incomplete"},
        {"unknown state",
         R"({"version":1,"nextSequence":2,"purchases":[{"orderId":"o","sku":"s","state":"gift","purchaseTimeMs":1,"token":"t","signature":"","receipt":""}]})",
         "purchase 0 is incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path file = m_dir / "billing_store.json";
        std::ofstream(file) << c.text;
        // The usual name for a set-aside file is already taken, so the new one must go to ".bad.1"
        // and leave this one alone.
        std::ofstream(m_dir / "billing_store.json.bad") << "an older broken file";

        auto billing = Connected();
        EXPECT_TRUE(billing->Owned().empty());
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.reason));
        EXPECT_EQ(ReadAll(m_dir / "billing_store.json.bad"), "an older broken file");
        // The kept copy holds the exact bytes, so whatever can be rescued from it is still there.
        EXPECT_EQ(ReadAll(m_dir / "billing_store.json.bad.1"), c.text);
        // The store goes on with a fresh file.
        EXPECT_EQ(Buy(*billing, "coins").at(0).purchases.size(), 1u);
        // The first purchase could live in memory alone; a new connection finds it only if it
        // reached the new file.
        ResetWorld();
        EXPECT_EQ(Connected()->Owned().size(), 1u);
    }
}

// Each would abort the start-up, block it or read without end if it were
// read as a file: one error line, set aside, and the store goes on fresh.
TEST_F(BillingTest, WhatIsNoPlainStoreFileIsKeptAsideWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The folder has a child, so setting it aside must work when it is not empty. `kMaxFileBytes +
    // 1` is the smallest size over the limit. The 100000 brackets must stay within that limit,
    // because the last case expects the nesting reason and not the size reason.
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "is a folder, not a file"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a FIFO, not a file"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is a device"},
        {"over the size limit",
         [](const fs::path& f) { std::ofstream(f) << std::string(FakeBillingStore::kMaxFileBytes + 1, '['); },
         "is over the limit of"},
        {"nested too deep", [](const fs::path& f) { std::ofstream(f) << std::string(100000, '['); },
         "not valid JSON (nesting deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path file = m_dir / "billing_store.json";
        c.make(file);

        auto billing = Connected();
        EXPECT_TRUE(billing->Owned().empty());
        // Warnings count as well as errors, so a second complaint about the same file at either
        // level fails the case.
        std::vector<std::string> problems;
        for (const engine::LogLine& line : LogLines()) {
            if (line.level >= engine::LogLevel::Warning) problems.push_back(line.text);
        }
        EXPECT_EQ(problems.size(), 1u);
        if (problems.size() == 1u) {
            EXPECT_NE(problems[0].find(c.reason), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("kept as " + file.string() + ".bad"), std::string::npos) << problems[0];
        }
        // `symlink_status` looks at the entry itself and does not follow it, so for the link case
        // this checks the moved link and not the device behind it.
        EXPECT_TRUE(fs::exists(fs::symlink_status(m_dir / "billing_store.json.bad")));
        EXPECT_EQ(Buy(*billing, "coins").at(0).purchases.size(), 1u);
        ResetWorld();
        EXPECT_EQ(Connected()->Owned().size(), 1u);
    }
}

TEST_F(BillingTest, AStoreThatCannotBeWrittenReportsThePurchaseAsFailed) {
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "blocker") << "a file where the folder should be";
    // The parent of the store folder is a plain file, so the folder cannot be created.
    platform::FakeBilling billing(m_dir / "blocker" / "store");
    billing.StartConnection(nullptr, nullptr);
    Step();
    // The launch is still accepted; the failed write shows up in the update. A purchase that is
    // not on disk must not be reported as made, or it would be gone after a restart.
    auto updates = Buy(billing, "coins");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].result.response, BillingResponse::Error);
    EXPECT_TRUE(updates[0].purchases.empty());
    // The purchase must not stay in memory either, or memory and disk would disagree.
    EXPECT_TRUE(billing.Owned().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "billing store: cannot write"));
}

// A child process buys a second product and is killed after the new
// store is written to its temporary file but before the rename.
TEST_F(BillingTest, AKillInTheMiddleOfAWriteLeavesTheOldStoreWhole) {
    std::string firstToken;
    {
        auto billing = Connected();
        firstToken = Buy(*billing, "coins").at(0).purchases.at(0).token;
    }
    const std::string before = ReadAll(m_dir / "billing_store.json");

    // The child gets a copy of the fixture, including `m_dir`, which was built from the parent's
    // process id. Both processes therefore work on the same store.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto billing = Connected();
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to tidy up,
        // much as in a real kill.
        billing->Store().SetWriteHookForTest([] { ::raise(SIGKILL); });
        billing->LaunchPurchaseFlow("pack");
        Step(2);
        ::_exit(3);  // the hook was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with status 3 would mean that the write never got as far as the hook, and the checks
    // below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The temporary file shows that the write had begun; the unchanged store shows that it had not
    // yet taken effect.
    EXPECT_TRUE(fs::exists(m_dir / "billing_store.json.tmp"));
    EXPECT_EQ(ReadAll(m_dir / "billing_store.json"), before);

    ResetWorld();
    auto billing = Connected();
    auto [result, owned] = Query(*billing);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].token, firstToken);
    // The leftover temporary file must not get in the way of the next write, which uses it up.
    ASSERT_EQ(Buy(*billing, "pack").at(0).purchases.size(), 1u);
    EXPECT_FALSE(fs::exists(m_dir / "billing_store.json.tmp"));
    ResetWorld();
    EXPECT_EQ(Connected()->Owned().size(), 2u);
}

}  // namespace

/*
 * Tests a store that maps text keys to texts or 32-bit integers in memory and saves them as one
 * JSON file. A typical test opens a path in its own temporary folder, changes and saves the store,
 * then opens the same path with a second store to see what reached the disk. Crashes are played by
 * dropping a store unsaved or by killing a child process in the middle of a save. Two rules run
 * through the tests: a file that cannot be used is moved aside before anything new takes its
 * place, and a failed save leaves the changes in memory.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/prefs/preference_store.hpp"
#include "engine/random/random.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"
#include "tools/prefs_kill/kill_trial.hpp"

namespace fs = std::filesystem;
using namespace std::string_literals;
using engine::LogLevel;
using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir m_temp{"prefs-test"};
    void SetUp() override {
        WorldTest::SetUp();
        // Only the path is set here. No file exists yet, and opening a missing file succeeds with
        // an empty store.
        m_dir = m_temp.Path();
        m_file = m_dir / "preferences.json";
    }

    // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, so
    // tests that care check for existence separately.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteFile(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static fs::path Sibling(const fs::path& p, const char* suffix) {
        fs::path out = p;
        // Appends to the file name without a separator, giving preferences.json.bad beside the
        // original.
        out += suffix;
        return out;
    }

    // Runs `body` in a child process and returns its wait status.
    static int InChild(const std::function<void()>& body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            body();
            // Leaves without running exit handlers or flushing copied stdio buffers, which belong
            // to the parent's test run.
            _exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The raw status, which callers take apart with WIFSIGNALED and WTERMSIG.
        return status;
    }

    fs::path m_dir;
    fs::path m_file;
};

TEST_F(PreferenceStoreTest, SetGetHasDeleteAndTypeRules) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_FALSE(store.HasKey("GDPRAgreed"));
    EXPECT_EQ(store.GetInt("GDPRAgreed", 7), 7);
    EXPECT_EQ(store.GetString("SelectLanguage", "none"), "none");

    store.SetInt("GDPRAgreed", 1);
    store.SetString("SelectLanguage", "Korean");
    EXPECT_TRUE(store.HasKey("GDPRAgreed"));
    EXPECT_TRUE(store.HasKey("SelectLanguage"));
    EXPECT_EQ(store.GetInt("GDPRAgreed"), 1);
    EXPECT_EQ(store.GetString("SelectLanguage"), "Korean");

    // A getter of the other type gives the fallback; has-key holds for both.
    EXPECT_EQ(store.GetString("GDPRAgreed", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("SelectLanguage", -3), -3);

    // Set replaces a value of either type.
    store.SetString("GDPRAgreed", "yes");
    EXPECT_EQ(store.GetInt("GDPRAgreed", -1), -1);
    EXPECT_EQ(store.GetString("GDPRAgreed"), "yes");
    store.SetInt("SelectLanguage", INT32_MIN);
    EXPECT_EQ(store.GetInt("SelectLanguage"), INT32_MIN);

    store.DeleteKey("GDPRAgreed");
    // Deleting a key that does not exist does nothing.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("GDPRAgreed"));
    EXPECT_TRUE(store.HasKey("SelectLanguage"));

    store.SetInt("Review_Open", INT32_MAX);
    store.DeleteAll();
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_FALSE(store.HasKey("SelectLanguage"));
    ASSERT_TRUE(store.Save());

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(m_file));
    EXPECT_EQ(reopened.Size(), 0u);
    // An emptied store is still written, as an empty object, so old keys cannot come back on the
    // next open.
    EXPECT_EQ(ReadFile(m_file), "{}");
}

TEST_F(PreferenceStoreTest, AKillLosesOnlyWhatWasNotSaved) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(m_file));
        store.SetInt("LoginType", 2);
        store.SetString("InApp_Purchase_State", "paid");
        ASSERT_TRUE(store.Save());
        store.SetInt("LoginType", 3);
        store.SetString("ItemList", "1,2\n");
        EXPECT_TRUE(store.Dirty());
    }  // dropped without a save: a kill
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    // Back to 2, because the 3 was set after the last save. Dropping a store does not save it.
    EXPECT_EQ(store.GetInt("LoginType"), 2);
    EXPECT_EQ(store.GetString("InApp_Purchase_State"), "paid");
    EXPECT_FALSE(store.HasKey("ItemList"));

    // A clean quit saves and everything is back.
    store.SetInt("LoginType", 3);
    store.SetString("ItemList", "1,2\n");
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.Dirty());
    PreferenceStore again;
    ASSERT_TRUE(again.Open(m_file));
    EXPECT_EQ(again.GetInt("LoginType"), 3);
    EXPECT_EQ(again.GetString("ItemList"), "1,2\n");
}

TEST_F(PreferenceStoreTest, WorldTeardownSavesTheWorldsStore) {
    PreferenceStore& store = PreferenceStore::Current();
    EXPECT_EQ(&store, &PreferenceStore::Current());
    ASSERT_TRUE(store.Open(m_file));
    store.SetInt("saved", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("unsaved", 1);

    // Unlike a store dropped by its owner, the world's store is saved on teardown. The reference
    // above belongs to the old world and must not be used past this point.
    ResetWorld();
    PreferenceStore& next = PreferenceStore::Current();
    // The new world's store does not inherit the path and has to be opened again.
    EXPECT_FALSE(next.IsOpen());
    ASSERT_TRUE(next.Open(m_file));
    EXPECT_TRUE(next.HasKey("saved"));
    EXPECT_TRUE(next.HasKey("unsaved"));
}

TEST_F(PreferenceStoreTest, AKillBeforeTheRenameLeavesThePreviousFileWhole) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(m_file));
        store.SetString("coins", "100");
        ASSERT_TRUE(store.Save());
    }
    // Kept for a comparison byte by byte, which also catches a file that was rewritten with the
    // same value.
    const std::string before = ReadFile(m_file);

    struct Case {
        PreferenceStore::SaveStep step;
        const char* coins;  // what a reopen reads
    };
    for (const Case& c :
         {Case{PreferenceStore::SaveStep::TempWritten, "100"}, Case{PreferenceStore::SaveStep::Renamed, "250"}}) {
        SCOPED_TRACE(c.coins);
        const int status = InChild([&] {
            PreferenceStore store;
            // Assertions made in the child would not reach the parent, so exit codes 3 and 4 tell
            // a failed open from a save that ran to its end.
            if (!store.Open(m_file)) _exit(3);
            store.SetString("coins", "250");
            store.SetSaveStepHookForTest([&](PreferenceStore::SaveStep step) {
                // SIGKILL cannot be caught, so no destructor or clean-up runs and the files stay
                // as they were at this step.
                if (step == c.step) ::raise(SIGKILL);
            });
            store.Save();
            _exit(4);  // not reached
        });
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed) << status;
        // The checks below make sense only for a child that died at the chosen step.
        if (!killed) continue;

        PreferenceStore store;
        const bool opened = store.Open(m_file);
        EXPECT_TRUE(opened);
        if (!opened) continue;
        // Killed with the temporary file written but not renamed, the store reads 100. Killed
        // after the rename, it reads 250.
        EXPECT_EQ(store.GetString("coins"), c.coins);
        EXPECT_FALSE(fs::exists(Sibling(m_file, ".bad")));
        if (c.step == PreferenceStore::SaveStep::TempWritten) {
            EXPECT_EQ(ReadFile(m_file), before);
            EXPECT_TRUE(fs::exists(Sibling(m_file, ".tmp")));  // the left-over does no harm:
            // The same value as before, so the next case starts from 100 as well.
            store.SetString("coins", "100");
            EXPECT_TRUE(store.Save());
            EXPECT_FALSE(fs::exists(Sibling(m_file, ".tmp")));
        }
    }
}

TEST_F(PreferenceStoreTest, AnyUtf8TextAndKeyRoundTrips) {
    // Entries with an embedded NUL need the s suffix, since a plain literal would end at that byte
    // when turned into a string.
    const std::map<std::string, std::string> values = {
        {"ItemList", "1001,3\n1002,10\n"},
        {"empty", ""},
        {"", "an empty key"},
        {"unicode", "caf\xc3\xa9 \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xf0\x9f\x98\x80"},
        {"escapes", "quote \" backslash \\ slash / tab \t cr \r"},
        {"controls", "nul \0 bell \x07 esc \x1b del \x7f"s},
        {"key\nwith \"odd\" \0 bytes"s, "value"},
        {"\xe2\x82\xac", "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},  // U+FFFF and U+10FFFF
        {"large", std::string(1 << 20, 'x') + "\n"},
    };
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(m_file));
        for (const auto& [key, value] : values) EXPECT_TRUE(store.SetString(key, value)) << key;
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    // Equal sizes show that no two keys were merged and none was added.
    EXPECT_EQ(store.Size(), values.size());
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        // The fallback differs from each value in the table, so an empty text can be told from a
        // missing key.
        EXPECT_EQ(store.GetString(key, "<missing>"), value) << key;
    }
}

TEST_F(PreferenceStoreTest, TheFileIsACompactJsonObjectInKeyOrder) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    store.SetString("b", "x\ny");
    store.SetInt("a", -5);
    store.SetInt("c", 0);
    ASSERT_TRUE(store.Save());
    // Keys were set as b, a, c but are written sorted, and the line break appears as the two
    // characters of its escape.
    EXPECT_EQ(ReadFile(m_file), R"({"a":-5,"b":"x\ny","c":0})");
    // Exactly owner read and write, 0600. The mask covers the bits for group and others, so extra
    // rights would fail here.
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefused) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    store.SetString("name", "old");
    const char* bad[] = {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"};
    for (const char* text : bad) {
        // Each text is tried as a value, as the key of a text and as the key of an integer, so
        // both arguments go through the check.
        EXPECT_FALSE(store.SetString("name", text));
        EXPECT_FALSE(store.SetString(text, "value"));
        EXPECT_FALSE(store.SetInt(text, 1));
    }
    EXPECT_EQ(store.GetString("name"), "old");
    // Still the one key set at the start: the refused calls added nothing.
    EXPECT_EQ(store.Size(), 1u);
    EXPECT_TRUE(LogContains(LogLevel::Error, "the text for \"name\" is not valid UTF-8"));
    EXPECT_TRUE(store.Save());  // nothing refused can make a save fail
}

TEST_F(PreferenceStoreTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        std::string bytes;
        const char* log;
    };
    // The expected messages tell apart content that is refused as a whole, a top level that is not
    // an object, and a value of the wrong kind. The two large integers lie one step outside the
    // 32-bit range; their neighbours inside it are accepted at the end of the test.
    const Case cases[] = {
        {"garbage", "is not a preference file"},
        {"", "is not a preference file"},
        {R"({"a":"b)", "is not a preference file"},
        {R"({"a":1,"b":"c")", "is not a preference file"},
        {"{\"a\":\"\xff\"}", "is not a preference file"},
        {R"({"a":{"b":1}})", "is not a preference file"},
        {R"([1,2])", "holds a JSON array, not an object"},
        {R"("text")", "holds a JSON string, not an object"},
        {R"({"a":1,"b":true})", "neither a text nor a 32-bit integer under \"b\""},
        {R"({"a":1.5})", "neither a text nor a 32-bit integer under \"a\""},
        {R"({"a":2147483648})", "neither a text nor a 32-bit integer under \"a\""},
        {R"({"a":-2147483649})", "neither a text nor a 32-bit integer under \"a\""},
        {R"({"a":null})", "neither a text nor a 32-bit integer under \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Clears what the row before left behind. An old log line could satisfy the checks, and an
        // old .bad file would push the new copy to a numbered name.
        world().Capture()->Clear();
        fs::remove(Sibling(m_file, ".bad"));
        WriteFile(m_file, c.bytes);

        PreferenceStore store;
        // False reports the bad file, but the store is open and can be saved, as the steps below
        // show.
        EXPECT_FALSE(store.Open(m_file));
        EXPECT_EQ(store.Size(), 0u);
        EXPECT_TRUE(LogContains(LogLevel::Error, c.log));
        EXPECT_TRUE(LogContains(LogLevel::Error, "kept as " + Sibling(m_file, ".bad").string()));
        // The file is moved, not copied, which frees the path for the next save.
        EXPECT_FALSE(fs::exists(m_file));
        EXPECT_EQ(ReadFile(Sibling(m_file, ".bad")), c.bytes);

        // The store works normally from there.
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(m_file));
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
    }
    // Edge values that are fine.
    WriteFile(m_file, R"({"min":-2147483648,"max":2147483647,"dup":1,"dup":"two"})");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("max"), INT32_MAX);
    // For a repeated key the last value wins, even when its type differs.
    EXPECT_EQ(store.GetString("dup"), "two");
}

TEST_F(PreferenceStoreTest, AnEarlierKeptCopyIsNeverOverwritten) {
    WriteFile(m_file, "first");
    PreferenceStore store;
    EXPECT_FALSE(store.Open(m_file));
    // The open before this moved the first file away, so this creates a new one.
    WriteFile(m_file, "second");
    EXPECT_FALSE(store.Open(m_file));
    WriteFile(m_file, "third");
    EXPECT_FALSE(store.Open(m_file));
    // The plain suffix is used first and numbers follow from 1, so the lowest name holds the
    // oldest copy.
    EXPECT_EQ(ReadFile(Sibling(m_file, ".bad")), "first");
    EXPECT_EQ(ReadFile(Sibling(m_file, ".bad.1")), "second");
    EXPECT_EQ(ReadFile(Sibling(m_file, ".bad.2")), "third");
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    fs::create_directory(Sibling(m_file, ".bad"));
    // With .bad itself this blocks 100 names, which leaves the store none to move the file to.
    for (int n = 1; n < 100; ++n) fs::create_directory(Sibling(m_file, (".bad." + std::to_string(n)).c_str()));
    WriteFile(m_file, "the player's bytes");

    PreferenceStore store;
    EXPECT_FALSE(store.Open(m_file));
    EXPECT_TRUE(LogContains(LogLevel::Error, "cannot be kept aside"));
    store.SetInt("new", 1);
    // Saving now would replace bytes that exist nowhere else, so the store refuses although it has
    // changes.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(LogContains(LogLevel::Error, "not saved"));
    EXPECT_EQ(ReadFile(m_file), "the player's bytes");
}

TEST_F(PreferenceStoreTest, AnUnreadablePathIsKeptAsideToo) {
    fs::create_directory(m_file);  // a folder is not read
    PreferenceStore store;
    EXPECT_FALSE(store.Open(m_file));
    EXPECT_TRUE(LogContains(LogLevel::Error, "is a folder, not a file"));
    // The folder itself was renamed, so the path is free for the save below.
    EXPECT_TRUE(fs::is_directory(Sibling(m_file, ".bad")));
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Save());
}

// Each would block the open, or read without end, if it were read as a file.
TEST_F(PreferenceStoreTest, WhatIsNotAPlainFileOfBoundedSizeIsKeptAsideWithOneLine) {
    struct Case {
        const char* name;
        // A function rather than ready content, because each obstacle must be made after the
        // round's clean-up.
        std::function<void()> make;
        const char* log;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(m_file.c_str(), 0600), 0); }, "is a FIFO, not a file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", m_file); }, "is a device, not a file"},
        {"a file over the size limit",
         [&] {
             // The opening brace replaces one blank and the closing one is added, so the file is
             // one byte over the limit. It is otherwise a valid empty object, which leaves size as
             // the one reason to refuse it.
             std::string big(PreferenceStore::kMaxFileBytes, ' ');
             big.front() = '{';
             WriteFile(m_file, big + "}");
         },
         "is over the limit of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().Capture()->Clear();
        fs::remove(Sibling(m_file, ".bad"));
        c.make();

        PreferenceStore store;
        EXPECT_FALSE(store.Open(m_file));
        EXPECT_EQ(store.Size(), 0u);
        std::vector<std::string> errors;
        for (const engine::LogLine& line : LogLines()) {
            // Collects warnings and errors alike, so a second complaint about the same file fails
            // the count below.
            if (line.level >= LogLevel::Warning) errors.push_back(line.text);
        }
        EXPECT_EQ(errors.size(), 1u);
        if (errors.size() == 1u) {
            EXPECT_NE(errors[0].find(c.log), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("kept as " + Sibling(m_file, ".bad").string()), std::string::npos) << errors[0];
        }
        // Looks at the link itself. A plain exists call would follow a link left behind to its
        // target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_file)));

        // Saved anew in its place, as a plain file.
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(m_file));
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        // The next row makes its obstacle at the same path, and mkfifo and create_symlink fail if
        // something is already there.
        fs::remove(m_file);
    }
}

TEST_F(PreferenceStoreTest, AStoreTooLargeToReadBackIsNotSaved) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_file));
    store.SetString("small", "kept");
    ASSERT_TRUE(store.Save());
    // The value alone is as long as the limit, so the quotes, key and braces push the file over
    // it. The set is accepted and the size is checked on saving.
    store.SetString("huge", std::string(PreferenceStore::kMaxFileBytes, 'x'));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(LogContains(LogLevel::Error, "over the limit"));
    EXPECT_TRUE(store.Dirty());
    // The refused save left the earlier file in place.
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(m_file));
    EXPECT_EQ(reopened.GetString("small"), "kept");
}

TEST_F(PreferenceStoreTest, AFailedSaveKeepsTheChangesAndSaysSo) {
    PreferenceStore closed;
    // Values can be set before an open. It is the save that has no path to write to.
    closed.SetInt("x", 1);
    EXPECT_FALSE(closed.Save());
    EXPECT_TRUE(LogContains(LogLevel::Error, "save before the store was opened"));

    WriteFile(m_dir / "blocker", "a file where a folder should be");
    PreferenceStore store;
    // Opening works, since the file is simply missing. The failure comes with the save, which
    // cannot make a folder below a plain file.
    ASSERT_TRUE(store.Open(m_dir / "blocker" / "sub" / "preferences.json"));
    store.SetInt("coins", 5);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(LogContains(LogLevel::Error, "not saved, creating the temporary file failed"));
    // Still dirty and still holding the value, so a later save can try again.
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(store.GetInt("coins"), 5);
}

TEST_F(PreferenceStoreTest, SaveMakesMissingFoldersAndSkipsAnUnchangedStore) {
    const fs::path nested = m_dir / "a" / "b" / "preferences.json";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(nested));
    // An unchanged store reports success without making the file or its folders.
    EXPECT_TRUE(store.Save());  // nothing to write yet
    EXPECT_FALSE(fs::exists(nested));
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(fs::exists(nested));

    struct stat first {};
    ASSERT_EQ(::stat(nested.c_str(), &first), 0);
    EXPECT_TRUE(store.Save());
    struct stat second {};
    ASSERT_EQ(::stat(nested.c_str(), &second), 0);
    // A save replaces the file by renaming a temporary one over it, which would bring a new inode
    // number. The same number means the second save wrote nothing.
    EXPECT_EQ(first.st_ino, second.st_ino);  // not rewritten
}

TEST_F(PreferenceStoreTest, DefaultLocationFollowsTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // A relative or empty data folder counts as unset and falls back to the home folder. Without a
    // usable home the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/p", "/data/game/preferences.json"},
        {"relative/data", "/home/p", "/home/p/.local/share/game/preferences.json"},
        {"", "/home/p", "/home/p/.local/share/game/preferences.json"},
        {nullptr, "/home/p", "/home/p/.local/share/game/preferences.json"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // Passing the lookup in leaves the environment of the test process alone, and a null
        // pointer stands for an unset variable.
        const engine::EnvironmentLookup env = [&](const char* name) -> const char* {
            return std::string(name) == "XDG_DATA_HOME" ? c.dataHome : std::string(name) == "HOME" ? c.home : nullptr;
        };
        EXPECT_EQ(engine::DefaultPreferenceFile("game", env).string(), c.expected);
    }
}

TEST_F(PreferenceStoreTest, RandomKillsDuringRepeatedSavesAlwaysLeaveAWholeFile) {
    // The fixed seed repeats the same delays in each run, though where a kill lands in the save
    // still depends on timing.
    engine::Random random(2024);
    int inSave = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const uint32_t delay = static_cast<uint32_t>(random.Range(0, 12000));
        const prefs_kill::TrialResult result = prefs_kill::RunTrial(m_file, delay);
        // Stops at the first bad trial and names the delay, so that trial can be tried again.
        ASSERT_TRUE(result.ok) << "trial " << trial << " (kill after " << delay << " us): " << result.problem;
        inSave += result.tempLeft;
    }
    // Printed and not checked, because the number depends on the speed of the machine. It shows
    // how many kills fell between writing the temporary file and renaming it.
    std::printf("  200 kills, %d left a temporary file\n", inSave);
}

}  // namespace

/*
 * Checks how an analytics value keeps its kind, how the in-memory fake records events, and how the
 * desktop writer appends them to a file as one JSON object per line. The fixture names a temp
 * folder for each test. The desktop tests pass that folder, or a path below it, to the writer, log
 * events, then read the file back or count the error lines in the world's log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::AnalyticsEvent;
using platform::AnalyticsParams;
using platform::AnalyticsValue;

namespace {

// A literal text must stay a text, and no wider number may be cut silently.
static_assert(!std::is_convertible_v<double, AnalyticsValue>);
static_assert(!std::is_convertible_v<int64_t, AnalyticsValue>);
static_assert(!std::is_convertible_v<uint32_t, AnalyticsValue>);
// C++ converts pointers to bool by itself, so a constructor taking a plain bool would turn a stray
// pointer into a flag. This line rules that out.
static_assert(!std::is_convertible_v<const void*, AnalyticsValue>);

class AnalyticsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name keeps the tests apart, and the process id keeps parallel runs of the same
        // test apart.
        m_dir =
            fs::temp_directory_path() / ("analytics-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Process ids come round again, so a folder left by a run that died is cleared first. It
        // is not created here; that is left to the writer or the test.
        fs::remove_all(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        WorldTest::TearDown();
    }
    // A missing file gives an empty list. `parse` throws on a line that is not valid JSON, so
    // reading back also proves that no record was split or cut.
    std::vector<nlohmann::json> ReadLines(const fs::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    fs::path m_dir;
};

TEST_F(AnalyticsTest, ValueKindsAreKeptAsGiven) {
    struct Case {
        const char* name;
        AnalyticsValue value;
        bool text, number, flag;
        std::string shown;
    };
    const Case cases[] = {
        {"literal text", "yes", true, false, false, "yes"},
        {"std::string", std::string("stage 3"), true, false, false, "stage 3"},
        {"empty text", "", true, false, false, ""},
        {"int32", int32_t{-7}, false, true, false, "-7"},
        {"int32 max", INT32_MAX, false, true, false, "2147483647"},
        {"flag", true, false, false, true, "true"},
        {"false flag", false, false, false, true, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.IsText(), c.text);
        EXPECT_EQ(c.value.IsInt(), c.number);
        EXPECT_EQ(c.value.IsBool(), c.flag);
        EXPECT_EQ(c.value.ToString(), c.shown);
    }
}

TEST_F(AnalyticsTest, FakeKeepsEventsAndParametersInOrder) {
    platform::FakeAnalytics analytics;
    analytics.LogEvent("app_open");
    analytics.LogEvent("stage_clear", {{"stage", 3}, {"mode", "hard"}, {"first", true}});
    analytics.LogEvent("app_open");

    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.EventNames(), (std::vector<std::string>{"app_open", "stage_clear", "app_open"}));
    const AnalyticsEvent& clear = analytics.Events()[1];
    EXPECT_EQ(clear.params, (AnalyticsParams{{"stage", 3}, {"mode", "hard"}, {"first", true}}));
    EXPECT_EQ(analytics.Calls(),
              (std::vector<std::string>{"LogEvent(app_open)", "LogEvent(stage_clear, stage=3, mode=hard, first=true)",
                                        "LogEvent(app_open)"}));
}

TEST_F(AnalyticsTest, DesktopAppendsOneLinePerEventAcrossRestarts) {
    {
        // The block ends the first writer before the second one opens the same folder, as a
        // restart would.
        platform::DesktopAnalytics analytics(m_dir);
        analytics.LogEvent("first", {{"count", 1}});
        analytics.LogEvent("quoted", {{"text", "say \"hi\"\nnext line"}});
    }
    ResetWorld();
    platform::DesktopAnalytics again(m_dir);
    again.LogEvent("second", {{"ok", false}});

    auto lines = ReadLines(again.File());
    ASSERT_EQ(lines.size(), 3u);
    // A default nlohmann object sorts its keys, so the dumped text does not depend on the order in
    // which they were written.
    EXPECT_EQ(lines[0].dump(), R"({"name":"first","params":{"count":1}})");
    // A raw line break in the file would split this record in two for `getline`, so it must have
    // been written as an escape.
    EXPECT_EQ(lines[1]["params"]["text"], "say \"hi\"\nnext line");
    EXPECT_EQ(lines[2].dump(), R"({"name":"second","params":{"ok":false}})");
}

TEST_F(AnalyticsTest, DesktopLineStaysValidJsonForBrokenUtf8) {
    platform::DesktopAnalytics analytics(m_dir);
    // 0xff can occur nowhere in UTF-8, and 0xc3 opens a two-byte character that is cut off here.
    // Strict JSON output refuses such bytes, so the writer has to replace them.
    analytics.LogEvent("bad\xff", {{"text", "a\xc3"}});
    analytics.LogEvent("after");
    auto lines = ReadLines(analytics.File());
    ASSERT_EQ(lines.size(), 2u);
    // EF BF BD is U+FFFD, the replacement character: the bad byte is swapped and the rest of the
    // name stays.
    EXPECT_EQ(lines[0]["name"], "bad\xef\xbf\xbd");
    EXPECT_EQ(lines[1]["name"], "after");
}

TEST_F(AnalyticsTest, DesktopWriteErrorIsLoggedOnceAndTheGameGoesOn) {
    fs::create_directories(m_dir);
    // A plain file at this path means that no folder can be made there, even when the tests run as
    // root.
    std::ofstream(m_dir / "blocker") << "a file where the folder should be";
    platform::DesktopAnalytics analytics(m_dir / "blocker");
    analytics.LogEvent("one");
    analytics.LogEvent("two");
    size_t errors = 0;
    for (const auto& line : LogLines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "analytics: cannot open"));
}

// A FIFO or a folder where the event file goes must not hold the game (a FIFO
// with no reader would block an open for writing): one line, events dropped.
TEST_F(AnalyticsTest, AnEventFileThatIsNoPlainFileIsRefusedWithOneLineAndNeverBlocks) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& file) { fs::create_directories(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto errorCount = [this] {
            size_t n = 0;
            for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
            return n;
        };
        // Both cases log into the same world, so the second has to count from what the first left
        // behind.
        const size_t before = errorCount();
        const fs::path dir = m_dir / c.name;
        fs::create_directories(dir);
        platform::DesktopAnalytics analytics(dir);
        // The obstacle goes in after the constructor and before the first event. `mkfifo` fails on
        // an existing path, so the FIFO case also needs a constructor that has not created the
        // file.
        c.make(analytics.File());
        analytics.LogEvent("one");
        analytics.LogEvent("two");
        EXPECT_EQ(errorCount() - before, 1u);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "analytics: ")) << c.name;
    }
}

}  // namespace

/*
 * Checks the URL-opening layer in three ways: a plain table over IsOpenableUrl, the desktop opener
 * starting a child process, and the fake's bookkeeping. For the process tests, a small shell
 * script takes the place of the opener program and appends what it received to runs.log in the
 * test's temporary folder. The child runs on its own time, so a test calls Open, waits until the
 * log holds the expected number of lines, and only then compares them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/url/fake_url_opener.hpp"
#include "platform/url/url_opener.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::DesktopUrlOpener;
using platform::FakeUrlOpener;

namespace {

TEST(OpenableUrlTest, Table) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Schemes match in any letter case, but the form after them counts too: "https:example.com"
    // lacks the slashes and "mailto:" has no address. A leading dash is refused because a program
    // could read it as an option, and a space or control byte spoils even a link that begins well.
    const Case cases[] = {
        {"https://example.com/", true},
        {"http://example.com/a?b=c#d", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.example.game", true},
        {"mailto:help@example.com?subject=Hi%20there&body=id%3A42", true},
        {"MailTo:help@example.com", true},
        {"", false},
        {"example.com", false},
        {"//example.com", false},
        {"https:example.com", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.com/", false},
        {"-help", false},
        {"--version https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsOpenableUrl(c.url), c.ok) << c.url;
}

class UrlTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir m_temp{"url-test"};
    void SetUp() override {
        WorldTest::SetUp();
        dir = m_temp.Path();
        // Stands in for xdg-open: appends its argument count and arguments,
        // one line per run.
        recorder = dir / "record.sh";
        // The stream is a temporary, so the script is flushed and closed by the end of this
        // statement, before anything runs it. Writing the count first exposes splitting: "a b"
        // passed whole logs "1|a b", passed in two it logs "2|a|b".
        std::ofstream(recorder) << "#!/bin/sh\n"
                                   "line=\"$#\"\n"
                                   "for a in \"$@\"; do line=\"$line|$a\"; done\n"
                                   "printf '%s\\n' \"$line\" >> \"$(dirname \"$0\")/runs.log\"\n";
        fs::permissions(recorder, fs::perms::owner_all);
    }
    std::vector<std::string> Runs() {
        // Before the first run there is no log file; the stream then fails to open and the result
        // is empty, not an error.
        std::ifstream in(dir / "runs.log");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Frames, with real time for the child to run, until `count` runs are in.
    bool WaitForRuns(size_t count) {
        // At least 1 ms per round, so it gives up after ten seconds or more. Extra runs also
        // satisfy the count, which is why callers compare Runs() exactly afterwards.
        for (int i = 0; i < 10000; ++i) {
            if (Runs().size() >= count) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    fs::path dir;
    fs::path recorder;
};

TEST_F(UrlTest, TheDesktopHandsTheLinkOverAsOneLiteralArgument) {
    DesktopUrlOpener opener(recorder.string());
    // Shell syntax in a link must stay text: no shell ever sees it.
    const std::string link =
        "https://example.com/?q=$(touch${IFS}" + (dir / "pwned").string() + ")&b=`id`;echo|x'\"&c=%20";
    EXPECT_TRUE(opener.Open(link));
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(Runs(), std::vector<std::string>{"1|" + link});
    // Means something only after the wait: before the child has run, the file would be absent in
    // any case.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(UrlTest, TheDesktopRunsNothingForARefusedLink) {
    DesktopUrlOpener opener(recorder.string());
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "refused (scheme not allowed)"));
    EXPECT_FALSE(opener.Open("https://example.com/ --new-window"));
    // An accepted link shows that the recorder works, so the missing lines for the other two mean
    // that nothing was started for them.
    EXPECT_TRUE(opener.Open("mailto:help@example.com"));
    ASSERT_TRUE(WaitForRuns(1));
    Step(20);
    EXPECT_EQ(Runs(), std::vector<std::string>{"1|mailto:help@example.com"});
}

TEST_F(UrlTest, AMissingOpenerProgramIsAnErrorNotACrash) {
    DesktopUrlOpener opener((dir / "no-such-program").string());
    EXPECT_FALSE(opener.Open("https://example.com/"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cannot run"));
}

TEST_F(UrlTest, TheFakeRecordsEveryCallAndKeepsTheLinksItAccepted) {
    FakeUrlOpener opener;
    EXPECT_TRUE(opener.Open("market://details?id=com.example.game"));
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    // A link that passes the check can still fail at the hand-over, so Open has a second way to
    // return false.
    opener.SetHandOnSucceeds(false);
    EXPECT_FALSE(opener.Open("https://example.com/"));
    EXPECT_EQ(opener.Calls(), (std::vector<std::string>{"Open(market://details?id=com.example.game)",
                                                        "Open(javascript:alert(1))", "Open(https://example.com/)"}));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"market://details?id=com.example.game"});
}

}  // namespace

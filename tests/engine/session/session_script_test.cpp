/*
 * Feeds short scripts to the session script parser and checks what comes back: on success a script
 * holding an optional seed and a list of commands, on failure an empty result. Failures are
 * reported twice, as strings appended to a vector the caller may pass and as error lines in the
 * log, and the tests look at both. LoadSessionScript is covered on top of that with a real file in
 * the test temp directory. The fixture is there because the tests read the captured log, which
 * keeps growing during one test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/session/session_script.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::KeyAction;
using engine::KeyCode;
using engine::SessionCommandKind;

class SessionScriptTest : public testing_support::WorldTest {};

TEST_F(SessionScriptTest, ReadsEveryCommand) {
    // Mixes edge cases into one good script: a comment line, a blank line, trailing comment, tab
    // indent, CRLF ending and a last line without a newline. Of the 14 lines, the comment, the
    // seed and the blank line give no command, which leaves 11.
    const char* text =
        "# a demo\n"
        "seed 42\n"
        "\n"
        "at 10 tap 540 960.5   # the middle\n"
        "tap-ui Canvas/Menu/Start Button\n"
        "swipe 100 200 900 -20 8\n"
        "key back\n"
        "key space down\n"
        "\tkey space up\r\n"
        "text héllo w#rld\n"
        "wait 30 frames\n"
        "wait 1.5 seconds\n"
        "service ads grant rewarded\n"
        "at 600 quit";
    auto script = engine::ParseSessionScript(text);
    // ASSERT rather than EXPECT, because the lines below dereference the optional and index into
    // the commands.
    ASSERT_TRUE(script);
    EXPECT_EQ(script->seed, 42u);
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 11u);

    EXPECT_EQ(c[0].kind, SessionCommandKind::Tap);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[0].frame, 10);
    EXPECT_EQ(c[0].from.x, 540.0f);
    EXPECT_EQ(c[0].from.y, 960.5f);
    // The source keeps the "at" prefix but loses the trailing comment and the spaces in front of
    // it.
    EXPECT_EQ(c[0].source, "at 10 tap 540 960.5");

    EXPECT_EQ(c[1].kind, SessionCommandKind::TapObject);
    // A command without an "at" prefix has an empty frame, which is different from frame 0.
    EXPECT_FALSE(c[1].frame);
    // The object path runs to the end of the line, so a space inside a name does not split it.
    EXPECT_EQ(c[1].text, "Canvas/Menu/Start Button");

    EXPECT_EQ(c[2].kind, SessionCommandKind::Swipe);
    EXPECT_EQ(c[2].to.y, -20.0f);
    EXPECT_EQ(c[2].frames, 8);

    EXPECT_EQ(c[3].key, KeyCode::Escape);  // "back" is Escape
    EXPECT_EQ(c[3].keyAction, KeyAction::Press);
    EXPECT_EQ(c[4].keyAction, KeyAction::Down);
    EXPECT_EQ(c[5].keyAction, KeyAction::Up);
    EXPECT_EQ(c[5].key, KeyCode::Space);

    EXPECT_EQ(c[6].kind, SessionCommandKind::Text);
    // The # inside "w#rld" stays in the text, while the one set off by spaces on the tap line
    // began a comment.
    EXPECT_EQ(c[6].text, "héllo w#rld");

    EXPECT_EQ(c[7].kind, SessionCommandKind::WaitFrames);
    EXPECT_EQ(c[7].frames, 30);
    EXPECT_EQ(c[8].kind, SessionCommandKind::WaitSeconds);
    EXPECT_EQ(c[8].seconds, 1.5);

    EXPECT_EQ(c[9].kind, SessionCommandKind::Service);
    // The first word after "service" lands in text and the remaining words in args, in their
    // order.
    EXPECT_EQ(c[9].text, "ads");
    EXPECT_EQ(c[9].args, (std::vector<std::string>{"grant", "rewarded"}));

    EXPECT_EQ(c[10].kind, SessionCommandKind::Quit);
    // Frame 600 is accepted here because the earlier pin at 10 and the wait of 30 frames add up to
    // 40, well below it.
    EXPECT_EQ(c[10].frame, 600);
}

// Names match in exact lower case, and a one-character name stands for its letter or digit key.
// Anything else, such as "Back", "ab" or the empty name, gives KeyCode::Unknown instead of a near
// match.
TEST_F(SessionScriptTest, KeyNames) {
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"back", KeyCode::Escape},  {"escape", KeyCode::Escape}, {"enter", KeyCode::Enter}, {"a", KeyCode::A},
        {"z", KeyCode::Z},          {"0", KeyCode::Digit0},      {"9", KeyCode::Digit9},    {"left", KeyCode::Left},
        {"Back", KeyCode::Unknown}, {"ab", KeyCode::Unknown},    {"", KeyCode::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::SessionKeyFromName(c.name), c.key) << c.name;
}

// Each line is refused on its own, with its line number, and the whole
// script with it.
TEST_F(SessionScriptTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    // Covers missing, extra and malformed arguments. Coordinates must be finite, so "nan" and
    // "inf" are refused although they read as floats. Text must be valid UTF-8, and an argument of
    // spaces counts as none. The wait of 2000000000 frames would still fit a 32-bit int, even
    // added to the frame 2 before it, so the limit on waits is lower than the integer range. A
    // seed can't be pinned with "at".
    const char* cases[] = {
        "jump",
        "tap 540",
        "tap 540 960 1",
        "tap x 960",
        "tap nan 960",
        "tap inf 960",
        "tap-ui",
        "tap-ui Canvas//Start",
        "tap-ui /Canvas",
        "swipe 0 0 10 10",
        "swipe 0 0 10 10 0",
        "swipe 0 0 10 10 1.5",
        "key",
        "key f13",
        "key space sideways",
        "text",
        "text \xff\xfe",
        "wait 10",
        "wait -1 frames",
        "wait 2.5 frames",
        "wait -1 seconds",
        "wait 1 minutes",
        "wait 2000000000 frames",
        "at 0 tap 1 1",
        "at -3 tap 1 1",
        "at 5",
        "at five tap 1 1",
        "at 5 seed 3",
        "seed",
        "seed -1",
        "seed 1 2",
        "service",
        "expect",
        "expect-not   ",
        "expect \xff\xfe",
        "quit now",
    };
    for (const char* bad : cases) {
        std::vector<std::string> errors;
        // The bad line stands between two good ones, so the reported number has to be 2, and a
        // count of exactly one error shows that the neighbours add none of their own.
        std::string text = std::string("at 2 tap 1 1\n") + bad + "\nquit\n";
        EXPECT_FALSE(engine::ParseSessionScript(text, &errors)) << bad;
        EXPECT_EQ(errors.size(), 1u) << bad;
        if (errors.size() == 1u) {
            // rfind with position 0 can match at the very start alone, so this is a "starts with"
            // check.
            EXPECT_EQ(errors[0].rfind("session script line 2: ", 0), 0u) << errors[0];
        }
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "session script line 2")) << bad;
    }
}

TEST_F(SessionScriptTest, EveryBadLineIsReported) {
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::ParseSessionScript("seed 1\nfly\ntap 1 1\nseed 2\nwait 1 frames\ntap\n", &errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("line 2: unknown command 'fly'"), std::string::npos);
    EXPECT_NE(errors[1].find("line 4: the seed is already set"), std::string::npos);
    EXPECT_NE(errors[2].find("line 6:"), std::string::npos);
}

// The parser keeps the earliest frame the script can have reached: "at" sets it and a wait in
// frames adds to it. After "at 10" and "wait 5 frames" that is 15, so "at 15" passes and "at 14"
// is refused. An equal frame is fine, which lets several commands share one.
TEST_F(SessionScriptTest, AtMayNotGoBackInTime) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"at 10 tap 1 1\nat 10 tap 2 2\n", true},
        {"at 10 tap 1 1\nat 9 tap 2 2\n", false},
        {"at 10 tap 1 1\nwait 5 frames\nat 15 tap 2 2\n", true},
        {"at 10 tap 1 1\nwait 5 frames\nat 14 tap 2 2\n", false},
        // A wait in seconds has no known length in frames here; the runner
        // reports an "at" it passed.
        {"at 10 tap 1 1\nwait 5 seconds\nat 11 tap 2 2\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ParseSessionScript(c.text).has_value(), c.ok) << c.text;
}

TEST_F(SessionScriptTest, EmptyAndCommentOnlyScriptsAreEmpty) {
    for (const char* text : {"", "\n\n", "# nothing\n   # more\n", "\r\n"}) {
        auto script = engine::ParseSessionScript(text);
        EXPECT_TRUE(script) << text;
        // Skips the dereference for a failed text but still lets the remaining texts run, which an
        // ASSERT would not.
        if (!script) continue;
        EXPECT_TRUE(script->commands.empty());
        EXPECT_FALSE(script->seed);
    }
}

TEST_F(SessionScriptTest, NulByteIsRefused) {
    std::string text = "tap 1 1\ntext a";
    // The NUL is appended as a character because building the string from a literal would stop at
    // it and drop the rest of the line.
    text += '\0';
    text += "b\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::ParseSessionScript(text, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos);
}

TEST_F(SessionScriptTest, LoadsAFileAndRefusesMissingOnes) {
    std::string dir = ::testing::TempDir();
    std::string path = dir + "/session_script_test.script";
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out << "seed 3\nat 4 key enter\n";
    }
    auto script = engine::LoadSessionScript(path);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->seed, 3u);
    ASSERT_EQ(script->commands.size(), 1u);
    // Removing the file sets up the missing-file check below, and it also frees the name for
    // mkfifo, which fails when the path exists.
    std::remove(path.c_str());

    std::vector<std::string> errors;
    EXPECT_FALSE(engine::LoadSessionScript(path, &errors));
    // A directory is refused like a missing file. The loader appends to the vector without
    // clearing it, so the count grows to 2 here and to 3 after the FIFO.
    EXPECT_FALSE(engine::LoadSessionScript(dir, &errors));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cannot be read"));

    // A FIFO would block the read until someone wrote to it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(engine::LoadSessionScript(path, &errors));
    std::remove(path.c_str());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[2].find("is a FIFO"), std::string::npos) << errors[2];
}

// A check the last wait leaves at the end of the script runs a frame past
// the wait, or never once the game has quit: the parser says so once, with
// the lines, and still takes the script.
TEST_F(SessionScriptTest, ChecksLeftAfterTheLastWaitAreWarnedOfOnce) {
    struct Case {
        const char* name;
        const char* text;
        const char* warning;  // none: no warning
    } cases[] = {
        {"check after a frame wait", "tap 1 1\nwait 30 frames\nexpect lobby start\n",
         "session script line 3: the check comes after the last wait (line 2), so it runs one frame past it, or "
         "never when the game quits during the wait; put it before the last wait"},
        {"two checks and a quit", "wait 5 frames\nexpect a\n# a note\nexpect-not b\nquit\n",
         "session script lines 2, 4: the checks come after the last wait (line 1), so they run one frame past it"},
        {"pinned check after a seconds wait", "wait 1 seconds\nat 90 expect a\n",
         "session script line 2: the check comes after the last wait (line 1)"},
        {"checks before the last wait", "expect a\nwait 30 frames\nexpect b\nwait 1 frames\n", nullptr},
        {"another command follows", "wait 1 seconds\nexpect a\nservice mark x\nat 601 expect-not b\nat 601 quit\n",
         nullptr},
        {"no wait", "at 5 tap 1 1\nat 10 expect a\n", nullptr},
        {"only a wait and a quit", "wait 10 frames\nquit\n", nullptr},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases in this test, so the lines already there are counted
        // first and skipped when collecting this case's warnings.
        const size_t before = LogLines().size();
        EXPECT_TRUE(engine::ParseSessionScript(c.text)) << c.name;
        std::vector<std::string> warnings;
        const std::vector<engine::LogLine> lines = LogLines();
        for (size_t i = before; i < lines.size(); ++i) {
            if (lines[i].level == engine::LogLevel::Warning) warnings.push_back(lines[i].text);
        }
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << (warnings.empty() ? "" : warnings[0]);
            continue;
        }
        EXPECT_EQ(warnings.size(), 1u) << c.name;
        if (!warnings.empty()) {
            // Compares the start of the message, which lets some cases list just the part that
            // differs.
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << c.name << ": " << warnings[0];
        }
    }
}

// A refused script says only why it is refused.
TEST_F(SessionScriptTest, ARefusedScriptIsNotWarnedOf) {
    // Without the bad second line, the "expect a" after the last wait would draw the warning. The
    // refusal must suppress it.
    EXPECT_FALSE(engine::ParseSessionScript("wait 3 frames\nfly\nexpect a\n"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "after the last wait"));
}

}  // namespace

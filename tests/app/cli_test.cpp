// The executable's command line: the default save folder, how a save folder
// is made, --demo, and the session services the help offers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/pelmo_dash/boot_fakes.hpp"
#include "app/pelmo_dash/options.hpp"
#include "app/pelmo_dash/save_folder.hpp"
#include "engine/core/world.hpp"
#include "engine/session/session_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Unset and empty variables are separate cases: the lookup gives null for the first and "" for the
// second.
struct SaveDirCase {
    const char* name;
    std::optional<std::string> dataHome;  // XDG_DATA_HOME; none: unset
    std::optional<std::string> home;      // HOME; none: unset
    std::optional<std::string> expected;  // none: no folder, with an error
};

class DefaultSaveDirTest : public testing::TestWithParam<SaveDirCase> {};

TEST_P(DefaultSaveDirTest, FollowsTheXdgRules) {
    const SaveDirCase& c = GetParam();
    std::map<std::string, std::optional<std::string>> env{{"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
    std::string error;
    // The lookup is passed in, so the process environment is neither read nor changed here. The
    // pointers it returns point into env, which outlives the call.
    const auto dir = app::DefaultSaveDir(
        [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it != env.end() && it->second ? it->second->c_str() : nullptr;
        },
        error);
    if (c.expected) {
        ASSERT_TRUE(dir) << error;
        EXPECT_EQ(dir->string(), *c.expected);
    } else {
        EXPECT_FALSE(dir) << dir->string();
        // A refusal has to mention --save-dir, the option that names a folder directly.
        EXPECT_NE(error.find("--save-dir"), std::string::npos) << error;
    }
}

// Only an absolute path counts. XDG_DATA_HOME "data" with HOME "/home/u" falls back to
// "/home/u/.local/share/pelmo_dash", just as an empty or unset one does; with HOME "home/u" as
// well there is nothing left to use, so no folder comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultSaveDirTest,
    testing::Values(SaveDirCase{"DataHome", "/data", "/home/u", "/data/pelmo_dash"},
                    SaveDirCase{"DataHomeWithoutHome", "/data", std::nullopt, "/data/pelmo_dash"},
                    SaveDirCase{"NoDataHome", std::nullopt, "/home/u", "/home/u/.local/share/pelmo_dash"},
                    SaveDirCase{"EmptyDataHome", "", "/home/u", "/home/u/.local/share/pelmo_dash"},
                    SaveDirCase{"RelativeDataHome", "data", "/home/u", "/home/u/.local/share/pelmo_dash"},
                    SaveDirCase{"NoHome", std::nullopt, std::nullopt, std::nullopt},
                    SaveDirCase{"EmptyHome", "", "", std::nullopt},
                    SaveDirCase{"RelativeHome", "rel", "home/u", std::nullopt}),
    [](const testing::TestParamInfo<SaveDirCase>& testCase) { return std::string(testCase.param.name); });

// Gives the permission bits without the file type. A failed stat gives 0, so a missing folder
// cannot pass for one with mode 0700.
unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Under umask 022 a folder requested with 0777 comes out as 0755, so finding 0700 shows that the
// privacy does not come from the caller's mask. The mask belongs to the whole process, so the old
// one is kept and put back after each test.
class MakePrivateDirsTest : public testing::Test {
protected:
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    testing_support::TempDir m_dir{"private-dirs"};
    mode_t m_umask = 0;
};

TEST_F(MakePrivateDirsTest, MakesEachMissingFolderPrivateAndLeavesExistingOnesAlone) {
    // The parent gets a mode other than 0700, so tightening it by mistake would show in the last
    // check.
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    const std::filesystem::path dir = m_dir / "share" / "pelmo_dash";
    std::string error;
    ASSERT_TRUE(app::MakePrivateDirs(dir, error)) << error;
    EXPECT_EQ(Mode(m_dir / "share"), 0700u);
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(m_dir.Path()), 0755u);

    // A folder already there is used as it is.
    ASSERT_EQ(::chmod(dir.c_str(), 0750), 0);
    // 0750 is neither the private mode nor the umask's result, so the second call can only pass by
    // leaving the folder's mode untouched.
    EXPECT_TRUE(app::MakePrivateDirs(dir, error)) << error;
    EXPECT_EQ(Mode(dir), 0750u);
}

TEST_F(MakePrivateDirsTest, RefusesAPathThroughOrOntoAFile) {
    m_dir.Write("file", "");
    // The first path needs a folder beneath a regular file, the second is that file itself. In
    // both cases the message must quote the whole requested path, not just the part that blocked
    // it.
    for (const std::filesystem::path& dir : {m_dir / "file" / "save", m_dir / "file"}) {
        std::string error;
        EXPECT_FALSE(app::MakePrivateDirs(dir, error)) << dir;
        EXPECT_NE(error.find("save folder '" + dir.string() + "' cannot be made"), std::string::npos) << error;
    }
}

// The demo value is compared only when the arguments are accepted; in refused rows it has no
// effect.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    bool accepted;
    bool demo;
};

class DemoOptionTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DemoOptionTest, IsTheOnlyWayToTheDemoAndTakesNoSaveFolder) {
    const ParseCase& c = GetParam();
    std::string error;
    const auto options = app::ParseOptions(c.args, error);
    ASSERT_EQ(options.has_value(), c.accepted) << error;
    if (options) {
        EXPECT_EQ(options->demo, c.demo);
    } else {
        // Every refused row combines --demo with --save-dir, so the message must name the latter.
        EXPECT_NE(error.find("--save-dir"), std::string::npos) << error;
    }
}

// The forbidden pair appears in both orders, so a check that looks only at options already read
// when --demo turns up would fail one of the rows.
INSTANTIATE_TEST_SUITE_P(Cases, DemoOptionTest,
                         testing::Values(ParseCase{"NoArguments", {}, true, false},
                                         ParseCase{"ScriptAlone", {"--script", "s.txt"}, true, false},
                                         ParseCase{"Demo", {"--demo", "--script", "s.txt", "--trace"}, true, true},
                                         ParseCase{"DemoThenSaveDir", {"--demo", "--save-dir", "d"}, false, false},
                                         ParseCase{"SaveDirThenDemo", {"--save-dir", "d", "--demo"}, false, false}),
                         [](const testing::TestParamInfo<ParseCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// The names the help offers for the game's session: the words between
struct AutoplayCase {
    const char* name;
    std::vector<std::string> args;
    bool accepted;
    bool autoplay;
};

class AutoplayOptionTest : public testing::TestWithParam<AutoplayCase> {};

TEST_P(AutoplayOptionTest, PlaysTheGameOnlyNeverTheDemo) {
    const AutoplayCase& c = GetParam();
    std::string error;
    const auto options = app::ParseOptions(c.args, error);
    ASSERT_EQ(options.has_value(), c.accepted) << error;
    if (options) {
        EXPECT_EQ(options->autoplay, c.autoplay);
    } else {
        // The one refused row is the pairing with --demo, so that is the name the message must
        // contain.
        EXPECT_NE(error.find("--demo"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplayOptionTest,
    testing::Values(AutoplayCase{"Off", {"--headless"}, true, false},
                    AutoplayCase{"Alone", {"--headless", "--autoplay", "--seed", "7"}, true, true},
                    AutoplayCase{"AfterAScript", {"--script", "s.txt", "--autoplay", "--trace"}, true, true},
                    AutoplayCase{"WithTheDemo", {"--demo", "--autoplay"}, false, false}),
    [](const testing::TestParamInfo<AutoplayCase>& testCase) { return std::string(testCase.param.name); });

// The frame number also decides the expected outcome: above 0 the arguments must parse and the
// frame and file are compared, while at 0 they must be refused and only errorPart is looked for in
// the message.
struct ScreenshotCase {
    const char* name;
    std::vector<std::string> args;
    int64_t frame;  // 0: refused
    const char* file;
    const char* errorPart;
};

class ScreenshotOptionTest : public testing::TestWithParam<ScreenshotCase> {};

TEST_P(ScreenshotOptionTest, TakesAFrameAndAFile) {
    const ScreenshotCase& c = GetParam();
    std::string error;
    const auto options = app::ParseOptions(c.args, error);
    ASSERT_EQ(options.has_value(), c.frame > 0) << error;
    if (options) {
        EXPECT_EQ(options->screenshotFrame, c.frame);
        EXPECT_EQ(options->screenshotFile, c.file);
    } else {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// The last frame itself is allowed: 400 of 400 passes, 101 of 100 does not. Without --frames, 301
// is already too late, yet 900 is accepted when a script is given. A missing file name and an
// empty one must give the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotOptionTest,
    testing::Values(
        ScreenshotCase{"FrameAndFile", {"--frames", "400", "--screenshot", "400", "lobby.png"}, 400, "lobby.png", ""},
        ScreenshotCase{"WithAScriptPastTheDefaultFrames",
                       {"--script", "s.txt", "--screenshot", "900", "run.png"},
                       900,
                       "run.png",
                       ""},
        ScreenshotCase{"FrameZero", {"--screenshot", "0", "a.png"}, 0, "", "at least 1, not '0'"},
        ScreenshotCase{"FrameNotANumber", {"--screenshot", "lobby.png"}, 0, "", "not 'lobby.png'"},
        ScreenshotCase{"NoFile", {"--screenshot", "10"}, 0, "", "needs a file name"},
        ScreenshotCase{"EmptyFile", {"--screenshot", "10", ""}, 0, "", "needs a file name"},
        ScreenshotCase{
            "AfterTheLastFrame", {"--frames", "100", "--screenshot", "101", "a.png"}, 0, "", "after the last frame"},
        ScreenshotCase{"AfterTheDefaultFrames", {"--screenshot", "301", "a.png"}, 0, "", "after the last frame"},
        ScreenshotCase{"WithTheDemo", {"--demo", "--screenshot", "5", "a.png"}, 0, "", "--demo"}),
    [](const testing::TestParamInfo<ScreenshotCase>& testCase) { return std::string(testCase.param.name); });

// "Services: " and " (with --demo".
std::vector<std::string> HelpGameServices() {
    // Takes the text between the two markers; 10 is the length of "Services: ". If the first
    // marker is missing, the second search starts at npos and finds nothing either, so the check
    // below covers both.
    const std::string help = app::UsageText();
    const size_t from = help.find("Services: ");
    const size_t to = help.find(" (with --demo", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    std::istringstream list(help.substr(from + 10, to - from - 10));
    std::vector<std::string> names;
    // Splits at commas and keeps the first word of each entry: "a, b extra" gives the entries "a"
    // and " b extra", and so the names "a" and "b". Reading by word also drops the leading space.
    for (std::string entry; std::getline(list, entry, ',');) {
        std::istringstream words(entry);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    return names;
}

// The check runs one way: a service the session has but the help leaves out does not fail it. Both
// registration calls come before the lookups, so names from either may be offered.
TEST(HelpTest, OffersOnlyServicesTheGamesSessionHas) {
    engine::World world;
    engine::SessionRunner runner;
    app::RegisterBootServices(runner, std::make_shared<app::FakeNetwork>());
    app::InstallSessionClock(runner);
    const std::vector<std::string> names = HelpGameServices();
    // With an empty list the loop below would pass without checking anything, so changed markers
    // in the help text have to fail here.
    ASSERT_FALSE(names.empty()) << app::UsageText();
    for (const std::string& name : names) EXPECT_TRUE(runner.HasService(name)) << "the help offers '" << name << "'";
}

}  // namespace

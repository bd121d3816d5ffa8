/*
 * Loads settings text and files over declared defaults and checks the resulting values together
 * with the log. The first tests use Settings directly: keys are declared with a kind and a
 * default, loading replaces them key by key, and a bad line costs a warning but not the rest of
 * the load. The later ones go through LoadProgramConfig, which starts from built-in values and
 * applies a list of files. The captured log is shared state within a test, so checks that a
 * message is absent depend on what was logged earlier.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config/program_config.hpp"
#include "platform/config/settings.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using engine::LogLevel;
using platform::ProgramConfig;
using platform::SecretText;
using platform::Settings;

namespace {

class SettingsTest : public testing_support::WorldTest {
protected:
    // A member, so the folder lives as long as the test that keeps its files there.
    testing_support::TempDir m_temp{"settings-test"};
    void SetUp() override {
        // Googletest calls only the overriding SetUp, so the base one has to be called by hand.
        WorldTest::SetUp();
        m_dir = m_temp.Path();
    }
    // Creates the parent folders and replaces a file of the same name, which the address test
    // needs because it writes one file again for each row. The stream is a temporary that closes
    // at the end of its statement, so the text is complete on disk before the path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = m_dir / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Declares keys of all three kinds and returns a new object, so no test sees values loaded by
    // another. The port default of 80 lies inside its range of 1 to 65535, and the bad line test
    // expects to find it unchanged.
    static Settings Declared() {
        Settings s;
        s.DeclareText("server.host", "built-in.host");
        s.DeclareText("url.store", "https://store/default");
        s.DeclareInteger("server.port", 80, 1, 65535);
        s.DeclareSecret("cipher.key", "built-in-secret");
        return s;
    }
    // Looks at lines of every level, because the tests that use it must show that a text is
    // nowhere in the log.
    bool AnyLogLineContains(const std::string& fragment) const {
        for (const auto& line : LogLines()) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    fs::path m_dir;
};

TEST_F(SettingsTest, LinesAreReadOverTheDefaults) {
    Settings s = Declared();
    // The text opens with a UTF-8 byte order mark, mixes both line endings and ends without a
    // newline. Spaces and tabs around key and value are dropped. Only the first '=' splits a line,
    // and '#' starts a comment only at the beginning of a line, so the store address keeps its
    // query and its fragment.
    s.LoadText(
        "\xef\xbb\xbf# comment\r\n"
        "\n"
        "   server.host   =  example.org \t\r\n"
        "\t# indented comment = not a setting\n"
        "url.store = https://x.invalid/a?b=c&d=e#frag\n"
        "server.port=8080",
        "test");
    EXPECT_EQ(s.Text("server.host"), "example.org");
    EXPECT_EQ(s.Text("url.store"), "https://x.invalid/a?b=c&d=e#frag");
    EXPECT_EQ(s.Integer("server.port"), 8080);
    EXPECT_EQ(s.Secret("cipher.key").Reveal(), "built-in-secret");  // not in the text: the default
    EXPECT_TRUE(s.SetByFile("server.host"));
    EXPECT_FALSE(s.SetByFile("cipher.key"));
    EXPECT_TRUE(LogLines().empty());

    // An empty text is a value like any other: it replaces the host from the first load and does
    // not bring back the default.
    s.LoadText("server.host =\n", "test");
    EXPECT_EQ(s.Text("server.host"), "");
}

TEST_F(SettingsTest, BadLinesAreSkippedWithAWarningAndTheRestApplies) {
    struct Case {
        const char* line;
        const char* warning;
    };
    // 0 and 65536 sit just outside the range, and the twenty-digit number is too large for 64
    // bits. "80a" shows that the whole value must be a number; as the default is 80 too, only the
    // warning tells a refusal from a read that stopped at the letter.
    const Case cases[] = {
        {"no equals sign here", "test:1: not a \"key = value\" line"},
        {"= value without key", "test:1: not a \"key = value\" line"},
        {"bad key! = x", "test:1: not a \"key = value\" line"},
        {"unknown.key = x", "test:1: unknown setting \"unknown.key\""},
        {"server.port = 80a", "test:1: \"server.port\" is not a whole number from 1 to 65535; keeping 80"},
        {"server.port = 0", "\"server.port\" is not a whole number"},
        {"server.port = 65536", "\"server.port\" is not a whole number"},
        {"server.port = 99999999999999999999", "\"server.port\" is not a whole number"},
        {"server.port =", "\"server.port\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Several rows expect the same words, so without clearing, a warning from an earlier row
        // would satisfy a later one.
        world().Capture()->Clear();
        Settings s = Declared();
        // The good line after the bad one shows that loading goes on.
        s.LoadText(std::string(c.line) + "\nserver.host = after.bad.line\n", "test");
        EXPECT_TRUE(LogContains(LogLevel::Warning, c.warning));
        EXPECT_EQ(s.Text("server.host"), "after.bad.line");
        EXPECT_EQ(s.Integer("server.port"), 80);
    }

    Settings s = Declared();
    s.LoadText("server.host = first\nserver.host = second\n", "test");
    EXPECT_EQ(s.Text("server.host"), "second");
    EXPECT_TRUE(LogContains(LogLevel::Warning, "test:2: \"server.host\" was already set on line 1"));
}

TEST_F(SettingsTest, ASecretNeverReachesTheLog) {
    const std::string secret = "S3CRET-VALUE";
    Settings s = Declared();
    s.LoadText("cipher.key = " + secret + "\n" +        // fine
                   "cipher.key = " + secret + "2\n" +   // set twice
                   secret + "\n" +                      // a stray line
                   "cipher.key " + secret + "\n" +      // no '='
                   "cipher.kye = " + secret + "\n" +    // mistyped key
                   "server.port = " + secret + "\n" +   // wrong kind
                   "cipher.key: " + secret + " = x\n",  // not a key
               "test");
    // The second line's value stands, so none of the broken lines after it changed the key.
    EXPECT_EQ(s.Secret("cipher.key").Reveal(), secret + "2");
    // Reading it the wrong way gives nothing and names only the key.
    EXPECT_EQ(s.Text("cipher.key"), "");
    EXPECT_TRUE(LogContains(LogLevel::Error, "\"cipher.key\" is a secret, read as a text"));
    // Makes sure something was logged at all; with an empty log the next check would prove
    // nothing.
    EXPECT_FALSE(LogLines().empty());
    // Searches for the start of the secret only, so a shortened value or one with a suffix is
    // found as well.
    EXPECT_FALSE(AnyLogLineContains("S3CRET"));

    // And through a file and the program configuration.
    ProgramConfig defaults;
    defaults.cloudCipherKey = SecretText(secret);
    defaults.adAppKey = SecretText(secret + "-ad");
    // The second line has no '=', so the load meets a bad line while secrets are in play.
    const fs::path file = Write("settings.cfg", "ads.app_key = " + secret + "-file\ncloud_save_key\n");
    const ProgramConfig config = platform::LoadProgramConfig(defaults, {file});
    EXPECT_EQ(config.adAppKey.Reveal(), secret + "-file");
    EXPECT_FALSE(AnyLogLineContains("S3CRET"));
}

TEST_F(SettingsTest, UndeclaredOrMistypedReadsGiveEmptyValues) {
    Settings s = Declared();
    EXPECT_EQ(s.Text("nope"), "");
    // A read of the wrong kind yields zero or an empty value, not the declared default, and leaves
    // an error in the log.
    EXPECT_EQ(s.Integer("server.host"), 0);
    EXPECT_TRUE(s.Secret("server.host").Empty());
    EXPECT_TRUE(LogContains(LogLevel::Error, "\"nope\" is not declared"));
    EXPECT_TRUE(LogContains(LogLevel::Error, "\"server.host\" is a text, read as an integer"));
}

TEST_F(SettingsTest, LaterFilesWinKeyByKeyAndMissingFilesAreSkipped) {
    const fs::path content = Write("content/settings.cfg", "server.host = shipped.host\nserver.port = 8080\n");
    // The user file names only the port, so the host must survive from the content file. Priority
    // comes from the order of the LoadFile calls alone.
    const fs::path user = Write("config/game/settings.cfg", "server.port = 9090\n");
    Settings s = Declared();
    EXPECT_TRUE(s.LoadFile(content));
    // False means only that nothing was loaded. A missing file must not cause a warning or an
    // error, as the two log checks below confirm.
    EXPECT_FALSE(s.LoadFile(m_dir / "missing.cfg"));
    EXPECT_TRUE(s.LoadFile(user));
    EXPECT_EQ(s.Text("server.host"), "shipped.host");
    EXPECT_EQ(s.Integer("server.port"), 9090);
    EXPECT_EQ(s.Text("url.store"), "https://store/default");
    EXPECT_FALSE(LogContains(LogLevel::Error, "missing.cfg"));
    EXPECT_FALSE(LogContains(LogLevel::Warning, "missing.cfg"));

    // A folder where the file should be is reported, and changes nothing.
    fs::create_directories(m_dir / "folder.cfg");
    EXPECT_FALSE(s.LoadFile(m_dir / "folder.cfg"));
    EXPECT_EQ(s.Integer("server.port"), 9090);
    EXPECT_TRUE(LogContains(LogLevel::Error, "folder.cfg is a folder, not a file; not used"));

    // A FIFO would block the start-up until something wrote to it.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.cfg").c_str(), 0600), 0);
    // An ordinary blocking open would hang the test here instead of failing it, so the kind of
    // file has to be known before it is opened for reading.
    EXPECT_FALSE(s.LoadFile(m_dir / "fifo.cfg"));
    EXPECT_EQ(s.Integer("server.port"), 9090);
    EXPECT_TRUE(LogContains(LogLevel::Error, "fifo.cfg is a FIFO, not a file; not used"));
}

TEST_F(SettingsTest, SettingsFilesAreTheContentFileThenTheUserFile) {
    struct Case {
        const char* configHome;
        const char* home;
        std::vector<std::string> files;
    };
    // A relative XDG_CONFIG_HOME is treated like an unset one, and both lead to .config under
    // HOME. With neither variable there is no user file, and the list holds the content file
    // alone.
    const Case cases[] = {
        {"/cfg", "/home/p", {"/game/content/settings.cfg", "/cfg/game/settings.cfg"}},
        {"relative", "/home/p", {"/game/content/settings.cfg", "/home/p/.config/game/settings.cfg"}},
        {nullptr, "/home/p", {"/game/content/settings.cfg", "/home/p/.config/game/settings.cfg"}},
        {nullptr, nullptr, {"/game/content/settings.cfg"}},
    };
    for (const Case& c : cases) {
        // Holds the current row by reference, so it must not be kept beyond this pass of the loop.
        // Names other than the two variables read as unset.
        const platform::EnvironmentLookup env = [&](const char* name) -> const char* {
            const std::string key = name;
            return key == "XDG_CONFIG_HOME" ? c.configHome : key == "HOME" ? c.home : nullptr;
        };
        std::vector<std::string> files;
        for (const auto& f : platform::SettingsFiles("/game/content", "game", env)) files.push_back(f.string());
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(SettingsTest, ProgramConfigKeepsTheBuiltInValuesUnlessAFileSetsThem) {
    ProgramConfig defaults;
    defaults.cloudCipherKey = SecretText("built-in cipher key");
    // The array counts from 0 but the setting names count from 01, so achievement.01 lands in
    // index 0 and achievement.16 in index 15.
    for (size_t i = 0; i < ProgramConfig::kAchievements; ++i) defaults.achievementIds[i] = "ach" + std::to_string(i);
    defaults.leaderboardId = "board";
    defaults.adAppKey = SecretText("ad key");
    defaults.rewardServerHost = "reward.host";
    defaults.rewardServerPort = 8000;
    defaults.rewardServerGameId = "7";
    defaults.supportAddress = "help@host";
    // The map's keys form the ends of setting names: url.terms replaces the entry "terms" and
    // leaves "store" alone.
    defaults.urls = {{"store", "https://store"}, {"terms", "https://terms"}};

    // The only file does not exist, so what comes back is the built-in values passed through the
    // whole load.
    const ProgramConfig unchanged = platform::LoadProgramConfig(defaults, {m_dir / "none.cfg"});
    EXPECT_EQ(unchanged.cloudCipherKey, defaults.cloudCipherKey);
    EXPECT_EQ(unchanged.achievementIds, defaults.achievementIds);
    EXPECT_EQ(unchanged.leaderboardId, "board");
    EXPECT_EQ(unchanged.adAppKey, defaults.adAppKey);
    // The test never sets the scheme, so "http" is what ProgramConfig brings by itself.
    EXPECT_EQ(unchanged.rewardServerScheme, "http");
    EXPECT_EQ(unchanged.rewardServerHost, "reward.host");
    EXPECT_EQ(unchanged.rewardServerPort, 8000);
    EXPECT_EQ(unchanged.rewardServerGameId, "7");
    EXPECT_EQ(unchanged.supportAddress, "help@host");
    EXPECT_EQ(unchanged.countryCode, "");
    EXPECT_EQ(unchanged.urls, defaults.urls);

    const fs::path file = Write("settings.cfg",
                                "achievement.01 = first\nachievement.16 = last\nreward_server.scheme = https\n"
                                "reward_server.port = 443\nurl.terms = https://other\ncountry_code = de\n");
    const ProgramConfig changed = platform::LoadProgramConfig(defaults, {file});
    EXPECT_EQ(changed.achievementIds[0], "first");
    EXPECT_EQ(changed.achievementIds[1], "ach1");
    EXPECT_EQ(changed.achievementIds[15], "last");
    EXPECT_EQ(changed.rewardServerScheme, "https");
    EXPECT_EQ(changed.rewardServerPort, 443);
    EXPECT_EQ(changed.urls.at("terms"), "https://other");
    EXPECT_EQ(changed.urls.at("store"), "https://store");
    EXPECT_EQ(changed.countryCode, "de");

    const fs::path ftp = Write("ftp.cfg", "reward_server.scheme = ftp\n");
    // The line is well formed and its key is known; it is the value that is refused, and the
    // scheme stays as it was.
    EXPECT_EQ(platform::LoadProgramConfig(defaults, {ftp}).rewardServerScheme, "http");
    EXPECT_TRUE(LogContains(LogLevel::Warning, "reward_server.scheme must be http or https"));
}

TEST_F(SettingsTest, TheExampleFileNamesExactlyTheProgramKeys) {
    ProgramConfig defaults;
    const ProgramConfig config = platform::LoadProgramConfig(defaults, {EXAMPLE_SETTINGS});
    // An undeclared key in the example file would draw an unknown setting warning.
    EXPECT_FALSE(LogContains(LogLevel::Warning, "settings"));
    // The defaults above were left untouched, so the placeholders show that these keys were read
    // from the example file.
    EXPECT_EQ(config.cloudCipherKey.Reveal(), "PLACEHOLDER-CIPHER-KEY");
    EXPECT_EQ(config.achievementIds[15], "PLACEHOLDER-ACHIEVEMENT-16");
    EXPECT_EQ(config.adAppKey.Reveal(), "PLACEHOLDER-AD-KEY");
    EXPECT_EQ(config.rewardServerGameId, "PLACEHOLDER-GAME-ID");
    EXPECT_EQ(config.shareDownloadLink, "https://example.invalid/download");
    EXPECT_EQ(config.networkTimeUrls, (std::array<std::string, 2>{"", ""}));
}

// The download link and the time endpoints are addresses: a value of the
// wrong kind keeps the built-in one, with a warning that names the key and
// not the value; the time endpoints take https only, or nothing.
TEST_F(SettingsTest, AddressSettingsTakeOnlyAddressesOfTheirKind) {
    ProgramConfig defaults;
    defaults.shareDownloadLink = "https://built-in/download";
    // Only the first endpoint has a built-in address, so the rows can tell keeping it from
    // clearing it.
    defaults.networkTimeUrls = {"https://time-a.built-in/", ""};
    struct Row {
        const char* line;
        std::string link;
        std::array<std::string, 2> time;
        bool warned;
    };
    // The download link may use http, the time endpoints may not. The scheme is matched in either
    // case and the value kept as written. An empty value clears a time endpoint without a warning
    // but is refused for the link. A scheme with nothing after it, or an address with a space in
    // it, is refused too.
    const std::vector<Row> rows = {
        {"", "https://built-in/download", {"https://time-a.built-in/", ""}, false},
        {"share.download_link = http://store.example/app?id=7",
         "http://store.example/app?id=7",
         {"https://time-a.built-in/", ""},
         false},
        {"network_time.url.1 = HTTPS://one.example/\nnetwork_time.url.2 = https://two.example",
         "https://built-in/download",
         {"HTTPS://one.example/", "https://two.example"},
         false},
        {"network_time.url.1 =", "https://built-in/download", {"", ""}, false},
        {"network_time.url.2 = http://plain.example/",
         "https://built-in/download",
         {"https://time-a.built-in/", ""},
         true},
        {"network_time.url.1 = https://", "https://built-in/download", {"https://time-a.built-in/", ""}, true},
        {"share.download_link = ftp://files.example/app",
         "https://built-in/download",
         {"https://time-a.built-in/", ""},
         true},
        {"share.download_link = https://a b.example/",
         "https://built-in/download",
         {"https://time-a.built-in/", ""},
         true},
        {"share.download_link =", "https://built-in/download", {"https://time-a.built-in/", ""}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The log check below must see this row's lines only.
        ResetWorld();
        const fs::path file = Write("addresses.cfg", std::string(row.line) + "\n");
        const ProgramConfig config = platform::LoadProgramConfig(defaults, {file});
        EXPECT_EQ(config.shareDownloadLink, row.link);
        EXPECT_EQ(config.networkTimeUrls, row.time);
        // Compares both ways: a missing warning fails the row, and so does an unexpected one.
        EXPECT_EQ(LogContains(LogLevel::Warning, "keeping the built-in one"), row.warned);
        for (const auto& line : LogLines()) {
            EXPECT_EQ(line.text.find("plain.example"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("files.example"), std::string::npos) << line.text;
        }
    }
}

}  // namespace

/*
 * Drives LoadData frame by frame as it walks its list of thirty tables, takes each text from the
 * resources or a download, hands it to that entry's loader, and then validates and calls back. The
 * content folder holds texts that name their own path, and recording loaders write to one shared
 * log, so the log shows which text reached which table and when. Starting only arms the load; Step
 * moves it, so content, hooks and factories are set before the first Step. The last tests take the
 * owner away mid-load.
 */
#include "game/data/load_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resources.hpp"
#include "engine/routine/routine.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/placeholder_table_loader.hpp"
#include "tests/game/data/tuning_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::LoadData;
using DataType = LoadData::DataType;

// The resources of the list, in load order.
const std::vector<std::string> kListPaths = {
    "GameData/537517058",
    "GameData/1554335889",
    "GameData/985623863",
    "GameData/1683585220",
    "GameData/0",
    "GameData/2002607933",
    "GameData/1786411910",
    "GameData/1876815689",
    "GameData/341516137",
    "GameData/800507852",
    "GameData/1930809870",
    "GameData/2058892670",
    "GameData/1425593076",
    "GameData/130682105",
    "GameData/1577992243",
    "GameData/251139201",
    "StringData/0",
    "StringData/590907350",
    "StringData/677076913",
    "StringData/1609055414",
    "StringData/1787357625",
    "StringData/1876436624",
    "StringData/821677808",
    "StringData/1841404433",
    "StringData/2030112969",
    "StringData/110851459",
    "StringData/1986664788",
    "InGameData/0",
    "InGameData/637830684",
    "InGameData/1072829231",
};

// Anything without the first two prefixes counts as in-game, which holds for the paths of the list
// above.
DataType TypeOf(const std::string& path) {
    if (path.rfind("GameData/", 0) == 0) return DataType::GAME;
    if (path.rfind("StringData/", 0) == 0) return DataType::STRING;
    return DataType::INGAME;
}

// Takes the number after the slash, so "GameData/0" gives 0. The largest in the list, 2058892670,
// still fits an int32.
int32_t GidOf(const std::string& path) { return std::stoi(path.substr(path.find('/') + 1)); }

const std::string& kTuningPath = game_test::kTuningTablePath;
const std::string& kTuningText = game_test::kTuningTableText;

// What the fixture holds for each table: a text naming its own path, and
// a sound tuning row.
std::string FixtureText(const std::string& path) {
    // The tuning table gets a sound row because a broken one would stop the load before
    // completion, which most tests wait for.
    return path == kTuningPath ? kTuningText : "Key,Value\n" + path + ",1\n";
}

// Writes every call it gets into one shared log, so the order across
// loaders shows.
class RecordingLoader : public game::data::DataLoader {
public:
    // The log is shared by pointer, so what a loader wrote can still be read after the load has
    // dropped the loader.
    RecordingLoader(std::string name, std::shared_ptr<std::vector<std::string>> calls)
        : m_name(std::move(name)), m_calls(std::move(calls)) {}
    // The view is copied into the entry, so the log does not depend on how long the loaded text
    // lives.
    void SetData(std::string_view text) override { m_calls->push_back("Set " + m_name + " " + std::string(text)); }
    void DataClear() override { m_calls->push_back("Clear " + m_name); }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_calls;
};

// A loader that reads rows: it takes the table the list split.
class TableLoader : public game::data::DataLoader {
public:
    // Records plain texts apart from tables, so a test can tell which of the two calls the load
    // chose.
    void SetData(std::string_view text) override { texts.emplace_back(text); }
    void SetTable(const game::CsvTable& table) override {
        tables.push_back(table.Text());
        firstCells.emplace_back(table.LineCount() > 1 ? table.Cells(1)[0] : "");
    }
    void DataClear() override {}

    std::vector<std::string> texts;
    std::vector<std::string> tables;
    std::vector<std::string> firstCells;
};

class FakeDownload : public game::TableDownload {
public:
    FakeDownload(bool ok, std::string body, int framesLeft) : m_ok(ok), m_body(std::move(body)), m_left(framesLeft) {}
    // Each question uses up one frame: with 1 left the first answer is false and the second true,
    // with 0 the first is already true. The counter is mutable because the interface asks through
    // a const method.
    bool IsDone() const override { return m_left-- <= 0; }
    bool Succeeded() const override { return m_ok; }
    std::string Body() const override { return m_body; }
    std::string ErrorText() const override { return m_ok ? "" : "no network"; }

private:
    bool m_ok;
    std::string m_body;
    mutable int m_left;
};

// Answers every URL with "sheet <gid>" unless the gid is listed as failing.
class FakeDownloader : public game::TableDownloader {
public:
    std::shared_ptr<game::TableDownload> Get(const std::string& url) override {
        urls.push_back(url);
        // Relies on gid being the last parameter of the address: the text after the final '=' is
        // the table number.
        const std::string gid = url.substr(url.rfind('=') + 1);
        const bool ok = !failAll && failing.count(gid) == 0;
        // The tuning table is answered with a sound row, since "ID,Value" there would end the
        // start-up.
        const std::string body = gid == "1072829231" ? kTuningText : "ID,Value\nsheet," + gid + "\n";
        auto download = std::make_shared<FakeDownload>(ok, body, framesPerAnswer);
        made.push_back(download);
        return download;
    }
    std::vector<std::string> urls;
    // Weak pointers, so the list does not keep a download alive and a test can see whether the
    // load let go of it.
    std::vector<std::weak_ptr<game::TableDownload>> made;
    std::set<std::string> failing;
    bool failAll = false;
    int framesPerAnswer = 0;
};

// Starts a load from inside a frame, as the loading steps do.
class Starter : public engine::Behaviour {
public:
    engine::Ref<LoadData> target;
    std::function<void(LoadData&)> start;

protected:
    void Update() override {
        // The exchange empties start before calling it, so the load starts once although Update
        // runs every frame.
        if (LoadData* loader = target.Get(); loader && start) std::exchange(start, nullptr)(*loader);
    }
};

class LoadDataTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        calls = std::make_shared<std::vector<std::string>>();
    }

    // A content folder with every table of the list, each text naming its
    // own path, except those in `missing`.
    void WriteContent(const std::set<std::string>& missing = {}) {
        std::string manifest = "{\"resources\": {";
        bool first = true;
        for (const std::string& path : kListPaths) {
            // Being left out of the manifest is what makes a table missing, even if an earlier
            // call in the same test wrote its file to the folder.
            if (missing.count(path)) continue;
            content.Write(path + ".csv", FixtureText(path));
            manifest += std::string(first ? "" : ",") + "\"" + path + "\": {\"kind\": \"text\", \"file\": \"" + path +
                        ".csv\"}";
            first = false;
        }
        manifest += "}}";
        content.Write("manifest.json", manifest);
        // Set last, when the manifest and the files it names are in place.
        engine::Resources::SetContentRoot(content.Path());
    }

    // With recordAll false the loaders that LoadData brings itself stay in place, for tests that
    // look at the real managers.
    LoadData& MakeLoader(bool recordAll = true) {
        LoadData* loader = engine::GameObject::Create("LoadData")->AddComponent<LoadData>();
        // A checked reference, so a test can ask whether the loader still exists after its object
        // was destroyed.
        owner = engine::Ref<LoadData>(loader);
        // Reads the member when asked, so a test may change restart after the loader is made.
        loader->SetRestartQuery([this] { return restart; });
        if (recordAll) {
            for (const std::string& path : kListPaths) {
                auto log = calls;
                // Replaces the loader of one entry by type and number together, as the number 0
                // occurs in three folders.
                loader->SetLoaderFactory(TypeOf(path), GidOf(path),
                                         [path, log] { return std::make_shared<RecordingLoader>(path, log); });
            }
        }
        return *loader;
    }

    void Start(LoadData& loader) {
        // Counts completions instead of setting a flag, so a second call for the same load would
        // show.
        loader.StartLoadData(LoadData::ON_FINISH_LOADDATA::Free([this] { ++finished; }));
    }

    // Builds the full log of a load without faults; on a restart each Set has its own Clear right
    // before it, not one round of clears up front.
    std::vector<std::string> Expected(bool withClear) const {
        std::vector<std::string> out;
        for (const std::string& path : kListPaths) {
            if (withClear) out.push_back("Clear " + path);
            out.push_back("Set " + path + " " + FixtureText(path));
        }
        return out;
    }

    testing_support::TempDir content;
    std::shared_ptr<std::vector<std::string>> calls;
    engine::Ref<LoadData> owner;
    bool restart = false;
    int finished = 0;
};

TEST_F(LoadDataTest, LoadsEveryTableFromItsFolderInListOrderOnTheNextFrame) {
    WriteContent();
    LoadData& loader = MakeLoader();
    Start(loader);
    EXPECT_TRUE(calls->empty());  // nothing before the first frame has passed
    Step();
    EXPECT_EQ(*calls, Expected(false));
    EXPECT_EQ(finished, 1);
    // Further frames must not call back a second time.
    Step(5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(loader.IsLoading());
}

TEST_F(LoadDataTest, StartedDuringAFrameItWaitsForTheNextOne) {
    WriteContent();
    Starter* starter = engine::GameObject::Create("Steps")->AddComponent<Starter>();
    LoadData& loader = MakeLoader();
    starter->target = engine::Ref<LoadData>(&loader);
    // The load starts inside an Update, so the frame already running must not serve it. That is
    // why the log is still empty after the first Step and full after the second.
    starter->start = [this](LoadData& l) { Start(l); };
    Step();
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(loader.IsLoading());
    Step();
    EXPECT_EQ(calls->size(), 30u);
    EXPECT_EQ(finished, 1);
}

TEST_F(LoadDataTest, TheListNamesThirtyTablesAndTheThreeNumberedZeroKeepTheirFolders) {
    LoadData& loader = MakeLoader(false);
    loader.InitDataLoaderInfoList();
    const auto& list = loader.DataLoaderInfoList();
    ASSERT_EQ(list.size(), kListPaths.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // GameData/0, StringData/0 and InGameData/0 share the number 0, so only the type tells
        // them apart.
        EXPECT_EQ(LoadData::ResourcePath(list[i].m_eType, list[i].m_nGID), kListPaths[i]) << "entry " << i + 1;
        EXPECT_NE(list[i].m_objLoader, nullptr);
    }
    // A type without a folder gives the bare number.
    EXPECT_EQ(LoadData::ResourcePath(DataType::MAX, 7), "7");
}

TEST_F(LoadDataTest, SoftRestartClearsEachEntryJustBeforeItsSet) {
    WriteContent();
    restart = true;
    LoadData& loader = MakeLoader();
    Start(loader);
    Step();
    EXPECT_EQ(*calls, Expected(true));
    EXPECT_EQ(finished, 1);
}

TEST_F(LoadDataTest, MissingTableIsLoggedLeftEmptyAndTheLoadGoesOn) {
    const std::string missing = "GameData/2002607933";
    WriteContent({missing});
    // The first load leaves no trace of the missing table in the log. The reload clears it and has
    // nothing to set, so old rows do not survive there.
    for (bool again : {false, true}) {
        calls->clear();
        finished = 0;
        restart = again;
        // A new loader for each round; both write to the same log, which is why it is emptied
        // above.
        LoadData& loader = MakeLoader();
        Start(loader);
        Step();
        std::vector<std::string> expected;
        for (const std::string& line : Expected(again)) {
            if (line.rfind("Set " + missing + " ", 0) == 0) continue;  // cleared on a reload, never set
            expected.push_back(line);
        }
        EXPECT_EQ(*calls, expected) << (again ? "reload" : "first load");
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "table resource " + missing + " is missing"));
    }
}

TEST_F(LoadDataTest, LanguageHookRunsBeforeTheInterfaceTextsAndMayTakeFrames) {
    WriteContent();
    LoadData& loader = MakeLoader();
    int asked = 0;
    auto log = calls;
    // The hook is asked once a frame until it returns true, here at the third time.
    loader.SetBeforeUITextHook([&asked, log] {
        log->push_back("Hook");
        return ++asked == 3;
    });
    Start(loader);
    Step();
    // Stopped just before entry 21, which waits for the language.
    ASSERT_EQ(calls->size(), 21u);
    EXPECT_EQ(calls->back(), "Hook");
    EXPECT_EQ(finished, 0);
    // The third question falls in the second of these frames, and the ten remaining tables and the
    // completion follow in that same frame.
    Step(2);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(finished, 1);
    std::vector<std::string> expected = Expected(false);
    // Entries 1 to 20 are the sixteen game tables and the first four text tables, so the three
    // questions come before index 20.
    expected.insert(expected.begin() + 20, {"Hook", "Hook", "Hook"});
    EXPECT_EQ(*calls, expected);
}

TEST_F(LoadDataTest, DestroyingTheOwnerMidLoadEndsItWithoutCompletion) {
    WriteContent();
    LoadData& loader = MakeLoader();
    // A hook that does not give way keeps the load waiting, so the object is destroyed in the
    // middle of it.
    loader.SetBeforeUITextHook([] { return false; });
    Start(loader);
    Step();
    engine::Destroy(&loader.gameObject());
    Step(3);
    EXPECT_FALSE(owner);
    EXPECT_EQ(finished, 0);
}

TEST_F(LoadDataTest, StandInsKeepTheTextAndConfigurationGoesToItsManager) {
    WriteContent();
    // No recording loaders here: the test is about what the default entries do with their texts.
    LoadData& loader = MakeLoader(false);
    Start(loader);
    Step();
    ASSERT_EQ(finished, 1);
    auto events = game::PlaceholderTables::Instance().Find("EventDataManager");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->Text(), "Key,Value\nGameData/130682105,1\n");
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Event Data Loaded : Key,Value"));
    // Entries whose managers exist get them, not a stand-in.
    EXPECT_EQ(game::PlaceholderTables::Instance().Find("PlatformDataLoader"), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Platform Data Loaded : Key,Value"));
    EXPECT_EQ(game::PlaceholderTables::Instance().Find("DisplayStringDataLoader"), nullptr);
    EXPECT_EQ(game::PlaceholderTables::Instance().Find("ItemDataManager"), nullptr);
    EXPECT_EQ(game::PlaceholderTables::Instance().Find("BossDataManager"), nullptr);
    // The fixture row "GameData/1683585220,1" makes the path a key with value 1, so the manager
    // must have read that very text.
    EXPECT_EQ(game::EtcConfigManager::Instance().GetInteger("GameData/1683585220"), 1);
    events->DataClear();
    EXPECT_FALSE(events->HasData());
}

TEST_F(LoadDataTest, ValidationHasRunWhenCompletionComes) {
    WriteContent();
    LoadData& loader = MakeLoader(false);
    bool validatedFirst = false;
    // The log is searched inside the callback, as a search after Step could not tell whether
    // validation ran before or after completion.
    loader.StartLoadData(LoadData::ON_FINISH_LOADDATA::Free([&] {
        validatedFirst = LogContains(engine::LogLevel::Error, "no row for key Game_Countinue_First");
        ++finished;
    }));
    Step();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(validatedFirst);  // the fixture's config lacks the real keys
}

TEST_F(LoadDataTest, ValidationChecksTheTextsThisLoadRead) {
    WriteContent();
    LoadData& loader = MakeLoader(false);
    Start(loader);
    Step();
    ASSERT_EQ(finished, 1);
    // The fixture's "Key,Value" header lacks these columns, so the message proves that the loaded
    // text was checked. A table reported as not found would mean that validation looked elsewhere.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "GameData/0 header: missing columns CharacterID, VoicePitch"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "GameData/0 table: not found"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "fatal: "));
    // The early text tables are not in the list; the resources here lack them.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "StringData/1210375186 table: not found"));
}

// Every run reads the tuning row: a missing or broken one ends the start-up
// with its lines, and the load never completes.
TEST_F(LoadDataTest, ABrokenTuningRowStopsTheStartUpWithoutCompletion) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        const char* line;
    };
    // Keeps the first line with its line break, which is a table with columns but no rows.
    const std::string header = kTuningText.substr(0, kTuningText.find('\n') + 1);
    std::string zeroGravity = kTuningText;
    // Only the 45 of gravityScale is turned into 0; the other cells stay sound, so the message can
    // come from that cell alone.
    zeroGravity.replace(zeroGravity.find(",45,"), 4, ",0,");
    const std::vector<Case> cases = {
        {"header only", header, "fatal: InGameData/1072829231 table: no data rows"},
        {"zero gravity", zeroGravity, "fatal: InGameData/1072829231 row 1: gravityScale must be above 0"},
        {"no file", "", "fatal: InGameData/1072829231 table: not found"},
    };
    for (const Case& c : cases) {
        // The quit request and log lines of one case must not answer for the next.
        ResetWorld();
        finished = 0;
        WriteContent(c.text.empty() ? std::set<std::string>{kTuningPath} : std::set<std::string>{});
        // Overwrites the sound tuning table that WriteContent has just written.
        if (!c.text.empty()) content.Write(kTuningPath + ".csv", c.text);
        LoadData& loader = MakeLoader(false);
        Start(loader);
        // One frame more than a good load needs, so a late completion would still be caught.
        Step(2);
        EXPECT_EQ(finished, 0) << c.name;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.line)) << c.name;
        EXPECT_TRUE(world().QuitRequested()) << c.name;
        EXPECT_NE(world().QuitError().find("the runner tuning table InGameData/1072829231 is missing or broken"),
                  std::string::npos)
            << c.name << ": " << world().QuitError();
    }
}

TEST_F(LoadDataTest, ALoaderThatReadsRowsGetsTheSplitTableOfItsText) {
    WriteContent();
    LoadData& loader = MakeLoader();
    auto rows = std::make_shared<TableLoader>();
    // Set after MakeLoader, so it takes the place of the recording loader for this entry. The
    // factory hands out the test's own object, which can then be read after the load.
    loader.SetLoaderFactory(DataType::GAME, 2002607933, [rows] { return rows; });
    Start(loader);
    Step();
    ASSERT_EQ(finished, 1);
    // A loader that overrides SetTable gets the split table instead of the text, not both.
    EXPECT_TRUE(rows->texts.empty());
    EXPECT_EQ(rows->tables, (std::vector<std::string>{"Key,Value\nGameData/2002607933,1\n"}));
    EXPECT_EQ(rows->firstCells, (std::vector<std::string>{"GameData/2002607933"}));
    // The others take the text as before.
    EXPECT_EQ(calls->size(), kListPaths.size() - 1);
}

TEST_F(LoadDataTest, LogsTheGameTableIdsInAscendingOrderAtStart) {
    MakeLoader(false);
    // No load was started: the ids are logged when the component itself starts.
    Step();
    std::vector<std::string> names;
    for (const auto& line : LogLines()) {
        // The prefix is ten characters long, so the rest of the line is the bare name.
        if (line.text.rfind("DataGID : ", 0) == 0) names.push_back(line.text.substr(10));
    }
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "CHARACTER");
    EXPECT_EQ(names.back(), "PRODUCT");
    const auto& members = game::DataGID::GameDataMembers();
    // Strictly ascending, which also rules out two names with one number.
    for (size_t i = 1; i < members.size(); ++i) EXPECT_LT(members[i - 1].second, members[i].second);
}

// The shipped content: every table of the list and the two early ones is
// there with a header row, and the whole list loads without a missing table.
TEST_F(LoadDataTest, ShippedContentHasAllThirtyTwoTables) {
    // Uses the real content folder, given by the build, instead of the fixture's temporary one.
    engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
    std::vector<std::string> all = kListPaths;
    all.push_back("StringData/1210375186");
    all.push_back("StringData/1908812550");
    for (const std::string& path : all) {
        auto text = engine::Resources::LoadText(path);
        ASSERT_NE(text, nullptr) << path;
        EXPECT_NE(text->text.find(','), std::string::npos) << path << " has no header of two columns";
    }
    // With the default loaders, completion also shows that the shipped tuning row is sound, since
    // a broken one would stop the load.
    LoadData& loader = MakeLoader(false);
    Start(loader);
    Step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "is missing"));
}

class LoadDataDownloadTest : public LoadDataTest {
protected:
    LoadData& MakeDownloading(const std::string& host) {
        LoadData& loader = MakeLoader();
        loader.i_bLoadFromGoogleDrive = true;
        loader.i_strGoogleDriveHost = host;
        // Three different keys, so an address shows which document a table was asked from.
        loader.i_strKey_GameData = "gameKey";
        loader.i_strKey_StringData = "stringKey";
        loader.i_strKey_InGameData = "inGameKey";
        loader.SetTableDownloader(downloader);
        return loader;
    }
    std::shared_ptr<FakeDownloader> downloader = std::make_shared<FakeDownloader>();
};

TEST_F(LoadDataDownloadTest, OffByDefault) {
    WriteContent();
    LoadData& loader = MakeLoader();
    EXPECT_FALSE(loader.i_bLoadFromGoogleDrive);
    // A downloader is supplied on purpose: the switch alone must keep it unused.
    loader.SetTableDownloader(downloader);
    Start(loader);
    Step();
    EXPECT_TRUE(downloader->urls.empty());
    EXPECT_EQ(*calls, Expected(false));
}

TEST_F(LoadDataDownloadTest, HostsThatAreNotHttpsAreRefusedAndTheResourcesServe) {
    // Covers a wrong scheme, no scheme, an empty host, a path with a query, and a user part before
    // the host.
    for (const char* host : {"http://sheets.example", "ftp://sheets.example", "https://", "https://a.example/x?y",
                             "https://user@a.example", "sheets.example"}) {
        calls->clear();
        finished = 0;
        WriteContent();
        LoadData& loader = MakeDownloading(host);
        Start(loader);
        Step();
        // Refusal comes before any request, so not one address reaches the downloader.
        EXPECT_TRUE(downloader->urls.empty()) << host;
        EXPECT_EQ(*calls, Expected(false)) << host;
        EXPECT_EQ(finished, 1) << host;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "is not an https host name")) << host;
    }
}

TEST_F(LoadDataDownloadTest, DownloadsEachTableInTurnAndAFailedOneFallsBackOnFirstLoad) {
    WriteContent();
    // The fourth table of the list fails; the other twenty-nine are answered.
    downloader->failing = {"1683585220"};
    downloader->framesPerAnswer = 1;
    LoadData& loader = MakeDownloading("https://sheets.example");
    Start(loader);
    // One frame per answer needs 31 frames in all; the rest is slack, as this test is not about
    // pacing.
    Step(100);
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(downloader->urls.size(), 30u);
    EXPECT_EQ(downloader->urls[0],
              "https://sheets.example/spreadsheet/pub?key=gameKey&single=true&output=csv&gid=537517058");
    // Index 16 is the first text table and 27 the first in-game one, so the key must change
    // exactly there.
    EXPECT_EQ(downloader->urls[16],
              "https://sheets.example/spreadsheet/pub?key=stringKey&single=true&output=csv&gid=0");
    EXPECT_EQ(downloader->urls[27],
              "https://sheets.example/spreadsheet/pub?key=inGameKey&single=true&output=csv&gid=0");
    ASSERT_EQ(calls->size(), 30u);
    EXPECT_EQ((*calls)[0], "Set GameData/537517058 ID,Value\nsheet,537517058\n");
    EXPECT_EQ((*calls)[3], "Set GameData/1683585220 Key,Value\nGameData/1683585220,1\n");  // from the resource
    int errors = 0;
    for (const auto& line : LogLines()) {
        errors += line.text.find("fail to load csv file from google drive : gameKey, 1683585220") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
}

// The pacing the loading screen shows: an answer that takes a frame holds
// its table, and every later one, back by that frame.
TEST_F(LoadDataDownloadTest, AnAnswerAFrameLoadsATableAFrameAndCallsBackWithTheLast) {
    WriteContent();
    downloader->framesPerAnswer = 1;
    LoadData& loader = MakeDownloading("https://sheets.example");
    Start(loader);
    // Frame 1 asks for table 1. Each later frame stores the answer to the previous request and
    // sends the next, so frame 5 has five addresses and four tables. Frame 31 has nothing left to
    // ask, stores table 30 and completes.
    for (size_t frame = 1; frame <= 31; ++frame) {
        Step();
        EXPECT_EQ(downloader->urls.size(), std::min<size_t>(frame, 30)) << "frame " << frame;
        EXPECT_EQ(calls->size(), frame - 1) << "frame " << frame;
        EXPECT_EQ(finished, frame == 31 ? 1 : 0) << "frame " << frame;
    }
}

TEST_F(LoadDataDownloadTest, TheDownloadedTextsAreTheOnesValidated) {
    WriteContent();
    LoadData& loader = MakeDownloading("https://sheets.example");
    // With no frames to wait, each download is done at the first question.
    Start(loader);
    Step(3);
    ASSERT_EQ(finished, 1);
    // The download answers "ID,Value"; the resource would be "Key,Value".
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "StringData/1787357625 header: missing columns Korean, "));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "StringData/1787357625 header: missing columns ID, "));
}

TEST_F(LoadDataDownloadTest, OnAReloadAFailedDownloadLeavesTheTableAsItWas) {
    WriteContent();
    restart = true;
    // What the first load left: its tuning row.
    *game::JuxInGameConfig::config = std::make_shared<const game::JuxInGameConfig::Config>();
    // On a first load a failed download falls back to the resource, but on a restart the table
    // keeps its earlier rows. The tuning row set above is needed because this load brings none,
    // and completion depends on having one.
    downloader->failAll = true;
    // A port after the host name is accepted.
    LoadData& loader = MakeDownloading("https://sheets.example:8443");
    Start(loader);
    Step(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(downloader->urls.size(), 30u);
    // The Clear must wait for a good answer, or a failed download would leave an empty table.
    EXPECT_TRUE(calls->empty());  // neither cleared nor set
}

TEST_F(LoadDataDownloadTest, AKeyThatWouldChangeTheAddressIsRefused) {
    WriteContent();
    LoadData& loader = MakeDownloading("https://sheets.example");
    // Put into the address as it stands, this key would add a second gid parameter.
    loader.i_strKey_StringData = "k&gid=1";
    Start(loader);
    Step(3);
    EXPECT_EQ(finished, 1);
    // Sixteen game tables plus three in-game ones; a bad key turns off downloads only for the
    // tables that use it.
    EXPECT_EQ(downloader->urls.size(), 19u);  // game and in-game tables only
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "is not a plain document key"));
    EXPECT_EQ(calls->size(), 30u);  // the string tables came from the resources
}

// The load is a routine of the loader: when the loader goes mid-load, the
// load ends there, never calls back and lets go of what it held (the
// download it was waiting on, the loaders of the list).
enum class Gone { Destroyed, DestroyedAtOnce, Deactivated };

struct OwnerGoneCase {
    const char* name;
    bool downloading;  // waiting on a download, else on the language start-up
    Gone how;
};

// GoogleTest then shows the case name for the parameter instead of its raw bytes.
void PrintTo(const OwnerGoneCase& c, std::ostream* os) { *os << c.name; }

class LoadDataOwnerGoneTest : public LoadDataDownloadTest, public testing::WithParamInterface<OwnerGoneCase> {};

TEST_P(LoadDataOwnerGoneTest, EndsTheLoadWithoutCompletion) {
    const OwnerGoneCase& c = GetParam();
    WriteContent();
    // Long enough that the first download is still open after the two frames below.
    downloader->framesPerAnswer = 5;
    LoadData& loader = c.downloading ? MakeDownloading("https://sheets.example") : MakeLoader();
    // Without downloads the load runs up to the language hook and waits there, so the owner goes
    // while the first twenty tables are already set.
    if (!c.downloading) loader.SetBeforeUITextHook([] { return false; });
    Start(loader);
    Step(2);
    ASSERT_TRUE(loader.IsLoading());
    // Zero while the first download is open, twenty while waiting for the language.
    const size_t callsBefore = calls->size();
    engine::GameObject* object = &loader.gameObject();
    switch (c.how) {
        case Gone::Destroyed: engine::Destroy(object); break;
        case Gone::DestroyedAtOnce: engine::DestroyImmediate(object); break;
        case Gone::Deactivated: object->SetActive(false); break;
    }
    // More frames than the open download needed, so a load that lived on would have stored its
    // table by now.
    Step(8);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(calls->size(), callsBefore);  // no table after the owner went
    // The routine itself must be gone, not merely idle.
    EXPECT_EQ(engine::RunningRoutineCount(), 0u);
    EXPECT_EQ(downloader->urls.size(), c.downloading ? 1u : 0u);
    // The fake downloader holds weak pointers, so an expired one shows that the ended load has
    // released its download.
    for (const auto& download : downloader->made) EXPECT_TRUE(download.expired());
    if (c.how == Gone::Deactivated) {
        // Active again, it can load anew rather than count the ended load as running.
        object->SetActive(true);
        EXPECT_FALSE(owner->IsLoading());
        // Download and hook are switched off so that the new load can finish in a single frame.
        owner->i_bLoadFromGoogleDrive = false;
        owner->SetBeforeUITextHook(nullptr);
        Start(*owner);
        Step();
        EXPECT_EQ(finished, 1);
        // This warning would mean that the ended load was still counted as running.
        EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "table load asked again"));
    } else {
        EXPECT_FALSE(owner);
    }
}

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    MidLoad, LoadDataOwnerGoneTest,
    testing::Values(OwnerGoneCase{"DestroyedWhileDownloading", true, Gone::Destroyed},
                    OwnerGoneCase{"DestroyedAtOnceWhileDownloading", true, Gone::DestroyedAtOnce},
                    OwnerGoneCase{"DestroyedAtOnceWhileWaitingForTheLanguage", false, Gone::DestroyedAtOnce},
                    OwnerGoneCase{"DeactivatedWhileDownloading", true, Gone::Deactivated}),
    [](const testing::TestParamInfo<OwnerGoneCase>& param) { return std::string(param.param.name); });

}  // namespace

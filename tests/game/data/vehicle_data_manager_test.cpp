/*
 * Feeds CSV text to the vehicle and toy managers and checks the lookups, the names and the error
 * counts that come out. Vehicle rows go in through SetData and names through a separate string
 * loader, in either order: names that come first wait in PendingDisplayStrings until rows arrive.
 * Faults show up in two places, as Error lines while a table loads and as the number a Validate
 * call returns, and the tests compare both. The managers are reached through Instance(), so state
 * carries over from one load to the next, and the loops call DataClear before each table.
 */
#include "game/data/vehicle_data_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "tests/game/data/name_table_rows.hpp"
#include "tests/game/data/tuning_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ITEM_PREDEFINED_ID;
using game::ToyDataManager;
using game::VehicleDataManager;
using game::VehicleSkillType;

// The numbers matter to the tables below: a PaymentType cell of "1" must read back as PEANUT, and
// a ToyID cell of "31" is one more row for DT_BONE2.
constexpr auto PEANUT = static_cast<ITEM_PREDEFINED_ID>(1);
constexpr auto COIN = static_cast<ITEM_PREDEFINED_ID>(2);
constexpr auto DT_BONE1 = static_cast<ITEM_PREDEFINED_ID>(30);
constexpr auto DT_BONE2 = static_cast<ITEM_PREDEFINED_ID>(31);
constexpr auto DT_BONE3 = static_cast<ITEM_PREDEFINED_ID>(32);

// A row fills seven cells in this order, so a vehicle without a skill still ends in a comma, as in
// "3,0,ui3,game3,COIN,300,".
constexpr const char* kVehicleHeader =
    "VehicleID,Index,TemplateUIModelFile,TemplateGameModelFile,PaymentType,Price,Skills\n";
using game_test::kNameHeader;

using game_test::NameRow;

class VehicleTablesTest : public testing_support::WorldTest {
protected:
    // German is current although English is added first, so a German name coming back shows that
    // the current language was used and not simply the first one.
    void SetUp() override {
        WorldTest::SetUp();
        game::LocalizationManager& store = game::LocalizationManager::Instance();
        store.AddLanguage("English");
        store.AddLanguage("German");
        store.SetLanguage("German");
    }

    VehicleDataManager& Vehicles() { return VehicleDataManager::Instance(); }
    ToyDataManager& Toys() { return ToyDataManager::Instance(); }

    // The header is put in front here, so LoadNames("") passes a table with columns but no rows,
    // not an empty text.
    void LoadNames(const std::string& rows) { game::MakeVehicleDataStringLoader()->SetData(kNameHeader + rows); }

    // Two different marks keep the failures apart: no vehicle of that id, or a vehicle that no
    // name has reached.
    std::string NameOf(int32_t id) {
        std::shared_ptr<const game::VehicleData> data = Vehicles().GetVehicleData(id);
        if (!data) return "<no vehicle>";
        return data->DisplayString().value_or("<no name>");
    }

    // Counts the Error lines logged so far, which pile up through a test. A loop over cases
    // therefore takes the count before its step and compares the difference.
    int Errors() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
};

// The whole load list over a content folder that holds the vehicle names:
// no entry reads vehicle or toy rows, so both managers stay empty and the
// names wait. A vehicle table given afterwards (as only a test does) takes
// them up.
TEST_F(VehicleTablesTest, AfterTheLoadListBothTablesAreEmptyAndTheNamesWaitForVehicleRows) {
    testing_support::TempDir content{"vehicle-content"};
    content.Write("names.csv", kNameHeader + NameRow("0", "Plain Wings", "Einfache Flugel") +
                                   NameRow("3", "Star Wings", "Sternenflugel"));
    // The resource key has no extension but the file does: the manifest entry maps
    // "InGameData/1072829231" to the same path with ".csv".
    content.Write(game_test::kTuningTablePath + ".csv", game_test::kTuningTableText);
    content.Write("manifest.json", R"({"resources": {"StringData/1986664788": {"kind": "text", "file": "names.csv"},)" +
                                       game_test::kTuningManifestEntry + "}}");
    // The root has to point at the finished folder before StartLoadData, since the load list finds
    // its texts through this manifest.
    engine::Resources::SetContentRoot(content.Path());

    game::LoadData* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
    // Ties the vehicle name entry of the list to the real string loader. It must be registered
    // before the load starts, or the names would not reach the manager.
    loader->SetLoaderFactory(game::LoadData::DataType::STRING,
                             static_cast<int32_t>(game::DataGID::StringDataGID::VEHICLE_NAME),
                             game::MakeVehicleDataStringLoader);
    bool finished = false;
    // The callback writes to a local through a reference, so the load has to end inside this test.
    // The ASSERT after the steps stops the test if it has not, as the checks below would mean
    // nothing.
    loader->StartLoadData(game::LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
    Step(3);
    ASSERT_TRUE(finished);

    EXPECT_TRUE(Vehicles().GetVehicleDataList().empty());
    EXPECT_EQ(Vehicles().GetVehicleData(0), nullptr);
    EXPECT_EQ(Toys().GetToyTemplateName(DT_BONE1), "");
    EXPECT_TRUE(Toys().GetToyTemplateNameList().empty());
    EXPECT_EQ(Vehicles().PendingDisplayStrings().size(), 2u);
    EXPECT_EQ(game::ValidateVehicleData(), 0);
    EXPECT_EQ(game::ValidateToyData(), 0);

    // Of the waiting names 0 and 3, only 3 finds a row. Name 0 is dropped and does not go on
    // waiting, which is why the pending list is empty at the end.
    Vehicles().SetData(std::string(kVehicleHeader) + "3,0,ui3,game3,COIN,300,\n" + "5,0,ui5,game5,PEANUT,50,\n");
    EXPECT_EQ(NameOf(3), "Sternenflugel");
    EXPECT_EQ(NameOf(5), "<no name>");  // no name row for it
    EXPECT_EQ(NameOf(0), "<no vehicle>");
    EXPECT_TRUE(Vehicles().PendingDisplayStrings().empty());
}

TEST_F(VehicleTablesTest, ATestTableFillsTheVehiclesAndTheLastRowOfAnIdWins) {
    // Id 3 comes twice with different cells throughout, so each getter below shows which of its
    // rows was kept.
    Vehicles().SetData(std::string(kVehicleHeader) +
                       "3,0,wing_ui_a,wing_game_a,COIN,100,\n"
                       "1,0,wing_ui_b,wing_game_b,1,40,SuperJump\n"
                       "3,1,wing_ui_c,wing_game_c,PEANUT,200,Glide\n");

    std::vector<int32_t> ids;
    for (const auto& data : Vehicles().GetVehicleDataList()) ids.push_back(data->ID());
    // A repeated id replaces the vehicle's option but not its place: 3 was seen first and stays
    // ahead of 1, and it is listed once.
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 1}));

    const game::VehicleOptionData* three = Vehicles().GetVehicleData(3)->GetOption();
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->VehicleID(), 3);
    EXPECT_EQ(three->Price(), 200);
    EXPECT_EQ(three->PaymentType(), PEANUT);
    EXPECT_EQ(three->SkillType(), VehicleSkillType::Glide);
    EXPECT_EQ(three->TemplateUIModelFile(), "wing_ui_c");
    EXPECT_EQ(three->TemplateGameModelFile(), "wing_game_c");

    const game::VehicleOptionData* one = Vehicles().GetVehicleData(1)->GetOption();
    EXPECT_EQ(one->PaymentType(), PEANUT);  // written as its number
    EXPECT_EQ(one->SkillType(), VehicleSkillType::SuperJump);
    EXPECT_EQ(Vehicles().GetVehicleData(2), nullptr);
    EXPECT_EQ(VehicleDataManager::VehicleIDString(12), "12");
    EXPECT_EQ(VehicleDataManager::VehicleIDString(-4), "-4");
    EXPECT_EQ(game::ValidateVehicleData(), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(VehicleTablesTest, NamesAfterTheRowsApplyAtOnceInTheCurrentLanguage) {
    Vehicles().SetData(std::string(kVehicleHeader) + "3,0,a,b,COIN,100,\n4,0,a,b,COIN,100,\n");
    // Id 9 has no vehicle. With rows already loaded such a name is dropped without an error and
    // does not wait.
    LoadNames(NameRow("3", "Star", "Stern") + NameRow("9", "Nobody", "Niemand") + NameRow("4", "Moon", "Mond") +
              NameRow("4", "Moon 2", "Mond 2"));
    EXPECT_EQ(NameOf(3), "Stern");
    EXPECT_EQ(NameOf(4), "Mond 2");  // the last row of an id wins
    EXPECT_TRUE(Vehicles().PendingDisplayStrings().empty());

    // The next load passes the names again, in the language now current.
    game::LocalizationManager::Instance().SetLanguage("English");
    // The language is chosen while the names are applied, so the same row that gave "Stern" under
    // German now gives "Star".
    LoadNames(NameRow("3", "Star", "Stern"));
    EXPECT_EQ(NameOf(3), "Star");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(VehicleTablesTest, AnEmptyNameTableKeepsTheNamesAlreadyWaiting) {
    LoadNames(NameRow("3", "Star", "Stern"));
    // A table without rows must not count as a replacement, or it would wipe the name that still
    // waits for its vehicle.
    LoadNames("");
    EXPECT_EQ(Vehicles().PendingDisplayStrings().size(), 1u);
    // A new name table replaces the waiting one.
    LoadNames(NameRow("4", "Moon", "Mond") + NameRow("5", "Sun", "Sonne"));
    ASSERT_EQ(Vehicles().PendingDisplayStrings().size(), 2u);
    EXPECT_EQ(Vehicles().PendingDisplayStrings()[0].ID, "4");
}

TEST_F(VehicleTablesTest, ANameRowWhoseIdIsNotANumberIsSkippedAndCounted) {
    // Waiting: the check finds it.
    LoadNames(NameRow("wing3", "Star", "Stern") + NameRow("4", "Moon", "Mond"));
    // The bad id is still text in the waiting list, so loading it logged nothing. The check is the
    // first to turn it into a number, and it logs the failure itself.
    EXPECT_EQ(game::ValidateVehicleData(), 1);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"wing3\""));

    // Applied: skipped with one line then, counted by the check without another.
    Vehicles().SetData(std::string(kVehicleHeader) + "4,0,a,b,COIN,100,\n");
    EXPECT_EQ(NameOf(4), "Mond");
    // The second line comes from SetData, which met "wing3" while applying the waiting names. The
    // check after it returns 1 from what was counted then, so the log stays at 2.
    EXPECT_EQ(Errors(), 2);
    EXPECT_EQ(game::ValidateVehicleData(), 1);
    EXPECT_EQ(Errors(), 2);
}

TEST_F(VehicleTablesTest, ARowWhosePaymentOrSkillNamesNothingIsSkippedWithOneLine) {
    struct Case {
        std::string paymentType;
        std::string skills;
        std::string logged;
    };
    // Names are matched by exact case, and a number must belong to a known item, so "0" and "99"
    // fail. Skills take names only, and one unknown name in a list, as in "Glide;Teleport",
    // refuses the whole row.
    const std::vector<Case> cases = {
        {"", "", "PaymentType \"\""},         {"GOLD", "", "PaymentType \"GOLD\""},
        {"coin", "", "PaymentType \"coin\""}, {"NULL", "", "PaymentType \"NULL\""},
        {"0", "", "PaymentType \"0\""},       {"99", "", "PaymentType \"99\""},
        {"COIN", "Fly", "Skills \"Fly\""},    {"COIN", "superjump", "Skills \"superjump\""},
        {"COIN", "3", "Skills \"3\""},        {"COIN", "Glide;Teleport", "Skills \"Glide;Teleport\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paymentType + " / " + c.skills);
        // Also resets the count of refused rows. Without it the check would return 2 in the second
        // case instead of 1.
        Vehicles().DataClear();
        const int before = Errors();
        // Both rows are for id 7 and the later one would normally win, so a price of 100 and not
        // 300 shows that the refused row changed nothing.
        Vehicles().SetData(std::string(kVehicleHeader) + "7,0,a,b,COIN,100,Glide\n" + "7,0,a,b," + c.paymentType +
                           ",300," + c.skills + "\n");
        EXPECT_EQ(Errors() - before, 1);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
        // The earlier good row stays the vehicle's option.
        const game::VehicleOptionData* option = Vehicles().GetVehicleData(7)->GetOption();
        EXPECT_EQ(option->Price(), 100);
        EXPECT_EQ(option->SkillType(), VehicleSkillType::Glide);
        // The refused row is counted again here but was logged while loading, so the difference in
        // Error lines must still be 1 afterwards.
        EXPECT_EQ(game::ValidateVehicleData(), 1);
        EXPECT_EQ(Errors() - before, 1);
    }
}

TEST_F(VehicleTablesTest, TheCheckFindsUnsellableVehiclesAndUnusableModelNames) {
    struct Case {
        std::string row;
        int breaches;
    };
    // Breaches add up per cell: the last row has a bad UI model name, a bad game model name and a
    // payment that is neither coins nor peanuts, which makes 3.
    const std::vector<Case> cases = {
        {"1,0,wing_ui,wing_game,COIN,100,", 0},
        {"1,0,,,PEANUT,100,", 0},  // no models: nothing to load, nothing wrong
        {"1,0,wing_ui,wing_game,CASH,100,", 1},
        {"1,0,wing_ui,wing_game,DT_BONE1,100,", 1},
        {"1,0,../wing,wing_game,COIN,100,", 1},
        {"1,0,wing_ui,Wing/Game,COIN,100,", 1},
        {"1,0,wing ui,wing..game,T_USE_RIDE,100,", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Vehicles().DataClear();
        Vehicles().SetData(std::string(kVehicleHeader) + c.row + "\n");
        // These rows do load, unlike the ones with an unknown payment. Their faults come out in
        // the check, one Error line for each breach.
        ASSERT_NE(Vehicles().GetVehicleData(1), nullptr);
        const int before = Errors();
        EXPECT_EQ(game::ValidateVehicleData(), c.breaches);
        EXPECT_EQ(Errors() - before, c.breaches);
    }
}

TEST_F(VehicleTablesTest, DataClearForgetsVehiclesAndWaitingNames) {
    LoadNames(NameRow("3", "Star", "Stern"));
    Vehicles().SetData(std::string(kVehicleHeader) + "3,0,a,b,GOLD,100,\n");  // refused: the names keep waiting
    EXPECT_EQ(Vehicles().PendingDisplayStrings().size(), 1u);
    Vehicles().DataClear();
    EXPECT_TRUE(Vehicles().PendingDisplayStrings().empty());
    EXPECT_EQ(Vehicles().RefusedRowCount(), 0);
    Vehicles().SetData(std::string(kVehicleHeader) + "3,0,a,b,COIN,100,\n");
    // The row is good this time, so the missing name can only come from the clear having dropped
    // the waiting "Stern".
    EXPECT_EQ(NameOf(3), "<no name>");
}

TEST_F(VehicleTablesTest, ToyTableFirstRowOfAToyWins) {
    // Three rows are for DT_BONE2, the last of them written as 31. Toys keep the first row of an
    // id, the opposite of vehicles, so bone_green and bone_number are ignored.
    Toys().SetData(
        "ToyID,TemplateGameModelFile\n"
        "DT_BONE2,bone_blue\n"
        "DT_BONE1,bone_red\n"
        "DT_BONE2,bone_green\n"
        "31,bone_number\n"
        "32,bone_gold\n");
    EXPECT_EQ(Toys().GetToyTemplateName(DT_BONE2), "bone_blue");
    EXPECT_EQ(Toys().GetToyTemplateName(DT_BONE3), "bone_gold");
    EXPECT_EQ(Toys().GetToyTemplateName(COIN), "");
    EXPECT_EQ(Toys().GetToyTemplateNameList(), (std::vector<std::string>{"bone_blue", "bone_red", "bone_gold"}));
    EXPECT_EQ(Toys().GetToyDataList().Size(), 3u);
    EXPECT_EQ(game::ValidateToyData(), 0);
    EXPECT_EQ(Errors(), 0);

    Toys().DataClear();
    EXPECT_EQ(Toys().GetToyTemplateName(DT_BONE2), "");
}

TEST_F(VehicleTablesTest, ToyRowsThatNameNoDogToyOrModelAreFound) {
    struct Case {
        std::string row;
        int loadLines;  // refused while loading
        int breaches;   // counted by the check, those included
    };
    // COIN is a known item and loads, but it is no dog toy, so the check reports it. "PEANUT,"
    // breaks two rules at once, the wrong kind of item and no model, and counts 2.
    const std::vector<Case> cases = {
        {"DT_BONE1,bone_red", 0, 0}, {"BONE,bone_red", 1, 1},    {"dt_bone1,bone_red", 1, 1},
        {",bone_red", 1, 1},         {"NULL,bone_red", 1, 1},    {"COIN,bone_red", 0, 1},
        {"DT_BONE1,", 0, 1},         {"DT_BONE1,../bone", 0, 1}, {"PEANUT,", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Toys().DataClear();
        const int before = Errors();
        Toys().SetData("ToyID,TemplateGameModelFile\n" + c.row + "\n");
        EXPECT_EQ(Errors() - before, c.loadLines);
        EXPECT_EQ(game::ValidateToyData(), c.breaches);
        // Load lines and check lines together equal the breaches: "BONE" logs 1 while loading and
        // nothing more in the check, while "PEANUT," logs 0 and then 2.
        EXPECT_EQ(Errors() - before, c.breaches);
    }
}

}  // namespace

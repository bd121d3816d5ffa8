/*
 * Loads small character and costume tables from text and checks what their managers answer, then
 * runs the validation of both. Rows go in through the loaders' SetData, lookups go through the
 * manager singletons, and complaints are read from the captured log. A character load replaces the
 * table, whereas costume rows are added to those already there, so a test that wants a fresh
 * costume table clears it first. Cells that do not read fall back to a default and log a line;
 * validation later counts those faults too, together with the breaches it finds itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/character_data_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::CharacterDataManager;
using game::CostumeDataManager;
using game::EventType;

constexpr const char* kCostumeHeader =
    "CharacterID,CostumeID,TemplateUIModelFile,TemplateGameModelFile,PaymentType,Price,ProductID,NeedBaseCostume,"
    "BonusMaterial,IconName,EVENT_TYPE\n";

class CastTableTest : public testing_support::WorldTest {
protected:
    CharacterDataManager& Characters() { return CharacterDataManager::Instance(); }
    CostumeDataManager& Costumes() { return CostumeDataManager::Instance(); }
    void LoadCharacters(const std::string& rows) {
        game::MakeCharacterDataLoader()->SetData("CharacterID,VoicePitch\n" + rows);
    }
    void LoadCostumes(const std::string& rows) { game::MakeCostumeDataLoader()->SetData(kCostumeHeader + rows); }
    // A well-formed costume row: character, costume, then the rest.
    static std::string Row(int character, int costume, const std::string& payment = "COIN",
                           const std::string& product = "", int needBase = 0, const std::string& event = "") {
        // Price is fixed at 100 and the bonus at 0.5, so a test varies only the cells it is about.
        // The game model name carries both ids, as in game_3_1. The product and event cells are
        // empty unless given.
        return std::to_string(character) + "," + std::to_string(costume) + ",ui,game_" + std::to_string(character) +
               "_" + std::to_string(costume) + "," + payment + ",100," + product + "," + std::to_string(needBase) +
               ",0.5,icon," + event + "\n";
    }
    std::vector<int32_t> CharacterIds() {
        std::vector<int32_t> ids;
        for (const game::CharacterData& row : Characters().CharacterDataArray()) ids.push_back(row.CharacterID);
        return ids;
    }
    // Counts only the Error level, so the Info line that a load writes does not disturb the
    // expected numbers. Each comparison adds 0 or 1.
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
    // Eight characters, each with a base costume.
    void LoadGoodCast() {
        // Ids 0 to 7 in order with costume 0 each is what both validations accept without
        // complaint.
        LoadCharacters("0,1\n1,1\n2,1\n3,1\n4,1\n5,1\n6,1\n7,1\n");
        std::string rows;
        for (int c = 0; c < 8; ++c) rows += Row(c, 0);
        LoadCostumes(rows);
    }
};

// Character 2 appears twice and both rows stay, in table order. The second load leaves only
// character 5, so nothing of the first one survives.
TEST_F(CastTableTest, CharactersKeepTableOrderAndAreReplacedWhole) {
    LoadCharacters("2,1.5\n0,1\n2,1\n");
    EXPECT_EQ(CharacterIds(), (std::vector<int32_t>{2, 0, 2}));
    EXPECT_FLOAT_EQ(Characters().CharacterDataArray()[0].VoicePitch, 1.5f);
    LoadCharacters("5,1\n");
    EXPECT_EQ(CharacterIds(), (std::vector<int32_t>{5}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Character Data Loaded : CharacterID,VoicePitch"));
}

TEST_F(CastTableTest, ABrokenCharacterRowKeepsItsPlace) {
    // Row position is the character id, so the broken row is not dropped.
    LoadCharacters("0,1\n1,high\n2,1\n");
    EXPECT_EQ(CharacterIds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(Characters().CharacterDataArray()[1].VoicePitch, 0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "GameData/0 line 3"));
}

// The two rows cover both ways of writing a cell. PaymentType takes a name (PEANUT reads as 1) or
// a number (26), an empty ProductID reads as -1, and an empty event reads as None.
TEST_F(CastTableTest, CostumeRecordReadsEveryColumn) {
    LoadCostumes(
        "3,0,ui_a,game_a,PEANUT,300,,1,0.5,icon_a,\n"
        "3,1,ui_b,game_b,26,0,1204,2,0,icon_b,Christmas\n");
    auto base = Costumes().GetCostumeData(3, 0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->CostumeID(), 0);
    EXPECT_EQ(base->TemplateUIModelFile(), "ui_a");
    EXPECT_EQ(base->TemplateGameModelFile(), "game_a");
    EXPECT_EQ(base->PaymentType(), 1);
    EXPECT_EQ(base->Price(), 300);
    EXPECT_EQ(base->ProductID(), -1);
    EXPECT_TRUE(base->NeedBaseCostume());
    EXPECT_FLOAT_EQ(base->BonusMaterial(), 0.5f);
    EXPECT_EQ(base->IconName(), "icon_a");
    EXPECT_EQ(base->EventType(), EventType::None);

    auto second = Costumes().GetCostumeData(3, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PaymentType(), 26);
    EXPECT_EQ(second->ProductID(), 1204);
    EXPECT_FALSE(second->NeedBaseCostume());  // only 1 means true
    EXPECT_EQ(second->EventType(), EventType::Christmas);
    EXPECT_EQ(ErrorLines(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Costume Data Loaded : CharacterID,CostumeID"));
}

// Character 1 ends up with costume 0 and two rows for costume 1, the first paid in COIN (2) and
// the second in PEANUT (1). The list keeps all three, while the lookup by both ids returns the
// earlier row.
TEST_F(CastTableTest, CostumeLookupsByCharacterAndId) {
    LoadCostumes(Row(1, 0) + Row(2, 0) + Row(1, 1) + Row(1, 1, "PEANUT"));
    const CostumeDataManager::CostumeList* list = Costumes().GetCostumeDataByCharacterID(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[2]->PaymentType(), 1);                       // duplicates are all kept, in table order
    EXPECT_EQ(Costumes().GetCostumeData(1, 1)->PaymentType(), 2);  // the first one is found
    EXPECT_EQ(Costumes().GetLengthCostumeList(1), 3);
    EXPECT_EQ(Costumes().CharacterIDList(), (std::vector<int32_t>{1, 2}));
    // A character without costumes and a costume the character lacks.
    EXPECT_EQ(Costumes().GetCostumeDataByCharacterID(6), nullptr);
    EXPECT_EQ(Costumes().GetCostumeData(6, 0), nullptr);
    EXPECT_EQ(Costumes().GetCostumeData(2, 1), nullptr);
    EXPECT_EQ(Costumes().GetLengthCostumeList(6), 0);
    game::MakeCostumeDataLoader()->DataClear();
    EXPECT_EQ(Costumes().GetCostumeData(1, 0), nullptr);
}

TEST_F(CastTableTest, CostumeKeyIsBothIdsInDecimal) {
    EXPECT_EQ(CostumeDataManager::CostumeIDString(3, 12), "3_12");
    EXPECT_EQ(CostumeDataManager::CostumeIDString(0, 0), "0_0");
    EXPECT_EQ(CostumeDataManager::CostumeIDString(-1, 7), "-1_7");
}

// Each case breaks one cell. The costume must still load with its price of 100, the broken cell
// takes its default, and exactly one error line is written. Event names compare with case, so
// "christmas" is refused where "Christmas" is read.
TEST_F(CastTableTest, CostumeCellsThatDoNotReadGiveTheirDefaults) {
    struct Case {
        std::string row;
        const char* logged;
    };
    const Case cases[] = {
        {Row(1, 0, "COIN", "", 0, "christmas"), "EVENT_TYPE \"christmas\" names no event"},
        {Row(1, 0, "COIN", "", 0, "MAX"), "EVENT_TYPE \"MAX\" names no event"},
        {Row(1, 0, "COIN", "sku.1"), "ProductID \"sku.1\" is not a number"},
        {Row(1, 0, "GOLD"), "Parsing Error : GOLD"},
        {Row(1, 0, "NULL"), "Parsing Error : NULL"},
    };
    for (const Case& c : cases) {
        // Both resets are needed. Without the first, the lookup would return the costume of the
        // previous case, since it finds the earliest row; without the second, the error count
        // would add up over the cases.
        Costumes().DataClear();
        world().Capture()->Clear();
        LoadCostumes(c.row);
        auto costume = Costumes().GetCostumeData(1, 0);
        ASSERT_NE(costume, nullptr) << c.row;
        EXPECT_EQ(costume->EventType(), EventType::None) << c.row;
        EXPECT_EQ(costume->ProductID(), -1) << c.row;
        EXPECT_EQ(costume->Price(), 100) << c.row;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged)) << c.row;
        EXPECT_EQ(ErrorLines(), 1) << c.row;
    }
    // "0" and an empty payment give 0 without a line.
    Costumes().DataClear();
    world().Capture()->Clear();
    LoadCostumes(Row(1, 0, "0") + Row(1, 1, ""));
    EXPECT_EQ(Costumes().GetCostumeData(1, 0)->PaymentType(), 0);
    EXPECT_EQ(Costumes().GetCostumeData(1, 1)->PaymentType(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(CastTableTest, ValidationOfACompleteCastFindsNothing) {
    LoadGoodCast();
    EXPECT_EQ(game::ValidateCharacterData(), 0);
    EXPECT_EQ(game::ValidateCostumeData(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}

// Rows are numbered from 1, so row 2 should hold character 1 but holds 2. The two swapped rows
// give two breaches and the short table a third, which also covers the absent character 7.
TEST_F(CastTableTest, CharacterValidationWantsIdsZeroToSevenInOrder) {
    LoadCharacters("0,1\n2,1\n1,1\n3,1\n4,1\n5,1\n6,1\n");
    // Rows 2 and 3 swapped, and one row short.
    EXPECT_EQ(game::ValidateCharacterData(), 3);
    EXPECT_EQ(ErrorLines(), 3);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "row 2 holds character 2"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "has 7 rows"));
}

// Six separate breaches, each with one log line: four costume rows, a character with costumes but
// no row, and a character with no costume. Costumes 2_1 and 3_1 follow their base costume in
// order, so only their payment is at fault.
TEST_F(CastTableTest, CostumeValidationCountsEachBreachWithOneLine) {
    LoadCharacters("0,1\n1,1\n2,1\n3,1\n4,1\n5,1\n6,1\n7,1\n");
    std::string rows;
    for (int c = 0; c < 6; ++c) rows += Row(c, 0);
    rows += Row(6, 0, "COIN", "", 1);   // base costume needs itself
    rows += Row(1, 2);                  // costume 2 where 1 belongs
    rows += Row(2, 1, "CASH");          // sold for money without a product
    rows += Row(3, 1, "T_RANDOM_BOX");  // a currency the shop does not take
    rows += Row(9, 0);                  // a character the table lacks
    LoadCostumes(rows);                 // character 7 has no costume at all
    EXPECT_EQ(game::ValidateCostumeData(), 6);
    EXPECT_EQ(ErrorLines(), 6);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "costume 6_0 needs itself"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "costume 1_2 stands where costume 1 belongs"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "costume 2_1 is paid in CASH but names no ProductID"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "costume 3_1: PaymentType 7"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "character 9 has costumes but no row"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "character 7 has no base costume 0"));
}

// The added row has a product and an event that do not read, which logs two lines during the load.
// Validation returns 2 for them without logging again. The count also shows that the good cast is
// still loaded: without it, characters 1 to 7 would be reported for lacking a base costume.
TEST_F(CastTableTest, CostumeValidationCountsFaultsFoundWhileReading) {
    LoadGoodCast();
    LoadCostumes(Row(0, 1, "COIN", "x", 0, "Easter"));
    EXPECT_EQ(ErrorLines(), 2);
    EXPECT_EQ(game::ValidateCostumeData(), 2);
    EXPECT_EQ(ErrorLines(), 2);  // not logged a second time
}

}  // namespace

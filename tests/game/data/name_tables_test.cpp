/*
 * Checks the name tables for characters, costumes and profile labels: how they pick a language
 * column, treat repeated keys, empty cells and reloads, and report missing names. Table text goes
 * through each loader into its manager, which takes the names of the language current in
 * LocalizationManager at that moment. The language therefore has to be set before loading, and a
 * later change shows only after the tables are loaded again.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/character_data_manager.hpp"
#include "game/data/character_name_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/my_info_data_manager.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::CharacterNameManager;
using game::CostumeNameManager;
using game::LocalizationManager;
using game::MyInfoDataManager;

constexpr const char* kLanguages =
    "Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,"
    "Turkish,Russian\n";

// A name row: key, then the name in every language, tagged by language.
std::string NameRow(const std::string& key, const std::string& name) {
    // Fills the Korean, English, Japanese and Italian cells and leaves the other eight empty, so
    // NameRow("1", "Pelmo") reads as Pelmo-en in English. The number of commas has to match
    // kLanguages, or the Italian text lands under another language.
    return key + "," + name + "-ko," + name + "-en," + name + "-ja,,,," + name + "-it,,,,,\n";
}

class NameTablesTest : public testing_support::WorldTest {
protected:
    // English is current at the start of each test, so the names end in -en unless the test
    // switches language before it loads.
    void SetUp() override {
        WorldTest::SetUp();
        for (const char* language : {"Korean", "English", "Japanese", "Italian"}) Store().AddLanguage(language);
        Store().SetLanguage("English");
    }
    LocalizationManager& Store() { return LocalizationManager::Instance(); }

    void LoadCharacterNames(const std::string& rows) {
        game::MakeCharacterNameLoader()->SetData(std::string("CharacterID,") + kLanguages + rows);
    }
    void LoadCostumeNames(const std::string& rows) {
        game::MakeCostumeNameLoader()->SetData(std::string("CostumeID,") + kLanguages + rows);
    }
    void LoadLabels(const std::string& rows) {
        game::MakeMyInfoDataLoader()->SetData(std::string("ID,") + kLanguages + rows);
    }
    // What the soft restart does to a table: clear, then load again.
    void ReloadAll(const std::string& characters, const std::string& costumes, const std::string& labels) {
        // The clear matters most for character names: loading over them keeps old entries whose
        // ids the new text lacks, as the empty table test shows.
        game::MakeCharacterNameLoader()->DataClear();
        game::MakeCostumeNameLoader()->DataClear();
        game::MakeMyInfoDataLoader()->DataClear();
        LoadCharacterNames(characters);
        LoadCostumeNames(costumes);
        LoadLabels(labels);
    }
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

TEST_F(NameTablesTest, NamesAskedBeforeTheirTableLoadsAreNone) {
    // These lookups have to run before any load in the test, since the warning is tied to a table
    // that has not loaded yet.
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), std::nullopt);
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("1_0"), std::nullopt);
    EXPECT_EQ(MyInfoDataManager::Instance().GetNameByID("LEV"), std::nullopt);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "character name 1 asked before StringData/0 has loaded"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "costume name \"1_0\" asked before"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "profile label \"LEV\" asked before"));
}

TEST_F(NameTablesTest, NamesFollowTheLanguageCurrentAtLoad) {
    const std::string characters = NameRow("1", "Pelmo");
    const std::string costumes = NameRow("1_0", "Apron");
    const std::string labels = NameRow("LEV", "Level");
    ReloadAll(characters, costumes, labels);
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), "Pelmo-en");
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("1_0"), "Apron-en");
    EXPECT_EQ(MyInfoDataManager::Instance().GetNameByID("LEV"), "Level-en");

    // A language change alone does not reach loaded names; the restart's
    // reload does.
    Store().SetLanguage("Japanese");
    // Still English, because the manager keeps the text chosen at load and does not look the
    // language up again on each call.
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), "Pelmo-en");
    ReloadAll(characters, costumes, labels);
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), "Pelmo-ja");
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("1_0"), "Apron-ja");
    EXPECT_EQ(MyInfoDataManager::Instance().GetNameByID("LEV"), "Level-ja");
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Character Name Loaded : CharacterID,Korean"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Costume Name Loaded : CostumeID,Korean"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "MyInfo Data Loaded : ID,Korean"));
}

TEST_F(NameTablesTest, LanguageWithoutAColumnReadsEnglish) {
    Store().AddLanguage("Klingon");
    // No column is called Klingon, so the loader falls back to the English one and logs that it
    // did.
    Store().SetLanguage("Klingon");
    LoadCharacterNames(NameRow("1", "Pelmo"));
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), "Pelmo-en");
    EXPECT_TRUE(LogContains("There's no available string data for system language : Klingon"));
}

TEST_F(NameTablesTest, ColumnMissingFromTheTableGivesNoName) {
    // The current language is English and this header has no such column, so there is nothing to
    // fall back on and the lookup gives nullopt. The row below has the column with an empty cell,
    // which gives an empty string, so callers have to tell the two apart.
    game::MakeCharacterNameLoader()->SetData("CharacterID,Korean\n1,펠모\n");
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), std::nullopt);
    // An empty cell is an empty name, not none.
    LoadCharacterNames("2,a,,c,,,,,,,,,\n");
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(2), "");
}

TEST_F(NameTablesTest, CharacterNamesLastRowWinsCostumeAndLabelFirstRowWins) {
    // The repeated keys carry different names, which shows the opposite rules: a later character
    // row overwrites the earlier one, while a later costume or label row is ignored.
    LoadCharacterNames(NameRow("3", "Old") + NameRow("3", "New"));
    LoadCostumeNames(NameRow("3_1", "First") + NameRow("3_1", "Second"));
    LoadLabels(NameRow("EXP", "First") + NameRow("EXP", "Second"));
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(3), "New-en");
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("3_1"), "First-en");
    EXPECT_EQ(MyInfoDataManager::Instance().GetNameByID("EXP"), "First-en");
}

TEST_F(NameTablesTest, CostumeKeysMatchExactly) {
    LoadCostumeNames(NameRow("3_1", "Hat"));
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("3_1"), "Hat-en");
    // Keys are compared as text and not as a pair of numbers, so a leading zero in either part
    // misses. CostumeIDString(3, 1) builds the form that the table uses, 3_1.
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("03_1"), std::nullopt);
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("3_01"), std::nullopt);
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID(game::CostumeDataManager::CostumeIDString(3, 1)), "Hat-en");
}

TEST_F(NameTablesTest, EmptyCharacterTableKeepsTheNamesOtherTablesAreReplaced) {
    LoadCharacterNames(NameRow("1", "Pelmo"));
    LoadCostumeNames(NameRow("1_0", "Apron"));
    // Both texts hold a header and no rows. The character load adds nothing and removes nothing,
    // while the costume load starts from an empty table and so loses 1_0.
    LoadCharacterNames("");
    LoadCostumeNames("");
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), "Pelmo-en");
    EXPECT_EQ(CostumeNameManager::Instance().GetNameByID("1_0"), std::nullopt);
}

TEST_F(NameTablesTest, ClearedNamesAreNoneWithoutTheBeforeLoadWarning) {
    LoadCharacterNames(NameRow("1", "Pelmo"));
    game::MakeCharacterNameLoader()->DataClear();
    // The result is the same as before a first load, but without the warning, so a clear does not
    // put the manager back into its not yet loaded state.
    EXPECT_EQ(CharacterNameManager::Instance().GetCharacterName(1), std::nullopt);
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "asked before"));
}

TEST_F(NameTablesTest, ValidationWantsANameForEveryCharacterCostumeAndLabel) {
    game::MakeCharacterDataLoader()->SetData("CharacterID,VoicePitch\n0,1\n1,1\n");
    // The validators compare names against the ids in these data tables, so both are loaded first.
    // They hold characters 0 and 1 and costumes 0_0, 1_0 and 1_1; the names below leave out
    // character 0 and costume 1_1.
    game::MakeCostumeDataLoader()->SetData("CharacterID,CostumeID,PaymentType\n0,0,COIN\n1,0,COIN\n1,1,PEANUT\n");
    LoadCharacterNames(NameRow("1", "Pelmo"));
    LoadCostumeNames(NameRow("0_0", "Base") + NameRow("1_0", "Base"));
    std::string labels;
    for (std::string_view id : MyInfoDataManager::LABEL_IDS) {
        if (id != "ACC_DIA") labels += NameRow(std::string(id), "Label");
    }
    LoadLabels(labels);
    // Drops the lines logged while loading, so the count of 3 below covers the validators alone,
    // one error for each missing name.
    world().Capture()->Clear();
    EXPECT_EQ(game::ValidateCharacterNames(), 1);
    EXPECT_EQ(game::ValidateCostumeNames(), 1);
    EXPECT_EQ(game::ValidateMyInfoData(), 1);
    EXPECT_EQ(ErrorLines(), 3);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no name for character 0"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no name for costume 1_1"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no label \"ACC_DIA\""));
}

}  // namespace

// The level, character, costume, name and country loaders on the load list,
// over a content folder of their own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/data/character_data_manager.hpp"
#include "game/data/character_name_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/my_info_data_manager.hpp"
#include "tests/game/data/table_load_harness.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Ends with a line break, so a table built from it can go straight on with its first row. After
// the key come Korean and then English, which is why the rows below put the expected text in the
// third cell.
constexpr const char* kLanguages =
    "Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,"
    "Turkish,Russian\n";

class CastTablesLoadTest : public testing_support::WorldTest {
protected:
    void WriteContent(const std::map<std::string, std::string>& tables) { m_load.Write(tables); }

    // Only the two arguments differ between loads: the experience needed at level 1 and the
    // English name of character 1. A value left from the first load therefore shows up in the
    // second.
    std::map<std::string, std::string> Tables(int levelOneExp, const std::string& pelmo) {
        return {
            {"GameData/1554335889", "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n1," +
                                        std::to_string(levelOneExp) + ",100,COIN,10\n2,200,200,,\n"},
            {"GameData/0", "CharacterID,VoicePitch\n0,1\n1,1.2\n"},
            {"GameData/1786411910",
             "CharacterID,CostumeID,PaymentType,Price\n0,0,COIN,500\n1,0,COIN,0\n1,1,PEANUT,30\n"},
            {"StringData/0", std::string("CharacterID,") + kLanguages + "1,펠모," + pelmo + ",,,,,,,,,,\n"},
            {"StringData/590907350", std::string("CostumeID,") + kLanguages + "1_1,,Scarf,,,,,,,,,,\n"},
            {"StringData/1609055414", std::string("ID,") + kLanguages + "LEV,,Level,,,,,,,,,,\n"},
            {"StringData/110851459", "ID,Name,Code\n82,Korea,KR\n"},
        };
    }

    // Runs the whole list with our loaders on their entries.
    void RunLoad() {
        // The harness gets a callback that steps this world, so the load can advance by frames
        // while it runs.
        ASSERT_TRUE(m_load.Run([this] { Step(); }));
    }

    // One harness serves both loads of the test, so the restart flag set on it applies to the
    // second run.
    game_test::TableLoadHarness m_load{"cast-tables"};
};

TEST_F(CastTablesLoadTest, EveryTableAnswersAfterTheLoadAndAReloadReplacesIt) {
    WriteContent(Tables(100, "Pelmo"));
    RunLoad();
    EXPECT_EQ(game::LevelDataManager::Instance().GetRequiredExpForNextLevel(1), 100);
    EXPECT_EQ(game::CharacterDataManager::Instance().CharacterDataArray().size(), 2u);
    EXPECT_EQ(game::CostumeDataManager::Instance().GetCostumeData(1, 1)->Price(), 30);
    EXPECT_EQ(game::CharacterNameManager::Instance().GetCharacterName(1), "Pelmo");
    EXPECT_EQ(game::CostumeNameManager::Instance().GetNameByID("1_1"), "Scarf");
    EXPECT_EQ(game::MyInfoDataManager::Instance().GetNameByID("LEV"), "Level");
    // The table holds "KR" and the lookup asks for "kr": country codes are found regardless of
    // case.
    EXPECT_EQ(game::CountryDataManager::Instance().GetCountryDataByCode("kr")->ID, 82);

    // The soft restart's load clears each table first, so nothing of the
    // first load is left over (the level table would keep its first row).
    m_load.restart = true;
    WriteContent(Tables(150, "Pelmo2"));
    RunLoad();
    EXPECT_EQ(game::LevelDataManager::Instance().GetRequiredExpForNextLevel(1), 150);
    EXPECT_EQ(game::CharacterNameManager::Instance().GetCharacterName(1), "Pelmo2");
    // Character 1 still has two costumes, not four, so the reload did not add its rows to the old
    // ones.
    EXPECT_EQ(game::CostumeDataManager::Instance().GetLengthCostumeList(1), 2);
}

}  // namespace

// The level, character, costume, name and country loaders on the load list,
// over a content folder of their own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/character_name_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/data/my_info_data_manager.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::DataGID;
using game::LoadData;
using DataType = LoadData::DataType;

constexpr const char* kLanguages =
    "Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,"
    "Turkish,Russian\n";

class CastTablesLoadTest : public testing_support::WorldTest {
protected:
    void WriteContent(const std::map<std::string, std::string>& tables) {
        std::string manifest = "{\"resources\": {";
        bool first = true;
        for (const auto& [path, text] : tables) {
            m_content.Write(path + ".csv", text);
            manifest += std::string(first ? "" : ",") + "\"" + path + "\": {\"kind\": \"text\", \"file\": \"" + path +
                        ".csv\"}";
            first = false;
        }
        m_content.Write("manifest.json", manifest + "}}");
        engine::Resources::SetContentRoot(m_content.Path());
    }

    std::map<std::string, std::string> Tables(int levelOneExp, const std::string& pelmo) {
        return {
            {"GameData/1554335889",
             "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n1," + std::to_string(levelOneExp) +
                 ",100,COIN,10\n2,200,200,,\n"},
            {"GameData/0", "CharacterID,VoicePitch\n0,1\n1,1.2\n"},
            {"GameData/1786411910", "CharacterID,CostumeID,PaymentType,Price\n0,0,COIN,500\n1,0,COIN,0\n1,1,PEANUT,30\n"},
            {"StringData/0", std::string("CharacterID,") + kLanguages + "1,펠모," + pelmo + ",,,,,,,,,,\n"},
            {"StringData/590907350", std::string("CostumeID,") + kLanguages + "1_1,,Scarf,,,,,,,,,,\n"},
            {"StringData/1609055414", std::string("ID,") + kLanguages + "LEV,,Level,,,,,,,,,,\n"},
            {"StringData/110851459", "ID,Name,Code\n82,Korea,KR\n"},
        };
    }

    // Runs the whole list with our loaders on their entries.
    void RunLoad() {
        LoadData* loader = engine::GameObject::Create("LoadData")->AddComponent<LoadData>();
        loader->SetRestartQuery([this] { return m_restart; });
        using GG = DataGID::GameDataGID;
        using SG = DataGID::StringDataGID;
        loader->SetLoaderFactory(DataType::GAME, static_cast<int32_t>(GG::LEVEL), game::MakeLevelDataLoader);
        loader->SetLoaderFactory(DataType::GAME, static_cast<int32_t>(GG::CHARACTER), game::MakeCharacterDataLoader);
        loader->SetLoaderFactory(DataType::GAME, static_cast<int32_t>(GG::COSTUME), game::MakeCostumeDataLoader);
        loader->SetLoaderFactory(DataType::STRING, static_cast<int32_t>(SG::CHARACTER_NAME),
                                 game::MakeCharacterNameLoader);
        loader->SetLoaderFactory(DataType::STRING, static_cast<int32_t>(SG::COSTUME_NAME), game::MakeCostumeNameLoader);
        loader->SetLoaderFactory(DataType::STRING, static_cast<int32_t>(SG::MYINFO_DATA), game::MakeMyInfoDataLoader);
        loader->SetLoaderFactory(DataType::STRING, static_cast<int32_t>(SG::COUNTRY), game::MakeCountryDataLoader);
        bool finished = false;
        loader->StartLoadData(LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
        for (int i = 0; i < 10 && !finished; ++i) Step();
        ASSERT_TRUE(finished);
        engine::Destroy(&loader->gameObject());
        Step();
    }

    testing_support::TempDir m_content{"cast-tables"};
    bool m_restart = false;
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
    EXPECT_EQ(game::CountryDataManager::Instance().GetCountryDataByCode("kr")->ID, 82);

    // The soft restart's load clears each table first, so nothing of the
    // first load is left over (the level table would keep its first row).
    m_restart = true;
    WriteContent(Tables(150, "Pelmo2"));
    RunLoad();
    EXPECT_EQ(game::LevelDataManager::Instance().GetRequiredExpForNextLevel(1), 150);
    EXPECT_EQ(game::CharacterNameManager::Instance().GetCharacterName(1), "Pelmo2");
    EXPECT_EQ(game::CostumeDataManager::Instance().GetLengthCostumeList(1), 2);
}

}  // namespace

/*
 * Checks a key and value table in two ways: through the manager's typed getters and through the
 * content check that lists breaches. Load() fills the singleton manager from text, and the getters
 * answer a missing or unreadable value with zero or empty text plus an error line. The content
 * check is given the text itself, so it does not depend on what was loaded.
 */
#include "game/data/etc_config_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/resources.hpp"
#include "game/data/content_rules.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::EtcConfigDataLoader;
using game::EtcConfigManager;

class EtcConfigTest : public testing_support::WorldTest {
protected:
    // The loader is a temporary. What it reads lives on in the manager, so a later temporary
    // loader can clear it.
    void Load(const std::string& text) { EtcConfigDataLoader().SetData(text); }
    // Counts error lines, so a test can prove that nothing beyond the expected messages was
    // logged.
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

TEST_F(EtcConfigTest, AnswersAsTextIntegerAndFloat) {
    // One value for each kind of answer. "COIN:100" comes back whole, since the text getters do
    // not take the pair apart.
    Load("Key,Value\nGame_Countinue_First,5\nSpeedMode_MultiplyMaterials,0.5\nAdReward_Result,COIN:100\n");
    auto& config = EtcConfigManager::Instance();
    EXPECT_EQ(config.GetInteger("Game_Countinue_First"), 5);
    EXPECT_EQ(config.GetFloat("SpeedMode_MultiplyMaterials"), 0.5f);
    EXPECT_EQ(config.GetValue("AdReward_Result"), "COIN:100");
    EXPECT_EQ(config.GetString("AdReward_Result"), "COIN:100");
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(EtcConfigTest, FirstRowWinsAndKeysAreCaseSensitive) {
    // The second Reward row is ignored rather than replacing the first.
    Load("Key,Value\nReward,first\nReward,second\n");
    auto& config = EtcConfigManager::Instance();
    EXPECT_EQ(config.GetValue("Reward"), "first");
    // The lower-case key counts as missing: the answer is empty text and the error quotes the key
    // as it was asked.
    EXPECT_EQ(config.GetValue("reward"), "");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"reward\""));
}

TEST_F(EtcConfigTest, WholeNumberReadsAlikeAsIntegerAndFloat) {
    // A value without a decimal point satisfies both number getters, so one key can be read either
    // way.
    Load("Key,Value\nADReward_MultiplyMaterials,2\n");
    auto& config = EtcConfigManager::Instance();
    EXPECT_EQ(config.GetInteger("ADReward_MultiplyMaterials"), 2);
    EXPECT_EQ(config.GetFloat("ADReward_MultiplyMaterials"), 2.0f);
}

TEST_F(EtcConfigTest, MissingOrBadNumbersGiveZeroAndNameTheKey) {
    // Two different failures: the first key asked for is not in the table, while the second is
    // there but holds no number. Both give zero, and only the log tells them apart.
    Load("Key,Value\nHidden_Coin_MinTime,soon\n");
    auto& config = EtcConfigManager::Instance();
    EXPECT_EQ(config.GetInteger("Game_Countinue_First"), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Game_Countinue_First\" is not in GameData/1683585220"));
    EXPECT_EQ(config.GetFloat("Hidden_Coin_MinTime"), 0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Hidden_Coin_MinTime\" holds \"soon\""));
    // One line for each failed call, with no extra line from the load itself.
    EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(EtcConfigTest, BeforeLoadAndAfterClearEveryKeyIsMissing) {
    auto& config = EtcConfigManager::Instance();
    // Before a load the message says so, instead of only reporting the key as absent.
    EXPECT_EQ(config.GetValue("ADReward_Coin"), "");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "asked before the load"));
    Load("Key,Value\nADReward_Coin,300\n");
    EXPECT_EQ(config.GetInteger("ADReward_Coin"), 300);
    // After this the manager has no data, and the key that gave 300 gives zero.
    EtcConfigDataLoader().DataClear();
    EXPECT_FALSE(config.HasData());
    EXPECT_EQ(config.GetInteger("ADReward_Coin"), 0);
}

TEST_F(EtcConfigTest, ValidationReportsEachBreachOnce) {
    // Every key but one missing key and three malformed values.
    std::string text = "Key,Value\n";
    // Rows that must pass the check. None is reported, so the negative -0.2 and the fractions
    // count as well formed for their keys.
    const char* good[] = {"ADBonus_ActiveMinutes_DecoTime,10",
                          "ADReward_DecoSeconds,10",
                          "ADBonus_ActiveMinutes_Material,10",
                          "ADBonus_CoolMinutes_Coin,10",
                          "SpeedMode_MultiplyMaterials,0.5",
                          "ADReward_Coin,300",
                          "AdReward_Lobby,PEANUT:5",
                          "AdReward_Lobby_Coin,COIN:300",
                          "AdReward_Lobby_Material,MATERIAL:2",
                          "AdReward_Result,COIN:100",
                          "AdReward_Youtube,PEANUT:30",
                          "Reward_Hidden_Coin,COIN:10",
                          "Hidden_Coin_DailyLimit,5",
                          "Hidden_Coin_MinTime,20",
                          "Hidden_Coin_MaxTime,40",
                          "Walker_AD_MinTime,30",
                          "Walker_AD_MaxTime,60",
                          "Reputation_DecoSuccess,0.3",
                          "Reputation_DecoOk,0.1",
                          "Reputation_DecoFail,-0.2",
                          "Soboro_Game_LimitTime,15",
                          "RewardCoin_Soboro,50",
                          "Soboro_NeedGuest_Min,3",
                          "Soboro_NeedGuest_Max,5",
                          "SpecialPackage_Popup_LimitTime,180",
                          "StarterPackage_Popup_Level,5",
                          "MegaHeadStartDuration_Base,5",
                          "MegaHeadStartDuration_Delta,2",
                          "ReviewOpen_GamePlayCount,5",
                          "Christmas_Event_CollectCount,50",
                          "NewYear_Event_CollectCount,10",
                          "NewYear_Event_MaxBagCount,99",
                          "Whiteday_Event_DecoCount,10"};
    for (const char* row : good) text += std::string(row) + "\n";
    // Fine as a float, but a breach because the key must also suit GetInteger.
    text += "ADReward_MultiplyMaterials,1.5\n";  // read as integer too
    text += "AdReward_Countinue,PEANUT\n";       // no count
    text += "Whiteday_Event_CollectCount,fifty\n";
    // "Game_Countinue_First" is left out.
    Load(text);
    // The load-time check reports each breach of this table once.
    std::vector<std::string> lines;
    // The check takes pairs of table path and text and calls back once per breach. The callback
    // keeps only those of this table, so the count below is not affected by others.
    game::CheckContent({{std::string(EtcConfigManager::TABLE_PATH), text}}, [&](const game::ContentBreach& breach) {
        if (breach.table == EtcConfigManager::TABLE_PATH) lines.push_back(breach.Line());
    });
    // One missing key and three malformed values make four, and the printed lines show which one
    // is off when the count differs.
    EXPECT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // Searches for a piece of a line, so the test does not depend on the full wording or the order
    // of the breaches.
    auto reported = [&](const std::string& piece) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != l.npos; });
    };
    EXPECT_TRUE(reported("no row for key Game_Countinue_First"));
    EXPECT_TRUE(reported("ADReward_MultiplyMaterials holds \"1.5\""));
    EXPECT_TRUE(reported("AdReward_Countinue holds \"PEANUT\""));
    EXPECT_TRUE(reported("Whiteday_Event_CollectCount holds \"fifty\""));
    // Uses the table loaded above. The missing key still answers zero at run time and logs its own
    // error, apart from the check.
    EXPECT_EQ(EtcConfigManager::Instance().GetInteger("Game_Countinue_First"), 0);  // the continue price
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Game_Countinue_First\""));
}

}  // namespace

// The end of a whole run from the lobby with the real hero: killed by an
// obstacle the boss threw, continued for PEANUT, killed again, declined;
// the result screen opens with the run's score, the run's coins and score
// land in the profile, and its return button brings the lobby back.

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/preference_store.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/ui/result.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

using game::ITEM_PREDEFINED_ID;

constexpr const char* kItems =
    "Coin,Coin,Coin,,,,,,,0.6,GROUND\n"
    "Crate_T,Block,Ob_Crate_T,,,,,,,0,THROW\n";

// Coins in the hero's lane, then a crate the boss throws into it.
constexpr const char* kPatterns =
    "Name,Normal,,100,\n"
    ",,Crate_T,,\n"
    ",,,,\n"
    ",,,,\n"
    ",,Coin,,\n"
    ",,Coin,,\n"
    ",,Coin,,\n"
    "E,,,,\n";

class RunEndTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_patternTable = kPatterns;
        m_patternItems = kItems;
        // The recording continue popup answers as the test says; the result
        // screen is the scene's own.
        m_extend = [](game::InGameScene& scene) {
            scene.hub->i_objResultUI = engine::Ref<game::IResultUI>(scene.result.Get());
        };
    }
};

TEST_F(RunEndTest, AThrownObstacleKillsThenContinueThenTheResultCreditsAndTheLobbyReturns) {
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::PEANUT, 50);
    const int64_t coinsBefore = Held(ITEM_PREDEFINED_ID::COIN);
    StartRunFromLobby();
    ASSERT_NE(RealHero(), nullptr);

    // First death: by the thrown crate.
    RunUntil([] { return ContinuePopup() && ContinuePopup()->Waiting(); }, 3000);
    ASSERT_TRUE(ContinuePopup() && ContinuePopup()->Waiting()) << "the hero never died";
    EXPECT_EQ(TracedWith("runner dead "), (Lines{"runner dead Ob_Crate_T"}));
    EXPECT_GT(Run()->Coin(), 0) << "no coin was taken before the crate";
    const int64_t peanutBefore = Held(ITEM_PREDEFINED_ID::PEANUT);
    const int64_t price = Run()->KeyForContinue();
    ContinuePopup()->Answer(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanutBefore - price);
    // Up again once its revival is over.
    RunUntil([] { return RealHero()->GetRunnerState() == game::RunnerController::State::Running; }, 120);
    EXPECT_EQ(RealHero()->GetRunnerState(), game::RunnerController::State::Running);
    const float revivedAt = RealHero()->TrackPosition().z;

    // Second death, further on, declined.
    RunUntil([] { return ContinuePopup()->Waiting(); }, 3000);
    ASSERT_TRUE(ContinuePopup()->Waiting()) << "the hero never died again";
    EXPECT_EQ(TracedWith("runner dead "), (Lines{"runner dead Ob_Crate_T", "runner dead Ob_Crate_T"}));
    EXPECT_GT(RealHero()->TrackPosition().z, revivedAt);
    const int64_t runCoins = Run()->Coin();
    const int64_t runScore = Run()->Score();
    EXPECT_FALSE(Traced("result score=" + std::to_string(runScore)));
    ContinuePopup()->Answer(false);
    RunUntil([this] { return !TracedWith("result score=").empty(); }, 600);

    // The result: its score once, the credits in the profile and the store.
    EXPECT_EQ(TracedWith("result score="), (Lines{"result score=" + std::to_string(runScore)}));
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::COIN), coinsBefore + runCoins);
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("Coin", ""), std::to_string(coinsBefore + runCoins));
    EXPECT_GE(game::MyInfo::Instance().MyTopScore(), runScore);

    // Its return button: the lobby again.
    game::Result* result = engine::FindObjectOfType<game::Result>();
    ASSERT_NE(result, nullptr);
    const int lobbies = TraceCount("lobby start");
    result->OnClick_Barber();
    RunUntil([this, lobbies] { return TraceCount("lobby start") > lobbies; }, 600);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Main");
    EXPECT_EQ(TracedWith("scene ").back(), "scene Main");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace runner_test

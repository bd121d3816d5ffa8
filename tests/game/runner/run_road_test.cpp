// The whole road of a run on the shipped content: from the lobby (or a
// direct start) into "InGame", four frames to the start, the opening to
// PLAYING, the scheduled pickups and deaths, the continue offer, the finish
// and its credits, back to "Main".

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/sound_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/standin/mystery_box_manager.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {
namespace {

using game::InGameManager;
using game::ITEM_PREDEFINED_ID;

TEST_F(RunTest, ARunFromTheLobbyGoesThroughDeathContinueAndFinishBackToTheLobby) {
    BootToLobby();
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::PEANUT, 50);
    const int64_t coinsBefore = Held(ITEM_PREDEFINED_ID::COIN);

    game::LobbyUIManager::Instance->OnClick_StartGame();
    RunUntil([this] { return Hub() != nullptr && Traced("run start"); });
    // The first game has started: a new run, the gate closed, the HUD open, the task hub told.
    ASSERT_NE(Run(), nullptr);
    EXPECT_FALSE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
    EXPECT_TRUE(game::UserTaskManager::Instance().IsRunning());
    EXPECT_EQ(PanelCalls().front(), "Running.Open");
    RunUntil([] { return Playing(); });
    ASSERT_TRUE(Playing());
    EXPECT_EQ(FrameOf("run state START_INGAME") - FrameOf("run start"), 4);
    EXPECT_EQ(engine::Application::TargetFrameRate(), -1);
    // The opening turned the camera to the hero before the play began.
    const Lines states = TracedWith("run state ");
    EXPECT_EQ(std::vector<std::string>(states.end() - 2, states.end()),
              (Lines{"run state START_INGAME", "run state PLAYING"}));
    EXPECT_LT(FrameOf("camera follow Runner"), FrameOf("run state PLAYING") + 1);

    // First death: the gate opens with a flush and the continue offer comes.
    RunUntil([] { return ContinuePopup() && ContinuePopup()->Waiting(); });
    ASSERT_TRUE(ContinuePopup()->Waiting());
    EXPECT_TRUE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("Key", ""),
              std::to_string(Held(ITEM_PREDEFINED_ID::PEANUT)));
    EXPECT_GT(Run()->Score(), 0);
    EXPECT_EQ(Run()->Coin(), 3);
    EXPECT_EQ(game::MysteryBoxManager::Instance().Count(), 1u);
    for (int id : {1, 7, 27, 17, 18, 19}) {
        EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Obtain Running Item : " + std::to_string(id))) << id;
    }
    // The death ended the boost and the shield: normal time.
    EXPECT_FALSE(Manager()->is_under_item_01);
    EXPECT_FALSE(Manager()->is_under_item_02);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    const int64_t price = Run()->KeyForContinue();
    const int64_t peanutBefore = Held(ITEM_PREDEFINED_ID::PEANUT);
    EXPECT_NE(std::find(PanelCalls().begin(), PanelCalls().end(),
                        "Continue.Init " + std::to_string(peanutBefore) + " " + std::to_string(price)),
              PanelCalls().end());

    // Paid: the hero runs again, the gate closes.
    ContinuePopup()->Answer(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanutBefore - price);
    EXPECT_FALSE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
    EXPECT_EQ(Hero()->GetRunnerState(), game::RunnerController::State::Running);
    EXPECT_EQ(InGameManager::CurrentState(), InGameManager::STATE::PLAYING);

    // Second death, declined: the run is credited and the result opens.
    RunUntil([] { return ContinuePopup()->Waiting(); });
    ASSERT_TRUE(ContinuePopup()->Waiting());
    const int64_t runCoins = Run()->Coin();
    const int64_t runScore = Run()->Score();
    ContinuePopup()->Answer(false);
    EXPECT_EQ(PanelCalls().back(), "Result.Open");
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::COIN), coinsBefore + runCoins);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "AnalyticsEvent end_game score=" + std::to_string(runScore)));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "resurrection_count=1"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "AnalyticsEvent game_play_count count=1"));
    EXPECT_GE(game::MyInfo::Instance().MyTopScore(), runScore);
    // Written at once: the gate is open from the death on.
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("Coin", ""), std::to_string(coinsBefore + runCoins));

    // Back to the lobby: time restored, the lobby opens again.
    engine::Time::SetTimeScale(0.0f);
    Hub()->ReturnToLobby();
    RunUntil([this] { return TraceCount("lobby start") == 2; });
    EXPECT_EQ(TraceCount("lobby start"), 2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Main");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(InGameManager::CurrentState(), InGameManager::STATE::INITIALIZED);
    EXPECT_FALSE(game::GameUIManager::Instance);
}

TEST_F(RunTest, ADirectStartInTheRunSceneLoadsAndPlaysTheFirstRun) {
    engine::SceneManager::LoadScene(game::scene_names::kInGame);
    RunUntil([] { return Playing(); }, 900);
    ASSERT_TRUE(Playing());
    EXPECT_TRUE(game::GameDataLoaderFlags::Current().is_data_loaded_);
    EXPECT_EQ(TraceCount("run start"), 1);
    EXPECT_EQ(TracedWith("scene "), (Lines{"scene InGame"}));
    // The run's music plays, set up by the loading chain the direct start
    // ran; the title music never started.
    game::SoundManager* sound = game::SoundManager::Instance.Get();
    ASSERT_NE(sound, nullptr);
    const engine::AudioSource* run =
        sound->i_objBGMRun ? sound->i_objBGMRun->GetComponent<engine::AudioSource>() : nullptr;
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsPlaying());
    const auto& heard = engine::AudioLog::Lines();
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(),
                             [](const std::string& line) { return line.rfind("play BGM_Title", 0) == 0; }));
}

// Without a continue popup in the scene a death is a decline: the run still ends.
TEST_F(RunTest, WithoutAContinuePopupADeathFinishesTheRun) {
    m_withPanels = false;
    BootToLobby();
    StartRunFromLobby();
    RunUntil([this] { return Traced("run state PLAYING") && LogContains("game_play_count"); });
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "AnalyticsEvent end_game"));
    const auto lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.text.find("no Continue panel") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace runner_test

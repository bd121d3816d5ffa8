// The soft restart and the kept loader object: the clears in their fixed
// order, the way back through "Loading", the direct start in a game scene
// and the loader's overlay.

#include <gtest/gtest.h>

#include "game/boot/restart.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/core/stubs/game_data_loader_flags.hpp"
#include "game/core/stubs/game_data_loader_indicator.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/ui/popup/loading_indicator.hpp"
#include "tests/game/boot/boot_fixture.hpp"

namespace boot_test {
namespace {

using game::GameDataLoader;
using game::GameDataLoaderFlags;

const Lines kClearOrder = {"PopupManager",
                           "ConfirmPopup",
                           "UserTaskManager",
                           "LobbyUIManager",
                           "BackButtonHandler",
                           "ResourceManager",
                           "CharacterInventory",
                           "MaterialInventory",
                           "IllustratedBookInventory",
                           "ItemDataManager",
                           "PatternLoader",
                           "CharacterDataManager+CostumeDataManager",
                           "InteriorDataManager",
                           "MaterialDataManager",
                           "MyInfoDataManager",
                           "MyInfo",
                           "AchievementManager"};

class RestartTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        game::BootSetup& boot = game::BootSetup::Current();
        boot.onRestartStep = [this](std::string_view step) { m_steps.emplace_back(step); };
        boot.startTheFirstGame = [this] { ++m_firstGames; };
        // A game scene that holds its own loader object, as a scene started
        // directly in the editor would.
        for (const char* name : {game::scene_names::kInGame, "Shop"}) {
            engine::SceneManager::Register(name, [] {
                engine::GameObject* hidden = engine::GameObject::Create("Hidden", nullptr, false);
                auto* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
                game::BuildGameLoader(loader, hidden);
            });
        }
    }

    Lines m_steps;
    int m_firstGames = 0;
};

TEST_F(RestartTest, TheRestartClearsInOrderAndComesBackThroughLoading) {
    Boot();
    game::BootSetup::Current().lobbyDataClear = [this] { m_steps.emplace_back("lobby cleared"); };
    const game::VehicleInventory* vehicles = &game::VehicleInventory::Instance();
    const GameDataLoader* oldLoader = GameDataLoader::Instance();
    ASSERT_NE(oldLoader, nullptr);

    engine::SceneManager::LoadScene(game::scene_names::kRestart);
    RunUntil([this] { return TraceCount("lobby start") == 2; });

    Lines expected = kClearOrder;
    expected.insert(expected.begin() + 4, "lobby cleared");
    EXPECT_EQ(m_steps, expected);
    EXPECT_EQ(Lines(game::Restart::ClearOrder().begin(), game::Restart::ClearOrder().end()), kClearOrder);
    // Back through "Loading" to the lobby: the new loader's first-launch flag is off.
    EXPECT_EQ(TracedWith("scene "), (Lines{"scene Permission", "scene Loading", "scene Opening", "scene Main",
                                           "scene Restart", "scene Loading", "scene Main"}));
    EXPECT_EQ(m_consentOpened, 0);
    // The vehicle ownership is not among the clears.
    EXPECT_EQ(&game::VehicleInventory::Instance(), vehicles);
    ASSERT_NE(GameDataLoader::Instance(), nullptr);
    EXPECT_NE(GameDataLoader::Instance(), oldLoader);
    EXPECT_TRUE(game::Inventory::Exists());
    EXPECT_EQ(engine::SceneManager::FindGameObject("GameLoader")->GetComponents<GameDataLoader>().size(), 1u);
}

TEST_F(RestartTest, ADirectStartInTheRunSceneLoadsEverythingAndStartsTheFirstGame) {
    engine::GameObject* soundObject = engine::GameObject::Create("Sound");
    engine::DontDestroyOnLoad(soundObject);
    game::SoundManager* sound = soundObject->AddComponent<game::SoundManager>();

    engine::SceneManager::LoadScene(game::scene_names::kInGame);
    RunUntil([] { return GameDataLoaderFlags::Current().is_data_loaded_; });

    EXPECT_TRUE(GameDataLoaderFlags::Current().is_data_loaded_);
    EXPECT_EQ(m_firstGames, 1);
    EXPECT_TRUE(game::SharedData::Instance->isRestart);
    // No logos, no loading steps, no bar.
    EXPECT_EQ(TracedWith("scene "), (Lines{"scene InGame"}));
    EXPECT_TRUE(TracedWith("progress ").empty());
    EXPECT_EQ(game::PlayerPrefsManager::Instance().GetInt("FirstRun", 0), 0);
    // The sound was set up on the way, so it answers without a not-ready warning.
    sound->IsBGMSound();
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "SoundManager: IsBGMSound"));
    // The language came up before the interface texts, so they resolve.
    EXPECT_TRUE(game::LocalizationManager::Instance().GetPhrase("UI", "EXIT_ASK"));

    // A restart from here finds no lobby and no popups, and still completes.
    engine::SceneManager::LoadScene(game::scene_names::kRestart);
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_EQ(m_steps, kClearOrder);
    EXPECT_TRUE(Traced("lobby start"));
}

TEST_F(RestartTest, ADirectStartInAnotherSceneStartsNoRun) {
    engine::SceneManager::LoadScene("Shop");
    RunUntil([] { return GameDataLoaderFlags::Current().is_data_loaded_; });
    EXPECT_TRUE(GameDataLoaderFlags::Current().is_data_loaded_);
    EXPECT_EQ(m_firstGames, 0);
}

TEST_F(RestartTest, ASecondLoaderIsDestroyedAtOnceAndTheFirstKeepsTheOverlay) {
    engine::GameObject* first = game::BuildGameLoader(nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game::BuildGameLoader(nullptr, nullptr), nullptr);
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<GameDataLoader>().size(), 1u);

    GameDataLoader* loader = GameDataLoader::Instance();
    ASSERT_NE(loader, nullptr);
    auto* overlay = dynamic_cast<game::LoadingIndicator*>(loader->obj_loading_indicator_.Get());
    ASSERT_NE(overlay, nullptr);
    GameDataLoader::ShowLoadingIndicator(true, true);
    EXPECT_TRUE(overlay->IsOpened());
    EXPECT_FLOAT_EQ(overlay->obj_background_img_->color.a, game::LoadingIndicator::kTransparentAlpha);
    GameDataLoader::ShowLoadingIndicator(false, false);
    EXPECT_FALSE(overlay->IsOpened());

    // Once the loader object is gone its flags go with it, and a request
    // for the overlay only gets recorded.
    GameDataLoaderFlags::Current().is_launched_first_time_ = true;
    engine::DestroyImmediate(first);
    Step();
    EXPECT_EQ(GameDataLoader::Instance(), nullptr);
    EXPECT_FALSE(GameDataLoaderFlags::Current().is_launched_first_time_);
    GameDataLoader::ShowLoadingIndicator(true, false);
    EXPECT_TRUE(GameDataLoader::IndicatorShown());
}

}  // namespace
}  // namespace boot_test

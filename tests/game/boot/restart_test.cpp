// The soft restart and the kept loader object: the clears in their fixed
// order, the way back through "Loading", the direct start in a game scene
// and the loader's overlay.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/audio_source.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/boot/game_data_loader.hpp"
#include "game/boot/restart.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/popup/loading_indicator.hpp"
#include "game/ui/settings/select_language_popup.hpp"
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
        boot.startTheFirstGame = [this] {
            ++m_firstGames;
            if (m_onFirstGame) m_onFirstGame();
        };
        // A game scene that holds its own loader object, as a scene started
        // directly in the editor would.
        for (const char* name : {game::scene_names::kInGame, "Shop"}) {
            engine::SceneManager::Register(name, [] {
                auto* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
                game::BuildGameLoader(loader, nullptr);
            });
        }
    }

    Lines m_steps;
    int m_firstGames = 0;
    std::function<void()> m_onFirstGame;
};

engine::AudioSource* SourceOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::AudioSource>() : nullptr;
}

bool Heard(const std::string& prefix) {
    const auto& lines = engine::AudioLog::Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// The player's road to a soft restart: the lobby's language button, a
// language from the list, its confirm; every clear runs in order, and the
// lobby comes back in the new language.
TEST_F(RestartTest, ALanguageChosenThroughTheLobbyRestartsWithEveryClearInOrder) {
    game::RegisterLobbyScene();
    Boot();
    game::BootSetup::Current().lobbyDataClear = [this] {
        m_steps.emplace_back("lobby cleared");
        game::LobbyUIManager::DataClear();
    };
    const std::string before = game::LocalizationManager::Instance().Language();
    const std::string chosen = before == "German" ? "Turkish" : "German";

    auto* button = engine::FindObjectOfType<game::LobbyLanguageButton>();
    ASSERT_NE(button, nullptr);
    button->OnClick_Language();
    Step();
    game::LanguageItem* item = nullptr;
    for (game::LanguageItem* candidate : engine::FindObjectsOfType<game::LanguageItem>()) {
        if (candidate->currentLanguageText == chosen) item = candidate;
    }
    ASSERT_NE(item, nullptr);
    item->OnClick_Select();
    Step();
    ASSERT_TRUE(game::ConfirmPopup::Instance);
    game::ConfirmPopup::Instance->OnClick_OK();
    RunUntil([this] { return TraceCount("lobby start") == 2; });

    Lines expected = kClearOrder;
    expected.insert(expected.begin() + 4, "lobby cleared");
    EXPECT_EQ(m_steps, expected);
    EXPECT_EQ(TraceCount("lobby start"), 2);
    EXPECT_EQ(game::LocalizationManager::Instance().Language(), chosen);
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("SelectLanguage", ""), chosen);
}

TEST_F(RestartTest, TheRestartClearsInOrderAndComesBackThroughLoading) {
    Boot();
    game::BootSetup::Current().lobbyDataClear = [this] { m_steps.emplace_back("lobby cleared"); };
    game::VehicleInventory& vehicleInventory = game::VehicleInventory::Instance();
    const game::VehicleInventory* vehicles = &vehicleInventory;
    vehicleInventory.AddVehicleOption(0, 2);
    vehicleInventory.SetVehicleOptionActive(0, 0, false);
    const std::string vehiclesBefore = vehicleInventory.ToJsonText();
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
    // The vehicle ownership is not among the clears: the same collection, as it was.
    EXPECT_EQ(&game::VehicleInventory::Instance(), vehicles);
    EXPECT_EQ(game::VehicleInventory::Instance().ToJsonText(), vehiclesBefore);
    const auto state = game::VehicleInventory::Instance().GetVehicleState(0);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->HasOption(2));
    EXPECT_FALSE(state->IsOptionActivated(0));
    EXPECT_EQ(game::VehicleInventory::Instance().GetVehicleIDList(), std::vector<int32_t>{0});
    ASSERT_NE(GameDataLoader::Instance(), nullptr);
    EXPECT_NE(GameDataLoader::Instance(), oldLoader);
    EXPECT_TRUE(game::Inventory::Exists());
    EXPECT_EQ(engine::SceneManager::FindGameObject("GameLoader")->GetComponents<GameDataLoader>().size(), 1u);
}

TEST_F(RestartTest, ADirectStartInTheRunSceneLoadsEverythingAndStartsTheFirstGame) {
    // What the first run does with the music, once it is there.
    bool runMusic = false;
    m_onFirstGame = [&runMusic] {
        game::SoundManager* sound = game::SoundManager::Instance.Get();
        ASSERT_NE(sound, nullptr);
        sound->PlayBGMRUN();
        const engine::AudioSource* run = SourceOf(sound->i_objBGMRun);
        runMusic = run && run->IsPlaying();
    };

    engine::SceneManager::LoadScene(game::scene_names::kInGame);
    RunUntil([] { return GameDataLoaderFlags::Current().is_data_loaded_; });

    EXPECT_TRUE(GameDataLoaderFlags::Current().is_data_loaded_);
    EXPECT_EQ(m_firstGames, 1);
    EXPECT_TRUE(game::SharedData::Instance->isRestart);
    // No logos, no loading steps, no bar.
    EXPECT_EQ(TracedWith("scene "), (Lines{"scene InGame"}));
    EXPECT_TRUE(TracedWith("progress ").empty());
    EXPECT_EQ(game::PlayerPrefsManager::Instance().GetInt("FirstRun", 0), 0);
    // The scene's sound was set up on the way: the run's music request
    // plays, and no title music was ever started.
    EXPECT_TRUE(runMusic);
    EXPECT_TRUE(Heard("play BGM_Run"));
    EXPECT_FALSE(Heard("play BGM_Title"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "before InitOnLoading"));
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

TEST_F(RestartTest, TheOverlayRecordKeepsOnlyTheLatestRequests) {
    const size_t kept = GameDataLoader::kKeptIndicatorCalls;
    const uint64_t before = GameDataLoader::IndicatorCallCount();
    for (size_t i = 0; i < 3 * kept; ++i) GameDataLoader::ShowLoadingIndicator(i % 2 == 0, i % 3 == 0);
    EXPECT_EQ(GameDataLoader::IndicatorCallCount(), before + 3 * kept);
    const auto& calls = GameDataLoader::IndicatorCalls();
    ASSERT_EQ(calls.size(), kept);
    // Oldest first: the first kept is request 2 * kept, the last the latest.
    EXPECT_EQ(calls.front(), (GameDataLoader::IndicatorCall{(2 * kept) % 2 == 0, (2 * kept) % 3 == 0}));
    const size_t last = 3 * kept - 1;
    EXPECT_EQ(calls.back(), (GameDataLoader::IndicatorCall{last % 2 == 0, last % 3 == 0}));
}

}  // namespace
}  // namespace boot_test

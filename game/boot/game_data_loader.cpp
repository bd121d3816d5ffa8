/*
 * Keeps one loader alive across scenes and, when the game is started directly in a game scene,
 * runs the loading chain that the "Loading" scene would otherwise run. Awake settles which loader
 * is in use, and Start either disables it or goes through sound, language, tables, preloading and
 * billing by way of callbacks. The data-loaded flag is raised at the end, and in "InGame" the
 * first run then starts.
 */
#include "game/boot/game_data_loader.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/loading.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/services/in_app_billing.hpp"
#include "game/ui/popup/loading_indicator.hpp"

namespace game {

GameDataLoader* GameDataLoader::Instance() { return s_instance->Get(); }

// The first loader becomes the instance and survives scene changes. A later one destroys its own
// object and returns before it touches the instance or the overlay host.
void GameDataLoader::Awake() {
    if (GameDataLoader* current = Instance(); current && current != this) {
        engine::DestroyImmediate(&gameObject());
        return;
    }
    m_isInstance = true;
    *s_instance = engine::Ref<GameDataLoader>(this);
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    SetIndicatorHost(engine::Ref<LoadingIndicatorHost>(this, static_cast<LoadingIndicatorHost*>(this)));
}

void GameDataLoader::ShowOverlay(bool show, bool transparent) {
    auto* overlay = dynamic_cast<LoadingIndicator*>(obj_loading_indicator_.Get());
    if (!overlay) {
        engine::Log::Warning("GameDataLoader: no loading overlay to show or hide");
        return;
    }
    overlay->Show(show, transparent);
}

void GameDataLoader::OnDestroy() {
    // A duplicate removed in Awake never set m_isInstance, so its end leaves the flags, the
    // overlay host and the instance of the live loader alone.
    if (!m_isInstance) return;
    // The flags belong to the loader object: the next one starts with both false.
    GameDataLoaderFlags::Current() = GameDataLoaderFlags{};
    SetIndicatorHost({});
    s_instance->Reset();
}

void GameDataLoader::Start() {
    const std::string scene = engine::SceneManager::ActiveSceneName();
    // In "Loading" or in the scene with build index 0 the normal boot does the work; running the
    // chain here too would load the tables twice.
    if (!m_isInstance || scene == scene_names::kLoading || engine::SceneManager::ActiveSceneBuildIndex() == 0) {
        SetEnabled(false);
        return;
    }
    // Nothing of the sound is usable before its set-up; a direct start plays
    // no title music.
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->InitOnLoading();
    // No loading scene ran, so neither did its language start-up; the
    // tables' names need it.
    Loading::RunLanguageStartUp();
    auto* loader = dynamic_cast<LoadData*>(i_objLoadData.Get());
    if (!loader) {
        engine::Log::Error("GameDataLoader: a direct start without a table loader; going on without tables");
        OnFinish_LoadData();
        return;
    }
    // The hook has to run before StartLoadData, as it gives the loader what the load uses.
    if (const auto& configure = BootSetup::Current().configureLoadData) configure(*loader);
    loader->StartLoadData(engine::Callback<>(this, &GameDataLoader::OnFinish_LoadData));
}

// Also called directly when there is no table loader, so preloading and the inventory set-up still
// run.
void GameDataLoader::OnFinish_LoadData() {
    ResourceManager::Instance().StartPreloading(engine::Callback<>(this, &GameDataLoader::OnFinish_ResourcePreload),
                                                i_objHiddenObjectContainer.Get());
    Inventory::Instance().Init();
    if (SharedData* shared = SharedData::Instance.Get()) shared->isRestart = true;
    if (const auto& after = BootSetup::Current().afterInventoryInit) after();
}

void GameDataLoader::OnFinish_ResourcePreload() {
    PlayerPrefsManager::Instance().Allow_UpdatePlayerPrefs(true);
    // Takes the billing answer but ignores it, so a failed connection does not hold up the game.
    // The flag is raised before the scene check, so it is set in other scenes too and is already
    // true when the first game starts.
    auto finish = [](bool) {
        GameDataLoaderFlags::Current().is_data_loaded_ = true;
        if (engine::SceneManager::ActiveSceneName() != scene_names::kInGame) return;
        if (const auto& start = BootSetup::Current().startTheFirstGame) {
            start();
        } else if (GameUIManager* hub = GameUIManager::Instance.Get()) {
            hub->StartTheFirstGame();
        } else {
            engine::Log::Warning("GameDataLoader: no run-flow hub to start the first game");
        }
    };
    if (BillingManager* billing = BillingManager::Instance()) {
        billing->InitBilling(engine::Callback<bool>(engine::Receiver(engine::Ref<GameDataLoader>(this)), finish));
    } else {
        engine::Log::Warning("GameDataLoader: no billing; going on without it");
        finish(false);
    }
}

}  // namespace game

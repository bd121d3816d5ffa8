#include "game/boot/boot_scenes.hpp"

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/check_permission.hpp"
#include "game/boot/game_data_loader.hpp"
#include "game/boot/loading.hpp"
#include "game/boot/logo.hpp"
#include "game/boot/restart.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/resource_pre_loader.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/perform_main_thread.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/loading_indicator.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "game/ui/popup/ui_parts.hpp"
#include "game/ui/settings/settings_popup_factory.hpp"

namespace game {
namespace {

using engine::GameObject;

// Stands in for the first-launch run: goes on to the lobby at once.
class OpeningPlaceholder : public engine::Behaviour {
protected:
    void Start() override { engine::SceneManager::LoadScene(scene_names::kMain); }
};

void BuildPermissionScene() {
    CheckPermission* gate = GameObject::Create("CheckPermission")->AddComponent<CheckPermission>();
    GameObject* canvas = GameObject::Create("i_cvsPermission");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortOrder = 100;
    GameObject* popupObject = ui_parts::MakeFullScreen("PermissionPopup", canvas->transform(), false);
    PermissionPopup* popup = popupObject->AddComponent<PermissionPopup>();
    // Both buttons close the popup; each form shows one of them, in one place.
    auto makeButton = [popup, popupObject](const char* name) {
        GameObject* button = ui_parts::MakeUi(name, popupObject->transform(), {0.0f, -300.0f}, {320.0f, 120.0f});
        ui_parts::AddButton(*button, engine::Ref<engine::Component>(popup), "OnClick_OK");
        return button;
    };
    popup->i_objButtonType_OK = makeButton("Button_OK");
    popup->i_objButtonType_Quit = makeButton("Button_Quit");
    gate->permissionPopup = popup;
}

void BuildLoadingScene() {
    // The controller comes first, so each frame's bar shows the state the
    // frame before left, before the loaders move it on.
    GameObject* root = GameObject::Create("Loading");
    Loading* loading = root->AddComponent<Loading>();
    GameObject* ui = GameObject::Create("LoadingUI", &root->transform(), false);
    loading->i_objLoadingUI = ui;
    loading->i_objLoadingText = GameObject::Create("LoadingText", &ui->transform());
    loading->i_objTermsOfUser = GameObject::Create("TermsOfUse", &root->transform(), false);

    LocalizeInitializer* localize = GameObject::Create("LocalizeInitializer")->AddComponent<LocalizeInitializer>();
    if (const SharedData* shared = SharedData::Instance.Get()) localize->SetDeviceInfo(shared->DeviceInfo());
    localize->SetOnStartedUp([](const std::string& language) {
        if (const auto& after = BootSetup::Current().afterLanguageStartUp) after(language);
    });
    loading->i_objLocalize = localize;

    LoadData* loader = GameObject::Create("LoadData")->AddComponent<LoadData>();
    BuildGameLoader(loader, nullptr);
    GameObject::Create("ResourcePreLoader")->AddComponent<ResourcePreLoader>();
    loading->i_objLoadData = loader;
    // Under the kept loader object, so the preloaded models outlive this scene.
    if (GameDataLoader* kept = GameDataLoader::Instance()) {
        loading->i_objHiddenObjectContainer = ResourceManager::MakeHiddenObjectContainer(kept->gameObject());
    } else {
        engine::Log::Error("Loading: no loader object to keep the preloaded models under");
    }

    // The consent popup of the loading steps, with the back key. The phrases
    // are not loaded yet, so the lobby's popup layer is not built here.
    GameObject* canvas = GameObject::Create("i_cvsPopup");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortOrder = 100;
    GameObject::Create("PopupServices")->AddComponent<BackButtonHandler>();
    loading->i_objGDPR = BuildGDPRPopup(canvas->transform()).popup;

    Logo* logo = GameObject::Create("Logo")->AddComponent<Logo>();
    logo->i_GooglePlayLogo = GameObject::Create("GooglePlayLogo", &logo->transform(), false);
    logo->i_objOrvaneLogo = GameObject::Create("MakerLogo", &logo->transform(), false);
    logo->i_objWarning = GameObject::Create("Warning", &logo->transform(), false);
    logo->i_objLoading = loading;
}

void BuildRestartScene() { GameObject::Create("Restart")->AddComponent<Restart>(); }

void BuildOpeningScene() { GameObject::Create("Opening")->AddComponent<OpeningPlaceholder>(); }

}  // namespace

GameObject* BuildGameLoader(LoadData* loader, GameObject* hiddenParent) {
    // The sound lives for the whole process: made with the first loader and
    // kept from then on. Not built again when one is live (a second one would
    // only remove itself).
    if (!SoundManager::Instance) SoundManager::Create();
    GameObject* object = GameObject::Create("GameLoader");
    engine::Ref<GameDataLoader> kept(object->AddComponent<GameDataLoader>());
    if (!kept) return nullptr;
    kept->i_objLoadData = loader;
    kept->i_objHiddenObjectContainer =
        hiddenParent ? hiddenParent : ResourceManager::MakeHiddenObjectContainer(*object);
    engine::Ref<LoadingIndicator> overlay = BuildLoadingIndicator(&object->transform());
    kept->obj_loading_indicator_ = engine::Ref<engine::Behaviour>(overlay.Get());
    // The ad objects live with the loader, so they are there before any
    // screen asks for an ad, in the lobby and in the run alike, and the
    // interstitial's count of opportunities runs on from scene to scene.
    GameObject* ads = GameObject::Create("Ads", &object->transform());
    ads->AddComponent<PerformMainThread>();
    ads->AddComponent<AdInterstitial>();
    ads->AddComponent<AdRewardVideo>();
    return object;
}

void AddDirectStartLoader() {
    if (GameDataLoader::Instance()) return;
    auto* loader = GameObject::Create("LoadData")->AddComponent<LoadData>();
    BuildGameLoader(loader, nullptr);
}

void RegisterBootScenes() {
    engine::SceneManager::Register(scene_names::kPermission, BuildPermissionScene);
    engine::SceneManager::Register(scene_names::kLoading, BuildLoadingScene);
    engine::SceneManager::Register(scene_names::kRestart, BuildRestartScene);
    engine::SceneManager::Register(scene_names::kOpening, BuildOpeningScene);
    engine::SceneManager::SetBuildList({scene_names::kPermission, scene_names::kLoading, scene_names::kOpening,
                                        scene_names::kMain, scene_names::kInGame, scene_names::kRestart});
}

}  // namespace game

#include "game/boot/boot_scenes.hpp"

#include "engine/core/ref.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/check_permission.hpp"
#include "game/boot/loading.hpp"
#include "game/boot/logo.hpp"
#include "game/boot/restart.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/resource_pre_loader.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/stubs/game_data_loader_indicator.hpp"
#include "game/data/load_data.hpp"
#include "game/services/settings/settings_popup_factory.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/loading_indicator.hpp"
#include "game/ui/popup/popup_factory.hpp"

namespace game {
namespace {

using engine::GameObject;

// Stands in for the first-launch run: goes on to the lobby at once.
class OpeningPlaceholder : public engine::Behaviour {
protected:
    void Start() override { engine::SceneManager::LoadScene(scene_names::kMain); }
};

void BuildPermissionScene() {
    GameObject* root = GameObject::Create("CheckPermission");
    CheckPermission* gate = root->AddComponent<CheckPermission>();
    GameObject* popupObject = GameObject::Create("PermissionPopup", &root->transform(), false);
    PermissionPopup* popup = popupObject->AddComponent<PermissionPopup>();
    popup->i_objButtonType_OK = GameObject::Create("Button_OK", &popupObject->transform());
    popup->i_objButtonType_Quit = GameObject::Create("Button_Quit", &popupObject->transform());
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

    GameObject* hidden = GameObject::Create("HiddenObjectContainer", nullptr, false);
    LoadData* loader = GameObject::Create("LoadData")->AddComponent<LoadData>();
    BuildGameLoader(loader, hidden);
    GameObject::Create("ResourcePreLoader")->AddComponent<ResourcePreLoader>();
    loading->i_objLoadData = loader;
    loading->i_objHiddenObjectContainer = hidden;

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
    GameObject* object = GameObject::Create("GameLoader");
    engine::Ref<GameDataLoader> kept(object->AddComponent<GameDataLoader>());
    if (!kept) return nullptr;
    kept->i_objLoadData = loader;
    kept->i_objHiddenObjectContainer = hiddenParent;
    engine::Ref<LoadingIndicator> overlay = BuildLoadingIndicator(&object->transform());
    kept->obj_loading_indicator_ = engine::Ref<engine::Behaviour>(overlay.Get());
    return object;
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

#include "game/lobby/lobby_scene.hpp"

#include <string>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/world_local.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

struct Extension {
    std::function<void(LobbyScene&)> extend;
};
constinit engine::WorldLocal<Extension> s_extension{};

GameObject* MakeUi(const std::string& name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

engine::Button* MakeButton(const std::string& name, GameObject& parent, Vector2 position, engine::Component* target,
                           const std::string& handler) {
    GameObject* go = MakeUi(name, parent, position, {240.0f, 120.0f});
    auto* image = go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(image);
    if (target) button->AddPersistentListener(engine::Ref<engine::Component>(target), handler);
    return button;
}

engine::Text* MakeText(const std::string& name, GameObject& parent, Vector2 position) {
    auto* text = MakeUi(name, parent, position, {160.0f, 60.0f})->AddComponent<engine::Text>();
    text->raycastTarget = false;
    return text;
}

engine::Image* MakeIcon(GameObject& button) {
    GameObject* holder = MakeUi("Icon", button, {-50.0f, 0.0f}, {80.0f, 80.0f});
    auto* icon = MakeUi(button.Name() == "Button_Youtube" ? "i_imgYtb_Currency" : "i_imgAd_Currency", *holder,
                        {0.0f, 0.0f}, {80.0f, 80.0f})
                     ->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    return icon;
}

}  // namespace

LobbyScene BuildLobbySceneParts() {
    LobbyScene scene;

    // Made first but woken last: its Awake reads the references set below.
    GameObject* managerObject = GameObject::Create("LobbyUIManager", nullptr, false);
    auto* lobby = managerObject->AddComponent<LobbyUIManager>();
    scene.lobby = engine::Ref<LobbyUIManager>(lobby);

    // Off until the lobby opens.
    GameObject* canvas = GameObject::Create("Canvas_Lobby", nullptr, false);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortOrder = 0;
    lobby->i_cvsBarber = engine::Ref<GameObject>(canvas);

    lobby->i_objTop = engine::Ref<GameObject>(MakeUi("i_objTop", *canvas, {0.0f, 860.0f}, {1080.0f, 160.0f}));
    GameObject* menu = MakeUi("i_UILobby", *canvas, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    lobby->i_UILobby = engine::Ref<GameObject>(menu);

    engine::Button* language = MakeButton("Button_Language", *menu, {-400.0f, 700.0f}, nullptr, "");
    auto* languageAction = language->gameObject().AddComponent<LobbyLanguageButton>();
    language->AddPersistentListener(engine::Ref<engine::Component>(languageAction), "OnClick_Language");
    scene.languageButton = engine::Ref<engine::Button>(language);

    engine::Button* adReward =
        MakeButton("Button_AdReward", *menu, {400.0f, 700.0f}, lobby, "OnRewardAdsButtonClicked");
    lobby->i_imgAd_Currency = engine::Ref<engine::Image>(MakeIcon(adReward->gameObject()));
    lobby->i_txtAdCount = engine::Ref<engine::Text>(MakeText("i_txtAdCount", adReward->gameObject(), {50.0f, 0.0f}));
    scene.adRewardButton = engine::Ref<engine::Button>(adReward);

    engine::Button* youtube = MakeButton("Button_Youtube", *menu, {400.0f, 550.0f}, lobby, "OnClickYoutubeBtn");
    lobby->i_imgYtb_Currency = engine::Ref<engine::Image>(MakeIcon(youtube->gameObject()));
    lobby->i_txtYtbCount = engine::Ref<engine::Text>(MakeText("i_txtYtbCount", youtube->gameObject(), {50.0f, 0.0f}));

    engine::Button* forum = MakeButton("i_btnNaverCafe", *menu, {400.0f, 400.0f}, nullptr, "");
    lobby->i_btnNaverCafe = engine::Ref<engine::Button>(forum);

    scene.popups = BuildPopupLayer();

    managerObject->SetActive(true);

    // Copied: an extension may install another one.
    if (const std::function<void(LobbyScene&)> extend = s_extension->extend) extend(scene);
    return scene;
}

void BuildLobbyScene() { BuildLobbySceneParts(); }

void RegisterLobbyScene() { engine::SceneManager::Register(kLobbySceneName, &BuildLobbyScene); }

void SetLobbySceneExtension(std::function<void(LobbyScene&)> extend) { s_extension->extend = std::move(extend); }

}  // namespace game

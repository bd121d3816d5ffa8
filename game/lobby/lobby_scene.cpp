/*
 * Builds the lobby's object tree in code, connects its buttons to their handlers and registers the
 * builder with the scene manager. BuildLobbyScene makes the parts first and then the popups, which
 * need the canvas and the lobby found in those parts. The lobby controller is created inactive,
 * given its references and only then switched on. Actions that are set through static functions
 * find their popup or lobby when they run, so they do nothing harmful after it has gone.
 */
#include "game/lobby/lobby_scene.hpp"

#include <string>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/ui/world_map_factory.hpp"
#include "game/ui/popup/reward_popup_factory.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_parts.hpp"
#include "game/ui/settings/settings_popup_factory.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

struct Extension {
    std::function<void(LobbyScene&)> extend;
};
// The function starts empty, and the build tests it before calling, so a world without an
// extension needs no setup.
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
    // The handler is a method name given as text, so renaming the method on the target means
    // changing the string here too. With a null target the button gets no listener, and the caller
    // adds one later.
    if (target) button->AddPersistentListener(engine::Ref<engine::Component>(target), handler);
    return button;
}

// A count beside the button's icon, in the button's right part.
engine::Text* MakeText(const std::string& name, GameObject& parent, Vector2 position) {
    auto* text = MakeUi(name, parent, position, {100.0f, 60.0f})->AddComponent<engine::Text>();
    // Taps on the count must go to the button behind it, not stop at the text.
    text->raycastTarget = false;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->fontSize = ui_parts::LabelFontSize(60.0f);
    text->color = engine::Color::Black();
    return text;
}

engine::Image* MakeIcon(GameObject& button) {
    GameObject* holder = MakeUi("Icon", button, {-50.0f, 0.0f}, {80.0f, 80.0f});
    // The inner object's name depends on the button's name: "Button_Youtube" gets the
    // video-channel icon name, every other button the ad one. Renaming that button would therefore
    // also change the path of its icon.
    auto* icon = MakeUi(button.Name() == "Button_Youtube" ? "i_imgYtb_Currency" : "i_imgAd_Currency", *holder,
                        {0.0f, 0.0f}, {80.0f, 80.0f})
                     ->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    return icon;
}

// The popups the lobby opens, on the popup canvas under its touch block, and
// the lobby's hooks to them.
void AddLobbyPopups(const LobbyScene& scene) {
    const PopupLayer& layer = scene.popups;
    GameObject* canvasObject = layer.canvas.Get();
    // Without a popup canvas nothing is built, and the opener and reward hooks are left as they
    // were.
    if (!canvasObject) return;
    engine::Transform& canvas = canvasObject->transform();

    const SelectLanguageParts language = BuildSelectLanguagePopup(canvas);
    const engine::Ref<ADRewardPopup> adReward = BuildADRewardPopup(canvas);
    // The fan-forum button (shown in Korean only) opens the forum popup.
    const engine::Ref<NaverCafePopup> forum = BuildNaverCafePopup(canvas);
    const LobbyUIManager* lobby = scene.lobby.Get();
    // The listener needs both ends: with no lobby, no button or no forum popup, the button is left
    // without this action.
    if (engine::Button* button = lobby ? lobby->i_btnNaverCafe.Get() : nullptr; button && forum) {
        button->AddPersistentListener(engine::Ref<engine::Component>(forum.Get()), "Open");
    }
    // The showcase of new costumes and wings listens from the lobby's start.
    if (CurtainCall* curtain = BuildCurtainCall(canvas).Get()) curtain->RegisterEvent();
    // The confirm dialog answers questions these popups ask, so it stays over
    // them, and the touch block over everything.
    if (ConfirmPopup* confirm = layer.confirm.popup.Get()) confirm->gameObject().transform().SetAsLastSibling();
    // Has to follow the dialog's move, since the last call takes the last place: the order ends in
    // dialog, block. Swapped, the dialog would lie over the touch block.
    if (GameObject* block = layer.block.Get()) block->transform().SetAsLastSibling();

    // The opener holds a handle and asks it at each call, so once the popup is destroyed a tap on
    // the language button opens nothing.
    LobbyUIManager::SetSelectLanguagePopupOpener([popup = language.popup] {
        if (SelectLanguagePopup* open = popup.Get()) open->Open();
    });
    LobbyUIManager::RewardPopupHooks hooks;
    // The hook carries the item as a plain int32_t, and the cast back to the item enum happens
    // here. No close callback is passed on, unlike in openYoutube.
    hooks.open = [adReward](int32_t itemId, int64_t count, const std::string& phraseKey) {
        if (ADRewardPopup* popup = adReward.Get()) {
            popup->Open(static_cast<ITEM_PREDEFINED_ID>(itemId), count, phraseKey, {}, true);
        }
    };
    hooks.openMaterial = [adReward](const std::string& spriteName, int32_t count) {
        if (ADRewardPopup* popup = adReward.Get()) popup->OpenMaterial(spriteName, count, {}, true);
    };
    // The only hook with a close callback. It is moved into the popup, so if the popup is gone
    // onClose is dropped without being called.
    hooks.openYoutube = [adReward](int32_t itemId, int32_t count, engine::Callback<> onClose) {
        if (ADRewardPopup* popup = adReward.Get()) {
            popup->Open_YTB(static_cast<ITEM_PREDEFINED_ID>(itemId), count, std::move(onClose), false);
        }
    };
    LobbyUIManager::SetRewardPopupHooks(std::move(hooks));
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

    // Made without a target because its handler sits on LobbyLanguageButton, a component that can
    // be added only once the button's object exists.
    engine::Button* language = MakeButton("Button_Language", *menu, {-400.0f, 700.0f}, nullptr, "");
    auto* languageAction = language->gameObject().AddComponent<LobbyLanguageButton>();
    language->AddPersistentListener(engine::Ref<engine::Component>(languageAction), "OnClick_Language");
    ui_parts::AddPhraseLabel(language->gameObject(), "SETTING_LANGUAGE");
    scene.languageButton = engine::Ref<engine::Button>(language);

    engine::Button* adReward =
        MakeButton("Button_AdReward", *menu, {400.0f, 700.0f}, lobby, "OnRewardAdsButtonClicked");
    lobby->i_imgAd_Currency = engine::Ref<engine::Image>(MakeIcon(adReward->gameObject()));
    lobby->i_txtAdCount = engine::Ref<engine::Text>(MakeText("i_txtAdCount", adReward->gameObject(), {50.0f, 0.0f}));
    scene.adRewardButton = engine::Ref<engine::Button>(adReward);

    // The three buttons of this column are 150 apart, at 700, 550 and 400. With a height of 120
    // each, that leaves a gap of 30 between them.
    engine::Button* youtube = MakeButton("Button_Youtube", *menu, {400.0f, 550.0f}, lobby, "OnClickYoutubeBtn");
    lobby->i_imgYtb_Currency = engine::Ref<engine::Image>(MakeIcon(youtube->gameObject()));
    lobby->i_txtYtbCount = engine::Ref<engine::Text>(MakeText("i_txtYtbCount", youtube->gameObject(), {50.0f, 0.0f}));

    // Left without a listener here; AddLobbyPopups connects it to the forum popup. A scene made by
    // BuildLobbySceneParts alone has a forum button that does nothing.
    engine::Button* forum = MakeButton("i_btnNaverCafe", *menu, {400.0f, 400.0f}, nullptr, "");
    lobby->i_btnNaverCafe = engine::Ref<engine::Button>(forum);

    // Over the menu, so that the open map takes the taps.
    const engine::Ref<WorldMap_UI> worldMap = BuildWorldMap(canvas->transform());
    lobby->i_worldmap = worldMap;
    scene.worldMap = worldMap;
    // Made after the map because its listener needs the map component. It goes under the menu, not
    // the canvas, so the map still lies over it.
    scene.runButton =
        engine::Ref<engine::Button>(MakeButton("Button_Run", *menu, {0.0f, -700.0f}, worldMap.Get(), "Open"));
    ui_parts::AddPhraseLabel(scene.runButton->gameObject(), "CHARACTER_SELECT_RUN");
    // The map's play buttons leave through the lobby of the moment.
    WorldMap_UI::SetStartGameAction([] {
        // The lobby is looked up at the tap and not captured, because the action is set for the
        // whole class and may be called when this scene's lobby no longer exists.
        if (LobbyUIManager* current = LobbyUIManager::Instance.Get()) {
            current->OnClick_StartGame();
            return;
        }
        engine::Log::Warning("lobby: no lobby open; the run does not start");
    });

    // Needed before the extension and AddLobbyPopups run, as both reach the popup layer through
    // the scene.
    scene.popups = BuildPopupLayer();

    // The run manager of the lobby: it follows the lobby's show and hide.
    scene.runManager =
        engine::Ref<JuxInGameManager>(GameObject::Create("JuxInGameManager")->AddComponent<JuxInGameManager>());
    // Its hero preview turns its head while the lobby's main screen shows.
    scene.heroLookAt = engine::Ref<LookAtController>(
        GameObject::Create("HeroPreview", &scene.runManager->transform())->AddComponent<LookAtController>());

    // A new reference that the lobby's Awake reads has to be set above this line. The extension
    // runs below it and so finds the lobby already switched on.
    managerObject->SetActive(true);

    // Copied: an extension may install another one.
    if (const std::function<void(LobbyScene&)> extend = s_extension->extend) extend(scene);
    return scene;
}

void BuildLobbyScene() {
    const LobbyScene scene = BuildLobbySceneParts();
    // The extension has already run inside the call above, so it can use the popup layer but not
    // the language, reward, forum and showcase popups made here.
    AddLobbyPopups(scene);
}

void InstallRunManagerLobbyEvents() {
    // The manager comes in as an argument and nothing is captured, so the one hook serves every
    // run manager. Both subscriptions are returned together, leaving it to the hook's caller to
    // hold them.
    JuxInGameManager::SetLobbyEventsHook([](JuxInGameManager& manager) {
        engine::Subscriptions tokens;
        tokens += LobbyUIManager::Event_OnLobbyMainShow->Subscribe(&manager, &JuxInGameManager::Event_OnLobbyMainShow);
        tokens += LobbyUIManager::Event_OnLobbyMainHide->Subscribe(&manager, &JuxInGameManager::Event_OnLobbyMainHide);
        return tokens;
    });
}

void RegisterLobbyScene() {
    // Comes first because building the scene creates a JuxInGameManager, which would miss the
    // lobby's show and hide events if the hook were not yet in place.
    InstallRunManagerLobbyEvents();
    engine::SceneManager::Register(kLobbySceneName, &BuildLobbyScene);
}

// Replaces the extension set before, and an empty function removes it. A scene already built is
// not changed; the next build picks it up.
void SetLobbySceneExtension(std::function<void(LobbyScene&)> extend) { s_extension->extend = std::move(extend); }

}  // namespace game

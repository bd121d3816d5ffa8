/*
 * Assembles a reward popup as an inactive full-screen holder with a frame inside, adds the popup
 * component, fills its fields, attaches the tap buttons where the popup has them, and only then
 * activates the holder. That order matters: activation wakes the component with its fields in
 * place, and its Awake deactivates the holder again, so a build ends with a closed popup that is
 * ready to open. The builders return the component, while the optional parts argument hands back
 * the buttons.
 */
#include "game/ui/popup/reward_popup_factory.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

using ui_parts::MakeFullScreen;
using ui_parts::MakeUi;

engine::Ref<engine::Text> MakeText(const std::string& name, engine::Transform& parent, Vector2 position) {
    return engine::Ref<engine::Text>(ui_parts::MakeLabel(name, parent, position, {800.0f, 100.0f}));
}

engine::Ref<engine::Image> MakeIcon(const std::string& name, engine::Transform& parent, Vector2 position) {
    auto* image = MakeUi(name, parent, position, {160.0f, 160.0f})->AddComponent<engine::Image>();
    // A press on the icon has to reach the tap area behind it, so the icon takes no raycasts.
    image->raycastTarget = false;
    return engine::Ref<engine::Image>(image);
}

engine::Button* MakeButton(GameObject* go, const engine::Ref<engine::Component>& target, const char* handler) {
    return ui_parts::AddButton(*go, target, handler);
}

// The holder (inactive until its fields are set), its tap area and frame.
struct Shell {
    // Carries the popup component; its active state is what opens and closes the popup.
    GameObject* holder;
    // The frame's transform, parent of the labels, icons and model mounts.
    engine::Transform* body;
};

Shell MakeShell(const std::string& name, engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen(name, canvas, false);
    GameObject* frame = MakeUi("Frame", holder->transform(), {0.0f, 0.0f}, {900.0f, 900.0f});
    // The 900 by 900 frame lies over the tap area and would swallow presses in the middle of the
    // screen if it took raycasts.
    frame->AddComponent<engine::Image>()->raycastTarget = false;
    return {holder, &frame->transform()};
}

// The tap area first, so the confirm button above it is hit first.
void AddButtons(Shell& shell, const engine::Ref<engine::Component>& target, RewardPopupParts* parts, bool confirm,
                engine::Ref<engine::Text>* okLabel) {
    GameObject* tap = MakeFullScreen("Button_Tap", shell.holder->transform());
    tap->transform().SetAsFirstSibling();
    engine::Button* tapButton = MakeButton(tap, target, "OnClick_Tap");
    // Black at 60% opacity, so the tap area also dims what lies behind the popup.
    tapButton->targetGraphic->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    // Stays null for a popup without a confirm button; parts->confirm is then an empty reference
    // and okLabel is not written.
    engine::Button* okButton = nullptr;
    if (confirm) {
        GameObject* ok = MakeUi("Button_OK", *shell.body, {0.0f, -340.0f}, {320.0f, 120.0f});
        // Same handler as the tap area, so pressing OK does exactly what a tap elsewhere does,
        // including any lock the handler applies.
        okButton = MakeButton(ok, target, "OnClick_Tap");
        if (okLabel) *okLabel = MakeText("i_txtOK", ok->transform(), {0.0f, 0.0f});
    }
    if (parts) {
        parts->tap = engine::Ref<engine::Button>(tapButton);
        parts->confirm = engine::Ref<engine::Button>(okButton);
    }
}

}  // namespace

engine::Ref<ADRewardPopup> BuildADRewardPopup(engine::Transform& canvas, RewardPopupParts* parts) {
    Shell shell = MakeShell("ADRewardPopup", canvas);
    auto* popup = shell.holder->AddComponent<ADRewardPopup>();
    const engine::Ref<ADRewardPopup> self(popup);
    popup->i_txtAwardName = MakeText("i_txtAwardName", *shell.body, {0.0f, 250.0f});
    popup->i_imgRewardIcon = MakeIcon("i_imgRewardIcon", *shell.body, {0.0f, 40.0f});
    popup->i_txtRewardCount = MakeText("i_txtRewardCount", *shell.body, {0.0f, -150.0f});
    // Open_Summer hands this name straight to the icon, whereas the other openings look their
    // sprite up first.
    popup->i_sprTicket = "Sprite/SummerTicket";
    AddButtons(shell, engine::Ref<engine::Component>(popup), parts, true, &popup->i_txtOK);
    shell.holder->SetActive(true);  // wakes closed
    // The manager is looked up once, at build time, so it must already be awake to receive the
    // popup. Without one, the returned reference is all the caller gets.
    if (PopupManager* manager = PopupManager::Instance.Get()) {
        manager->i_objADRewardPopup = engine::Ref<GameObject>(shell.holder);
    }
    return self;
}

engine::Ref<AwardReward> BuildAwardReward(engine::Transform& canvas, RewardPopupParts* parts) {
    Shell shell = MakeShell("AwardReward", canvas);
    auto* popup = shell.holder->AddComponent<AwardReward>();
    const engine::Ref<AwardReward> self(popup);
    popup->i_txtAwardTitle = MakeText("i_txtAwardTitle", *shell.body, {0.0f, 360.0f});
    popup->i_txtAwardName = MakeText("i_txtAwardName", *shell.body, {0.0f, 250.0f});
    popup->i_txtAwardType = MakeText("i_txtAwardType", *shell.body, {0.0f, 160.0f});
    popup->i_imgRewardIcon = MakeIcon("i_imgRewardIcon", *shell.body, {0.0f, 0.0f});
    popup->i_txtRewardCount = MakeText("i_txtRewardCount", *shell.body, {0.0f, -160.0f});
    AddButtons(shell, engine::Ref<engine::Component>(popup), parts, true, &popup->i_txtOK);
    shell.holder->SetActive(true);
    return self;
}

engine::Ref<Highscore> BuildHighscore(engine::Transform& canvas, RewardPopupParts* parts) {
    Shell shell = MakeShell("Highscore", canvas);
    auto* popup = shell.holder->AddComponent<Highscore>();
    const engine::Ref<Highscore> self(popup);
    popup->i_txtScore = MakeText("i_txtScore", *shell.body, {0.0f, 300.0f});
    GameObject* hint = MakeUi("i_objTapToContinue", *shell.body, {0.0f, -380.0f}, {600.0f, 80.0f});
    // Highscore hides this hint while its taps are locked and shows it again when the lock ends.
    popup->i_objTapToContinue = engine::Ref<GameObject>(hint);
    // An empty mount: BorrowHero hangs the cached hero model under it.
    popup->i_tfmJux = engine::Ref<engine::Transform>(&GameObject::Create("i_tfmJux", shell.body)->transform());
    AddButtons(shell, engine::Ref<engine::Component>(popup), parts, false, nullptr);
    shell.holder->SetActive(true);
    return self;
}

engine::Ref<RankingRewardAni> BuildRankingRewardAni(engine::Transform& canvas,
                                                    engine::Ref<engine::GameObject> trophyTemplate,
                                                    RewardPopupParts* parts) {
    Shell shell = MakeShell("RankingRewardAni", canvas);
    auto* popup = shell.holder->AddComponent<RankingRewardAni>();
    const engine::Ref<RankingRewardAni> self(popup);
    // May be empty; AttachJux then adds no trophy to the hero.
    popup->ObjTrophy = std::move(trophyTemplate);
    popup->i_txtRank = MakeText("i_txtRank", *shell.body, {0.0f, 360.0f});
    popup->i_imgRewardIcon = MakeIcon("i_imgRewardIcon", *shell.body, {-100.0f, -300.0f});
    popup->i_txtRewardCount = MakeText("i_txtRewardCount", *shell.body, {100.0f, -300.0f});
    popup->i_tfmJux = engine::Ref<engine::Transform>(&GameObject::Create("i_tfmJux", shell.body)->transform());
    AddButtons(shell, engine::Ref<engine::Component>(popup), parts, false, nullptr);
    shell.holder->SetActive(true);
    return self;
}

engine::Ref<CurtainCall> BuildCurtainCall(engine::Transform& canvas) {
    Shell shell = MakeShell("CurtainCall", canvas);
    auto* popup = shell.holder->AddComponent<CurtainCall>();
    const engine::Ref<CurtainCall> self(popup);
    // No AddButtons call for this popup, because CurtainCall watches for mouse presses in its own
    // Update.
    popup->i_txtUnlock = MakeText("i_txtUnlock", *shell.body, {0.0f, 360.0f});
    popup->i_txtName = MakeText("i_txtName", *shell.body, {0.0f, -360.0f});
    // Costume and wing models have separate mounts, so each kind can be placed without moving the
    // other.
    popup->i_objCostume = engine::Ref<GameObject>(GameObject::Create("i_objCostume", shell.body));
    popup->i_objWing = engine::Ref<GameObject>(GameObject::Create("i_objWing", shell.body));
    // Awake runs here, finds the popup absent from the back-key stack and deactivates it.
    // BeginShow activates the object before pushing it on that stack, so this first wake has to be
    // over before anything is shown.
    shell.holder->SetActive(true);
    return self;
}

}  // namespace game

/*
 * Builds the popup objects in code: the confirm dialog with its button rows, the layer around it
 * (canvas, back-key handler, overlays, touch block, managers) and a separate loading overlay. The
 * dialog and the managers are put on inactive objects, wired, and only then activated, so that
 * they wake with their fields set. BuildPopupLayer creates the handler first and the touch block
 * last among the canvas children, and both positions matter. Callers get weak handles back, not
 * ownership.
 */
#include "game/ui/popup/popup_factory.hpp"

#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/text/number.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/popup/popup_animation.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

using ui_parts::MakeFullScreen;
using ui_parts::MakeLabel;
using ui_parts::MakeUi;

// A button with its label; the label is added to `labels`.
engine::Button* MakeButton(const std::string& name, engine::Transform& row, Vector2 position,
                           engine::Ref<ConfirmPopup> target, const char* handler,
                           std::vector<engine::Ref<engine::Text>>& labels) {
    GameObject* go = MakeUi(name, row, position, {320.0f, 120.0f});
    // `handler` is looked up by name, so it must match an entry in ConfirmPopup's handler table:
    // "OnClick_OK" or "OnClick_Cancel".
    engine::Button* button = ui_parts::AddButton(*go, engine::Ref<engine::Component>(target), handler);
    labels.emplace_back(MakeLabel("Label", go->transform(), {0.0f, 0.0f}, {300.0f, 100.0f}));
    return button;
}

// Two states: shown (the default) and "Hide", which ends in the hidden pose.
std::string HideController(float seconds) {
    // The state name "Hide" must equal PopupAnimation::kHide; with another name the motion is not
    // found and the dialog closes at once. A `seconds` of 0.25 gives a Hide state of length 0.25.
    return std::string(R"({"name":"ConfirmPopup","layers":[{"name":"Base","defaultState":"Show","states":[)") +
           R"({"name":"Show","length":0.0},{"name":"Hide","length":)" + engine::FormatFloat(seconds) + "}]}]}";
}

}  // namespace

// Two nested objects are used: the holder carries the ConfirmPopup component and stays active,
// while the root below it is what Open and Hide switch. Hiding the dialog therefore does not
// deactivate the component's own object.
ConfirmPopupParts BuildConfirmPopup(engine::Transform& canvas, const ConfirmPopupOptions& options) {
    // Built inactive so the dialog wakes with its scene data set.
    GameObject* holder = MakeFullScreen("ConfirmPopup", canvas, false);
    auto* popup = holder->AddComponent<ConfirmPopup>();
    const engine::Ref<ConfirmPopup> self(popup);

    GameObject* root = MakeFullScreen("i_objConfirmPopup", holder->transform());
    // Black at 60 percent dims the screen behind the frame.
    root->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    popup->i_objConfirmPopup = engine::Ref<GameObject>(root);

    GameObject* frame = MakeUi("Frame", root->transform(), {0.0f, 0.0f}, {900.0f, 700.0f});
    frame->AddComponent<engine::Image>();
    engine::Transform& body = frame->transform();

    GameObject* title = MakeUi("i_objTitle", body, {0.0f, 280.0f}, {900.0f, 120.0f});
    popup->i_objTitle = engine::Ref<GameObject>(title);
    popup->i_txtTitle = engine::Ref<engine::Text>(MakeLabel("i_txtTitle", title->transform(), {0, 0}, {860, 100}));

    GameObject* contents = MakeUi("i_objContents", body, {0.0f, 60.0f}, {860.0f, 300.0f});
    popup->i_objContents = engine::Ref<GameObject>(contents);
    popup->i_txtContents =
        engine::Ref<engine::Text>(MakeLabel("i_txtContents", contents->transform(), {0, 0}, {860, 300}));

    GameObject* rewardIcon = MakeUi("i_imgReward", body, {-80.0f, -120.0f}, {120.0f, 120.0f});
    auto* rewardImage = rewardIcon->AddComponent<engine::Image>();
    // The icon is decoration and must not take touches.
    rewardImage->raycastTarget = false;
    popup->i_imgReward = engine::Ref<engine::Image>(rewardImage);
    popup->i_txtReward = engine::Ref<engine::Text>(MakeLabel("i_txtReward", body, {80.0f, -120.0f}, {200, 100}));

    ConfirmPopupParts parts;
    parts.popup = self;

    // The three rows share one position because only one is meant to show at a time. In a
    // two-button row the buttons are 400 apart and 320 wide, which leaves a gap of 80.
    GameObject* cancelOk = MakeUi("i_objButtonType_CancelOK", body, {0.0f, -260.0f}, {900.0f, 140.0f});
    // MakeButton also appends each label to the list it is given. After all rows there are two
    // cancel labels and three OK labels, and Awake writes the common phrases into them.
    parts.cancelOk_Cancel = engine::Ref<engine::Button>(
        MakeButton("Button_Cancel", cancelOk->transform(), {-200, 0}, self, "OnClick_Cancel", popup->i_txtCancel));
    parts.cancelOk_Ok = engine::Ref<engine::Button>(
        MakeButton("Button_OK", cancelOk->transform(), {200, 0}, self, "OnClick_OK", popup->i_txtOK));
    popup->i_objButtonType_CancelOK = engine::Ref<GameObject>(cancelOk);

    GameObject* okRow = MakeUi("i_objButtonType_OK", body, {0.0f, -260.0f}, {900.0f, 140.0f});
    parts.ok_Ok = engine::Ref<engine::Button>(
        MakeButton("Button_OK", okRow->transform(), {0, 0}, self, "OnClick_OK", popup->i_txtOK));
    popup->i_objButtonType_OK = engine::Ref<GameObject>(okRow);

    GameObject* exitRow = MakeUi("i_objButtonType_Exit", body, {0.0f, -260.0f}, {900.0f, 140.0f});
    // In the exit row, staying is CANCEL and leaving is OK, so the back key also means stay.
    parts.exit_Cancel = engine::Ref<engine::Button>(
        MakeButton("Button_Stay", exitRow->transform(), {-200, 0}, self, "OnClick_Cancel", popup->i_txtCancel));
    parts.exit_Ok = engine::Ref<engine::Button>(
        MakeButton("Button_Leave", exitRow->transform(), {200, 0}, self, "OnClick_OK", popup->i_txtOK));
    popup->i_objButtonType_Exit = engine::Ref<GameObject>(exitRow);

    if (options.animated) {
        // Both components belong on the root: PopupAnimation finds the animator on its own object,
        // and hiding the root disables it, which releases a touch block still held. Without this
        // branch popupAnimation stays empty and Close goes straight to CloseAction.
        auto* animator = root->AddComponent<engine::Animator>();
        animator->SetControllerFromJson(HideController(options.hideSeconds), "ConfirmPopup");
        popup->popupAnimation = engine::Ref<PopupAnimation>(root->AddComponent<PopupAnimation>());
    }

    holder->SetActive(true);  // wakes: labels set, root hidden
    return parts;
}

PopupLayer BuildPopupLayer(const ConfirmPopupOptions& options, int sortOrder) {
    PopupLayer layer;
    GameObject* canvasObject = GameObject::Create("i_cvsPopup");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
    engine::Transform& canvas = canvasObject->transform();
    layer.canvas = engine::Ref<GameObject>(canvasObject);

    GameObject* services = GameObject::Create("PopupServices");
    // The handler comes before the dialog because ConfirmPopup's Awake, run inside
    // BuildConfirmPopup, already looks for it.
    layer.handler = engine::Ref<BackButtonHandler>(services->AddComponent<BackButtonHandler>());

    layer.confirm = BuildConfirmPopup(canvas, options);

    GameObject* loading = MakeFullScreen("LoadingIndicator", canvas, false);
    loading->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    // This is popup::LoadingIndicator, a different class from the LoadingIndicator that
    // BuildLoadingIndicator adds.
    auto* loadingOverlay = loading->AddComponent<popup::LoadingIndicator>();

    GameObject* billing = MakeFullScreen("ConnectBilling", canvas, false);
    billing->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    auto* billingOverlay = billing->AddComponent<ConnectBilling>();

    // Last under the canvas, so it is hit before everything else.
    GameObject* block = MakeFullScreen("imgBlock", canvas);
    layer.block = engine::Ref<GameObject>(block);
    auto* blockImage = block->AddComponent<engine::Image>();
    // Fully transparent: it is there to catch touches, not to be seen.
    blockImage->color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);

    // Kept inactive until the block image and both overlays are assigned.
    GameObject* managerObject = GameObject::Create("PopupManager", nullptr, false);
    auto* manager = managerObject->AddComponent<PopupManager>();
    manager->imgBlock = engine::Ref<engine::Image>(blockImage);
    manager->i_objLoadingIndicator = engine::Ref<popup::LoadingIndicator>(loadingOverlay);
    manager->i_objConnectBilling = engine::Ref<ConnectBilling>(billingOverlay);
    managerObject->SetActive(true);  // wakes: the block is off
    layer.popupManager = engine::Ref<PopupManager>(manager);

    GameObject* uiObject = GameObject::Create("UIManager", nullptr, false);
    auto* ui = uiObject->AddComponent<UIManager>();
    ui->i_cvsPopup = engine::Ref<GameObject>(canvasObject);
    uiObject->SetActive(true);
    layer.uiManager = engine::Ref<UIManager>(ui);
    return layer;
}

// With a null parent the overlay gets a canvas of its own at sort order 1000; otherwise it lives
// under the given parent. It is returned inactive, so the caller has to Open or Show it.
engine::Ref<LoadingIndicator> BuildLoadingIndicator(engine::Transform* parent) {
    engine::Transform* under = parent;
    if (!under) {
        GameObject* canvasObject = GameObject::Create("LoadingCanvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>()->sortOrder = 1000;
        under = &canvasObject->transform();
    }
    GameObject* overlay = MakeFullScreen("LoadingIndicator", *under, false);
    GameObject* background = MakeFullScreen("obj_background_img_", overlay->transform());
    auto* image = background->AddComponent<engine::Image>();
    // Starts opaque, matching kOpaqueAlpha, so a plain Open without SetTransparentMode covers the
    // screen.
    image->color = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    auto* indicator = overlay->AddComponent<LoadingIndicator>();
    // SetTransparentMode changes the alpha through this handle; without it, the call only logs a
    // warning.
    indicator->obj_background_img_ = engine::Ref<engine::Image>(image);
    return engine::Ref<LoadingIndicator>(indicator);
}

}  // namespace game

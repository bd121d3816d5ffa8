#pragma once
// Builds the popup layer's objects in code, as a scene would hold them: the
// confirm dialog (title, message, reward icon and count, the three button
// rows), the scene's popup holder with its touch block and waiting overlays,
// the back-key handler and UIManager, and the start-up loader's overlay.
//
// Labels come from the "UI" phrases: "BUTTON_CONFIRM" on every OK button and
// "EXIT_CANCEL" on every cancel button. The OK buttons call OnClick_OK and
// the cancel buttons OnClick_Cancel through scene bindings. The Exit row
// holds a leave (OK) and a stay (cancel) button.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/popup/loading_indicator.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/ui_manager.hpp"

namespace game {

struct ConfirmPopupOptions {
    // The dialog plays "Hide" before it closes.
    bool animated = true;
    float hideSeconds = 0.25f;
};

struct ConfirmPopupParts {
    engine::Ref<ConfirmPopup> popup;
    engine::Ref<engine::Button> cancelOk_Ok;
    engine::Ref<engine::Button> cancelOk_Cancel;
    engine::Ref<engine::Button> ok_Ok;
    engine::Ref<engine::Button> exit_Ok;
    engine::Ref<engine::Button> exit_Cancel;
};

struct PopupLayer {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> block;  // keep it the canvas's last child
    engine::Ref<BackButtonHandler> handler;
    engine::Ref<PopupManager> popupManager;
    engine::Ref<UIManager> uiManager;
    ConfirmPopupParts confirm;
};

// The dialog under `canvas` (a UI object, usually the popup canvas).
ConfirmPopupParts BuildConfirmPopup(engine::Transform& canvas, const ConfirmPopupOptions& options = {});

// A popup canvas with the dialog, the overlays and, last so that it is hit
// first, the touch block; plus the back-key handler and UIManager. The
// canvas is a root object of the active scene.
PopupLayer BuildPopupLayer(const ConfirmPopupOptions& options = {}, int sortOrder = 100);

// The start-up loader's overlay under `parent` (its own canvas when none),
// hidden until shown.
engine::Ref<LoadingIndicator> BuildLoadingIndicator(engine::Transform* parent = nullptr);

}  // namespace game

#pragma once
// Push and pop a window on the scene's back-key handler. A scene
// without the popup layer has no handler: the window still opens and
// closes, only unregistered, with a warning naming `who`.

#include "game/ui/popup/back_button_handler.hpp"

namespace game {

void PushBackKey(BackButtonHandler::IBackButtonReceiver* receiver, bool isPrevClose, const char* who);
void PopBackKey(BackButtonHandler::IBackButtonReceiver* receiver, const char* who);

}  // namespace game

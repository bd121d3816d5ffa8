/*
 * Forwards a window's open and close to whichever back-key handler is live at that moment, looked
 * up anew on each call and not kept.
 */
#include "game/ui/popup/back_key.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace game {

// `who` becomes a string only on the warning path, but it must never be null.
void PushBackKey(BackButtonHandler::IBackButtonReceiver* receiver, bool isPrevClose, const char* who) {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Push(receiver, isPrevClose);
    } else {
        engine::Log::Warning(std::string(who) + ": no back-key stack installed, opened without it");
    }
}

void PopBackKey(BackButtonHandler::IBackButtonReceiver* receiver, const char* who) {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Pop(receiver);
    } else {
        engine::Log::Warning(std::string(who) + ": no back-key stack installed, closed without it");
    }
}

}  // namespace game

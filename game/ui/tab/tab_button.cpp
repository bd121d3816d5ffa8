/*
 * Passes the flag to the Button on the same object, looked up anew on each call, so no reference
 * has to be kept.
 */
#include "game/ui/tab/tab_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/selectable.hpp"

namespace game {

void TabButton::SetEnable(bool bEnable) {
    auto* button = gameObject().GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("TabButton " + Name() + ": no button on the object");
        return;
    }
    button->SetInteractable(bEnable);
}

}  // namespace game

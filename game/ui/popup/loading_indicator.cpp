/*
 * Sets the overlay's background alpha and switches its whole object on or off.
 */
#include "game/ui/popup/loading_indicator.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

void LoadingIndicator::SetTransparentMode(bool is_on) {
    engine::Image* background = obj_background_img_.Get();
    if (!background) {
        engine::Log::Warning("LoadingIndicator: no background image");
        return;
    }
    background->color.a = is_on ? kTransparentAlpha : kOpaqueAlpha;
}

void LoadingIndicator::Open() { gameObject().SetActive(true); }

void LoadingIndicator::Close() { gameObject().SetActive(false); }

// The alpha is set before activation, so the overlay does not appear with the look of its last
// use.
void LoadingIndicator::Show(bool show, bool transparent) {
    SetTransparentMode(transparent);
    if (show) {
        Open();
    } else {
        Close();
    }
}

}  // namespace game

#pragma once
// LoadingIndicator: the full-screen loading overlay of the start-up loader,
// kept across scenes. Opaque while a scene loads, half transparent over a
// screen that stays visible (an interstitial on its way, a purchase).

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class LoadingIndicator : public engine::Behaviour {
public:
    static constexpr float kTransparentAlpha = 0.5f;
    static constexpr float kOpaqueAlpha = 1.0f;

    // Scene data: the overlay's background.
    engine::Ref<engine::Image> obj_background_img_;

    // The background's alpha; its colour stays.
    void SetTransparentMode(bool is_on);
    void Open();
    void Close();
    bool IsOpened() const { return gameObject().ActiveSelf(); }

    // What the loader's ShowLoadingIndicator(show, transparent) does.
    void Show(bool show, bool transparent);
};

}  // namespace game

#pragma once
// BossWarning: the warning the boss shows when a battle starts, and the
// screen effect that stays on for the battle. The warning's popup clip
// runs without blocking input; when it ends the panel hides, the screen
// effect comes on and the caller's after-action runs.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "game/ui/popup/popup_animation.hpp"

namespace game {

class BossWarning : public engine::Behaviour {
public:
    static constexpr const char* kWarningClip = "BossInterection";

    // Scene data.
    engine::Ref<engine::GameObject> i_objBossWarningUI;
    engine::Ref<engine::GameObject> i_objBossScreenEffectUI;
    // The warning panel's, looked up when created.
    engine::Ref<PopupAnimation> popupAnimation;

    void OnBossWarning(engine::Callback<> afterAction);
    void SetBossScreenEffect(bool isOn);

protected:
    void Awake() override;
};

}  // namespace game

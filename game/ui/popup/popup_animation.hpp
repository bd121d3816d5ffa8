#pragma once
// PopupAnimation: plays a popup's named animator state (popups play "Hide"
// before they close) and runs an after-action once the state has played to
// its end, blocking UI touches meanwhile through PopupManager's imgBlock.
//
// The block is on only while a motion with an after-action and isBlock runs:
// a motion abandoned by a second one, or ended because the popup was hidden
// or destroyed, takes the block off too (its after-action never runs).
// Popup motions run on unscaled time, so a popup closes while the game is
// paused. Shown again, a popup's animator starts over in its first state.
// With no animator, or no state of that name, the after-action runs
// at once.

#include <string>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"

namespace game {

class PopupAnimation : public engine::Behaviour {
public:
    static constexpr const char* kHide = "Hide";

    void PlayPopupMotion(std::string_view clipName, engine::Callback<> afterAction, bool isBlock);

    engine::Animator* animator() const { return m_animator.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Motion(std::string clipName, engine::Callback<> afterAction, bool isBlock);
    bool HasState(std::string_view clipName) const;
    void ReleaseBlock();

    engine::Ref<engine::Animator> m_animator;
    bool m_bShownBefore = false;
    bool m_bBlockSet = false;  // this popup's running motion switched the block on
};

}  // namespace game

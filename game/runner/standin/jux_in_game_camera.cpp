/*
 * Records what the run asks of the camera and passes named animations to the rig's animator;
 * START_INGAME clears the followed target and the playing mark, and PLAYING sets the mark again.
 */
#include "game/runner/standin/jux_in_game_camera.hpp"

#include "engine/core/log.hpp"

namespace game {

void JuxInGameCamera::OnStateChanged(InGameManager::STATE state) {
    if (state == InGameManager::STATE::PLAYING) isPlaying = true;
    if (state == InGameManager::STATE::START_INGAME) Init();
}

void JuxInGameCamera::Init() {
    isPlaying = false;
    m_followTargetType = TargetType::None;
}

void JuxInGameCamera::SetFollowTargetType(TargetType type) {
    m_followTargetType = type;
    engine::Log::Trace("camera follow " + engine::EnumName(type));
}

void JuxInGameCamera::PlayAnimation(const std::string& anim, float transitionDuration) {
    m_lastAnimation = anim;
    engine::Log::Trace("camera " + anim);
    engine::Animator* animator = m_animator.Get();
    // The name is stored and traced before this exit, so LastAnimation answers even without an
    // animator.
    if (!animator) return;
    if (transitionDuration == 0.0f) {
        animator->Play(anim, 0, 0.0f);
    } else {
        animator->CrossFadeInFixedTime(anim, transitionDuration);
    }
}

}  // namespace game

#pragma once
// JuxInGameCamera, standing in for the run camera until the camera rig
// exists: it keeps what the run asks of it (the followed target, the
// playing mark) and plays the named camera animations on the rig's
// animator when one is set. It does not move.

#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/text/enum_names.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class JuxInGameCamera : public engine::Behaviour {
    ENGINE_HANDLERS(JuxInGameCamera, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxInGameCamera::OnStateChanged);
    }

public:
    enum class TargetType : int32_t { None = 0, Boss = 1, RunnerFromBoss = 2, Runner = 3 };

    // Scene data: the rig's animator (optional).
    engine::Ref<engine::Animator> m_animator;

    void OnStateChanged(InGameManager::STATE state);
    void Init();
    void SetFollowTargetType(TargetType type);
    // Transition 0 plays the state from its start; otherwise a cross-fade.
    void PlayAnimation(const std::string& anim, float transitionDuration);

    TargetType FollowTargetType() const { return m_followTargetType; }
    bool IsPlaying() const { return isPlaying; }
    const std::string& LastAnimation() const { return m_lastAnimation; }

private:
    TargetType m_followTargetType = TargetType::None;
    bool isPlaying = false;
    std::string m_lastAnimation;
};

inline constexpr engine::EnumEntry<JuxInGameCamera::TargetType> kCameraTargetTypeNames[] = {
    {JuxInGameCamera::TargetType::None, "None"},
    {JuxInGameCamera::TargetType::Boss, "Boss"},
    {JuxInGameCamera::TargetType::RunnerFromBoss, "RunnerFromBoss"},
    {JuxInGameCamera::TargetType::Runner, "Runner"},
};
inline std::span<const engine::EnumEntry<JuxInGameCamera::TargetType>> EnumNamesOf(JuxInGameCamera::TargetType) {
    return kCameraTargetTypeNames;
}

}  // namespace game

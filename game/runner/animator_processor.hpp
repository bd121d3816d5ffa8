#pragma once
// AnimatorProcessor: sits on the hero's model; the events of the hero's
// clips call AnimationEvent with their AnimationType number. The run start
// marks the runner, the special jump's start and end drive the slow motion,
// the camera and the music, and clear what stands near the model.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace game {

class JuxInGameManager;

class AnimatorProcessor : public engine::Behaviour {
public:
    enum class AnimationType : int32_t {
        None = -1,
        Run = 0,
        JumpSp_Start = 1,
        JumpSp_End = 2,
        Jump_Up = 3,
        Jump_Down = 4,
        Jump_End = 5,
    };

    static constexpr float m_StartTimeScale = 0.2f;
    static constexpr float m_EndTimeScale = 0.1f;
    static constexpr float m_BGMPitchValue = 0.8f;

    void AnimationEvent(int32_t type);

protected:
    void Start() override;

private:
    engine::Ref<JuxInGameManager> m_gameManager;
};

}  // namespace game

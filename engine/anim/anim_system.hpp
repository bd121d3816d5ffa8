#pragma once
// Per-world state of the animation module (internal): the animators and
// legacy players in registration order, and the animator-phase hook that
// advances them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace engine {

class LegacyAnimation;

struct AnimatorSystem {
    AnimatorSystem();
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    static AnimatorSystem& Get() { return World::Current().Service<AnimatorSystem>(); }

    // Requests stamped with this are applied by the next animator phase.
    uint64_t Serial() const { return m_phases; }

    std::vector<Ref<Animator>> animators;
    std::vector<Ref<LegacyAnimation>> legacy;
    AnimationEventSink sink;  // empty: the message by handler name

private:
    void RunPhase();
    void Dispatch(const Ref<Animator>& animator, const std::vector<Animator::Call>& calls);

    uint64_t m_phases = 0;
    World::HookId m_hook = 0;
};

// The default sink: a message by handler name to the target's components.
bool SendAnimationMessage(GameObject& target, const std::string& handler, const AnimationEventArg& arg);

}  // namespace engine

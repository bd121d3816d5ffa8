#pragma once
// InGameTimeManager: the owner of the run's time scale: pause, resume and
// direct settings, with an optional transition over unscaled seconds.
// Stands in for the whole time manager (the special jump's slow motion
// comes with the real runner).
//
// The calls are static: they act on the engine's one time scale, so they
// also work in a scene without the component (a transition then ends at
// once). Instance is the scene's component, which runs transitions.

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace game {

class InGameTimeManager : public engine::Behaviour {
public:
    using OnEvent = std::function<void()>;

    static inline engine::Ref<InGameTimeManager> Instance;

    // Duration 0: scale 0 (or 1) at once, any transition dropped. Otherwise
    // a transition from the current scale over that many unscaled seconds;
    // `e` runs when it ends.
    static void Pause(float durationForTransition = 0.0f, OnEvent e = {});
    static void Resume(float durationForTransition = 0.0f, OnEvent e = {});
    static void SetTimeScale(float t);
    static bool IsPaused();

protected:
    void Awake() override;
    void Update() override;

private:
    static void Transit(float endValue, float duration, OnEvent e);

    float startTime = 0.0f;
    float endTime = 0.0f;  // 0: no transition
    float startValue = 0.0f;
    float endValue = 0.0f;
    OnEvent onEndEvent;
};

}  // namespace game

#pragma once
// InGameTimeManager: the owner of the run's time scale: pause, resume and
// direct settings, an optional transition over unscaled seconds, and the
// special jump's slow motion with its step-by-step return to normal speed.
//
// The calls are static: they act on the engine's one time scale, so they
// also work in a scene without the component (a transition then ends at
// once, and the slow motion returns to normal speed at once). Instance is
// the scene's component, which runs transitions and the return routine.
// Every change of the scale is traced as "time scale <value>".

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/routine/routine.hpp"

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
    // Pauses at once and notes when a resume would be due (nothing resumes by it).
    static void PauseAndResumeTime(float pausingDuration);
    static void SetTimeScale(float t);
    static bool IsPaused();

    // Slow motion: the scale becomes `startValue` now; FinishTimeScale later
    // brings it back to 1 by `endValue` per frame and then runs `callback`.
    static void StartTimeScale(float startValue, float endValue, OnEvent callback);
    static void FinishTimeScale();

    // Unscaled time at which PauseAndResumeTime meant to resume; 0 otherwise.
    static float ResumeTime();
    bool InTransition() const { return endTime != 0.0f; }

protected:
    void Awake() override;
    void Update() override;

private:
    static void Transit(float endValue, float duration, OnEvent e);
    // At the end of every frame, one step back toward normal speed.
    engine::Routine Finish();
    void EndSlowMotion();

    float startTime = 0.0f;
    float endTime = 0.0f;  // 0: no transition
    float startValue = 0.0f;
    float endValue = 0.0f;
    // Per scene rather than process-wide, so a callback never outlives the
    // scene that set it.
    OnEvent onEndEvent;

    float m_StartValue = 0.0f;
    float m_EndValue = 0.0f;
    OnEvent m_CallBack;
};

}  // namespace game

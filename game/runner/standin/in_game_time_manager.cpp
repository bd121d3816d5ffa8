/*
 * Pause and Resume both go through Transit, which either sets the engine's time scale at once or
 * records a ramp in the scene's component. Update then moves that ramp along frame by frame. It
 * measures in unscaled time, so a ramp still advances while the scale is 0. Awake has to set
 * Instance before a ramp can be recorded.
 */
#include "game/runner/standin/in_game_time_manager.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/text/number.hpp"

namespace game {

void InGameTimeManager::Awake() { Instance = engine::Ref<InGameTimeManager>(this); }

void InGameTimeManager::Pause(float durationForTransition, OnEvent e) {
    Transit(0.0f, durationForTransition, std::move(e));
}

void InGameTimeManager::Resume(float durationForTransition, OnEvent e) {
    Transit(1.0f, durationForTransition, std::move(e));
}

void InGameTimeManager::SetTimeScale(float t) {
    if (engine::Time::TimeScale() != t) engine::Log::Trace("time scale " + engine::FormatNumber(t));
    engine::Time::SetTimeScale(t);
}

bool InGameTimeManager::IsPaused() { return engine::Time::TimeScale() == 0.0f; }

void InGameTimeManager::Transit(float value, float duration, OnEvent e) {
    InGameTimeManager* self = Instance.Get();
    if (duration <= 0.0f || !self) {
        if (self) self->endTime = 0.0f;
        SetTimeScale(value);
        // With a zero duration `e` is not run; it is called here when a ramp was asked for but no
        // component exists to run it.
        if (duration > 0.0f && e) e();
        return;
    }
    self->startTime = engine::Time::UnscaledTime();
    self->endTime = self->startTime + duration;
    self->startValue = engine::Time::TimeScale();
    self->endValue = value;
    self->onEndEvent = std::move(e);
}

void InGameTimeManager::Update() {
    if (endTime == 0.0f) return;
    const float now = engine::Time::UnscaledTime();
    if (now < endTime) {
        // A ramp from 1 to 0 over 2 s, seen 0.5 s in, gives t = 0.25 and a scale of 0.75.
        const float t = std::clamp((now - startTime) / (endTime - startTime), 0.0f, 1.0f);
        engine::Time::SetTimeScale(startValue + (endValue - startValue) * t);
        return;
    }
    endTime = 0.0f;
    OnEvent done = std::move(onEndEvent);
    onEndEvent = nullptr;
    if (done) done();
    SetTimeScale(endValue);
}

}  // namespace game

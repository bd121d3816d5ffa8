/*
 * Sets the engine's time scale at once, by a timed transition, or as slow motion with a stepped
 * return. The static calls go through Transit, which either writes the scale directly or records a
 * transition that Update carries out frame by frame on the scene's Instance. Slow motion keeps its
 * own step and callback, and its return runs in the Finish routine. The two ways meet in the
 * engine's single scale, where 0 means paused.
 */
#include "game/runner/in_game_time_manager.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world_local.hpp"
#include "engine/text/number.hpp"

namespace game {

namespace {

struct ResumeMark {
    float time = 0.0f;
};
constinit engine::WorldLocal<ResumeMark> s_resumeTime{};

}  // namespace

void InGameTimeManager::Awake() { Instance = engine::Ref<InGameTimeManager>(this); }

void InGameTimeManager::Pause(float durationForTransition, OnEvent e) {
    // Only an immediate pause clears the mark; one with a transition leaves it as it was.
    if (durationForTransition <= 0.0f) s_resumeTime->time = 0.0f;
    Transit(0.0f, durationForTransition, std::move(e));
}

void InGameTimeManager::Resume(float durationForTransition, OnEvent e) {
    Transit(1.0f, durationForTransition, std::move(e));
}

void InGameTimeManager::PauseAndResumeTime(float pausingDuration) {
    // Must come first, because an immediate pause sets the mark to 0. At unscaled time 12 with a
    // duration of 3, the mark ends up as 15.
    Pause(0.0f);
    s_resumeTime->time = engine::Time::UnscaledTime() + pausingDuration;
}

float InGameTimeManager::ResumeTime() { return s_resumeTime->time; }

void InGameTimeManager::SetTimeScale(float t) {
    if (engine::Time::TimeScale() != t) engine::Log::Trace("time scale " + engine::FormatNumber(t));
    engine::Time::SetTimeScale(t);
}

bool InGameTimeManager::IsPaused() { return engine::Time::TimeScale() == 0.0f; }

// With no duration, a running transition is dropped, its callback never runs, and `e` is not
// called either. With a duration but no component, the value is set and `e` runs at once.
void InGameTimeManager::Transit(float value, float duration, OnEvent e) {
    InGameTimeManager* self = Instance.Get();
    if (duration <= 0.0f || !self) {
        if (self) self->endTime = 0.0f;
        SetTimeScale(value);
        if (duration > 0.0f && e) e();
        return;
    }
    // Unscaled time, since scaled time would stand still as the scale nears 0 and a resume from 0
    // would never advance.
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
        // A pause from scale 1 that starts at 10 and ends at 12 has t = 0.25 at 10.5, which gives
        // a scale of 0.75.
        const float t = std::clamp((now - startTime) / (endTime - startTime), 0.0f, 1.0f);
        // Untraced: only where the transition ends is a setting.
        engine::Time::SetTimeScale(startValue + (endValue - startValue) * t);
        return;
    }
    endTime = 0.0f;
    OnEvent done = std::move(onEndEvent);
    onEndEvent = nullptr;
    // The callback still sees the last interpolated scale; the exact end value is written after
    // it.
    if (done) done();
    SetTimeScale(endValue);
}

void InGameTimeManager::StartTimeScale(float startValue, float endValue, OnEvent callback) {
    if (InGameTimeManager* self = Instance.Get()) {
        self->m_StartValue = startValue;
        self->m_EndValue = endValue;
        self->m_CallBack = std::move(callback);
    } else {
        engine::Log::Warning("InGameTimeManager: slow motion without a time manager; its end runs nothing");
    }
    SetTimeScale(startValue);
}

void InGameTimeManager::FinishTimeScale() {
    InGameTimeManager* self = Instance.Get();
    if (!self) {
        SetTimeScale(1.0f);
        return;
    }
    // A step that never reaches 1 would hold the slow motion for good.
    if (!(self->m_EndValue > 0.0f) || !std::isfinite(self->m_EndValue)) {
        // The test is phrased as "not greater than 0", so a NaN step lands here too.
        engine::Log::Error("InGameTimeManager: slow-motion step " + engine::FormatNumber(self->m_EndValue) +
                           " is not positive; normal speed at once");
        self->EndSlowMotion();
        return;
    }
    engine::StartRoutine(*self, self->Finish());
}

// From 0.25 with a step of 0.25, the scale is 0.5, 0.75 and 1 at three successive frame ends; the
// loop then ends and the callback runs.
engine::Routine InGameTimeManager::Finish() {
    co_await engine::WaitForEndOfFrame{};
    while (engine::Time::TimeScale() < 1.0f) {
        // A pause meanwhile holds the return; the resume's 1 then ends it.
        if (!IsPaused()) SetTimeScale(engine::Time::TimeScale() + m_EndValue);
        co_await engine::WaitForEndOfFrame{};
    }
    EndSlowMotion();
}

void InGameTimeManager::EndSlowMotion() {
    SetTimeScale(1.0f);
    // Taken out of the field before it runs, so a callback that starts another slow motion keeps
    // the new callback it stores.
    OnEvent done = std::move(m_CallBack);
    m_CallBack = nullptr;
    if (done) done();
}

}  // namespace game

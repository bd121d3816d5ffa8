#include "game/core/tween_tool.hpp"

#include "engine/core/time.hpp"

namespace game {

namespace {

bool Paused(const engine::Ref<INeedPauseState>& pauseObject) {
    INeedPauseState* p = pauseObject.Get();
    return p != nullptr && p->IsPause();
}

float FrameTime(bool scaledTime) { return scaledTime ? engine::Time::DeltaTime() : engine::Time::UnscaledDeltaTime(); }

// One axis of a step: the share dt / remaining of the way left, never past
// the target on the side the move came from.
float StepAxis(float current, float target, float start, float dt, float remaining) {
    const float share = dt / remaining;
    // A share of 1 or more (or not a number, for a remaining time too small
    // to divide by) means this step reaches the target.
    if (!(share < 1.0f)) return target;
    float next = current + (target - current) * share;
    if ((start < target && next > target) || (start > target && next < target)) next = target;
    return next;
}

}  // namespace

engine::Routine TweenTool::UIPositionTween(engine::Ref<engine::RectTransform> rect, engine::Vector2 target,
                                           float moveTime, bool scaledTime, engine::Ref<INeedPauseState> pauseObject) {
    co_await engine::NextFrame();
    if (!rect) co_return;
    const engine::Vector2 start = rect->anchoredPosition;
    float remaining = moveTime;
    while (remaining > 0.0f) {
        if (Paused(pauseObject)) {
            co_await engine::NextFrame();
            continue;
        }
        engine::RectTransform* r = rect.Get();
        if (r == nullptr) co_return;
        const float dt = FrameTime(scaledTime);
        const engine::Vector2 current = r->anchoredPosition;
        r->anchoredPosition = engine::Vector2{StepAxis(current.x, target.x, start.x, dt, remaining),
                                              StepAxis(current.y, target.y, start.y, dt, remaining)};
        remaining -= dt;
        co_await engine::NextFrame();
    }
}

engine::Routine YieldTool::WaitForSecond(float time, bool scaledTime, engine::Ref<INeedPauseState> pauseObject) {
    if (time <= 0.0f) co_return;
    co_await engine::NextFrame();
    float rest = time;
    while (rest > 0.0f) {
        if (!Paused(pauseObject)) rest -= FrameTime(scaledTime);
        co_await engine::NextFrame();
    }
}

}  // namespace game

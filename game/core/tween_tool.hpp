#pragma once
// Pausable moves and waits, written as routines for the caller to start:
//   engine::StartRoutine(*this, game::TweenTool::UIPositionTween(rect, target, 0.3f, false, pauser));
// Both halt (without using time) while the pause object answers IsPause()
// with true. A pause object that is gone counts as not paused; a rectangle
// that is gone ends the tween without touching anything.

#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class INeedPauseState {
public:
    virtual ~INeedPauseState() = default;
    virtual bool IsPause() = 0;
};

class TweenTool {
public:
    // Moves the rectangle's anchored position to `target` over `moveTime`
    // seconds (scaled or unscaled), starting one frame later; ends on the target.
    static engine::Routine UIPositionTween(engine::Ref<engine::RectTransform> rect, engine::Vector2 target,
                                           float moveTime, bool scaledTime,
                                           engine::Ref<INeedPauseState> pauseObject = {});
};

class YieldTool {
public:
    // Waits `time` seconds plus one frame; ends at once when `time` is at or below 0.
    static engine::Routine WaitForSecond(float time, bool scaledTime, engine::Ref<INeedPauseState> pauseObject = {});
};

}  // namespace game

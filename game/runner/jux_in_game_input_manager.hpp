#pragma once
// JuxInGameInputManager: turns swipes on the running screen into the hero's
// four commands (Left, Right, Up, Down), and the arrow keys into the same;
// space asks for a ride (TryRide). It sits on the hero's object and listens
// to a full-screen event trigger of the scene.
//
// A swipe counts once the pointer is more than 0.03 inch from where it went
// down (the screen's dpi, or 200 when the screen reports none): while the
// finger still moves, or else on release. Each touch gives at most one
// command; a tap gives none. Touches and keys count only while the run is
// PLAYING; the trigger is switched on when a run starts or resumes and off
// when it pauses. Screen positions are pixels with y up, as the engine's
// input gives them.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/event_trigger.hpp"
#include "game/runner/runner_controller.hpp"

namespace game {

class JuxInGameInputManager : public engine::Behaviour {
public:
    static constexpr float kFallbackDpi = 200.0f;
    static constexpr float doubleClickTimeLimit = 0.25f;  // declared, not used

    float minSwipeInch = 0.03f;
    // Scene data: the full-screen trigger (may be missing: then keys only),
    // and the hero (taken from this object at start when not set).
    engine::Ref<engine::EventTrigger> i_eventTrigger;
    engine::Ref<RunnerController> runner;

    void OnPointerDown(const engine::PointerEventData& data);
    void OnPointerUp(const engine::PointerEventData& data);
    void Drag(const engine::PointerEventData& data);
    // Right below 90, Down below 180, Left below 270, else Up.
    void SwipeGesture(float angle);
    void SetTriggerEnabled();
    void SetTriggerDisabled();

    // Degrees from the swipe's direction: right 45, down 135, left 225, up 315.
    static float SwipeAngle(engine::Vector2 from, engine::Vector2 to);
    float MinSwipeDistancePixels() const { return minSwipeDistancePixels; }
    float LastTouchDownTime() const { return lastTouchDownTime; }

protected:
    void Start() override;
    void Update() override;

private:
    static bool Playing();
    // Whether the touch has gone far enough from where it went down.
    bool PastThreshold(engine::Vector2 position) const;

    float minSwipeDistancePixels = 0.0f;
    bool m_bDrag = false;
    engine::Vector2 touchStartPos;
    float lastTouchDownTime = 0.0f;
    engine::Subscriptions m_triggerEntries;
    engine::Subscriptions m_runEvents;
};

}  // namespace game

/*
 * Turns pointer events and keys into hero commands while the run is PLAYING. Start works out the
 * swipe threshold in pixels and hooks the trigger and the run events. A press then stores the
 * start point and clears m_bDrag; Drag or, failing that, OnPointerUp measures from that point and
 * hands the angle to SwipeGesture. m_bDrag is what limits a touch to one command, so both handlers
 * test it before acting and set it afterwards.
 */
#include "game/runner/jux_in_game_input_manager.hpp"

#include <cmath>
#include <string>

#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/text/number.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

void JuxInGameInputManager::Start() {
    const float reported = engine::Screen::Dpi();
    // At the fallback of 200 dpi the default 0.03 inch gives 6 pixels. A dpi of 0 left as it is
    // would make the threshold 0, and the slightest movement would count as a swipe.
    const float dpi = reported == 0.0f ? kFallbackDpi : reported;
    minSwipeDistancePixels = dpi * minSwipeInch;
    if (!runner) runner = engine::Ref<RunnerController>(GetComponent<RunnerController>());

    // Without the trigger the keys still steer; the loss is only logged.
    if (engine::EventTrigger* trigger = i_eventTrigger.Get()) {
        m_triggerEntries += trigger->AddEntry(engine::EventTriggerType::PointerDown)
                                .Subscribe(this, &JuxInGameInputManager::OnPointerDown);
        m_triggerEntries +=
            trigger->AddEntry(engine::EventTriggerType::PointerUp).Subscribe(this, &JuxInGameInputManager::OnPointerUp);
        m_triggerEntries +=
            trigger->AddEntry(engine::EventTriggerType::Drag).Subscribe(this, &JuxInGameInputManager::Drag);
    } else {
        engine::Log::Warning("JuxInGameInputManager: no event trigger; swipes are not read");
    }
    m_runEvents += GameUIManager::OnPauseRunning->Subscribe(this, &JuxInGameInputManager::SetTriggerDisabled);
    m_runEvents += GameUIManager::OnResumeRunning->Subscribe(this, &JuxInGameInputManager::SetTriggerEnabled);
    m_runEvents += GameUIManager::OnStartRunning->Subscribe(this, &JuxInGameInputManager::SetTriggerEnabled);
}

bool JuxInGameInputManager::Playing() { return InGameManager::CurrentState() == InGameManager::STATE::PLAYING; }

bool JuxInGameInputManager::PastThreshold(engine::Vector2 position) const {
    return (position - touchStartPos).Magnitude() > minSwipeDistancePixels;
}

float JuxInGameInputManager::SwipeAngle(engine::Vector2 from, engine::Vector2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // With dx before dy, atan2 measures clockwise from up: up 0, right 90, left -90. Taking off 45
    // puts the borders between commands on the diagonals, and adding 360 first keeps fmod's input
    // positive. Left gives -90 + 360 - 45 = 225; right gives 405, which wraps to 45.
    return std::fmod(std::atan2(dx, dy) * engine::Mathf::kRad2Deg + 360.0f - 45.0f, 360.0f);
}

void JuxInGameInputManager::OnPointerDown(const engine::PointerEventData& data) {
    if (!Playing()) return;
    touchStartPos = data.position;
    m_bDrag = false;
    lastTouchDownTime = engine::Time::ScaledTime();
}

void JuxInGameInputManager::Drag(const engine::PointerEventData& data) {
    if (!Playing() || m_bDrag || !PastThreshold(data.position)) return;
    SwipeGesture(SwipeAngle(touchStartPos, data.position));
    // Later drag events of this touch, and its release, now do nothing until the next press clears
    // the flag.
    m_bDrag = true;
}

void JuxInGameInputManager::OnPointerUp(const engine::PointerEventData& data) {
    if (!Playing() || m_bDrag || !PastThreshold(data.position)) return;
    const float angle = SwipeAngle(touchStartPos, data.position);
    engine::Log::Info("swipe angle " + engine::FormatNumber(angle));
    SwipeGesture(angle);
    m_bDrag = true;
}

void JuxInGameInputManager::SwipeGesture(float angle) {
    RunnerController* hero = runner.Get();
    if (!hero) return;
    if (angle < 90.0f) {
        hero->Right();
    } else if (angle < 180.0f) {
        hero->Down();
    } else if (angle < 270.0f) {
        hero->Left();
    } else {
        hero->Up();
    }
}

void JuxInGameInputManager::SetTriggerEnabled() {
    if (engine::EventTrigger* trigger = i_eventTrigger.Get()) trigger->SetTriggerEnabled(true);
}

void JuxInGameInputManager::SetTriggerDisabled() {
    if (engine::EventTrigger* trigger = i_eventTrigger.Get()) trigger->SetTriggerEnabled(false);
}

void JuxInGameInputManager::Update() {
    if (!Playing()) return;
    RunnerController* hero = runner.Get();
    if (!hero) return;
    using engine::Input;
    using engine::KeyCode;
    // The chain lets one key through per frame; when two go down together the earlier test wins,
    // so Left beats Right.
    if (Input::GetKeyDown(KeyCode::Left)) {
        hero->Left();
    } else if (Input::GetKeyDown(KeyCode::Right)) {
        hero->Right();
    } else if (Input::GetKeyDown(KeyCode::Up)) {
        hero->Up();
    } else if (Input::GetKeyDown(KeyCode::Down)) {
        hero->Down();
    } else if (Input::GetKeyDown(KeyCode::Space)) {
        hero->TryRide();
    }
}

}  // namespace game

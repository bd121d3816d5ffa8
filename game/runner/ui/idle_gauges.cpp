/*
 * Drives three separate displays. BoosterGauge listens for run events and booster consumption, and
 * on Open turns three needles up to angles that Reset picked from the counts, then hides itself
 * after a fixed time. FriendHPGauge passes a fill amount to its bar. RunningGauge_UI moves a
 * needle along a path of points by interpolating between neighbouring range bounds.
 */
#include "game/runner/ui/idle_gauges.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_ui_manager.hpp"

namespace game {

void BoosterGauge::Awake() {
    m_subscriptions += GameUIManager::OnStartRunning->Subscribe(this, &BoosterGauge::OnStartRunning);
    m_subscriptions += GameUIManager::OnPauseRunning->Subscribe(this, &BoosterGauge::OnPauseRunning);
    m_subscriptions += GameUIManager::OnResumeRunning->Subscribe(this, &BoosterGauge::OnResumeRunning);
    InventoryEventManager& events = Inventory::Instance().EventManager();
    // Item listeners reach the gauge through this reference, so an event that arrives after the
    // gauge is gone does nothing.
    engine::Ref<BoosterGauge> self(this);
    auto listen = [&](ITEM_PREDEFINED_ID id, void (BoosterGauge::*handler)(Item&, int64_t)) {
        m_subscriptions += events.AddListener(InventoryEventType::CONSUME, id,
                                              ON_ITEM_EVENT_DELEGATE([self, handler](Item& item, int64_t count) {
                                                  if (BoosterGauge* gauge = self.Get()) (gauge->*handler)(item, count);
                                              }));
    };
    listen(ITEM_PREDEFINED_ID::T_2X_OBTAIN_START, &BoosterGauge::OnConsumeScoreBooster);
    listen(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START, &BoosterGauge::OnConsumeMegaHeadStart);
    listen(ITEM_PREDEFINED_ID::T_RIDE_TIME_BOOSTER, &BoosterGauge::OnConsumeRideTimeBooster);
}

// Copies scene images, angle tables and counts into gauges. The three arrays must list the
// boosters in the same order, because one index joins them. Run it before Open: the fill routines
// read the target angle set here, and a changed count has no effect until then.
void BoosterGauge::Reset() {
    const std::array<engine::Ref<engine::Image>, 3> images{i_imgScoreBoosterGaugeBar, i_imgMegaHeadStartGaugeBar,
                                                           i_imgRideTimeBoosterGaugeBar};
    const std::array<const std::vector<float>*, 3> angles{
        &i_afAngle_ScoreBoosterGaugeBar, &i_afAngle_MegaHeadStartGaugeBar, &i_afAngle_RideTimeBoosterGaugeBar};
    const std::array<int, 3> counts{scoreBoosterCount, megaHeadStartCount, rideTimeBoosterCount};
    for (size_t i = 0; i < gauges.size(); ++i) {
        GaugeData& gauge = gauges[i];
        gauge.image = images[i];
        gauge.angles = *angles[i];
        gauge.count = counts[i];
        // The count is itself the index: with angles 0, 30 and 60 a count of 2 aims at 60, while a
        // count of 3 logs a warning and aims at 0. An empty table also gives 0, but silently.
        const bool inRange = gauge.count >= 0 && static_cast<size_t>(gauge.count) < gauge.angles.size();
        if (!inRange && !gauge.angles.empty()) {
            engine::Log::Warning("BoosterGauge: count " + std::to_string(gauge.count) + " has no angle");
        }
        gauge.targetAngle = inRange ? gauge.angles[static_cast<size_t>(gauge.count)] : 0.0f;
    }
}

void BoosterGauge::Open() {
    isOpen = true;
    gameObject().SetActive(true);
    // Being active itself isn't enough: under an inactive parent neither the fills nor the timed
    // close are started.
    if (!gameObject().ActiveInHierarchy()) return;
    for (size_t i = 0; i < gauges.size(); ++i) engine::StartRoutine(*this, FillGauge(i));
    engine::StartRoutine(*this, CloseLater());
}

engine::Routine BoosterGauge::CloseLater() {
    co_await engine::WaitForSeconds(kOpenSeconds);
    isOpen = false;
    gameObject().SetActive(false);
}

// Turns one image from 0 up to its target. At 90 degrees per second and 0.1 s frames, a target of
// 20 is reached in the steps 9, 18, 20. The target is read again on every pass, so a Reset during
// the fill is followed. A target of 0 leaves the image's rotation as it was.
engine::Routine BoosterGauge::FillGauge(size_t index) {
    float angle = 0.0f;
    // The speed test prevents an endless loop: at 0 or below the angle would never reach the
    // target.
    while (angle < gauges[index].targetAngle && i_fFillAnglePerSecond > 0.0f) {
        co_await engine::WaitFrames(1);
        angle += i_fFillAnglePerSecond * engine::Time::DeltaTime();
        if (angle > gauges[index].targetAngle) angle = gauges[index].targetAngle;
        if (engine::Image* image = gauges[index].image.Get()) {
            image->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
        }
    }
}

void FriendHPGauge::SetGaugeBar(float fFillAmount) {
    if (engine::Image* bar = i_imgGaugeBar.Get()) bar->SetFillAmount(fFillAmount);
}

void RunningGauge_UI::SetValue(int round, float value) {
    // Written before the needle checks, so the round shows even when the needle can't be placed.
    if (engine::Text* text = text_round_.Get()) text->text = std::to_string(round);
    engine::Transform* needle = pointer_.Get();
    if (!needle) return;
    // One point and one angle are needed per bound, because the code below reads entry from + 1 as
    // well as from.
    if (path_objs_.size() < kRangeBounds.size() || angles_.size() < kRangeBounds.size()) {
        engine::Log::Warning("RunningGauge_UI: the needle needs " + std::to_string(kRangeBounds.size()) +
                             " path points and angles");
        return;
    }
    // These defaults put the needle on the first point, which also covers values below the first
    // bound.
    size_t from = 0;
    float t = 0.0f;
    // Above 1 (or not a number) the needle rests on the first point.
    if (value >= kRangeBounds.front() && value <= kRangeBounds.back()) {
        for (size_t k = 0; k + 1 < kRangeBounds.size(); ++k) {
            // A value equal to a shared bound ends the lower segment with t = 1, the same place as
            // the next one's start. The second test makes the last segment take whatever is left.
            if (value <= kRangeBounds[k + 1] || k + 2 == kRangeBounds.size()) {
                from = k;
                // Gives the position within the segment: between bounds 0.2 and 0.6, a value of
                // 0.3 gives t = 0.25, a quarter of the way.
                t = (value - kRangeBounds[k]) / (kRangeBounds[k + 1] - kRangeBounds[k]);
                break;
            }
        }
    }
    const engine::Transform* a = path_objs_[from].Get();
    const engine::Transform* b = path_objs_[from + 1].Get();
    if (!a || !b) return;
    needle->SetPosition(engine::Vector3::Lerp(a->Position(), b->Position(), t));
    // Plain interpolation of the numbers, not the shortest turn: from 350 to 10 the needle swings
    // back through 180, so neighbouring angles must be written with that in mind.
    const float angle = angles_[from] + (angles_[from + 1] - angles_[from]) * t;
    needle->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

}  // namespace game

#include "game/services/analytics_timer.hpp"

#include <string>

#include "engine/routine/invoke.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/services/analytics_event.hpp"

namespace game {

void AnalyticsTimer::Start() {
    total_play_time_ = PlayerPrefsInteger::Create(std::string(PlayerPrefsKey::TOTAL_PLAY_TIME), 0);
    engine::InvokeRepeating(*this, "UpdatePlayTime", 0.0f, kPeriodSeconds);
}

void AnalyticsTimer::UpdatePlayTime() {
    ++current_session_play_time_;
    total_play_time_->SetValue(total_play_time_->Value() + 1);
    // Only an exact match counts, so a total carried over past a milestone
    // never reports it.
    for (int32_t minutes : tracking_time_set) {
        if (minutes == total_play_time_->Value()) AnalyticsEvent::CheckTotalPlayTime(minutes);
    }
    for (int32_t minutes : tracking_time_set) {
        if (minutes == current_session_play_time_) AnalyticsEvent::CheckSessionPlayTime(minutes);
    }
}

}  // namespace game

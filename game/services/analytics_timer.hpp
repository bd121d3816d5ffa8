#pragma once
// Play time in whole minutes, in total (saved) and in this process, with
// fixed minute milestones sent to analytics. It sits on the SharedData
// object, which lives for the whole process, so it counts in every scene and
// the session count is per process.
//
// A minute is counted at its start, on the game's scaled clock: the first one
// when the timer starts, then one every 60 seconds; time scale 0 halts it.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/message/message.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class AnalyticsTimer : public engine::Behaviour {
    ENGINE_HANDLERS(AnalyticsTimer, engine::Behaviour, table) {
        table.Add("UpdatePlayTime", &AnalyticsTimer::UpdatePlayTime);
    }

public:
    static constexpr float kPeriodSeconds = 60.0f;
    static constexpr std::array<int32_t, 6> tracking_time_set{5, 10, 15, 20, 30, 60};

    int32_t TotalPlayTime() const { return total_play_time_ ? total_play_time_->Value() : 0; }
    int32_t CurrentSessionPlayTime() const { return current_session_play_time_; }

protected:
    void Start() override;

private:
    void UpdatePlayTime();

    std::shared_ptr<PlayerPrefsInteger> total_play_time_;
    int32_t current_session_play_time_ = 0;
};

}  // namespace game

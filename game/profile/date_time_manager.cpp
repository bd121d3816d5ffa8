#include "game/profile/date_time_manager.hpp"

#include "engine/datetime/clock.hpp"

namespace game {

engine::TimeSpan DateTimeManager::TimeOfDay_Base() { return engine::TimeSpan::FromHours(TIMEOFDAY_BASE_HOUR); }

engine::DateTime DateTimeManager::ThisWeek_Base() {
    const engine::DateTime now = engine::Clock::Now();
    const int base = static_cast<int>(DAYOFWEEK_BASE_DAY);
    int daysSinceBase = (static_cast<int>(now.DayOfWeek()) - base + 7) % 7;
    // Early on the base day the game week has not turned yet.
    if (daysSinceBase == 0 && now.TimeOfDay() < TimeOfDay_Base()) daysSinceBase = 7;
    return now.Date().AddDays(-daysSinceBase) + TimeOfDay_Base();
}

}  // namespace game

#pragma once
// The time bases of the daily letter challenge and the weekly event: a game
// day starts at 04:00, a game week on Monday at 04:00.
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timespan.hpp"

namespace game {

class DateTimeManager {
public:
    static constexpr double TIMEOFDAY_BASE_HOUR = 4.0;
    static constexpr engine::DayOfWeek DAYOFWEEK_BASE_DAY = engine::DayOfWeek::Monday;

    // 4 hours: where a game day begins within the calendar day.
    static engine::TimeSpan TimeOfDay_Base();
    // The latest Monday 04:00 on the local clock (kind Local); on a Monday
    // before 04:00 that is the Monday a week earlier.
    static engine::DateTime ThisWeek_Base();

    DateTimeManager() = delete;
};

}  // namespace game

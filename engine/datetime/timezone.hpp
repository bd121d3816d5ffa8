#pragma once
// Time zones as offset functions of the instant, so daylight saving time
// can be tested with an injected zone.
//
// Local wall-clock times that occur twice (the hour repeated when clocks go
// back) take the standard, smaller offset, as .NET does; times that do not
// occur (the hour skipped when clocks go forward) take the offset in force
// just before the change, so they land one hour later once converted back.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timespan.hpp"

namespace engine {

class TimeZone {
public:
    virtual ~TimeZone() = default;

    // Local time minus universal time at the universal instant `utcTicks`.
    virtual TimeSpan UtcOffset(int64_t utcTicks) const = 0;

    // The offset for a local wall-clock time (see above for the repeated and
    // skipped hours).
    TimeSpan LocalOffset(int64_t localTicks) const;

    // A universal (or unspecified) date as local time, kind Local. A local
    // date is returned as it is.
    DateTime ToLocal(DateTime value) const;
    // A local (or unspecified) date as universal time, kind Utc. A universal
    // date is returned as it is.
    DateTime ToUniversal(DateTime value) const;

    // Universal time itself (offset zero), shared and never destroyed.
    static const TimeZone& Utc();
};

// The same offset at every instant. Offsets are limited to +-14 hours.
class FixedTimeZone final : public TimeZone {
public:
    explicit FixedTimeZone(TimeSpan offset);
    TimeSpan UtcOffset(int64_t utcTicks) const override;

private:
    TimeSpan m_offset;
};

// When a change happens: the `week`-th `day` of `month` (week 5 meaning the
// last one), at `timeOfDay` on the wall clock in force before the change.
struct DstTransition {
    int month = 3;
    int week = 5;
    engine::DayOfWeek day = engine::DayOfWeek::Sunday;
    TimeSpan timeOfDay = TimeSpan(1, 0, 0);
};

// A standard offset plus a yearly daylight saving rule (southern-hemisphere
// rules, with the start after the end in the year, work too).
class DstTimeZone final : public TimeZone {
public:
    DstTimeZone(TimeSpan standardOffset, TimeSpan daylightDelta, DstTransition start, DstTransition end);
    TimeSpan UtcOffset(int64_t utcTicks) const override;
    bool IsDaylight(int64_t utcTicks) const;

private:
    TimeSpan m_standard;
    TimeSpan m_delta;
    DstTransition m_start;
    DstTransition m_end;
    bool m_valid = true;
};

// The device's zone through the C library (localtime_r), so it follows TZ
// (after tzset: localtime_r does not read TZ again). The real clock's zone;
// a test may put it into a FakeClock to run under a real zone's rules.
class SystemTimeZone final : public TimeZone {
public:
    TimeSpan UtcOffset(int64_t utcTicks) const override;
};

}  // namespace engine

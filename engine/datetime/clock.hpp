#pragma once
// "Now" and the local time zone come from the world's clock service, so
// tests can set the date, move it forward and pick a zone with daylight
// saving. Each world starts with the real clock.
//
//   auto clock = std::make_shared<FakeClock>(DateTime(2024, 3, 4, 4, 0, 0, DateTimeKind::Utc));
//   SetClock(clock);
//   clock->Advance(TimeSpan::FromDays(1));
//   Clock::UtcNow();  // 2024-03-05 04:00 UTC
//
// Without a world the real clock answers.

#include <memory>

#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timezone.hpp"

namespace engine {

// Something that tells the time.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual DateTime UtcNow() const = 0;  // kind Utc
    virtual const TimeZone& Zone() const = 0;
};

// The system clock and the device's zone.
class RealClock final : public ClockSource {
public:
    DateTime UtcNow() const override;
    const TimeZone& Zone() const override { return m_zone; }

private:
    SystemTimeZone m_zone;
};

// A clock that moves only when told to. Starts at 2000-01-01 00:00 UTC in
// universal time unless given another date or zone.
class FakeClock final : public ClockSource {
public:
    explicit FakeClock(DateTime now = DateTime(2000, 1, 1, DateTimeKind::Utc),
                       std::shared_ptr<const TimeZone> zone = nullptr);

    // A local date is converted through the zone; other kinds are taken as
    // universal time.
    void Set(DateTime now);
    // Forward or back; saturates at the date range.
    void Advance(TimeSpan by);
    // Null means universal time.
    void SetZone(std::shared_ptr<const TimeZone> zone);

    DateTime UtcNow() const override { return m_utcNow; }
    const TimeZone& Zone() const override { return m_zone ? *m_zone : TimeZone::Utc(); }

private:
    DateTime m_utcNow;
    std::shared_ptr<const TimeZone> m_zone;
};

// Installs the clock for the current world; null goes back to the real one.
// Without a world it logs an error and changes nothing.
void SetClock(std::shared_ptr<ClockSource> clock);

class Clock {
public:
    static DateTime UtcNow();  // kind Utc
    static DateTime Now();     // kind Local
    static const TimeZone& Zone();
    static const ClockSource& Source();
};

}  // namespace engine

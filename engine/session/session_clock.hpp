#pragma once
// The clock of a scripted session. It starts at a fixed local date and time
// in the device's zone and moves with the world's unscaled time, so no trace
// depends on the day the session runs. A script may set it or move it on
// through the "clock" service:
//
//   service clock set 2026-03-02 09:30      # local date and time
//   service clock advance 90 minutes        # also: hours, days
//
// Each call records the new local time ("service clock: now 2026-03-02 09:30:00").

#include <memory>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"

namespace engine {

class SessionRunner;

class SessionClock final : public ClockSource {
public:
    // Monday 2026-01-05 10:00 local: a fixed day that starts a game week.
    static DateTime DefaultStart();

    explicit SessionClock(DateTime localStart = DefaultStart());

    DateTime UtcNow() const override;
    const TimeZone& Zone() const override { return m_zone; }

    // From now on the clock reads `local` (a local wall time), then moves on.
    void SetLocal(DateTime local);
    // Forward or back; saturates at the date range.
    void Advance(TimeSpan by);

private:
    SystemTimeZone m_zone;
    DateTime m_utcBase;           // what the clock read at m_unscaledBase
    double m_unscaledBase = 0.0;  // the world's unscaled time then
};

// Registers the "clock" service on `runner` for `clock`.
void RegisterClockService(SessionRunner& runner, std::shared_ptr<SessionClock> clock);

}  // namespace engine

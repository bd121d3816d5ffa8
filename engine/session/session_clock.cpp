/*
 * Derives the session's time from a universal base plus the unscaled world time passed since that
 * base was taken. SetLocal replaces both, Advance shifts only the base, and UtcNow combines them
 * on each read, so nothing has to tick the clock. The service handler turns script words into one
 * of those two calls and records the resulting local time.
 */
#include "engine/session/session_clock.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/session/session_runner.hpp"

namespace engine {
namespace {

double UnscaledNow() {
    World* world = World::CurrentOrNull();
    return world ? world->UnscaledTime() : 0.0;
}

// from_chars stops at the first character it cannot use, so the end check rejects "90x"; empty or
// overflowing text fails through ec.
bool ParseWhole(std::string_view text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "2026-03-02" and "09:30" or "09:30:15": a local wall time.
std::optional<DateTime> ParseLocal(const std::string& date, const std::string& time) {
    std::optional<DateTime> parsed = ParseDateTime(date + "T" + time);
    // A zone in the text would make it universal; only wall times are taken.
    if (!parsed || parsed->Kind() != DateTimeKind::Unspecified) return std::nullopt;
    return DateTime::SpecifyKind(*parsed, DateTimeKind::Local);
}

std::optional<TimeSpan> ParseSpan(const std::string& count, const std::string& unit) {
    int64_t n = 0;
    // A bound that keeps every unit inside the date range.
    if (!ParseWhole(count, n) || n < -1'000'000 || n > 1'000'000) return std::nullopt;
    if (unit == "minutes" || unit == "minute") return TimeSpan::FromMinutes(static_cast<double>(n));
    if (unit == "hours" || unit == "hour") return TimeSpan::FromHours(static_cast<double>(n));
    if (unit == "days" || unit == "day") return TimeSpan::FromDays(static_cast<double>(n));
    return std::nullopt;
}

}  // namespace

DateTime SessionClock::DefaultStart() { return DateTime(2026, 1, 5, 10, 0, 0, DateTimeKind::Local); }

SessionClock::SessionClock(DateTime localStart) { SetLocal(localStart); }

// For example, 59.99999999 s since the base gives 599999999.9 and rounds to 600000000 ticks, a
// full minute; truncating would still show second 59.
DateTime SessionClock::UtcNow() const {
    // Whole ticks, rounded: summed frame times fall a hair short of the
    // seconds they add up to.
    return m_utcBase.AddTicks(std::llround((UnscaledNow() - m_unscaledBase) * 1e7));
}

void SessionClock::SetLocal(DateTime local) {
    m_utcBase = m_zone.ToUniversal(DateTime::SpecifyKind(local, DateTimeKind::Local));
    // Has to be taken along with the new base, or time that passed earlier would be added to it.
    m_unscaledBase = UnscaledNow();
}

// The unscaled base stays, so elapsed time is kept: 10:00 with 30 s passed, advanced by 90
// minutes, reads 11:30:30.
void SessionClock::Advance(TimeSpan by) { m_utcBase = m_utcBase.Add(by); }

void RegisterClockService(SessionRunner& runner, std::shared_ptr<SessionClock> clock) {
    // The handler shares ownership of the clock but holds the runner by reference, which works
    // because the runner itself stores the handler.
    runner.RegisterService("clock", [&runner, clock](const ServiceCall& call) {
        const auto& args = call.args;
        if (args.size() == 3 && args[0] == "set") {
            std::optional<DateTime> local = ParseLocal(args[1], args[2]);
            if (!local) return false;
            clock->SetLocal(*local);
        } else if (args.size() == 3 && args[0] == "advance") {
            std::optional<TimeSpan> span = ParseSpan(args[1], args[2]);
            if (!span) return false;
            clock->Advance(*span);
        } else {
            return false;
        }
        runner.Record("service clock", "now " + clock->Zone().ToLocal(clock->UtcNow()).ToString("yyyy-MM-dd HH:mm:ss"));
        return true;
    });
}

}  // namespace engine

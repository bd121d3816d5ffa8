/*
 * Finds the offset from universal time at an instant and converts dates with it. The fixed,
 * rule-based and system zones each supply UtcOffset for universal ticks, and the shared TimeZone
 * methods build both conversions on that. The reverse lookup from local time is the hard part, as
 * a local time can occur twice or not at all.
 */
#include "engine/datetime/timezone.hpp"

#include <ctime>

#include "engine/core/log.hpp"

namespace engine {
namespace {

constexpr int64_t kMaxOffsetTicks = 14 * kTicksPerHour;
// 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

int64_t Clamp(int64_t ticks) { return ticks < 0 ? 0 : ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks; }

TimeSpan CheckedOffset(TimeSpan offset, const char* what) {
    if (offset.Ticks() > kMaxOffsetTicks || offset.Ticks() < -kMaxOffsetTicks) {
        Log::Error(std::string(what) + ": offset " + offset.ToString() + " is beyond 14 hours; clamped");
        return TimeSpan(offset.Ticks() > 0 ? kMaxOffsetTicks : -kMaxOffsetTicks);
    }
    return offset;
}

// Wall-clock ticks of a transition in `year`.
int64_t TransitionTicks(int year, const DstTransition& t) {
    int first = static_cast<int>(DateTime(year, t.month, 1).DayOfWeek());
    // Adding 7 keeps the remainder from going negative. Week 5 means the last such weekday: for
    // Sunday in October 2024, which starts on a Tuesday, this gives 1 + 5 + 28 = 34, and the loop
    // below steps back to 27.
    int day = 1 + (static_cast<int>(t.day) - first + 7) % 7 + (t.week - 1) * 7;
    int days = DateTime::DaysInMonth(year, t.month);
    while (day > days) day -= 7;
    return DateTime(year, t.month, day).Ticks() + t.timeOfDay.Ticks();
}

bool ValidTransition(const DstTransition& t) {
    return t.month >= 1 && t.month <= 12 && t.week >= 1 && t.week <= 5 && static_cast<int>(t.day) <= 6 &&
           t.timeOfDay.Ticks() >= 0 && t.timeOfDay.Ticks() < kTicksPerDay;
}

}  // namespace

TimeSpan TimeZone::LocalOffset(int64_t localTicks) const {
    // Offsets a day before and after; changes are assumed further apart.
    TimeSpan before = UtcOffset(Clamp(localTicks - kTicksPerDay));
    TimeSpan after = UtcOffset(Clamp(localTicks + kTicksPerDay));
    // A candidate fits if the instant it implies really has that offset. When clocks go from 02:00
    // at +1 to 03:00 at +2, 02:30 fits neither: +1 leads to 01:30 universal, already at +2, and +2
    // leads to 00:30, still at +1.
    bool beforeFits = UtcOffset(Clamp(localTicks - before.Ticks())) == before;
    bool afterFits = UtcOffset(Clamp(localTicks - after.Ticks())) == after;
    if (beforeFits && afterFits) return before < after ? before : after;  // repeated hour: standard time
    if (beforeFits) return before;
    if (afterFits) return after;
    return before;  // skipped hour
}

DateTime TimeZone::ToLocal(DateTime value) const {
    if (value.Kind() == DateTimeKind::Local) return value;
    int64_t ticks = value.Ticks() + UtcOffset(value.Ticks()).Ticks();
    // Adding to the zero date applies the range limits of AddTicks, but leaves the kind
    // unspecified, so it is set afterwards.
    return DateTime::SpecifyKind(DateTime().AddTicks(ticks), DateTimeKind::Local);
}

DateTime TimeZone::ToUniversal(DateTime value) const {
    if (value.Kind() == DateTimeKind::Utc) return value;
    int64_t ticks = value.Ticks() - LocalOffset(value.Ticks()).Ticks();
    return DateTime::SpecifyKind(DateTime().AddTicks(ticks), DateTimeKind::Utc);
}

const TimeZone& TimeZone::Utc() {
    // Never destroyed, so it stays usable during any teardown.
    static const FixedTimeZone* utc = new FixedTimeZone(TimeSpan());
    return *utc;
}

FixedTimeZone::FixedTimeZone(TimeSpan offset) : m_offset(CheckedOffset(offset, "FixedTimeZone")) {}

TimeSpan FixedTimeZone::UtcOffset(int64_t) const { return m_offset; }

DstTimeZone::DstTimeZone(TimeSpan standardOffset, TimeSpan daylightDelta, DstTransition start, DstTransition end)
    : m_standard(CheckedOffset(standardOffset, "DstTimeZone")), m_delta(daylightDelta), m_start(start), m_end(end) {
    // The sum is checked as well as the standard offset, since a valid base plus the delta can
    // still pass 14 hours.
    if (!ValidTransition(start) || !ValidTransition(end) || daylightDelta.Ticks() == 0 ||
        (m_standard + daylightDelta).Duration().Ticks() > kMaxOffsetTicks) {
        Log::Error("DstTimeZone: invalid daylight saving rule; using standard time all year");
        m_valid = false;
    }
}

bool DstTimeZone::IsDaylight(int64_t utcTicks) const {
    if (!m_valid) return false;
    utcTicks = Clamp(utcTicks);
    // The rules are in wall-clock time, so the year is the local one, which can differ from the
    // universal year around New Year.
    int year = DateTime(Clamp(utcTicks + m_standard.Ticks())).Year();
    int64_t start = TransitionTicks(year, m_start) - m_standard.Ticks();
    // The start is given in standard time and the end in daylight time, so each subtracts its own
    // offset.
    int64_t end = TransitionTicks(year, m_end) - (m_standard + m_delta).Ticks();
    if (start < end) return utcTicks >= start && utcTicks < end;
    // The start falls after the end in the year, as in the southern hemisphere, so daylight time
    // runs across New Year.
    return utcTicks >= start || utcTicks < end;
}

TimeSpan DstTimeZone::UtcOffset(int64_t utcTicks) const {
    return IsDaylight(utcTicks) ? m_standard + m_delta : m_standard;
}

TimeSpan SystemTimeZone::UtcOffset(int64_t utcTicks) const {
    std::time_t seconds = static_cast<std::time_t>((Clamp(utcTicks) - kUnixEpochTicks) / kTicksPerSecond);
    std::tm parts{};
    // If the system can't convert the time, the zone acts as universal time.
    if (!localtime_r(&seconds, &parts)) return TimeSpan();
    return CheckedOffset(TimeSpan::FromTicks(static_cast<int64_t>(parts.tm_gmtoff) * kTicksPerSecond),
                         "system time zone");
}

}  // namespace engine

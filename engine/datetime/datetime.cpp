/*
 * Turns calendar fields into ticks and back, does saturating date arithmetic, and packs a date
 * with its kind into 64 bits. The field constructors go through FromPartsOrMin to FromParts, which
 * checks the fields before DateTicks indexes the month tables. The calendar getters run the
 * reverse split in ToCivil. The Add methods end in AddTicks, where the range is enforced.
 * Zone-dependent work uses Clock::Zone() unless a zone is passed in.
 */
#include "engine/datetime/datetime.hpp"

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"

namespace engine {
namespace {

// Days of the year before each month. The 13th entry is the year's length, so days[m] - days[m -
// 1] works for December and the month search in ToCivil has an end.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// The low 62 bits. kMaxTicks is below 2^62, so a valid tick count never touches the two kind bits
// above them.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kKindLocal = 0x8000'0000'0000'0000ull;
constexpr uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
// A local date whose universal ticks fall before year 1 is stored with
// this added, and recognised on reading by being within a day of it.
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

// Silent; callers that want a message compare the result with their input.
int64_t ClampTicks(int64_t ticks) { return ticks < 0 ? 0 : ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks; }

struct Civil {
    int year;
    int month;
    int day;
    int dayOfYear;  // 0-based
};

// Expects ticks in 0..kMaxTicks. Peels off 400-, 100-, 4- and 1-year blocks. The last day of a
// leap block would divide to 4, hence the two caps at 3. For 0400-12-31, n is 146096: y100 is 4,
// cut to 3, leaving 36524; y4 is 24, leaving 1460; y1 is 4, cut to 3, leaving day 365 of year 400.
Civil ToCivil(int64_t ticks) {
    int n = static_cast<int>(ticks / kTicksPerDay);
    int y400 = n / 146097;
    n -= y400 * 146097;
    int y100 = n / 36524;
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int y4 = n / 1461;
    n -= y4 * 1461;
    int y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    Civil c;
    c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    c.dayOfYear = n;
    // y1 == 3 means the year divides by 4. y4 == 24 then marks a century year, which is leap only
    // in the last century of the 400.
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32 never guesses past the right month, because no month is longer than 31 days,
    // so the search only moves forward. For n = 31 the guess is 1, and the loop steps to February.
    int m = (n >> 5) + 1;
    while (n >= days[m]) ++m;
    c.month = m;
    c.day = n - days[m - 1] + 1;
    return c;
}

bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

// The date must already be valid, since month indexes the table directly. Counts the days in the
// full years before, then those in this year: 1970-01-01 gives 718685 + 492 - 19 + 4 = 719162
// days.
int64_t DateTicks(int year, int month, int day) {
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    int64_t y = year - 1;
    int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * kTicksPerDay;
}

DateTime FromPartsOrMin(int year, int month, int day, int hour, int minute, int second, int millisecond,
                        DateTimeKind kind) {
    if (auto value = DateTime::FromParts(year, month, day, hour, minute, second, millisecond, kind)) return *value;
    Log::Error("DateTime: invalid date or time " + std::to_string(year) + "-" + std::to_string(month) + "-" +
               std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
               std::to_string(second) + "." + std::to_string(millisecond) + "; using the minimum date");
    // The fallback keeps the requested kind, though MinValue itself is unspecified.
    return DateTime::SpecifyKind(DateTime::MinValue(), kind);
}

}  // namespace

// Only this public route clamps; the private Raw constructor stores ticks unchecked, so code using
// it must keep them in range itself.
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_ticks(ClampTicks(ticks)), m_kind(kind) {
    if (ticks != m_ticks) Log::Error("DateTime: ticks " + std::to_string(ticks) + " out of range; clamped");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(FromPartsOrMin(year, month, day, 0, 0, 0, 0, kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(FromPartsOrMin(year, month, day, hour, minute, second, 0, kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : DateTime(FromPartsOrMin(year, month, day, hour, minute, second, millisecond, kind)) {}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    int64_t ticks = DateTicks(year, month, day) + hour * kTicksPerHour + minute * kTicksPerMinute +
                    second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
    // Raw is enough here: the checked fields reach at most 23:59:59.999 on 9999-12-31, which is
    // below kMaxTicks.
    return DateTime(Raw{ticks}, kind);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Each of these getters repeats the whole split, so reading several fields costs several passes.
int DateTime::Year() const { return ToCivil(m_ticks).year; }
int DateTime::Month() const { return ToCivil(m_ticks).month; }
int DateTime::Day() const { return ToCivil(m_ticks).day; }
int DateTime::DayOfYear() const { return ToCivil(m_ticks).dayOfYear + 1; }

// The return type needs its engine:: prefix because the method's own name hides the enum inside
// the class.
engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((m_ticks / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(Raw{m_ticks - m_ticks % kTicksPerDay}, m_kind); }

// The kind is carried over and no zone is consulted, so adding 24 hours to a local date moves its
// wall clock by exactly 24 hours even across a daylight saving change.
DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t result;
    if (__builtin_add_overflow(m_ticks, ticks, &result) || result < 0 || result > kMaxTicks) {
        Log::Warning("DateTime: result out of the date range, saturated");
        // The stored ticks are in range, so only a positive step can pass the top and only a
        // negative one the bottom; its sign picks the bound.
        return DateTime(Raw{ticks > 0 ? kMaxTicks : 0}, m_kind);
    }
    return DateTime(Raw{result}, m_kind);
}

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
// NaN becomes zero ticks and leaves the date unchanged. A huge value is cut to the 64-bit limit
// first and to the date range in AddTicks afterwards, which logs two warnings.
DateTime DateTime::AddDays(double v) const {
    return AddTicks(datetime_detail::TicksFromUnits(v, kTicksPerDay, "DateTime"));
}
DateTime DateTime::AddHours(double v) const {
    return AddTicks(datetime_detail::TicksFromUnits(v, kTicksPerHour, "DateTime"));
}
DateTime DateTime::AddMinutes(double v) const {
    return AddTicks(datetime_detail::TicksFromUnits(v, kTicksPerMinute, "DateTime"));
}
DateTime DateTime::AddSeconds(double v) const {
    return AddTicks(datetime_detail::TicksFromUnits(v, kTicksPerSecond, "DateTime"));
}
DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(datetime_detail::TicksFromUnits(v, kTicksPerMillisecond, "DateTime"));
}

DateTime DateTime::ToUniversalTime() const { return Clock::Zone().ToUniversal(*this); }
DateTime DateTime::ToLocalTime() const { return Clock::Zone().ToLocal(*this); }

int64_t DateTime::ToBinary() const {
    // The zone matters only for local dates. For the others the overload never reads it, so the
    // clock is left alone.
    if (m_kind != DateTimeKind::Local) return ToBinary(TimeZone::Utc());
    return ToBinary(Clock::Zone());
}

int64_t DateTime::ToBinary(const TimeZone& zone) const {
    switch (m_kind) {
        case DateTimeKind::Unspecified: return m_ticks;
        case DateTimeKind::Utc: return static_cast<int64_t>(static_cast<uint64_t>(m_ticks) | kKindUtc);
        case DateTimeKind::Local: break;
    }
    int64_t utc = m_ticks - zone.LocalOffset(m_ticks).Ticks();
    // Early in year 1 east of Greenwich the universal ticks are negative: midnight on 0001-01-01
    // at +02:00 gives -72,000,000,000. Adding 2^62 keeps bit 62 clear, so the kind is stored as 2
    // and not 3.
    if (utc < 0) utc += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | kKindLocal);
}

std::optional<DateTime> DateTime::TryFromBinary(int64_t data, const TimeZone& zone) {
    uint64_t bits = static_cast<uint64_t>(data);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kKindLocal) {
        // Kind bits 3 are read as local too.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        if (ticks < -kTicksPerDay || ticks > kMaxTicks) return std::nullopt;
        // Ticks may still be slightly negative here, so the zone is asked about the clamped
        // instant but the offset is added to the real one: -72,000,000,000 plus two hours is 0
        // again.
        int64_t local = ticks + zone.UtcOffset(ClampTicks(ticks)).Ticks();
        return DateTime(Raw{ClampTicks(local)}, DateTimeKind::Local);
    }
    if (ticks > kMaxTicks) return std::nullopt;
    return DateTime(Raw{ticks}, (bits & kKindUtc) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::optional<DateTime> DateTime::TryFromBinary(int64_t data) {
    // Bit 63 marks local data, the one case that needs the clock's zone.
    if (!(static_cast<uint64_t>(data) & kKindLocal)) return TryFromBinary(data, TimeZone::Utc());
    return TryFromBinary(data, Clock::Zone());
}

// The fallback is of unspecified kind, whatever the kind bits said.
DateTime DateTime::FromBinary(int64_t data, const TimeZone& zone) {
    if (auto value = TryFromBinary(data, zone)) return *value;
    Log::Error("DateTime: invalid binary date " + std::to_string(data) + "; using the minimum date");
    return MinValue();
}

DateTime DateTime::FromBinary(int64_t data) {
    if (auto value = TryFromBinary(data)) return *value;
    Log::Error("DateTime: invalid binary date " + std::to_string(data) + "; using the minimum date");
    return MinValue();
}

}  // namespace engine

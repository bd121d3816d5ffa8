#pragma once
// A date and time as .NET keeps it: 100-nanosecond ticks since 0001-01-01
// 00:00:00 plus a kind (unspecified, universal or local). Ticks run from 0
// to 9999-12-31 23:59:59.9999999; arithmetic that would leave that range
// saturates at the bound with a warning.
//
// Comparisons and differences look at the ticks only, as in .NET; the kind
// is not part of them.
//
// Local and universal conversions use a time zone: by default the one of the
// world's clock (engine/datetime/clock.hpp), or one given explicitly.
//
// Texts:
//  - general: "MM/dd/yyyy HH:mm:ss" in the invariant culture (ToString());
//  - sortable: "yyyy-MM-ddTHH:mm:ss", with "Z" for universal and local dates,
//    a local date being converted to universal time first;
//  - custom formats in the .NET style ("yyyy-MM-dd", "MMdd", "HH:mm").
// Both texts hold whole seconds; a fraction of a second is not written.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/datetime/timespan.hpp"
#include "engine/text/enum_names.hpp"

namespace engine {

class TimeZone;

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek : uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

inline constexpr EnumEntry<DateTimeKind> kDateTimeKindNames[] = {
    {DateTimeKind::Unspecified, "Unspecified"}, {DateTimeKind::Utc, "Utc"}, {DateTimeKind::Local, "Local"}};
constexpr std::span<const EnumEntry<DateTimeKind>> EnumNamesOf(DateTimeKind) { return kDateTimeKindNames; }

inline constexpr EnumEntry<DayOfWeek> kDayOfWeekNames[] = {
    {DayOfWeek::Sunday, "Sunday"},       {DayOfWeek::Monday, "Monday"},     {DayOfWeek::Tuesday, "Tuesday"},
    {DayOfWeek::Wednesday, "Wednesday"}, {DayOfWeek::Thursday, "Thursday"}, {DayOfWeek::Friday, "Friday"},
    {DayOfWeek::Saturday, "Saturday"}};
constexpr std::span<const EnumEntry<DayOfWeek>> EnumNamesOf(DayOfWeek) { return kDayOfWeekNames; }

class DateTime {
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    // 0001-01-01 00:00:00, unspecified: the .NET default value.
    constexpr DateTime() = default;
    // Ticks outside 0..kMaxTicks are clamped, with an error line.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // An invalid date or time (month 13, February 30, hour 24...) gives
    // MinValue of that kind, with an error line.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // The same without the error line: nullopt for an invalid date or time.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond, DateTimeKind kind);

    static constexpr DateTime MinValue() { return DateTime(Raw{0}, DateTimeKind::Unspecified); }
    static constexpr DateTime MaxValue() { return DateTime(Raw{kMaxTicks}, DateTimeKind::Unspecified); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for an invalid month
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(Raw{value.m_ticks}, kind); }

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(m_ticks / kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(m_ticks / kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(m_ticks / kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(m_ticks / kTicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;  // 1..366
    DateTime Date() const;  // midnight of the same day, same kind
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % kTicksPerDay); }

    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    // Rounded to the nearest tick.
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    constexpr bool operator==(const DateTime& other) const { return m_ticks == other.m_ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return m_ticks <=> other.m_ticks; }

    // Through the clock's time zone. A universal date is kept by
    // ToUniversalTime and a local one by ToLocalTime; an unspecified date is
    // taken as local by ToUniversalTime and as universal by ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The 64-bit form: bits 0-61 the ticks, bits 62-63 the kind (0
    // unspecified, 1 universal, 2 local). A local date is stored as its
    // universal ticks, so its number is negative, and reads back as local
    // time with the zone's offset at that instant.
    int64_t ToBinary() const;
    int64_t ToBinary(const TimeZone& zone) const;
    static DateTime FromBinary(int64_t data);  // invalid data: MinValue with an error line
    static DateTime FromBinary(int64_t data, const TimeZone& zone);
    static std::optional<DateTime> TryFromBinary(int64_t data);
    static std::optional<DateTime> TryFromBinary(int64_t data, const TimeZone& zone);

    std::string ToString() const;  // general text
    // Custom (.NET tokens y M d H h m s f F t K, quotes and \ escapes) or
    // standard ("d", "G", "s", "u", "o", "r"). A bad format logs an error and
    // gives the general text.
    std::string ToString(std::string_view format) const;
    std::string ToSortableString() const;

private:
    struct Raw {
        int64_t ticks;
    };
    constexpr DateTime(Raw raw, DateTimeKind kind) : m_ticks(raw.ticks), m_kind(kind) {}

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

// The value in `format` (as DateTime::ToString), or nullopt for a bad format.
std::optional<std::string> FormatValue(const DateTime& value, std::string_view format);

// "yyyy-MM-ddTHH:mm:ss" gives an unspecified date, with a trailing "Z" a
// universal one. Nothing else is accepted.
std::optional<DateTime> ParseSortable(std::string_view text);

// The general parse. Accepts, with surrounding white space:
//  - "MM/dd/yyyy HH:mm:ss" and "M/d/yyyy h:mm:ss tt" (seconds and the time
//    optional, a fraction of a second allowed);
//  - ISO 8601: "yyyy-MM-dd", optionally "THH:mm[:ss[.fffffff]]" ("T" or a
//    space), optionally "Z" or an offset "+hh:mm";
//  - "MMM d, yyyy" and "MMMM d, yyyy" with an optional time ("Jan 1, 2000");
//  - RFC 1123: "ddd, dd MMM yyyy HH:mm:ss GMT" (the day name must match).
// A text with a zone (Z, an offset, GMT) gives a universal date, converted
// from that zone; one without gives an unspecified date. Month and day names
// are English, in any case. Needs no world and logs nothing.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace engine

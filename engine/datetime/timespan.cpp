/*
 * Builds, combines and prints signed tick counts without letting them wrap. Fractional units pass
 * through TicksFromUnits, which DateTime's Add methods share, and whole parts are summed in 128
 * bits by FromParts. Out-of-range results log a warning and stop at the 64-bit limit on the side
 * they overflowed.
 */
#include "engine/datetime/timespan.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/text/number.hpp"

namespace engine {

namespace datetime_detail {

int64_t SaturatingAdd(int64_t a, int64_t b, const char* what) {
    int64_t result;
    if (__builtin_add_overflow(a, b, &result)) {
        Log::Warning(std::string(what) + ": result out of range, saturated");
        // An addition overflows only when both operands have the same sign, so the sign of b tells
        // the direction.
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return result;
}

// Halves round away from zero. Past 2^53 ticks, about 28 years, a double can't hold every tick, so
// long spans lose precision.
int64_t TicksFromUnits(double value, int64_t ticksPerUnit, const char* what) {
    // Must come first: NaN fails both range comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) {
        Log::Error(std::string(what) + ": NaN, using zero");
        return 0;
    }
    double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit || ticks < -kLimit) {
        Log::Warning(std::string(what) + ": value out of range, saturated");
        return ticks > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(ticks);
}

}  // namespace datetime_detail

namespace {

TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    // 64 bits are too few for the products: the largest int of days is about 1.9e21 ticks. Parts
    // may have mixed signs, so 1 day and -1 hour give 23 hours, and only the total is checked.
    __int128 total = static_cast<__int128>(days) * kTicksPerDay + static_cast<__int128>(hours) * kTicksPerHour +
                     static_cast<__int128>(minutes) * kTicksPerMinute +
                     static_cast<__int128>(seconds) * kTicksPerSecond +
                     static_cast<__int128>(milliseconds) * kTicksPerMillisecond;
    if (total > std::numeric_limits<int64_t>::max() || total < std::numeric_limits<int64_t>::min()) {
        Log::Warning("TimeSpan: parts out of range, saturated");
        return total > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    }
    return TimeSpan(static_cast<int64_t>(total));
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : m_ticks(FromParts(0, hours, minutes, seconds, 0).Ticks()) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : m_ticks(FromParts(days, hours, minutes, seconds, milliseconds).Ticks()) {}

TimeSpan TimeSpan::FromDays(double v) { return TimeSpan(datetime_detail::TicksFromUnits(v, kTicksPerDay, "TimeSpan")); }
TimeSpan TimeSpan::FromHours(double v) {
    return TimeSpan(datetime_detail::TicksFromUnits(v, kTicksPerHour, "TimeSpan"));
}
TimeSpan TimeSpan::FromMinutes(double v) {
    return TimeSpan(datetime_detail::TicksFromUnits(v, kTicksPerMinute, "TimeSpan"));
}
TimeSpan TimeSpan::FromSeconds(double v) {
    return TimeSpan(datetime_detail::TicksFromUnits(v, kTicksPerSecond, "TimeSpan"));
}
TimeSpan TimeSpan::FromMilliseconds(double v) {
    return TimeSpan(datetime_detail::TicksFromUnits(v, kTicksPerMillisecond, "TimeSpan"));
}

// MinValue has no positive twin, so its duration is MaxValue, with the warning from the negation.
TimeSpan TimeSpan::Duration() const { return m_ticks < 0 ? -*this : *this; }

TimeSpan TimeSpan::operator-() const {
    if (m_ticks == std::numeric_limits<int64_t>::min()) {
        Log::Warning("TimeSpan: negation out of range, saturated");
        return MaxValue();
    }
    return TimeSpan(-m_ticks);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(datetime_detail::SaturatingAdd(m_ticks, other.m_ticks, "TimeSpan"));
}

// Subtracts directly, because adding -other would be one tick off for MinValue: -1 - MinValue is
// exactly MaxValue.
TimeSpan TimeSpan::operator-(TimeSpan other) const {
    int64_t result;
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &result)) {
        Log::Warning("TimeSpan: result out of range, saturated");
        // Overflow upward needs a negative other, and overflow downward a positive one.
        return other.m_ticks < 0 ? MaxValue() : MinValue();
    }
    return TimeSpan(result);
}

std::string TimeSpan::ToString() const {
    std::string out;
    // Negating in unsigned arithmetic gives the right magnitude for MinValue too, where -m_ticks
    // would overflow.
    uint64_t magnitude = m_ticks < 0 ? uint64_t{0} - static_cast<uint64_t>(m_ticks) : static_cast<uint64_t>(m_ticks);
    if (m_ticks < 0) out.push_back('-');
    uint64_t days = magnitude / kTicksPerDay;
    uint64_t rest = magnitude % kTicksPerDay;
    if (days > 0) {
        out += FormatNumber(days);
        out.push_back('.');
    }
    out += FormatNumber(rest / kTicksPerHour, "00");
    out.push_back(':');
    out += FormatNumber(rest / kTicksPerMinute % 60, "00");
    out.push_back(':');
    out += FormatNumber(rest / kTicksPerSecond % 60, "00");
    // A zero fraction is left out; otherwise it has seven digits. -937,845,000,000 ticks print as
    // "-1.02:03:04.5000000".
    if (uint64_t fraction = rest % kTicksPerSecond) {
        out.push_back('.');
        out += FormatNumber(fraction, "0000000");
    }
    return out;
}

std::optional<std::string> FormatValue(const TimeSpan& value, std::string_view format) {
    if (format.empty() || format == "c") return value.ToString();
    return std::nullopt;
}

}  // namespace engine

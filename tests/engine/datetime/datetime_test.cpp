/*
 * Checks the calendar and the arithmetic of dates and time spans, both of which count in ticks of
 * 100 nanoseconds, with dates starting from January 1 of year 1. Parts are turned into ticks and
 * read back, and sums and differences are compared with exact tick values. Results outside the
 * range stop at its ends with a log line instead of wrapping, and invalid parts give tick 0. The
 * kind is carried along by the arithmetic but plays no part in comparisons, so tests that care
 * about it check it separately.
 */
#include "engine/datetime/datetime.hpp"

#include <gtest/gtest.h>

#include "tests/support/failure_count.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::TimeSpan;
using testing_support::FailureCount;

class DateTimeTest : public testing_support::WorldTest {};

TEST_F(DateTimeTest, TicksOfKnownDates) {
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000);
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    // The last valid tick ends in .9999999 seconds. Stopping at .999 leaves 9999 ticks unused.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::kMaxTicks - 9999);
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime().Kind(), DateTimeKind::Unspecified);
}

// Every day from 1999 to 2001 and around the century rules: parts read back
// and consecutive days are one day apart.
TEST_F(DateTimeTest, CalendarPartsRoundTrip) {
    // Years divisible by 100 are leap years only if 400 divides them too: 400, 1600 and 2000 are,
    // 100, 1900 and 2100 are not. 1 and 9999 are the ends of the range.
    const int years[] = {1, 4, 100, 400, 1600, 1900, 1999, 2000, 2001, 2100, 9999};
    for (int year : years) {
        SCOPED_TRACE(year);
        const int failures = FailureCount();  // a year stops at its first wrong day
        // Minus one means that no day has been seen yet, as 0 would be a valid tick count. It
        // starts afresh for each year because the listed years are not all neighbours.
        int64_t previous = -1;
        for (int month = 1; month <= 12 && FailureCount() == failures; ++month) {
            for (int day = 1; day <= DateTime::DaysInMonth(year, month) && FailureCount() == failures; ++day) {
                DateTime d(year, month, day, 13, 14, 15, 16);
                EXPECT_EQ(d.Year(), year) << month << "/" << day;
                EXPECT_EQ(d.Month(), month) << month << "/" << day;
                EXPECT_EQ(d.Day(), day) << month << "/" << day;
                EXPECT_EQ(d.Hour(), 13) << month << "/" << day;
                EXPECT_EQ(d.Minute(), 14) << month << "/" << day;
                EXPECT_EQ(d.Second(), 15) << month << "/" << day;
                EXPECT_EQ(d.Millisecond(), 16) << month << "/" << day;
                if (previous >= 0) {
                    EXPECT_EQ(d.Ticks() - previous, engine::kTicksPerDay) << month << "/" << day;
                }
                previous = d.Ticks();
            }
        }
        // December 31 is the last day, so its day number equals the length of the year.
        EXPECT_EQ(DateTime(year, 12, 31).DayOfYear(), DateTime::IsLeapYear(year) ? 366 : 365) << year;
    }
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
}

TEST_F(DateTimeTest, DayOfWeekAndDatePart) {
    EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime(2024, 3, 4).DayOfWeek(), DayOfWeek::Monday);
    DateTime t(2024, 3, 4, 17, 30, 5, DateTimeKind::Utc);
    // Date drops the time of day and keeps the kind.
    EXPECT_EQ(t.Date().Ticks(), DateTime(2024, 3, 4).Ticks());
    EXPECT_EQ(t.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(17, 30, 5));
}

TEST_F(DateTimeTest, InvalidPartsGiveTheMinimumWithALogLine) {
    // February 29 in a common year, month 13, years 0 and 10000, hour 24, minute 60, day 0 and a
    // negative second: each row has one bad part.
    const int bad[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
                          {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                          {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 0, 0, -1}};
    for (const auto& p : bad) {
        DateTime d(p[0], p[1], p[2], p[3], p[4], p[5], DateTimeKind::Utc);
        EXPECT_EQ(d.Ticks(), 0);
        // The requested kind survives even though the date itself falls back to the minimum.
        EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "invalid date")) << p[0] << "-" << p[1] << "-" << p[2];
        // Without this a line logged for an earlier row would satisfy the check for the next one.
        world().Capture()->Clear();
    }
    // FromParts reports the same bad date as an empty optional, so a caller can tell it from a
    // real January 1 of year 1.
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc).has_value());
    EXPECT_EQ(DateTime(int64_t{-5}).Ticks(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "out of range"));
}

TEST_F(DateTimeTest, AddingKeepsTheKindAndRoundsToTicks) {
    DateTime start(2024, 2, 28, 23, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(start.AddHours(1), DateTime(2024, 2, 29));
    // One day on is 23:00 on February 29, as 2024 is a leap year, and the half day leads to 11:00
    // on March 1.
    EXPECT_EQ(start.AddDays(1.5).Ticks(), DateTime(2024, 3, 1, 11, 0, 0).Ticks());
    EXPECT_EQ(start.AddMinutes(-90).Ticks(), DateTime(2024, 2, 28, 21, 30, 0).Ticks());
    EXPECT_EQ(start.AddSeconds(0.00000014).Ticks(), start.Ticks() + 1);  // 1.4 ticks
    // 0.00000016 seconds is 1.6 ticks and rounds to 2. The negative amount gives -2, so rounding
    // goes to the nearest tick and not towards zero.
    EXPECT_EQ(start.AddSeconds(0.00000016).Ticks(), start.Ticks() + 2);
    EXPECT_EQ(start.AddSeconds(-0.00000016).Ticks(), start.Ticks() - 2);
    EXPECT_EQ(start.AddMilliseconds(1).Ticks(), start.Ticks() + 10000);
    EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Local);
    // The 366 days take in February 29, 2024, so the result is February 28, 2025.
    EXPECT_EQ((start + TimeSpan::FromDays(366)).Year(), 2025);
    EXPECT_EQ((start - TimeSpan(1, 0, 0)).Hour(), 22);
}

TEST_F(DateTimeTest, ArithmeticSaturatesAtTheDateRange) {
    DateTime max = DateTime::MaxValue();
    DateTime min = DateTime::MinValue();
    EXPECT_EQ(max.AddDays(1).Ticks(), DateTime::kMaxTicks);
    // Adding these two numbers directly would overflow 64 bits, so the limit has to be applied
    // without relying on the plain sum.
    EXPECT_EQ(max.AddTicks(INT64_MAX).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(min.AddSeconds(-1).Ticks(), 0);
    EXPECT_EQ(min.AddTicks(INT64_MIN).Ticks(), 0);
    // An amount too large for a tick count ends at the limit too. NaN has no direction to saturate
    // in, and is logged as an error below.
    EXPECT_EQ(min.AddDays(1e300).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ((max - TimeSpan::MaxValue()).Ticks(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "saturated"));
    EXPECT_EQ(min.AddDays(std::nan("")).Ticks(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "NaN"));
}

TEST_F(DateTimeTest, DifferencesAndWholeDaysTruncate) {
    DateTime a(2024, 1, 1, 6, 0, 0);
    EXPECT_EQ((DateTime(2024, 1, 3, 5, 59, 59) - a).Days(), 1);  // 1.99... days
    EXPECT_EQ((DateTime(2024, 1, 3, 6, 0, 0) - a).Days(), 2);
    // Truncation is towards zero in both directions: minus 1.99 days gives -1, where rounding down
    // would give -2.
    EXPECT_EQ((a - DateTime(2024, 1, 3, 5, 59, 59)).Days(), -1);
    TimeSpan span = DateTime(2024, 1, 2, 8, 30, 15) - a;
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 30);
    EXPECT_EQ(span.Seconds(), 15);
    // 26 hours, plus 30/60 and 15/3600 of an hour.
    EXPECT_DOUBLE_EQ(span.TotalHours(), 26.504166666666666);
    // Kinds do not take part in comparisons, as in .NET.
    EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
    EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2, DateTimeKind::Utc));
}

TEST_F(DateTimeTest, TimeSpanPartsFormsAndSaturation) {
    TimeSpan negative = -TimeSpan(1, 2, 3, 4, 500);
    // Every part of a negative span carries the sign, so the parts still add up to the whole.
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Milliseconds(), -500);
    EXPECT_EQ(negative.Duration(), TimeSpan(1, 2, 3, 4, 500));
    EXPECT_EQ(negative.ToString(), "-1.02:03:04.5000000");
    EXPECT_EQ(TimeSpan(0, 5, 7).ToString(), "00:05:07");
    EXPECT_EQ(TimeSpan::FromSeconds(1.5), TimeSpan(15'000'000));
    EXPECT_EQ(TimeSpan::FromMinutes(0.5).Ticks(), 30 * engine::kTicksPerSecond);
    EXPECT_EQ((TimeSpan::MaxValue() + TimeSpan(1)), TimeSpan::MaxValue());
    EXPECT_EQ((TimeSpan::MinValue() - TimeSpan(1)), TimeSpan::MinValue());
    // The minimum has no positive counterpart in 64 bits, since its magnitude is one more than the
    // maximum, so negation saturates.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
    // This many days is about 1.9e21 ticks, while 64 bits hold about 9.2e18.
    EXPECT_EQ(TimeSpan(2147483647, 0, 0, 0), TimeSpan::MaxValue());  // parts past the 64-bit range
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "saturated"));
}

}  // namespace

#include "engine/datetime/timezone.hpp"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::DstTimeZone;
using engine::FixedTimeZone;
using engine::TimeSpan;

DstTimeZone EuropeanZone() {
    return DstTimeZone(TimeSpan(1, 0, 0), TimeSpan(1, 0, 0), {3, 5, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                       {10, 5, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
}

int64_t Utc(int y, int mo, int d, int h, int mi, int s) { return DateTime(y, mo, d, h, mi, s).Ticks(); }

class TimeZoneTest : public testing_support::WorldTest {};

TEST_F(TimeZoneTest, FixedOffsetConversions) {
    FixedTimeZone zone(TimeSpan(-3, -30, 0));
    DateTime utc(2024, 1, 1, 2, 0, 0, DateTimeKind::Utc);
    DateTime local = zone.ToLocal(utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Ticks(), DateTime(2023, 12, 31, 22, 30, 0).Ticks());
    DateTime back = zone.ToUniversal(local);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(back.Ticks(), utc.Ticks());
    // Unspecified is universal for ToLocal and local for ToUniversal; a
    // date already of the target kind is left alone.
    EXPECT_EQ(zone.ToLocal(DateTime(2024, 1, 1, 2, 0, 0)).Ticks(), local.Ticks());
    EXPECT_EQ(zone.ToUniversal(DateTime(2023, 12, 31, 22, 30, 0)).Ticks(), utc.Ticks());
    EXPECT_EQ(zone.ToLocal(local).Ticks(), local.Ticks());
    EXPECT_EQ(zone.ToUniversal(utc).Ticks(), utc.Ticks());
}

TEST_F(TimeZoneTest, DaylightSavingSwitchesAtTheRuleInstants) {
    DstTimeZone zone = EuropeanZone();
    struct Row {
        int64_t utc;
        int offsetHours;
    };
    const Row rows[] = {
        {Utc(2021, 3, 28, 0, 59, 59), 1},  {Utc(2021, 3, 28, 1, 0, 0), 2},  {Utc(2021, 7, 1, 0, 0, 0), 2},
        {Utc(2021, 10, 31, 0, 59, 59), 2}, {Utc(2021, 10, 31, 1, 0, 0), 1}, {Utc(2021, 12, 31, 23, 0, 0), 1},
        {Utc(2024, 3, 31, 1, 0, 0), 2},    {Utc(2024, 3, 31, 0, 0, 0), 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zone.UtcOffset(r.utc), TimeSpan(r.offsetHours, 0, 0)) << DateTime(r.utc).ToString();
    }
}

TEST_F(TimeZoneTest, RepeatedAndSkippedLocalHours) {
    DstTimeZone zone = EuropeanZone();
    // 02:30 on October 31 happens twice: standard time is taken.
    EXPECT_EQ(zone.LocalOffset(DateTime(2021, 10, 31, 2, 30, 0).Ticks()), TimeSpan(1, 0, 0));
    // 02:30 on March 28 never happens: it converts as if clocks had not moved yet.
    DateTime skipped(2021, 3, 28, 2, 30, 0, DateTimeKind::Local);
    DateTime utc = zone.ToUniversal(skipped);
    EXPECT_EQ(utc.Ticks(), Utc(2021, 3, 28, 1, 30, 0));
    EXPECT_EQ(zone.ToLocal(utc).Ticks(), DateTime(2021, 3, 28, 3, 30, 0).Ticks());
}

TEST_F(TimeZoneTest, SouthernHemisphereRule) {
    // Daylight time from the first Sunday of October to the first Sunday of April.
    DstTimeZone zone(TimeSpan(10, 0, 0), TimeSpan(1, 0, 0), {10, 1, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                     {4, 1, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
    EXPECT_EQ(zone.UtcOffset(Utc(2024, 1, 15, 0, 0, 0)), TimeSpan(11, 0, 0));
    EXPECT_EQ(zone.UtcOffset(Utc(2024, 7, 15, 0, 0, 0)), TimeSpan(10, 0, 0));
    EXPECT_EQ(zone.UtcOffset(Utc(2024, 12, 31, 20, 0, 0)), TimeSpan(11, 0, 0));
    // First Sunday of October 2024 is the 6th: 02:00 local standard = 16:00 UTC on the 5th.
    EXPECT_EQ(zone.UtcOffset(Utc(2024, 10, 5, 15, 59, 59)), TimeSpan(10, 0, 0));
    EXPECT_EQ(zone.UtcOffset(Utc(2024, 10, 5, 16, 0, 0)), TimeSpan(11, 0, 0));
}

TEST_F(TimeZoneTest, BadRulesAndOffsetsAreLoggedAndMadeSafe) {
    DstTimeZone bad(TimeSpan(1, 0, 0), TimeSpan(1, 0, 0), {13, 1, DayOfWeek::Sunday, TimeSpan()},
                    {10, 5, DayOfWeek::Sunday, TimeSpan()});
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "invalid daylight saving rule"));
    EXPECT_EQ(bad.UtcOffset(Utc(2021, 7, 1, 0, 0, 0)), TimeSpan(1, 0, 0));
    FixedTimeZone far(TimeSpan(20, 0, 0));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "beyond 14 hours"));
    EXPECT_EQ(far.UtcOffset(0), TimeSpan(14, 0, 0));
    // Conversions at the ends of the range saturate instead of wrapping.
    EXPECT_EQ(far.ToLocal(DateTime::MaxValue()).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(far.ToUniversal(DateTime::MinValue()).Ticks(), 0);
}

}  // namespace

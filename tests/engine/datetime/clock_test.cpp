/*
 * Checks where the engine's current time comes from and how it becomes local time. Tests put a
 * FakeClock into the world that the fixture sets up, move it by hand and read it back through
 * Clock's static functions, so expected values follow from the start time and the zone alone. The
 * source belongs to the world: resetting the world or setting null brings back the real clock, and
 * with no world SetClock has no effect.
 */
#include "engine/datetime/clock.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::Clock;
using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::DstTimeZone;
using engine::FakeClock;
using engine::TimeSpan;

// One hour ahead of universal time, two in summer. Week 5 selects the last Sunday of the month.
// The start is given in standard time and the end in daylight time, so 02:00 less one hour and
// 03:00 less two both fall at 01:00 universal.
std::shared_ptr<DstTimeZone> EuropeanZone() {
    return std::make_shared<DstTimeZone>(TimeSpan(1, 0, 0), TimeSpan(1, 0, 0),
                                         engine::DstTransition{3, 5, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                                         engine::DstTransition{10, 5, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
}

class ClockTest : public testing_support::WorldTest {};

TEST_F(ClockTest, EachWorldStartsWithTheRealClock) {
    EXPECT_NE(dynamic_cast<const engine::RealClock*>(&Clock::Source()), nullptr);
    engine::SetClock(std::make_shared<FakeClock>());
    EXPECT_NE(dynamic_cast<const FakeClock*>(&Clock::Source()), nullptr);
    ResetWorld();
    EXPECT_NE(dynamic_cast<const engine::RealClock*>(&Clock::Source()), nullptr);
    engine::SetClock(std::make_shared<FakeClock>());
    engine::SetClock(nullptr);
    EXPECT_NE(dynamic_cast<const engine::RealClock*>(&Clock::Source()), nullptr);
}

TEST_F(ClockTest, FakeClockIsSetAndAdvancedByTheTest) {
    // March 3 lies before the switch, so the offset is one hour: 23:00 becomes midnight of the
    // next day, and the weekday moves on to Monday with it.
    auto clock = std::make_shared<FakeClock>(DateTime(2024, 3, 3, 23, 0, 0, DateTimeKind::Utc), EuropeanZone());
    engine::SetClock(clock);
    EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime(2024, 3, 3, 23, 0, 0).Ticks());
    DateTime now = Clock::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.Ticks(), DateTime(2024, 3, 4, 0, 0, 0).Ticks());
    EXPECT_EQ(now.DayOfWeek(), DayOfWeek::Monday);

    clock->Advance(TimeSpan(4, 0, 0));
    EXPECT_EQ(Clock::Now().Ticks(), DateTime(2024, 3, 4, 4, 0, 0).Ticks());
    clock->Advance(TimeSpan::FromDays(-1));
    EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime(2024, 3, 3, 3, 0, 0).Ticks());

    // A local "now" is converted through the zone: summer time here.
    clock->Set(DateTime(2024, 7, 1, 4, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime(2024, 7, 1, 2, 0, 0).Ticks());
    clock->Set(DateTime(2024, 7, 1, 4, 0, 0));  // unspecified: universal
    EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime(2024, 7, 1, 4, 0, 0).Ticks());
    clock->Set(DateTime::MaxValue());
    // The clock stays on the last tick instead of running past the date range.
    clock->Advance(TimeSpan::FromDays(1));
    EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime::kMaxTicks);
}

TEST_F(ClockTest, LocalNowFollowsTheZoneAcrossADaylightSavingChange) {
    auto clock = std::make_shared<FakeClock>(DateTime(2024, 3, 31, 0, 59, 0, DateTimeKind::Utc), EuropeanZone());
    engine::SetClock(clock);
    EXPECT_EQ(Clock::Now().Hour(), 1);
    clock->Advance(TimeSpan(0, 1, 0));
    // 01:00 universal is the switch itself: 01:59 local is followed by 03:00, so hour 2 does not
    // occur.
    EXPECT_EQ(Clock::Now().Hour(), 3);
    clock->SetZone(nullptr);  // universal time
    EXPECT_EQ(Clock::Now().Hour(), 1);
}

TEST_F(ClockTest, DateConversionsUseTheClocksZone) {
    engine::SetClock(std::make_shared<FakeClock>(DateTime(2024, 1, 1, DateTimeKind::Utc),
                                                 std::make_shared<engine::FixedTimeZone>(TimeSpan(9, 0, 0))));
    DateTime utc(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 9);
    EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
    // Sortable text converts a local date first: 09:00 less nine hours is midnight, hence the Z.
    EXPECT_EQ(local.ToSortableString(), "2024-01-01T00:00:00Z");
}

TEST(ClockWithoutWorldTest, FallsBackToTheRealClockAndIgnoresSetClock) {
    // Plain TEST leaves out the fixture that would create a world; if one were still current, the
    // checks below would prove nothing.
    ASSERT_EQ(engine::World::CurrentOrNull(), nullptr);
    engine::log_config::SetEcho(false);
    engine::SetClock(std::make_shared<FakeClock>());
    engine::log_config::SetEcho(true);
    EXPECT_NE(dynamic_cast<const engine::RealClock*>(&Clock::Source()), nullptr);
}

}  // namespace

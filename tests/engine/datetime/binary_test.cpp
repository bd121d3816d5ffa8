#include <gtest/gtest.h>

#include <memory>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timezone.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::DstTimeZone;
using engine::FixedTimeZone;
using engine::TimeSpan;

constexpr int64_t k2000 = 630822816000000000;  // ticks of 2000-01-01 00:00:00

// The stored form: ticks in bits 0-61, the kind in bits 62-63.
int64_t Binary(int64_t ticks, uint64_t kind) {
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) | (kind << 62));
}

// Clocks go forward on the last Sunday of March at 02:00 and back on the
// last Sunday of October at 03:00, around a standard offset of +01:00.
DstTimeZone EuropeanZone() {
    return DstTimeZone(TimeSpan(1, 0, 0), TimeSpan(1, 0, 0), {3, 5, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                       {10, 5, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
}

class BinaryTest : public testing_support::WorldTest {};

TEST_F(BinaryTest, UniversalAndUnspecifiedKeepTheirTicks) {
    DateTime utc(2000, 1, 1, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToBinary(), Binary(k2000, 1));
    EXPECT_EQ(utc.ToBinary(), 5242508834427387904);
    EXPECT_EQ(DateTime(2000, 1, 1).ToBinary(), k2000);

    DateTime back = DateTime::FromBinary(5242508834427387904);
    EXPECT_EQ(back.Ticks(), k2000);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    DateTime plain = DateTime::FromBinary(k2000);
    EXPECT_EQ(plain.Kind(), DateTimeKind::Unspecified);
    DateTime max = DateTime::FromBinary(Binary(DateTime::kMaxTicks, 1));
    EXPECT_EQ(max.Ticks(), DateTime::kMaxTicks);
}

TEST_F(BinaryTest, LocalIsStoredAsUniversalTicksAndReadInTheZone) {
    FixedTimeZone tokyo(TimeSpan(9, 0, 0));
    DateTime local(2000, 1, 1, 9, 0, 0, DateTimeKind::Local);
    int64_t data = local.ToBinary(tokyo);
    EXPECT_EQ(data, Binary(k2000, 2));
    EXPECT_EQ(data, -8592549220854775808);  // negative as a decimal text
    EXPECT_LT(data, 0);

    DateTime same = DateTime::FromBinary(data, tokyo);
    EXPECT_EQ(same.Ticks(), local.Ticks());
    EXPECT_EQ(same.Kind(), DateTimeKind::Local);
    // The same instant read on a device in another zone.
    DateTime moved = DateTime::FromBinary(data, FixedTimeZone(TimeSpan(-5, 0, 0)));
    EXPECT_EQ(moved.Ticks(), DateTime(1999, 12, 31, 19, 0, 0).Ticks());
}

TEST_F(BinaryTest, LocalReadsBackAcrossADaylightSavingChange) {
    DstTimeZone zone = EuropeanZone();
    // 2021: forward on March 28 at 01:00 UTC, back on October 31 at 01:00 UTC.
    struct Row {
        DateTime local;
        DateTime utc;
    };
    const Row rows[] = {
        {DateTime(2021, 1, 15, 12, 0, 0, DateTimeKind::Local), DateTime(2021, 1, 15, 11, 0, 0)},
        {DateTime(2021, 7, 1, 12, 0, 0, DateTimeKind::Local), DateTime(2021, 7, 1, 10, 0, 0)},
        {DateTime(2021, 3, 28, 1, 59, 59, DateTimeKind::Local), DateTime(2021, 3, 28, 0, 59, 59)},
        {DateTime(2021, 3, 28, 3, 0, 0, DateTimeKind::Local), DateTime(2021, 3, 28, 1, 0, 0)},
        {DateTime(2021, 10, 31, 3, 0, 0, DateTimeKind::Local), DateTime(2021, 10, 31, 2, 0, 0)},
    };
    for (const Row& r : rows) {
        int64_t data = r.local.ToBinary(zone);
        EXPECT_EQ(data, Binary(r.utc.Ticks(), 2)) << r.local.ToString();
        DateTime back = DateTime::FromBinary(data, zone);
        EXPECT_EQ(back.Ticks(), r.local.Ticks()) << r.local.ToString();
        EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    }
    // Instants on both sides of the change read with the offset of their own instant.
    EXPECT_EQ(DateTime::FromBinary(Binary(DateTime(2021, 3, 28, 0, 59, 59).Ticks(), 2), zone).Ticks(),
              DateTime(2021, 3, 28, 1, 59, 59).Ticks());
    EXPECT_EQ(DateTime::FromBinary(Binary(DateTime(2021, 3, 28, 1, 0, 0).Ticks(), 2), zone).Ticks(),
              DateTime(2021, 3, 28, 3, 0, 0).Ticks());
}

TEST_F(BinaryTest, UsesTheClocksZoneByDefault) {
    engine::SetClock(std::make_shared<engine::FakeClock>(DateTime(2021, 6, 1, DateTimeKind::Utc),
                                                         std::make_shared<DstTimeZone>(EuropeanZone())));
    DateTime summer(2021, 7, 1, 12, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(summer.ToBinary(), Binary(DateTime(2021, 7, 1, 10, 0, 0).Ticks(), 2));
    EXPECT_EQ(DateTime::FromBinary(summer.ToBinary()).Ticks(), summer.Ticks());
}

// A local date so early that its universal ticks are negative is stored with
// an offset of 2^62, as .NET does, and still reads back.
TEST_F(BinaryTest, LocalDatesBeforeTheFirstUniversalTickReadBack) {
    FixedTimeZone ahead(TimeSpan(9, 0, 0));
    DateTime early(1, 1, 1, 0, 30, 0, DateTimeKind::Local);
    int64_t data = early.ToBinary(ahead);
    int64_t utcTicks = early.Ticks() - 9 * engine::kTicksPerHour;
    EXPECT_EQ(data, Binary(utcTicks + (int64_t{1} << 62), 2));
    EXPECT_EQ(DateTime::FromBinary(data, ahead).Ticks(), early.Ticks());
}

TEST_F(BinaryTest, InvalidDataIsAFailureNotAGarbageDate) {
    const int64_t bad[] = {DateTime::kMaxTicks + 1, Binary(DateTime::kMaxTicks + 1, 1),
                           Binary(DateTime::kMaxTicks + 1, 2)};
    for (int64_t data : bad) {
        EXPECT_FALSE(DateTime::TryFromBinary(data, FixedTimeZone(TimeSpan())).has_value()) << data;
        DateTime fallback = DateTime::FromBinary(data, FixedTimeZone(TimeSpan()));
        EXPECT_EQ(fallback.Ticks(), 0);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "invalid binary date"));
    }
    // Kind bits 3 read as local.
    DateTime local = DateTime::FromBinary(Binary(k2000, 3), FixedTimeZone(TimeSpan(1, 0, 0)));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Ticks(), k2000 + engine::kTicksPerHour);
}

}  // namespace

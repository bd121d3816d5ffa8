/*
 * Checks both directions between dates and text: formatting with custom and standard patterns, the
 * strict sortable form, and the general parser that accepts several shapes. A fixed clock in a
 * zone nine hours ahead makes every local conversion predictable. Bad input does not throw: a bad
 * format logs and falls back to general text, and a text that cannot be parsed gives an empty
 * optional. The parse tests compare the kind as well as the ticks, because equality between dates
 * ignores it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/text/format.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::ParseDateTime;
using engine::ParseSortable;
using engine::TimeSpan;

class DateTextTest : public testing_support::WorldTest {
protected:
    // The base SetUp has to come first, since SetClock is ignored while there is no world.
    void SetUp() override {
        WorldTest::SetUp();
        engine::SetClock(std::make_shared<engine::FakeClock>(
            DateTime(2024, 1, 1, DateTimeKind::Utc), std::make_shared<engine::FixedTimeZone>(TimeSpan(9, 0, 0))));
    }
};

TEST_F(DateTextTest, CustomAndStandardFormats) {
    // 120 ms is 1,200,000 ticks; with 3456 more the fraction is 1203456 ticks, which fills all
    // seven digits that a format can show.
    DateTime t = DateTime(2024, 3, 4, 17, 5, 9, 120, DateTimeKind::Utc).AddTicks(3456);
    DateTime morning(2024, 3, 4, 0, 7, 0, DateTimeKind::Local);
    struct Row {
        std::string got;
        const char* want;
    };
    // The f letters keep trailing zeros and the F letters drop them, so the same 120 ms reads .120
    // and .12. In the 12-hour forms hour 17 shows as 5 and hour 0 as 12. The r row goes back nine
    // hours from 00:07 on March 4, to 15:07 on March 3.
    const Row rows[] = {
        {t.ToString("yyyy-MM-dd"), "2024-03-04"},
        {t.ToString("MMdd"), "0304"},
        {t.ToString(), "03/04/2024 17:05:09"},
        {t.ToString("d/M/yy"), "4/3/24"},
        {t.ToString("ddd, MMM d"), "Mon, Mar 4"},
        {t.ToString("dddd MMMM"), "Monday March"},
        {t.ToString("h:mm tt"), "5:05 PM"},
        {morning.ToString("hh:mm t"), "12:07 A"},
        {t.ToString("HH:mm:ss.fff"), "17:05:09.120"},
        {t.ToString("ss.fffffff"), "09.1203456"},
        {t.ToString("ss.FFF"), "09.12"},
        {DateTime(2024, 1, 1).ToString("ss.FFF"), "00"},  // no digits: the point goes too
        {t.ToString("yyyy'y' \\d"), "2024y d"},
        {DateTime(5, 1, 1).ToString("yyyyy"), "00005"},
        {t.ToString("%d"), "4"},
        {t.ToString("%K"), "Z"},  // a single letter alone is a standard format
        {morning.ToString("%K"), "+09:00"},
        {DateTime(2024, 1, 1).ToString("%K"), ""},
        {t.ToString("d"), "03/04/2024"},
        {t.ToString("G"), "03/04/2024 17:05:09"},
        {t.ToString("s"), "2024-03-04T17:05:09"},
        {t.ToString("u"), "2024-03-04 17:05:09Z"},
        {t.ToString("o"), "2024-03-04T17:05:09.1203456Z"},
        {morning.ToString("r"), "Sun, 03 Mar 2024 15:07:00 GMT"},  // local converted first
        {engine::Format("{0:yyyy-MM-dd} {1:MMdd}", t, morning), "2024-03-04 0304"},
        {engine::Format("{0}", t), "03/04/2024 17:05:09"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

TEST_F(DateTextTest, BadFormatsLogAndFallBack) {
    DateTime t(2024, 3, 4, 17, 5, 9);
    EXPECT_EQ(t.ToString("zzz"), "03/04/2024 17:05:09");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "zzz"));
    // Eight digits are one more than a tick can supply, so the whole format is refused.
    EXPECT_EQ(t.ToString("ffffffff"), "03/04/2024 17:05:09");
    EXPECT_EQ(t.ToString("X"), "03/04/2024 17:05:09");
    EXPECT_EQ(t.ToString("'open"), "03/04/2024 17:05:09");
    // Format treats failure differently from ToString: the placeholder stays in the output as
    // written, with no general text in its place.
    EXPECT_EQ(engine::Format("{0:zz}", t), "{0:zz}");
}

TEST_F(DateTextTest, SortableTextHasZForUniversalAndLocal) {
    EXPECT_EQ(DateTime(2000, 1, 1, DateTimeKind::Utc).ToSortableString(), "2000-01-01T00:00:00Z");
    // Nine in the morning local is midnight universal here, so this gives the same text as the row
    // above.
    EXPECT_EQ(DateTime(2000, 1, 1, 9, 0, 0, DateTimeKind::Local).ToSortableString(), "2000-01-01T00:00:00Z");
    EXPECT_EQ(DateTime(2000, 1, 1).ToSortableString(), "2000-01-01T00:00:00");

    auto utc = ParseSortable("2000-01-01T00:00:00Z");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(utc->Ticks(), 630822816000000000);
    EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
    auto plain = ParseSortable("9999-12-31T23:59:59");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(plain->Ticks(), DateTime(9999, 12, 31, 23, 59, 59).Ticks());

    // Each text breaks one rule of the fixed shape: the T separator, Z as the one suffix allowed,
    // two-digit parts, nothing after the Z, a day that exists, no fraction, no leading space,
    // hours up to 23, and not empty.
    const char* bad[] = {"2000-01-01 00:00:00Z",  "2000-01-01T00:00:00+09:00", "2000-1-01T00:00:00Z",
                         "2000-01-01T00:00:00ZZ", "2000-02-30T00:00:00Z",      "2000-01-01T00:00:00.5Z",
                         " 2000-01-01T00:00:00Z", "2000-01-01T24:00:00Z",      ""};
    for (const char* text : bad) EXPECT_FALSE(ParseSortable(text).has_value()) << text;
}

// What is written as general text reads back with the same wall-clock time
// (to the second), whatever the date.
TEST_F(DateTextTest, GeneralTextRoundTrips) {
    DateTime d = DateTime(1, 1, 1, 0, 0, 0);
    for (int i = 0; i < 4000; ++i) {
        std::string text = d.ToString();
        auto back = ParseDateTime(text);
        ASSERT_TRUE(back.has_value()) << text;
        // General text stops at whole seconds, so the ticks below one second are taken off before
        // comparing.
        ASSERT_EQ(back->Ticks(), d.Ticks() - d.Ticks() % engine::kTicksPerSecond) << text;
        ASSERT_EQ(back->Kind(), DateTimeKind::Unspecified);
        // 4000 steps of this size overshoot the year 9999. AddTicks then stops at the last tick,
        // so the final five passes all test the largest date.
        d = d.AddTicks(790'000'000'000'000 + 1'234'567);  // about 915 days and a fraction
    }
    DateTime now = engine::Clock::Now();
    // The fake time is 09:00:00 local with no fraction, so nothing is lost and the ticks match
    // exactly.
    EXPECT_EQ(ParseDateTime(now.ToString())->Ticks(), now.Ticks());
}

// The kind of the wanted date is part of the expectation; rows that name none expect Unspecified.
struct ParseRow {
    const char* text;
    DateTime want;
};

TEST_F(DateTextTest, GeneralParseAcceptsTheKnownShapes) {
    // An offset is subtracted and the result is universal: 03:04:05+09:00 is 18:04:05 on the day
    // before, and 03:04:05-0130 is 04:34:05. A fraction counts from the left, so .5 is 500 ms and
    // .1234567 is 1234567 ticks.
    const ParseRow rows[] = {
        {"Jan 1, 2000", DateTime(2000, 1, 1)},
        {"january 1,2000", DateTime(2000, 1, 1)},
        {"Dec 31, 1999 11:59:59 PM", DateTime(1999, 12, 31, 23, 59, 59)},
        {"  01/02/2000 23:05:09 ", DateTime(2000, 1, 2, 23, 5, 9)},
        {"1/2/2000 1:05:09 PM", DateTime(2000, 1, 2, 13, 5, 9)},
        {"1/2/2000 12:00:00 AM", DateTime(2000, 1, 2, 0, 0, 0)},
        {"1/2/2000 12:30:00 pm", DateTime(2000, 1, 2, 12, 30, 0)},
        {"1/2/2000 7:15", DateTime(2000, 1, 2, 7, 15, 0)},
        {"1/2/2000", DateTime(2000, 1, 2)},
        {"2000-01-02", DateTime(2000, 1, 2)},
        {"2000-01-02T03:04:05", DateTime(2000, 1, 2, 3, 4, 5)},
        {"2000-01-02 03:04", DateTime(2000, 1, 2, 3, 4, 0)},
        {"2000-01-02T03:04:05.1234567", DateTime(2000, 1, 2, 3, 4, 5).AddTicks(1234567)},
        {"2000-01-02T03:04:05.5", DateTime(2000, 1, 2, 3, 4, 5, 500)},
        {"2000-01-02T03:04:05Z", DateTime(2000, 1, 2, 3, 4, 5, DateTimeKind::Utc)},
        {"2000-01-02T03:04:05+09:00", DateTime(2000, 1, 1, 18, 4, 5, DateTimeKind::Utc)},
        {"2000-01-02T03:04:05-0130", DateTime(2000, 1, 2, 4, 34, 5, DateTimeKind::Utc)},
        {"Sat, 01 Jan 2000 00:00:00 GMT", DateTime(2000, 1, 1, DateTimeKind::Utc)},
        {"Sun, 06 Nov 1994 08:49:37 GMT", DateTime(1994, 11, 6, 8, 49, 37, DateTimeKind::Utc)},
    };
    for (const ParseRow& r : rows) {
        std::optional<DateTime> got = ParseDateTime(r.text);
        EXPECT_TRUE(got.has_value()) << r.text;
        // Skipping the row avoids reading an empty optional and still lets the later rows run,
        // which an ASSERT would prevent.
        if (!got) continue;
        EXPECT_EQ(got->Ticks(), r.want.Ticks()) << r.text;
        EXPECT_EQ(got->Kind(), r.want.Kind()) << r.text;
    }
}

TEST_F(DateTextTest, GeneralParseRejectsEverythingElse) {
    // Near misses of the accepted shapes. Some fail on form, such as a missing comma, a two-digit
    // year or an eighth fraction digit. Others fail on value: offsets stop short of 15 hours, an
    // hour with AM or PM runs from 1 to 12, and a weekday name has to agree with the date.
    const char* bad[] = {
        "",
        "tomorrow",
        "Jan 32, 2000",
        "Jan 1 2000",
        "Foo 1, 2000",
        "13/01/2000",
        "2/30/2000",
        "1/1/00",
        "2000-13-01",
        "2000-1-1",
        "2000-01-01T24:00:00",
        "2000-01-01T00:60:00",
        "2000-01-01T00:00:00.12345678",
        "2000-01-01T00:00:00+15:00",
        "2000-01-01T00:00:00 junk",
        "0001-01-01T00:00:00+01:00",  // before the first instant
        "9999-12-31T23:59:59-01:00",  // after the last
        "1/1/2000 13:00:00 PM",
        "1/1/2000 0:00:00 AM",
        "Sun, 01 Jan 2000 00:00:00 GMT",  // 2000-01-01 was a Saturday
        "Sat, 01 Jan 2000 00:00:00",
        "Sat, 01 Jan 2000 00:00:00 PST",
        "Sat, 01 January 2000 00:00:00 GMT",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseDateTime(text).has_value()) << text;
}

}  // namespace

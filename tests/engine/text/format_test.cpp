/*
 * Checks Format, which fills numbered items in a composite text, and FormatNumber, which applies
 * one format to one number. Both follow .NET conventions for format codes, grouping, alignment and
 * rounding. Most tests are tables of finished text against the wanted text. The error tests use a
 * world fixture because a bad format does not throw: it yields a fallback text and writes an error
 * to the log.
 */
#include "engine/text/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::Format;
using engine::FormatNumber;

struct Case {
    std::string got;
    const char* want;
};

void ExpectAll(const std::vector<Case>& cases) {
    // Reports the index, since the finished text alone may not tell which entry failed.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
    }
}

TEST(FormatTest, TheFormatItemsTheGameUses) {
    // Zero placeholders and D2 set a minimum number of digits, not a width: 123 is not cut, and
    // the sign comes on top, so -5 gives "-05". In "{{{0}}}" the outer pairs are escaped braces
    // and the inner one is the item.
    ExpectAll({
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N0}", -1234567), "-1,234,567"},
        {Format("{0:N0}", 999), "999"},
        {Format("{0:N0}", 1000), "1,000"},
        {Format("{0:00}", 5), "05"},
        {Format("{0:00}", 123), "123"},
        {Format("{0:00}", -5), "-05"},
        {Format("{0:D2}", 7), "07"},
        {Format("{0:D2}", -7), "-07"},
        {Format("Bone{0:000}", 7), "Bone007"},
        {Format("{0:00}:{1:00}:{2:00}", 1, 2, 30), "01:02:30"},
        {Format("{{0}}"), "{0}"},
        {Format("{{{0}}}", 5), "{5}"},
        {Format("{1} before {0}", "a", "b"), "b before a"},
        {Format("{0}{0}", 3), "33"},
    });
}

// "N0" rounds half away from zero on the decimal digits, for floats and
// doubles alike.
TEST(FormatTest, N0RoundsRealValuesHalfAwayFromZero) {
    struct Vector {
        double value;
        const char* want;
    };
    // 2.5 separates this rule from rounding half to even, which would give 2. 999.5 carries into a
    // new digit before the grouping comma is set, and -0.4 loses its sign because the result is
    // zero.
    const Vector vectors[] = {
        {2.5, "3"}, {0.5, "1"}, {0.4, "0"}, {-2.5, "-3"}, {999.5, "1,000"}, {-0.4, "0"}, {1234567.5, "1,234,568"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Format("{0:N0}", v.value), v.want) << "double " << v.value;
        EXPECT_EQ(Format("{0:N0}", static_cast<float>(v.value)), v.want) << "float " << v.value;
    }
}

// Floats are formatted from their 7-significant-digit decimal value: 1.005f
// is 1.00499999523... in binary, which printf's "%.2f" turns into "1.00".
TEST(FormatTest, FloatsRoundFromTheirSevenDigitDecimal) {
    char naive[16];
    std::snprintf(naive, sizeof naive, "%.2f", 1.005f);
    // Pins the premise of the test: printf works from the binary value and rounds down, so the
    // "1.01" below can't come from it.
    ASSERT_STREQ(naive, "1.00");
    // 1.005f is first taken as the decimal 1.005, and its half then rounds away from zero to 1.01.
    // For the same reason 0.1f with nine decimals ends in zeros and shows no binary remainder. A
    // negative value that rounds to zero drops its sign.
    ExpectAll({
        {FormatNumber(1.005f, "0.00"), "1.01"},
        {FormatNumber(1.5f, "0.00"), "1.50"},
        {FormatNumber(2.675f, "0.00"), "2.68"},
        {FormatNumber(0.125f, "0.00"), "0.13"},
        {FormatNumber(1.005, "0.00"), "1.01"},  // doubles from their shortest digits
        {FormatNumber(2.5f, "00"), "03"},
        {FormatNumber(2.5f, "D2"), "03"},
        {FormatNumber(-0.004f, "0.00"), "0.00"},
        {FormatNumber(0.1f, "F9"), "0.100000000"},
        // 2.4999998f is 2.500000 to seven digits; the double below 2.5 keeps its 2.4999999999999996.
        {FormatNumber(std::nextafter(2.5f, 0.0f), "N0"), "3"},
        {FormatNumber(std::nextafter(2.5, 0.0), "N0"), "2"},
    });
}

TEST(FormatTest, DefaultTextsUseTheGeneralForm) {
    // Floats change to the exponent form at 1E+07 and doubles at 1E+15, and small values do so
    // below 0.0001. A float shows at most seven digits, so 12345678 becomes 1.234568E+07. NaN and
    // the infinities ignore the number format. The smallest int64_t is listed because its
    // magnitude does not fit the signed type.
    ExpectAll({
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 1e-5f), "1E-05"},
        {Format("{0}", 0.0001f), "0.0001"},
        {Format("{0}", 1e7f), "1E+07"},
        {Format("{0}", 1234567.0f), "1234567"},
        {Format("{0}", 12345678.0f), "1.234568E+07"},
        {Format("{0}", 1.0f / 3.0f), "0.3333333"},
        {Format("{0}", -0.0f), "0"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 1e15), "1E+15"},
        {Format("{0}", 123456789012345.0), "123456789012345"},
        {Format("{0}", std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Format("{0}", -std::numeric_limits<float>::infinity()), "-Infinity"},
        {Format("{0:N0}", std::numeric_limits<float>::infinity()), "Infinity"},
        {Format("{0}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Format("{0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
    });
}

TEST(FormatTest, StandardAndCustomNumberFormats) {
    // N without a precision means two decimals. A "#" prints no digit for a missing place, so zero
    // under "#" alone is empty, while "0" forces one. In "0-0" the digits fill from the right: 3
    // takes the last place and 12 goes to the first. The uint8_t must print as a number and not as
    // a character.
    ExpectAll({
        {FormatNumber(1234.5678, "N2"), "1,234.57"},
        {FormatNumber(1234.5678, "N"), "1,234.57"},
        {FormatNumber(1234.5678, "F1"), "1234.6"},
        {FormatNumber(-1234, "F2"), "-1234.00"},
        {FormatNumber(42, "D5"), "00042"},
        {FormatNumber(1234.5678, "G3"), "1.23E+03"},
        {FormatNumber(0.1f, "R"), "0.1"},
        {FormatNumber(1234567, "#,##0"), "1,234,567"},
        {FormatNumber(0, "#,##0"), "0"},
        {FormatNumber(0, "#"), ""},
        {FormatNumber(1.5, "0.##"), "1.5"},
        {FormatNumber(2.0, "0.##"), "2"},
        {FormatNumber(1234567, "0,,"), "1"},        // each trailing comma divides by 1000
        {FormatNumber(12, "'#'0"), "#12"},          // quoted literal
        {FormatNumber(12, "\\#0"), "#12"},          // escaped literal
        {FormatNumber(123, "0-0"), "12-3"},         // extra digits go to the first placeholder
        {FormatNumber(-12.5, "(0.0)"), "-(12.5)"},  // the sign leads, as in .NET
        {FormatNumber(uint8_t{200}, "N0"), "200"},
    });
}

TEST(FormatTest, TextsBoolsAndAlignment) {
    std::string name = "Ann";
    std::string_view view = "view";
    const char* missing = nullptr;
    // A null text prints as nothing. A positive alignment pads on the left, a negative one on the
    // right, and a text wider than the field is kept whole. The alignment comes before the colon
    // and applies to the already formatted text, so 7 turns into "07" and then gets two spaces.
    ExpectAll({
        {Format("{0} {1} {2}", name, view, "lit"), "Ann view lit"},
        {Format("[{0}]", missing), "[]"},
        {Format("{0}/{1}", true, false), "True/False"},
        {Format("{0}", 'x'), "x"},
        {Format("{0:N0}", name), "Ann"},  // texts ignore the format
        {Format("[{0,5}]", 42), "[   42]"},
        {Format("[{0,-5}]", 42), "[42   ]"},
        {Format("[{0,4:00}]", 7), "[  07]"},
        {Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]"},  // width counts characters, not bytes
        {Format("[{0,1}]", "long"), "[long]"},
    });
}

class FormatErrorTest : public testing_support::WorldTest {};

TEST_F(FormatErrorTest, BadCompositesComeBackUnchangedWithALogLine) {
    const char* bad[] = {
        "{1}",         // no argument 1
        "{0",          // unterminated
        "{0:N0",       // unterminated with format
        "a } b",       // lone closing brace
        "{a}",         // not an index
        "{}",          // no index
        "{-1}",        // negative index
        "{0,x}",       // bad alignment
        "{0:X}",       // unsupported standard format
        "{0:N100}",    // precision past 99
        "{0:0;-0}",    // sections are not supported
        "{0:0%}",      // nor percent
        "{0:0.0E+0}",  // nor exponents
        "{0:'0}",      // unterminated quote
        "{0:{}",       // brace inside a format
    };
    for (const char* composite : bad) {
        // The whole composite comes back, not a partly filled one, so the mistake stays visible in
        // the output.
        EXPECT_EQ(Format(composite, 5), composite);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "format")) << composite;
        // Empties the captured log so that the next composite has to produce an error line of its
        // own.
        world().Capture()->Clear();
    }
}

TEST_F(FormatErrorTest, StandaloneBadFormatFallsBackToTheDefaultText) {
    // There is no composite to hand back here, so the number's default text is used instead.
    EXPECT_EQ(FormatNumber(1234, "X4"), "1234");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "X4"));
}

}  // namespace

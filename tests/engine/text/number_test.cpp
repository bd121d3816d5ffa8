/*
 * Checks the strict number parsers and the formatters whose output they must read back. Parsers
 * return an optional, so malformed or out-of-range text is distinct from a real zero. FormatFloat
 * and FormatDouble write the shortest text that restores the same bits, and the round-trip tests
 * compare bit patterns over a wide sample. FormatNumber's seven-digit display text loses precision
 * and is held to a tolerance instead.
 */
#include "engine/text/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using engine::FormatDouble;
using engine::FormatFloat;
using engine::ParseDouble;
using engine::ParseFloat;
using engine::ParseInt32;
using engine::ParseInt64;

TEST(ParseIntTest, AcceptsSignedDecimalsWithSurroundingSpace) {
    struct Row {
        const char* text;
        int32_t want;
    };
    // Leading zeros do not switch to octal, so "007" is 7. The last row needs care in a parser,
    // since 2147483648 without its sign does not fit an int32_t.
    const Row rows[] = {
        {"0", 0},
        {"-0", 0},
        {"+5", 5},
        {" 42\t", 42},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ParseInt32(r.text), std::optional<int32_t>(r.want)) << r.text;
    }
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
}

TEST(ParseIntTest, RejectsEverythingElseInsteadOfReadingZero) {
    const char* bad[] = {"",
                         " ",
                         "-",
                         "+",
                         "+-1",
                         "--1",
                         "1.0",
                         "1e3",
                         "0x10",
                         "12a",
                         "1 2",
                         "1,000",
                         "\xD9\xA1" /* Arabic-Indic one */,
                         "99999999999999999999"};
    for (const char* text : bad) {
        EXPECT_FALSE(ParseInt32(text).has_value()) << text;
        EXPECT_FALSE(ParseInt64(text).has_value()) << text;
    }
    // One step past each limit. These stand outside the table because the first two are good
    // 64-bit numbers, and the loop expects both parsers to refuse.
    EXPECT_FALSE(ParseInt32("2147483648").has_value());
    EXPECT_FALSE(ParseInt32("-2147483649").has_value());
    EXPECT_FALSE(ParseInt64("9223372036854775808").has_value());
    EXPECT_FALSE(ParseInt64("-9223372036854775809").has_value());
}

TEST(ParseFloatTest, ReadsPlainExponentAndOldSevenDigitTexts) {
    struct Row {
        const char* text;
        float want;
    };
    // Texts with seven digits give the nearest float, so "1.234568E+07" reads as 12345680, and
    // "1.401298E-45" lands on the smallest subnormal. A zero mantissa stays zero however large the
    // exponent is, so the last row is no overflow.
    const Row rows[] = {
        {"0.1", 0.1f},
        {"1E-05", 1e-5f},
        {"1.234568E+07", 12345680.0f},
        {"3.402823E+38", 3.402823e38f},
        {"3.4028235E+38", std::numeric_limits<float>::max()},
        {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
        {"1e-40", 1e-40f},  // subnormal, not zero
        {"-1.5", -1.5f},
        {" 7 ", 7.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+2e3", 2000.0f},
        {"0.3333333", 0.3333333f},
        {"1e-50", 0.0f},  // below the smallest float: zero
        {"0e999999999999", 0.0f},
    };
    for (const Row& r : rows) {
        std::optional<float> got = ParseFloat(r.text);
        EXPECT_TRUE(got.has_value()) << r.text;
        if (!got) continue;
        // Compares bits because == would treat 0 and -0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(r.want)) << r.text;
    }
    // Underflow to zero is accepted and keeps the sign. Overflow is treated differently: the next
    // test wants "1e39" refused, not turned into infinity.
    EXPECT_TRUE(std::signbit(*ParseFloat("-1e-50")));
    EXPECT_TRUE(std::signbit(*ParseFloat("-0")));
    EXPECT_EQ(*ParseFloat("Infinity"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(*ParseFloat("-infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
    EXPECT_EQ(*ParseDouble("4.9406564584124654E-324"), std::numeric_limits<double>::denorm_min());
}

TEST(ParseFloatTest, RejectsMalformedAndOverflowingTexts) {
    // "inf" is refused although "Infinity" is accepted, and so are hex floats, a trailing "f" and
    // digits outside ASCII. A point needs a digit on at least one side, so "." fails where ".5"
    // and "5." pass.
    const char* bad[] = {
        "",      " ",   "abc",    "1e",   "1e+",   "e5",  ".",   "-.", "1,5",         "1.2.3",
        "0x1p3", "inf", "nan(1)", "1e39", "-1e39", "--1", "1 2", "1f", "\xEF\xBC\x91" /* full-width one */};
    for (const char* text : bad) {
        EXPECT_FALSE(ParseFloat(text).has_value()) << text;
    }
    EXPECT_FALSE(ParseDouble("1e309").has_value());
    // The range depends on the target type: 1e39 is past the largest float but an ordinary double.
    EXPECT_TRUE(ParseDouble("1e39").has_value());
}

TEST(FormatFloatTest, WritesTheShortestTextThatReadsBack) {
    struct Row {
        float value;
        const char* want;
    };
    // The number of digits follows the value: 0.1f needs one, while 16777216 needs all eight and
    // stays in plain form although it is larger than 1E+07. "1E-45" is enough to name the smallest
    // subnormal. Negative zero keeps its sign here, unlike in Format, so that its bits survive.
    const Row rows[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {1e7f, "1E+07"},
        {16777216.0f, "16777216"},
        {123456.7f, "123456.7"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatFloat(r.value), r.want);
    }
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1e15), "1E+15");
    EXPECT_EQ(FormatDouble(123456789012345680.0), "1.2345678901234568E+17");
    EXPECT_EQ(FormatDouble(static_cast<double>(1LL << 40)), "1099511627776");
}

// Walks the float bit patterns with a stride that visits every exponent and
// many mantissas, both signs, and checks exact read-back of what is written.
TEST(FormatFloatTest, EveryWrittenFloatReadsBackExactly) {
    // The counter is 64 bits wide because a 32-bit one would wrap before it could exceed the end
    // value, and the loop would not stop. Each exponent spans 8388608 patterns, so a stride of
    // 7919 takes about 1059 samples from each, some 542,000 in total.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 7919) {
        float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        // There are many NaN bit patterns but one text for them, so the exact bits can't come
        // back. The check after the loop covers NaN by kind.
        if (std::isnan(value)) continue;
        std::string text = FormatFloat(value);
        std::optional<float> back = ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(std::bit_cast<uint32_t>(*back), static_cast<uint32_t>(bits)) << text;
    }
    EXPECT_TRUE(std::isnan(*ParseFloat(FormatFloat(std::numeric_limits<float>::quiet_NaN()))));
}

TEST(FormatFloatTest, EveryWrittenDoubleReadsBackExactly) {
    uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^64, which gives a scattered sequence over the whole
        // range. The fixed starting value makes each run test the same doubles, so a failure can
        // be repeated.
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        double value = std::bit_cast<double>(bits);
        if (std::isnan(value)) continue;
        std::string text = FormatDouble(value);
        std::optional<double> back = ParseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(*back), bits) << text;
    }
}

// The display text (seven significant digits) still reads as a float close
// to the original: the old saved texts load.
TEST(FormatFloatTest, SevenDigitDisplayTextsReadBackClose) {
    // 0x7F800000 is the pattern of positive infinity, so stopping below it visits finite values
    // from zero up, about 2,900 of them.
    for (uint64_t bits = 0; bits < 0x7F800000ull; bits += 104729 * 7) {
        float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        std::string text = engine::FormatNumber(value);
        std::optional<float> back = ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Rounding to seven digits moves a value by at most 5e-7 of itself, and reading it back
        // into a float adds up to about 6e-8, which stays under 6e-7. Subnormals are left out
        // because their spacing is too coarse for a relative bound, but they must still parse.
        if (value >= std::numeric_limits<float>::min()) {
            EXPECT_LE(std::fabs(*back - value), std::fabs(value) * 6e-7f) << text;
        }
    }
}

}  // namespace

/*
 * Pins down the scalar helpers at the inputs where implementations tend to differ: exact halves,
 * signed zero, NaN, infinities, reversed bounds and empty lists. Several tests walk a local table
 * and stream the input into the failure message, so a new case is just a new row. The
 * FloatToIntTest group fixes one conversion rule, which is to truncate, saturate at the integer
 * range and turn NaN into 0, and then checks that the floor, ceil and round variants follow the
 * same limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/mathf.hpp"

namespace engine {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, ConstantsHaveTheirConventionalValues) {
    EXPECT_EQ(Mathf::kRad2Deg, 57.29578f);
    // This is the smallest denormal float, so these checks also depend on denormals not being
    // flushed to zero. Half of it ties between zero and itself and rounds to even, which is zero.
    EXPECT_EQ(Mathf::kEpsilon, 1.401298e-45f);
    EXPECT_GT(Mathf::kEpsilon, 0.0f);
    EXPECT_EQ(Mathf::kEpsilon / 2.0f, 0.0f);  // nothing smaller is positive
    EXPECT_FLOAT_EQ(180.0f * Mathf::kDeg2Rad, Mathf::kPI);
    EXPECT_TRUE(std::isinf(Mathf::kInfinity));
}

TEST(MathfTest, RoundsHalvesToEven) {
    // The neighbours of 2.5 show that the even rule applies to exact halves alone: 2.4999998 still
    // goes down to 2 and 2.5000002 goes up to 3.
    const struct {
        float in;
        float expected;
    } cases[] = {
        {2.5f, 2.0f}, {3.5f, 4.0f},       {-2.5f, -2.0f},     {-3.5f, -4.0f}, {0.5f, 0.0f},
        {1.5f, 2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {-0.4f, -0.0f},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ treats -0 and 0 as equal, so the -0.4 row does not check the sign of the zero.
        EXPECT_EQ(Mathf::Round(c.in), c.expected) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.expected)) << c.in;
    }
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so an implementation that looked at the sign bit would
    // fail here.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, ClampIsDefinedWhenBoundsAreReversed) {
    // Below lo gives lo; otherwise above hi gives hi; otherwise the value.
    const struct {
        float v, lo, hi, expected;
    } cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f},  {-1.0f, 0.0f, 10.0f, 0.0f},  {11.0f, 0.0f, 10.0f, 10.0f},
        {5.0f, 10.0f, 0.0f, 10.0f}, {-1.0f, 10.0f, 0.0f, 10.0f}, {11.0f, 10.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // With reversed bounds 10..0, the value 5 is below lo and gives 10, while 11 is not below
        // 10 but is above 0 and gives 0. The order of the two tests decides the result.
        EXPECT_EQ(Mathf::Clamp(c.v, c.lo, c.hi), c.expected) << c.v << " in " << c.lo << ".." << c.hi;
        // The table holds whole numbers, so the casts lose nothing and the int overload must give
        // the same answers.
        const int vi = static_cast<int>(c.v), loi = static_cast<int>(c.lo), hii = static_cast<int>(c.hi);
        EXPECT_EQ(Mathf::Clamp(vi, loi, hii), static_cast<int>(c.expected)) << vi << " in " << loi << ".." << hii;
    }
}

TEST(MathfTest, InterpolationClampsAndHandlesEqualEnds) {
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Equal ends would divide zero by zero; the defined answer is 0, not NaN.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(MathfTest, MoveTowardsStepsThenLandsExactly) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    float v = 0.0f;
    int steps = 0;
    // The loop ends on exact equality, so the cap keeps a MoveTowards that never lands from
    // running forever.
    while (v != 1.0f && steps < 100) {
        v = Mathf::MoveTowards(v, 1.0f, 0.1f);
        ++steps;
    }
    EXPECT_EQ(v, 1.0f);
    // Adding 0.1f ten times gives about 1.0000001, so plain addition would miss 1. After nine
    // steps less than 0.1 remains, and the tenth step must return the target itself.
    EXPECT_EQ(steps, 10);
}

TEST(MathfTest, MinMaxOfLists) {
    EXPECT_EQ(Mathf::Min({3.0f, -2.0f, 7.0f}), -2.0f);
    EXPECT_EQ(Mathf::Max({3, -2, 7}), 7);
    // The list type is spelled out because an empty brace has no element type to choose the
    // overload by. An empty list gives 0.
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
}

// Negating INT_MIN needs 2^31, which does not fit in an int and would be signed overflow.
TEST(MathfTest, AbsOfIntMinSaturates) { EXPECT_EQ(Mathf::Abs(kIntMin), kIntMax); }

TEST(FloatToIntTest, TruncatesTowardZeroAndSaturates) {
    // C++ leaves an out-of-range floating cast undefined, so the limits have to be tested before
    // casting. The double rows sit on both sides of each edge: -2147483648.9 still truncates to
    // INT_MIN, while -2147483649 has to saturate to it.
    const struct {
        double in;
        int expected;
    } cases[] = {
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), kIntMax},
        {-std::numeric_limits<double>::infinity(), kIntMin},
        {3e9, kIntMax},
        {-3e9, kIntMin},
        {-0.5, 0},
        {-1.9, -1},
        {1.9, 1},
        {2147483647.0, kIntMax},
        {2147483647.9, kIntMax},
        {2147483648.0, kIntMax},
        {-2147483648.0, kIntMin},
        {-2147483648.9, kIntMin},
        {-2147483649.0, kIntMin},
    };
    for (const auto& c : cases) EXPECT_EQ(ToIntTruncate(c.in), c.expected) << c.in;
}

TEST(FloatToIntTest, FloatInputsSaturateAtTheFirstUnrepresentableValue) {
    // 2147483647.0f is really 2^31, one past INT_MAX.
    EXPECT_EQ(ToIntTruncate(2147483647.0f), kIntMax);
    // Floats just below 2^31 are 128 apart, so this value must convert exactly and not be caught
    // by the saturation.
    EXPECT_EQ(ToIntTruncate(2147483520.0f), 2147483520);  // largest float below 2^31
    EXPECT_EQ(ToIntTruncate(kNaN), 0);
    EXPECT_EQ(ToIntTruncate(-Mathf::kInfinity), kIntMin);
    EXPECT_EQ(ToIntTruncate(3e9f), kIntMax);
    EXPECT_EQ(ToIntTruncate(-3e9f), kIntMin);
    EXPECT_EQ(ToIntTruncate(-0.5f), 0);
}

TEST(FloatToIntTest, Int64VersionSaturatesAtItsOwnRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // 3e9 is beyond int but well inside 64 bits, so passing through the int version would show up
    // here.
    EXPECT_EQ(ToInt64Truncate(3e9), 3000000000);
    EXPECT_EQ(ToInt64Truncate(-3e9), -3000000000);
    EXPECT_EQ(ToInt64Truncate(9.3e18), kMax);
    // This is 2^63, one past the maximum, whereas -2^63 on the next line is exactly the minimum
    // and needs no saturation.
    EXPECT_EQ(ToInt64Truncate(9223372036854775808.0), kMax);
    EXPECT_EQ(ToInt64Truncate(-9223372036854775808.0), kMin);
    EXPECT_EQ(ToInt64Truncate(-1e300), kMin);
    EXPECT_EQ(ToInt64Truncate(std::nan("")), 0);
    EXPECT_EQ(ToInt64Truncate(-0.5), 0);
}

TEST(FloatToIntTest, FloorCeilRoundShareTheSaturation) {
    // The -0.5 row separates the three: floor gives -1, while ceil and round give 0. NaN and
    // out-of-range rows must agree across all three columns.
    const struct {
        float in;
        int floor, ceil, round;
    } cases[] = {
        {-0.5f, -1, 0, 0},
        {1.5f, 1, 2, 2},
        {-1.5f, -2, -1, -2},
        {kNaN, 0, 0, 0},
        {Mathf::kInfinity, kIntMax, kIntMax, kIntMax},
        {-Mathf::kInfinity, kIntMin, kIntMin, kIntMin},
        {3e9f, kIntMax, kIntMax, kIntMax},
        {-3e9f, kIntMin, kIntMin, kIntMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    }
}

}  // namespace
}  // namespace engine

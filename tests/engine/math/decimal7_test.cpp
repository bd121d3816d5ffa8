#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/decimal7.hpp"

namespace engine {
namespace {

TEST(Decimal7Test, TenTenthsAddUpToExactlyTwo) {
    float decimal = 1.0f;
    float plain = 1.0f;
    for (int i = 0; i < 10; ++i) {
        decimal = AddAsDecimal7(decimal, 0.1f);
        plain += 0.1f;
    }
    EXPECT_EQ(decimal, 2.0f);
    EXPECT_NE(plain, 2.0f);  // the drift the helper exists to avoid

    for (int i = 0; i < 10; ++i) decimal = SubtractAsDecimal7(decimal, 0.1f);
    EXPECT_EQ(decimal, 1.0f);
}

TEST(Decimal7Test, ResultsAreTheFloatsNearestToTheDecimalAnswer) {
    const struct {
        float a, b, sum;
    } cases[] = {
        {1.1f, -1.0f, 0.1f},  // plain float gives 0.10000002
        {0.3f, -0.1f, 0.2f},
        {100.7f, 0.1f, 100.8f},
        {0.3f, -0.3f, 0.0f},
        {-2.5f, -0.25f, -2.75f},
        {1e8f, 1.0f, 1e8f},      // the exact 100000001 is nearest to 1e8
        {1e20f, 1e-20f, 1e20f},  // digits far apart
        {123.4567f, 0.00001f, 123.45671f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddAsDecimal7(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(AddAsDecimal7(c.b, c.a), c.sum) << c.b << " + " << c.a;
        EXPECT_EQ(SubtractAsDecimal7(c.a, -c.b), c.sum) << c.a << " - " << -c.b;
    }
}

TEST(Decimal7Test, TinyOperandsStillDecideTiesBetweenFloats) {
    // Floats here are 4 apart. 33554468 reads as 3.355447e7 = 33554470,
    // exactly halfway between the floats 33554468 and 33554472 (the even
    // one); 33554448 reads as 33554450, halfway between 33554448 (even) and
    // 33554452. An exact sum lets even a tiny operand pick the side, whether
    // or not its digits overlap the big one's (1e-4 does, 1e-10 does not).
    const struct {
        float a, b, sum;
    } cases[] = {
        {33554468.0f, 0.0f, 33554472.0f},  // a true tie goes to even
        {33554468.0f, -1e-10f, 33554468.0f}, {33554468.0f, -1e-4f, 33554468.0f},    {33554468.0f, 1e-10f, 33554472.0f},
        {33554448.0f, 0.0f, 33554448.0f},    {33554448.0f, 1e-10f, 33554452.0f},    {33554448.0f, 1e-4f, 33554452.0f},
        {33554448.0f, -1e-10f, 33554448.0f}, {-33554448.0f, -1e-10f, -33554452.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(AddAsDecimal7(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Decimal7Test, ToDecimal7KeepsSevenSignificantDigits) {
    const struct {
        float in;
        double decimal;
    } cases[] = {
        {0.1f, 0.1},
        {1.0f / 3.0f, 0.3333333},
        {-2.0f / 3.0f, -0.6666667},
        {33554448.0f, 33554450.0},
        {1.401298e-45f, 1.401298e-45},
        {0.0f, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToDecimal7(c.in), c.decimal) << c.in;
}

TEST(Decimal7Test, NonFiniteAndOutOfRangeResults) {
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    EXPECT_EQ(AddAsDecimal7(inf, 1.0f), inf);
    EXPECT_TRUE(std::isnan(AddAsDecimal7(inf, -inf)));
    EXPECT_TRUE(std::isnan(AddAsDecimal7(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_EQ(AddAsDecimal7(max, max), inf);
    EXPECT_EQ(AddAsDecimal7(-max, -max), -inf);
    EXPECT_EQ(AddAsDecimal7(std::numeric_limits<float>::denorm_min(), 0.0f), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::signbit(AddAsDecimal7(-0.0f, -0.0f)));
}

}  // namespace
}  // namespace engine

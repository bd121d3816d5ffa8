/*
 * Evaluates curves built from keys that hold a time, a value, an incoming and an outgoing tangent,
 * in that order. Between two neighbouring keys the value follows a cubic Hermite segment, and
 * before the first or after the last key it stays at that key's value. Curves come from a key list
 * or from the Linear, EaseInOut and Constant factories, and AddKey inserts into the sorted list
 * and returns the new index, or -1 when it refuses the key.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/animation_curve.hpp"

namespace engine {
namespace {

const float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, LinearCurveFollowsTheLineAndClampsOutside) {
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    // The line rises by 5 per unit of time, so t = 1.5 gives 10 + 0.5 * 5 = 12.5. Infinite times
    // clamp like any other, and NaN, which compares false with everything, must give the first
    // value.
    const struct {
        float t, value;
    } cases[] = {
        {2.0f, 15.0f}, {1.5f, 12.5f},    {1.0f, 10.0f},
        {3.0f, 20.0f}, {-100.0f, 10.0f}, {100.0f, 20.0f},
        {kInf, 20.0f}, {-kInf, 10.0f},   {std::numeric_limits<float>::quiet_NaN(), 10.0f},
    };
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.value, 1e-5f) << "t = " << k.t;
}

TEST(AnimationCurveTest, HermiteWithZeroTangentsEasesThroughTheMidpoint) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0.0f, 2.0f, 4.0f, 6.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 4.0f);
    // Smoothstep shape: 3s^2 - 2s^3 of the way at s = 0.25.
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 2.0f + 4.0f * 0.15625f);
    // At t = 0.1, s is 0.025 and the curve has risen by only about 0.007, against 0.1 on the
    // straight line.
    EXPECT_LT(c.Evaluate(0.1f) - 2.0f, 0.1f * 1.0f);  // flatter than the straight line at the start
}

TEST(AnimationCurveTest, TangentsAreScaledByTheSegmentLength) {
    // Same value at both ends, slope 1 out of the first key: the bump grows with dt.
    const AnimationCurve shortSegment({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    const AnimationCurve longSegment({{0.0f, 0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 0.0f, 0.0f}});
    // h10(0.5) = 0.125, so the value is 0.125 * dt * m0.
    EXPECT_FLOAT_EQ(shortSegment.Evaluate(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(longSegment.Evaluate(2.0f), 0.5f);
    // The in-tangent of the right key enters with h11(0.5) = -0.125.
    const AnimationCurve arriving({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 3.0f, 0.0f}});
    // The product is -0.75: a curve that must arrive rising at 0 has to dip below it first.
    EXPECT_FLOAT_EQ(arriving.Evaluate(1.0f), -0.125f * 2.0f * 3.0f);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
    // One infinite tangent on either side of a segment, of either sign, is enough to hold the left
    // value over the whole segment.
    const AnimationCurve leaving({{0.0f, 1.0f, 0.0f, kInf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    const AnimationCurve arriving({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 5.0f, -kInf, 0.0f}});
    for (float t : {0.0f, 0.25f, 0.999f}) {
        EXPECT_EQ(leaving.Evaluate(t), 1.0f) << t;
        EXPECT_EQ(arriving.Evaluate(t), 1.0f) << t;
    }
    // The step ends exactly at the right key, which already gives its own value.
    EXPECT_EQ(leaving.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
    const AnimationCurve empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    const AnimationCurve single({{2.0f, 7.0f, 1.0f, 1.0f}});
    // A single key gives a constant curve. Its tangents of 1 are not used to extend it as a line.
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f);
    const AnimationCurve flat = AnimationCurve::Constant(0.0f, 1.0f, 3.0f);
    EXPECT_EQ(flat.Evaluate(0.37f), 3.0f);
}

TEST(AnimationCurveTest, KeysStaySortedWhateverTheInsertionOrder) {
    AnimationCurve c({{2.0f, 20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    // The constructor has already sorted the keys to times 0 and 2, so time 1 lands at index 1.
    // Adding -1 afterwards takes index 0 and shifts the others up.
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(c.AddKey(-1.0f, -10.0f), 0);
    ASSERT_EQ(c.Length(), 4);
    // The four times are now -1, 0, 1 and 2, which is i - 1 for each index.
    for (int i = 0; i < c.Length(); ++i) EXPECT_EQ(c[i].time, static_cast<float>(i - 1));
    EXPECT_EQ(c.Evaluate(1.0f), 10.0f);
    // Unorderable times are refused instead of corrupting the order.
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    EXPECT_EQ(c.AddKey(kInf, 1.0f), -1);
    EXPECT_EQ(c.Length(), 4);
}

TEST(AnimationCurveTest, KeysAtTheSameTimeMakeAJump) {
    AnimationCurve c = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(c.AddKey({1.0f, 5.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(c.AddKey({1.0f, 9.0f, 0.0f, 0.0f}), 2);  // after the existing key at t = 1
    EXPECT_NEAR(c.Evaluate(0.9999f), 5.0f, 1e-3f);
    // At the shared time itself the later key wins, so the jump belongs to the right-hand side.
    EXPECT_EQ(c.Evaluate(1.0f), 9.0f);
    EXPECT_NEAR(c.Evaluate(1.0001f), 9.0f, 1e-3f);
}

TEST(AnimationCurveTest, LinearWithEqualTimesIsFiniteEverywhere) {
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 4.0f);
    // The slope would be 2 / 0 here; a zero tangent keeps infinity and NaN out of the curve.
    EXPECT_EQ(c[0].outTangent, 0.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 4.0f);
}

}  // namespace
}  // namespace engine

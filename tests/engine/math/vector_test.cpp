/*
 * Checks the vector types, with Vector3 in most detail and Vector2 and Vector4 where they share a
 * rule. Two thresholds run through the tests: operator== accepts vectors closer than about 1e-5,
 * and directions shorter than about that length count as zero. Because of the first, checks that
 * need an exact zero or an exact landing compare components one by one instead of using EXPECT_EQ
 * on whole vectors. The later tests cover angles, projection, interpolation and stepping, then
 * plain component access and conversions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/vector.hpp"
#include "math_test_helpers.hpp"

namespace engine {
namespace {

TEST(VectorTest, CrossOfUpAndForwardIsRight) {
    // Swapping the operands flips the sign, so these two lines fix the handedness the other math
    // tests rely on.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Up()), Vector3::Left());
    // (2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4) = (-3, 6, -3).
    const Vector3 c = Vector3::Cross({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
    EXPECT_EQ(c.x, -3.0f);
    EXPECT_EQ(c.y, 6.0f);
    EXPECT_EQ(c.z, -3.0f);
}

TEST(VectorTest, EqualityToleratesOnlyTinyDifferences) {
    const Vector3 a(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(a == Vector3(1.0f, 2.0f, 3.000005f));  // squared distance 2.5e-11
    EXPECT_TRUE(a != Vector3(1.0f, 2.0f, 3.00002f));   // squared distance 4e-10
    EXPECT_TRUE(Vector2(1.0f, 1.0f) == Vector2(1.000005f, 1.0f));
    EXPECT_TRUE(Vector2(1.0f, 1.0f) != Vector2(1.00002f, 1.0f));
    // The w component takes part in the comparison like the others.
    EXPECT_TRUE(Vector4(0.0f, 0.0f, 0.0f, 1.0f) != Vector4(0.0f, 0.0f, 0.0f, 1.00002f));
}

TEST(VectorTest, NormalizingATinyVectorGivesZero) {
    // The limit applies to the whole length and falls between 8.7e-6 and 2e-5. Three components of
    // 5e-6 are still too short together.
    const struct {
        Vector3 in;
        bool unit;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, false}, {{1e-6f, 0.0f, 0.0f}, false}, {{5e-6f, 5e-6f, 5e-6f}, false},  // length 8.7e-6
        {{2e-5f, 0.0f, 0.0f}, true}, {{3.0f, -4.0f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        const Vector3 n = c.in.Normalized();
        if (c.unit) {
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f) << ::testing::PrintToString(c.in);
        } else {
            // Compared per component because operator== would accept an unchanged 1e-6 vector as
            // equal to zero.
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, 0.0f);
            EXPECT_EQ(n.z, 0.0f);
        }
        // The in-place form must follow the same cutoff as the one returning a copy.
        Vector3 inPlace = c.in;
        inPlace.Normalize();
        EXPECT_EQ(inPlace.x, n.x);
    }
    EXPECT_EQ(Vector2(1e-6f, 0.0f).Normalized().x, 0.0f);
    EXPECT_EQ(Vector4(1e-6f, 0.0f, 0.0f, 0.0f).Normalized().x, 0.0f);
    EXPECT_EQ(Vector2(3.0f, 4.0f).Normalized(), Vector2(0.6f, 0.8f));
}

TEST(VectorTest, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    // The last row is geometrically a right angle, but a vector of length 1e-6 has no usable
    // direction and the result is 0.
    const struct {
        Vector3 a, b;
        float degrees;
    } cases[] = {
        {Vector3::Right(), Vector3::Up(), 90.0f},     {Vector3::Right(), Vector3::Left(), 180.0f},
        {Vector3::Right(), {5.0f, 0.0f, 0.0f}, 0.0f}, {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
        {{0.0f, 0.0f, 0.0f}, Vector3::Up(), 0.0f},    {Vector3::Up(), {1e-6f, 0.0f, 0.0f}, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f)
            << ::testing::PrintToString(c.a) << " " << ::testing::PrintToString(c.b);
        // Swapping the arguments must not change the result, since this angle has no sign.
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.degrees, 1e-3f);
    }
    EXPECT_NEAR(Vector2::Angle(Vector2::Right(), Vector2(-1.0f, 1.0f)), 135.0f, 1e-3f);
    EXPECT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
    // Nearly parallel inputs must not push the cosine past 1 (acos would give NaN).
    const Vector3 v(0.1f, 0.2f, 0.3f);
    // v * 3 is parallel to v, so the computed cosine is about 1 and rounding may carry it just
    // above.
    EXPECT_FALSE(std::isnan(Vector3::Angle(v, v * 3.0f)));
}

TEST(VectorTest, SignedAngleFollowsTheTurningDirection) {
    // Turning Forward toward Right is positive about Up (a clockwise yaw seen from above).
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f, 1e-4f);
    // Reversing the axis reverses the sign while the size stays the same.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90.0f, 1e-4f);
    // Two dimensions need no axis: turning Right towards Up, counter-clockwise, is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-4f);
    // Parallel vectors: sign(0) is +1, so never -0 or a flipped 180.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Left()), 180.0f, 1e-4f);
}

TEST(VectorTest, ProjectOntoATinyNormalGivesZero) {
    // The dot product is 8 and the squared normal length 4, so the normal is scaled by 2 to give y
    // = 4. The normal need not be unit length.
    EXPECT_EQ(Vector3::Project({3.0f, 4.0f, 5.0f}, {0.0f, 2.0f, 0.0f}), Vector3(0.0f, 4.0f, 0.0f));
    // The squared length, 1e-16, is still above zero in float, so a test against exact zero would
    // let the division through and give y near 4.
    const Vector3 p = Vector3::Project({3.0f, 4.0f, 5.0f}, {0.0f, 1e-8f, 0.0f});
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(Vector2::Project({3.0f, 4.0f}, {0.0f, 0.0f}), Vector2::Zero());
}

TEST(VectorTest, OrthoNormalizeMakesAUnitPerpendicularPair) {
    // The last three rows leave at least one direction undefined. The loop checks unit length and
    // perpendicularity there, not which direction was chosen.
    const struct {
        Vector3 normal, tangent;
    } cases[] = {
        {{0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},  {{1.0f, 2.0f, 3.0f}, {-2.0f, 0.5f, 4.0f}},
        {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -5.0f}},  // tangent parallel to the normal
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},   // zero tangent
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},   // zero normal
    };
    for (const auto& c : cases) {
        Vector3 n = c.normal;
        Vector3 t = c.tangent;
        // Both arguments are changed in place, so the loop works on copies and the label can show
        // the original inputs.
        Vector3::OrthoNormalize(n, t);
        const std::string label = ::testing::PrintToString(c.normal) + " " + ::testing::PrintToString(c.tangent);
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f) << label;
        EXPECT_NEAR(t.Magnitude(), 1.0f, 1e-6f) << label;
        EXPECT_NEAR(Vector3::Dot(n, t), 0.0f, 1e-6f) << label;
    }
    Vector3 n(0.0f, 3.0f, 0.0f), t(1.0f, 1.0f, 0.0f);
    Vector3::OrthoNormalize(n, t);
    EXPECT_EQ(n, Vector3::Up());
    // Removing the part along Up from (1, 1, 0) leaves (1, 0, 0).
    EXPECT_EQ(t, Vector3::Right());  // keeps the tangent's own direction, minus the normal part
}

TEST(VectorTest, SlerpTurnsTheDirectionAndLerpsTheLength) {
    const Vector3 half = Vector3::Slerp({2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, 0.5f);
    // Halfway between lengths 2 and 4 is 3, while the direction is halfway through a quarter turn
    // and so 45 degrees from both ends.
    EXPECT_NEAR(half.Magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::Right()), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::Forward()), 45.0f, 1e-3f);

    EXPECT_EQ(Vector3::Slerp(Vector3::Right(), Vector3::Up(), 2.0f), Vector3::Up());  // t clamped
    EXPECT_EQ(Vector3::Slerp(Vector3::Right(), Vector3::Up(), -1.0f), Vector3::Right());

    // Opposite directions still turn (rather than collapsing through zero).
    const Vector3 across = Vector3::Slerp(Vector3::Right(), Vector3::Left(), 0.5f);
    // Many perpendicular directions are equally valid halfway between opposites, so the test asks
    // for unit length and a right angle without naming one.
    EXPECT_NEAR(across.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(across, Vector3::Right()), 0.0f, 1e-5f);

    // Same direction: only the length changes.
    EXPECT_EQ(Vector3::Slerp({1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, 0.5f), Vector3(2.0f, 0.0f, 0.0f));
}

TEST(VectorTest, MoveTowardsLandsExactlyOnTheTarget) {
    const Vector3 target(3.0f, 4.0f, 0.0f);  // 5 away
    Vector3 v = Vector3::Zero();
    int steps = 0;
    // Compared per component, because operator== would end the loop while v is merely close to the
    // target. The cap stops a loop that never lands.
    while ((v.x != target.x || v.y != target.y || v.z != target.z) && steps < 100) {
        v = Vector3::MoveTowards(v, target, 0.7f);
        ++steps;
    }
    // Seven steps cover 4.9, and the eighth covers the remaining 0.1 without overshooting.
    EXPECT_EQ(steps, 8);  // ceil(5 / 0.7)
    // The distance is zero here, so a division by it would turn the position into NaN.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 0.0f).x, target.x);
    EXPECT_EQ(Vector2::MoveTowards({0.0f, 0.0f}, {0.0f, 2.0f}, 0.5f), Vector2(0.0f, 0.5f));
}

TEST(VectorTest, LerpClampsAndClampMagnitudeKeepsDirection) {
    const Vector3 a(0.0f, 0.0f, 0.0f), b(2.0f, 4.0f, 6.0f);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3::Lerp(a, b, 3.0f), b);
    // Without the clamp, t = -1 runs backwards past a by the full distance to b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, -1.0f), -b);
    // A length of 10 is cut to 2, and a vector already under the limit on the next line comes back
    // unchanged.
    EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 10.0f, 0.0f}, 2.0f), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3::ClampMagnitude({0.0f, 1.0f, 0.0f}, 2.0f), Vector3(0.0f, 1.0f, 0.0f));
    // Length 5 cut to 1 scales both components by 0.2.
    EXPECT_EQ(Vector2::ClampMagnitude({3.0f, 4.0f}, 1.0f), Vector2(0.6f, 0.8f));
}

TEST(VectorTest, ComponentWiseHelpersAndIndexing) {
    const Vector3 a(1.0f, -2.0f, 3.0f), b(-1.0f, 5.0f, 2.0f);
    EXPECT_EQ(Vector3::Min(a, b), Vector3(-1.0f, -2.0f, 2.0f));
    EXPECT_EQ(Vector3::Max(a, b), Vector3(1.0f, 5.0f, 3.0f));
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(-1.0f, -10.0f, 6.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, Vector3(0.5f, -1.0f, 1.5f));
    // The offset (0, 3, 4) has length 5, and the squares are small whole numbers, so exact
    // equality holds.
    EXPECT_EQ(Vector3::Distance(a, a + Vector3(0.0f, 3.0f, 4.0f)), 5.0f);

    Vector3 c = a;
    // Indexing returns a writable reference into the vector; writing index 2 must reach z and
    // leave the others alone.
    c[2] = 7.0f;
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], -2.0f);
    EXPECT_EQ(c.z, 7.0f);
    Vector4 d;
    d[3] = 2.0f;
    EXPECT_EQ(d.w, 2.0f);
}

TEST(VectorTest, ConversionsFillMissingComponentsWithZero) {
    const Vector3 v(Vector2(1.0f, 2.0f));
    EXPECT_EQ(v, Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).ToVector2(), Vector2(1.0f, 2.0f));
    // The added w is 0 and not 1, so a translation matrix applied to this vector would not move
    // it.
    EXPECT_EQ(Vector4(Vector3(1.0f, 2.0f, 3.0f)), Vector4(1.0f, 2.0f, 3.0f, 0.0f));
    // w is dropped without dividing by it; a perspective divide would have given (0.25, 0.5,
    // 0.75).
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f).ToVector3(), Vector3(1.0f, 2.0f, 3.0f));
}

}  // namespace
}  // namespace engine

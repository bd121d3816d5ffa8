/*
 * Fixes the conventions and edge cases of Quaternion: a left-handed turning sense, Euler order Z
 * then X then Y, and products that apply the right operand first. The tests work by turning known
 * axes, by rebuilding the same rotation through another route, and by reading angles back. Two
 * kinds of equality are in play: operator== accepts tiny differences and the opposite sign, while
 * SameFields compares the four numbers exactly. Tests that promise an exact landing or an exact
 * identity must use SameFields, since operator== would hide a near miss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/math/quaternion.hpp"
#include "math_test_helpers.hpp"

namespace engine {
namespace {

using math_test::AngleGap;

// Exact comparison of the components. A quaternion and its negation count as different here, and
// one holding NaN never matches, not even itself.
bool SameFields(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST(QuaternionTest, EulerTurnsAxesTheLeftHandedWay) {
    // Each row turns one axis by a quarter turn about another, so a flipped handedness or a
    // swapped axis gives the opposite or a different unit vector.
    const struct {
        Vector3 euler, in, out;
    } cases[] = {
        {{0.0f, 90.0f, 0.0f}, Vector3::Forward(), Vector3::Right()},  // yaw right
        {{90.0f, 0.0f, 0.0f}, Vector3::Forward(), Vector3::Down()},   // pitch nose down
        {{0.0f, 0.0f, 90.0f}, Vector3::Right(), Vector3::Up()},       // roll
        {{0.0f, 90.0f, 0.0f}, Vector3::Right(), Vector3::Back()},
        {{0.0f, -90.0f, 0.0f}, Vector3::Forward(), Vector3::Left()},
        {{-90.0f, 0.0f, 0.0f}, Vector3::Forward(), Vector3::Up()},
    };
    for (const auto& c : cases) {
        EXPECT_VEC3_NEAR(Quaternion::Euler(c.euler) * c.in, c.out, 1e-6f) << ::testing::PrintToString(c.euler);
    }
    // Consistent with the cross product: right = Cross(up, forward) survives any rotation.
    const Quaternion q = Quaternion::Euler(20.0f, 130.0f, -40.0f);
    EXPECT_VEC3_NEAR(Vector3::Cross(q * Vector3::Up(), q * Vector3::Forward()), q * Vector3::Right(), 1e-6f);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // The set mixes a single axis, a pitch close to 90, and angles beyond a full turn such as 400
    // and -700, which must need no wrapping by the caller.
    const Vector3 angles[] = {{30.0f, 0.0f, 0.0f},
                              {10.0f, 20.0f, 30.0f},
                              {-45.0f, 170.0f, 80.0f},
                              {89.0f, -120.0f, 200.0f},
                              {300.0f, 400.0f, -700.0f}};
    const Vector3 probe(0.3f, -1.2f, 2.0f);
    for (const Vector3& e : angles) {
        // One factor per axis. As the right operand acts first, qy * qx * qz means Z, then X, then
        // Y.
        const Quaternion qx = Quaternion::AngleAxis(e.x, Vector3::Right());
        const Quaternion qy = Quaternion::AngleAxis(e.y, Vector3::Up());
        const Quaternion qz = Quaternion::AngleAxis(e.z, Vector3::Forward());
        const Quaternion q = Quaternion::Euler(e.x, e.y, e.z);
        EXPECT_EQ(q, qy * qx * qz) << ::testing::PrintToString(e);
        // Applies the three factors one at a time, which ties the product order to its effect on a
        // vector.
        EXPECT_VEC3_NEAR(q * probe, qy * (qx * (qz * probe)), 1e-5f) << ::testing::PrintToString(e);
        EXPECT_NEAR(Quaternion::Dot(q, qy * qx * qz), 1.0f, 1e-6f);  // same sign too, not just the same rotation
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    // The pitches stay within 90 degrees of level, where the three angles are unique up to whole
    // turns. Beyond that another triple could describe the same rotation and the comparison per
    // angle would fail.
    const Vector3 angles[] = {{0.0f, 0.0f, 0.0f},       {10.0f, 20.0f, 30.0f},  {-30.0f, -60.0f, -90.0f},
                              {80.0f, 179.0f, -179.0f}, {-89.0f, 359.0f, 1.0f}, {45.0f, 720.0f + 15.0f, 0.0f}};
    for (const Vector3& e : angles) {
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << ::testing::PrintToString(e);
            EXPECT_LT(back[i], 360.0f) << ::testing::PrintToString(e);
            // Inputs may be negative or over 360 while the readback is not, so the gap is taken on
            // the circle: -30 reads back as 330, and 735 as 15.
            EXPECT_LT(AngleGap(back[i], e[i]), 2e-3f)
                << ::testing::PrintToString(e) << " -> " << ::testing::PrintToString(back);
        }
        EXPECT_EQ(Quaternion::Euler(back), Quaternion::Euler(e));
    }
}

TEST(QuaternionTest, EulerAnglesAtStraightUpOrDownStillRebuildTheRotation) {
    for (const Vector3 e : {Vector3(90.0f, 30.0f, 20.0f), Vector3(-90.0f, -50.0f, 10.0f)}) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        // At a pitch of 90 either way, yaw and roll turn about the same line, so just their
        // combination can be recovered. Roll reads as 0 and yaw takes the rest: (90, 30, 20) is
        // the same rotation as (90, 10, 0), and (-90, -50, 10) the same as (-90, -40, 0).
        EXPECT_EQ(back.z, 0.0f);
        EXPECT_EQ(Quaternion::Euler(back), q) << ::testing::PrintToString(back);
    }
}

TEST(QuaternionTest, LookRotationFacesTheDirectionWithoutRoll) {
    // Pitch stops at 80 either way because yaw and roll can't be told apart when looking straight
    // up or down.
    for (float pitch : {-80.0f, -45.0f, 0.0f, 30.0f, 80.0f}) {
        for (float yaw : {-170.0f, -80.0f, 0.0f, 45.0f, 80.0f, 180.0f}) {
            const std::string label = "pitch " + std::to_string(pitch) + " yaw " + std::to_string(yaw);
            // The factor 3 makes the direction non-unit, so LookRotation has to cope with a
            // forward of any usable length.
            const Vector3 f = Quaternion::Euler(pitch, yaw, 0.0f) * Vector3::Forward() * 3.0f;
            const Quaternion q = Quaternion::LookRotation(f, Vector3::Up());
            EXPECT_VEC3_NEAR(q * Vector3::Forward(), f.Normalized(), 1e-6f) << label;
            const Vector3 e = q.EulerAngles();
            // EulerAngles reads back in 0..360, so a pitch of -80 returns as about 280 and needs
            // the circular gap.
            EXPECT_LT(AngleGap(e.x, pitch), 1e-3f) << label << " -> " << ::testing::PrintToString(e);
            EXPECT_LT(AngleGap(e.y, yaw), 1e-3f) << label << " -> " << ::testing::PrintToString(e);
            EXPECT_LT(AngleGap(e.z, 0.0f), 1e-3f) << label << " -> " << ::testing::PrintToString(e);
        }
    }
}

TEST(QuaternionTest, LookRotationHonoursAGivenUp) {
    // Up is asked to point along Right while forward stays put, which is a pure roll of a quarter
    // turn.
    const Quaternion q = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
    EXPECT_VEC3_NEAR(q * Vector3::Forward(), Vector3::Forward(), 1e-6f);
    EXPECT_VEC3_NEAR(q * Vector3::Up(), Vector3::Right(), 1e-6f);
    // An up that is not perpendicular only sets the lean.
    const Quaternion lean = Quaternion::LookRotation(Vector3::Forward(), {0.0f, 5.0f, 3.0f});
    // The z part of (0, 5, 3) lies along forward and drops out. What remains is (0, 5, 0), so
    // there is no lean at all.
    EXPECT_VEC3_NEAR(lean * Vector3::Up(), Vector3::Up(), 1e-6f);
}

TEST(QuaternionTest, LookRotationDegenerateInputs) {
    // A zero direction gives no facing, and the answer must be the exact identity, not merely
    // something close to it.
    EXPECT_TRUE(SameFields(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    // Forward parallel to up: like pitching straight up / down from level, no roll.
    const Quaternion up = Quaternion::LookRotation(Vector3::Up());
    EXPECT_VEC3_NEAR(up * Vector3::Forward(), Vector3::Up(), 1e-6f);
    EXPECT_VEC3_NEAR(up * Vector3::Right(), Vector3::Right(), 1e-6f);
    EXPECT_EQ(up, Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    // Straight down with length 2, so the parallel case must be recognised without relying on unit
    // input.
    const Quaternion down = Quaternion::LookRotation({0.0f, -2.0f, 0.0f});
    EXPECT_EQ(down, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // Forward equals the given up but is not vertical. The result must then fall back to Up as the
    // reference.
    const Quaternion side = Quaternion::LookRotation(Vector3::Left(), Vector3::Left());
    EXPECT_VEC3_NEAR(side * Vector3::Forward(), Vector3::Left(), 1e-6f);
    EXPECT_VEC3_NEAR(side * Vector3::Up(), Vector3::Up(), 1e-6f);
}

TEST(QuaternionTest, RotateTowardsEndsExactlyOnTheTargetInTheExpectedSteps) {
    // 4.6875 degrees per step, which does not divide the angles evenly: 90 / 4.6875 is 19.2, so
    // that case may take at most 20 steps and the last one is shorter.
    const float step = 300.0f * (1.0f / 64.0f);
    // The last row is a 60 degree yaw with all signs negated. The short way takes at most 13
    // steps, and the final value must still carry the signs of the given target, since SameFields
    // compares against c.to.
    const struct {
        Quaternion from, to;
    } cases[] = {
        {Quaternion::Identity(), Quaternion::Euler(0.0f, 90.0f, 0.0f)},
        {Quaternion::Identity(), Quaternion::Euler(0.0f, 179.0f, 0.0f)},
        {Quaternion::Euler(10.0f, 20.0f, 30.0f), Quaternion::Euler(-40.0f, 200.0f, 5.0f)},
        {Quaternion::Euler(0.0f, 30.0f, 0.0f), Quaternion::Euler(0.0f, 31.0f, 0.0f)},
        // The same target given with the opposite sign still goes the short way.
        {Quaternion::Identity(), Quaternion(0.0f, -0.5f, 0.0f, -0.8660254f)},
    };
    for (const auto& c : cases) {
        const float angle = Quaternion::Angle(c.from, c.to);
        const int limit = static_cast<int>(std::ceil(angle / step));
        Quaternion current = c.from;
        int steps = 0;
        // Landing exactly implies ==; the cap only stops a broken build from spinning.
        while (!SameFields(current, c.to) && steps < limit + 10) {
            const Quaternion next = Quaternion::RotateTowards(current, c.to, step);
            // The small allowance covers rounding in the measured angle; no single step may exceed
            // the requested amount beyond that.
            EXPECT_LE(Quaternion::Angle(current, next), step + 1e-3f);
            current = next;
            ++steps;
        }
        EXPECT_TRUE(SameFields(current, c.to)) << ::testing::PrintToString(current);
        // Finishing late would mean steps fall short of the requested angle, so the rounded-up
        // quotient is an upper bound.
        EXPECT_LE(steps, limit) << "angle " << angle;
    }
}

TEST(QuaternionTest, RotateTowardsReturnsTheTargetBitForBitWithinReach) {
    const Quaternion from = Quaternion::Euler(0.0f, 10.0f, 0.0f);
    const Quaternion to = Quaternion::Euler(0.0f, 14.0f, 3.0f);
    // A step larger than the remaining angle must return the target's own components and not a
    // recomputed, slightly different copy.
    EXPECT_TRUE(SameFields(Quaternion::RotateTowards(from, to, 180.0f), to));
    // Zero remaining angle with a zero step must not divide zero by zero.
    EXPECT_TRUE(SameFields(Quaternion::RotateTowards(to, to, 0.0f), to));
    // A negative step does not turn away from the target; the rotation stays where it is.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, -5.0f), from);
    const Quaternion partway = Quaternion::RotateTowards(from, to, 1.0f);
    // The two rotations are about 5 degrees apart, so a step of 1 falls short of the target and
    // the angle covered must equal the step.
    EXPECT_NEAR(Quaternion::Angle(from, partway), 1.0f, 1e-3f);
}

TEST(QuaternionTest, EqualityIgnoresSignAndTinyDifferences) {
    const Quaternion q = Quaternion::Euler(10.0f, 70.0f, -20.0f);
    // Negating all four components gives the same rotation.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // The dot product of two unit quaternions is the cosine of half the angle between them. For
    // 0.05 degrees that is about 1 - 1e-7, within tolerance; for 1 degree it is about 0.99996,
    // which must count as different.
    EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.05f, Vector3::Up()));
    EXPECT_TRUE(q != q * Quaternion::AngleAxis(1.0f, Vector3::Up()));
    EXPECT_TRUE(q != Quaternion::Inverse(q));
}

TEST(QuaternionTest, NormalizeTurnsUnusableQuaternionsIntoIdentity) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Four ways to have no usable direction: zero length, a length too small to divide by, a NaN
    // component and an infinite one. The NaN row needs care, because a NaN length makes a plain
    // "shorter than" test false.
    const Quaternion unusable[] = {
        {0.0f, 0.0f, 0.0f, 0.0f}, {1e-7f, 0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f, 1.0f}, {0.0f, inf, 0.0f, 1.0f}};
    for (const Quaternion& q : unusable) {
        // The static and the member form must agree, and the result must be the exact identity
        // with w = +1.
        EXPECT_TRUE(SameFields(Quaternion::Normalize(q), Quaternion::Identity())) << ::testing::PrintToString(q);
        EXPECT_TRUE(SameFields(q.Normalized(), Quaternion::Identity()));
    }
    // The length is 5, giving 3 / 5 and 4 / 5.
    const Quaternion n = Quaternion::Normalize({0.0f, 3.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(33.0f, -71.0f, 12.0f);
    const Vector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_VEC3_NEAR(Quaternion::Inverse(q) * (q * v), v, 1e-5f);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
    // Non-unit input: still the inverse, not just the conjugate.
    const Quaternion scaled(q.x * 2.0f, q.y * 2.0f, q.z * 2.0f, q.w * 2.0f);
    // The inverse is the conjugate divided by the squared length, here 4. The conjugate alone
    // would give a product with w = 4, and a merely normalised one w = 2.
    const Quaternion product = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(product.w, 1.0f, 1e-6f);
    // Zero has no inverse; dividing by its squared length would give NaN, so the identity is
    // returned.
    EXPECT_TRUE(SameFields(Quaternion::Inverse({0.0f, 0.0f, 0.0f, 0.0f}), Quaternion::Identity()));
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::AngleAxis(90.0f, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3::Right());
    // b pitches Forward to Down; yawing Down leaves it Down.
    EXPECT_VEC3_NEAR((a * b) * Vector3::Forward(), Vector3::Down(), 1e-6f);
    // a yaws Forward to Right; pitching about Right leaves it Right.
    EXPECT_VEC3_NEAR((b * a) * Vector3::Forward(), Vector3::Right(), 1e-6f);
}

TEST(QuaternionTest, AngleIsPreciseForSmallAnglesAndSignBlind) {
    // The axis (1, 1, 0) is not unit length, so AngleAxis has to normalise it for the 179 degree
    // row to hold.
    const struct {
        float degrees;
        Vector3 axis;
    } cases[] = {
        {30.0f, Vector3::Up()}, {0.01f, Vector3::Right()}, {179.0f, {1.0f, 1.0f, 0.0f}}, {0.0f, Vector3::Up()}};
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
        // For 0.01 degrees the cosine of the half angle rounds to exactly 1 in float, so an angle
        // taken from the arc cosine of the dot product would read 0 and miss the tolerance.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), c.degrees, 1e-3f);
        // The negated quaternion is the same rotation and must measure the same, not 360 minus the
        // angle.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion(-q.x, -q.y, -q.z, -q.w)), c.degrees, 1e-3f);
    }
    const Quaternion q = Quaternion::Euler(0.0f, 14.0f, 3.0f);
    // Exact zero is required: a dot product just below 1 must not turn into a small false angle.
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    // 270 one way is 90 the other.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270.0f, Vector3::Up())), 90.0f, 1e-3f);
}

TEST(QuaternionTest, SlerpAndLerpTakeTheShortWayAndClamp) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3::Up());
    // The same rotation as b with a negative dot product against a. Blending towards it unchanged
    // would go the other way round, through 270 degrees.
    const Quaternion bFlipped(-b.x, -b.y, -b.z, -b.w);
    const Quaternion halfway = Quaternion::AngleAxis(45.0f, Vector3::Up());
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), halfway);
    EXPECT_EQ(Quaternion::Slerp(a, bFlipped, 0.5f), halfway);
    EXPECT_EQ(Quaternion::Lerp(a, bFlipped, 0.5f), halfway);  // symmetric ends: lerp agrees at the middle
    // Away from the middle the two blends differ: slerp gives a quarter of 90, while a normalised
    // lerp would give about 21.6 degrees.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    // A parameter outside 0..1 is clamped, so 5 gives the end and -5 the start.
    EXPECT_EQ(Quaternion::Slerp(a, b, 5.0f), b);
    EXPECT_EQ(Quaternion::Lerp(a, b, -5.0f), a);
    const Quaternion l = Quaternion::Lerp(a, b, 0.3f);
    // A raw blend at 0.3 has a squared length of about 0.877, so Lerp must renormalise to return a
    // rotation.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine

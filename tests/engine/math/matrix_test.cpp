/*
 * Checks 4x4 matrices from their storage layout up to projections. The layout test comes first
 * because the others rely on column vectors with the translation in the last column. TRS and
 * inverse tests share the kPoses table, and matrix results are checked against quaternion and
 * vector arithmetic done separately, so an ordering or sign error shows as a mismatch between the
 * two. Projection tests feed known corners through MultiplyPoint and expect the -1..1 cube.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/matrix.hpp"
#include "math_test_helpers.hpp"

namespace engine {
namespace {

// One set of inputs for Matrix4x4::TRS.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Covers identity, pure rotation, uneven scale and a mirroring negative scale. No scale component
// may be zero, because the inverse test needs each pose to be invertible.
const Pose kPoses[] = {
    {{0.0f, 0.0f, 0.0f}, Quaternion::Identity(), {1.0f, 1.0f, 1.0f}},
    {{1.0f, -2.0f, 3.0f}, Quaternion::Euler(30.0f, 45.0f, 60.0f), {1.0f, 1.0f, 1.0f}},
    {{-5.0f, 0.5f, 10.0f}, Quaternion::Euler(-80.0f, 190.0f, 5.0f), {2.0f, 0.5f, 3.0f}},
    {{100.0f, 200.0f, -300.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), {-1.0f, 1.0f, 0.25f}},
};

TEST(MatrixTest, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({1.0f, 2.0f, 3.0f});
    // Element (row, col) sits at m[row + 4 * col], so the translation in column 3 lands at 12, 13
    // and 14.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(t.GetRow(0), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));

    Matrix4x4 a = Matrix4x4::Zero();
    a.SetColumn(1, {1.0f, 2.0f, 3.0f, 4.0f});
    // The order of the two writes matters: both touch (2, 1), which the column write set to 3.
    // Swapping them would leave 3 at m[6] instead of 6.
    a.SetRow(2, {5.0f, 6.0f, 7.0f, 8.0f});
    EXPECT_EQ(a.m[4], 1.0f);   // (0, 1)
    EXPECT_EQ(a.m[6], 6.0f);   // (2, 1): the row write wins
    EXPECT_EQ(a.m[14], 8.0f);  // (2, 3)
    EXPECT_EQ(a(3, 1), 4.0f);
}

TEST(MatrixTest, TrsScalesThenRotatesThenTranslates) {
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-2.0f, 3.0f, 0.5f}};
    for (const Pose& pose : kPoses) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        EXPECT_MATRIX_NEAR(
            m, Matrix4x4::Translate(pose.position) * Matrix4x4::Rotate(pose.rotation) * Matrix4x4::Scale(pose.scale),
            1e-5f);
        for (const Vector3& p : points) {
            // The same transform worked out without matrices: scale, then rotate, then translate.
            const Vector3 expected = pose.position + pose.rotation * Vector3::Scale(pose.scale, p);
            EXPECT_VEC3_NEAR(m.MultiplyPoint(p), expected, 1e-4f);
            EXPECT_VEC3_NEAR(m.MultiplyPoint3x4(p), expected, 1e-4f);
            // A direction ignores the translation, so the expected value leaves out pose.position.
            EXPECT_VEC3_NEAR(m.MultiplyVector(p), pose.rotation * Vector3::Scale(pose.scale, p), 1e-4f);
        }
    }
}

TEST(MatrixTest, InverseOfTrsGivesIdentityBothWays) {
    for (const Pose& pose : kPoses) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        const Matrix4x4 inv = m.Inverse();
        // Both products are checked because an error in the inverse can show more strongly on one
        // side than on the other once uneven scale is involved.
        EXPECT_MATRIX_NEAR(m * inv, Matrix4x4::Identity(), 1e-4f);
        EXPECT_MATRIX_NEAR(inv * m, Matrix4x4::Identity(), 1e-4f);
    }
}

TEST(MatrixTest, InverseHandlesProjectionsAndRejectsSingularMatrices) {
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 100.0f);
    EXPECT_MATRIX_NEAR(p * p.Inverse(), Matrix4x4::Identity(), 1e-4f);
    // A clip-space point maps back to where it came from.
    const Vector3 world(1.0f, -2.0f, 10.0f);
    // The round trip needs MultiplyPoint to divide by w in both directions, since a perspective
    // matrix changes w with depth.
    EXPECT_VEC3_NEAR(p.Inverse().MultiplyPoint(p.MultiplyPoint(world)), world, 1e-3f);

    Matrix4x4 withNaN;
    // One NaN element is enough for the inverse to count the matrix as singular.
    withNaN(1, 2) = std::numeric_limits<float>::quiet_NaN();
    for (const Matrix4x4& singular : {Matrix4x4::Scale({1.0f, 0.0f, 1.0f}), Matrix4x4::Zero(), withNaN}) {
        // Zero tolerance demands exact zeros, and MatrixNear also fails on NaN, so a NaN leaking
        // into the result is caught.
        EXPECT_MATRIX_NEAR(singular.Inverse(), Matrix4x4::Zero(), 0.0f);
    }
}

TEST(MatrixTest, DeterminantOfScaleAndRotation) {
    // The determinant is the signed volume factor: 2 * 3 * 4 = 24 for the scale, 1 for a rotation,
    // and negative when an axis is mirrored.
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2.0f, 3.0f, 4.0f}).Determinant(), 24.0f);
    EXPECT_NEAR(Matrix4x4::Rotate(Quaternion::Euler(10.0f, 20.0f, 30.0f)).Determinant(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({-1.0f, 1.0f, 1.0f}).Determinant(), -1.0f);
}

TEST(MatrixTest, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({10.0f, 0.0f, 0.0f});
    const Matrix4x4 yaw = Matrix4x4::Rotate(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Yaw first turns (0, 0, 1) into (1, 0, 0), and the move then gives (11, 0, 0). In the other
    // order the move gives (10, 0, 1), which the yaw turns into (1, 0, -10).
    EXPECT_VEC3_NEAR((move * yaw).MultiplyPoint(Vector3::Forward()), Vector3(11.0f, 0.0f, 0.0f), 1e-5f);
    EXPECT_VEC3_NEAR((yaw * move).MultiplyPoint(Vector3::Forward()), Vector3(1.0f, 0.0f, -10.0f), 1e-5f);
    const Vector4 v(1.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_EQ((move * yaw) * v, move * (yaw * v));
}

TEST(MatrixTest, RotateMatchesQuaternionRotation) {
    const Quaternion q = Quaternion::Euler(-25.0f, 140.0f, 75.0f);
    const Vector3 v(0.5f, -1.0f, 2.0f);
    EXPECT_VEC3_NEAR(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-5f);
    // A non-unit quaternion is normalised rather than scaling the result.
    const Quaternion doubled(q.x * 2.0f, q.y * 2.0f, q.z * 2.0f, q.w * 2.0f);
    EXPECT_VEC3_NEAR(Matrix4x4::Rotate(doubled).MultiplyVector(v), q * v, 1e-5f);
}

TEST(MatrixTest, PerspectiveMapsTheFrustumToTheClipCube) {
    const float fov = 60.0f, aspect = 2.0f, zNear = 0.5f, zFar = 50.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the view height at depth 1, tan(30 degrees) or about 0.577. At depth 0.5 the top edge
    // is at 0.289 and, with aspect 2, the right edge at 0.577.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::kDeg2Rad);
    const struct {
        Vector3 view, clip;
    } cases[] = {
        {{0.0f, 0.0f, zNear}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, zFar}, {0.0f, 0.0f, 1.0f}},
        {{halfHeight * aspect * zNear, halfHeight * zNear, zNear}, {1.0f, 1.0f, -1.0f}},
        {{-halfHeight * aspect * zFar, -halfHeight * zFar, zFar}, {-1.0f, -1.0f, 1.0f}},
    };
    for (const auto& c : cases) EXPECT_VEC3_NEAR(p.MultiplyPoint(c.view), c.clip, 1e-5f);
}

TEST(MatrixTest, OrthoMapsTheBoxToTheClipCube) {
    // The box is off centre in x and y so that the offset terms count. Its middle is ((-4 + 6) /
    // 2, (-1 + 3) / 2, (0.1 + 20) / 2) = (1, 1, 10.05), which must map to the origin.
    const Matrix4x4 o = Matrix4x4::Ortho(-4.0f, 6.0f, -1.0f, 3.0f, 0.1f, 20.0f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint({-4.0f, -1.0f, 0.1f}), Vector3(-1.0f, -1.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint({6.0f, 3.0f, 20.0f}), Vector3(1.0f, 1.0f, 1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint({1.0f, 1.0f, 10.05f}), Vector3(0.0f, 0.0f, 0.0f), 1e-6f);
}

}  // namespace
}  // namespace engine

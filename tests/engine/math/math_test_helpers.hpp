/*
 * Lets gtest print the engine's vectors, quaternions and matrices, and adds assertions that
 * compare them within a tolerance. The PrintTo overloads live in the engine namespace because
 * gtest finds them by argument-dependent lookup, and the predicates reach them through
 * PrintToString. The EXPECT macros at the end pass both the source text and the values to a
 * predicate, whose result can be extended with << at the call site.
 */
#pragma once
// Readable failure output and tolerance checks for the math tests.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/matrix.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
// Reads through (row, col), so the output shows mathematical rows although the storage runs by
// columns.
inline void PrintTo(const Matrix4x4& a, std::ostream* os) {
    for (int row = 0; row < 4; ++row) {
        *os << "\n  [";
        for (int col = 0; col < 4; ++col) *os << (col ? ", " : "") << a(row, col);
        *os << "]";
    }
}

}  // namespace engine

namespace math_test {

// EXPECT_PRED_FORMAT3 passes three expression strings before the three values; the tolerance's
// text goes unused, hence the unnamed parameter.
inline ::testing::AssertionResult Vector3Near(const char* ae, const char* be, const char*, engine::Vector3 a,
                                              engine::Vector3 b, float tolerance) {
    // A NaN component makes its comparison false and so falls through to the failure.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ae << " = " << ::testing::PrintToString(a) << " differs from " << be
                                         << " = " << ::testing::PrintToString(b) << " by more than " << tolerance;
}

inline ::testing::AssertionResult MatrixNear(const char* ae, const char* be, const char*, const engine::Matrix4x4& a,
                                             const engine::Matrix4x4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= makes a NaN element fail; a plain > would let it pass.
        if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << ae << " =" << ::testing::PrintToString(a) << "\ndiffers from " << be << " ="
                   << ::testing::PrintToString(b) << "\nby more than " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

// Angles compared on the circle, so 359.9999 and 0 are close.
inline float AngleGap(float a, float b) {
    // fmod drops whole turns, then the larger arc is folded back: 350 against 10 gives d = 340 and
    // returns 20. The result lies in 0..180.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace math_test

#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(math_test::Vector3Near, a, b, tol)
#define EXPECT_MATRIX_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(math_test::MatrixNear, a, b, tol)

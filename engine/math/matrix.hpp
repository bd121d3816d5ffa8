#pragma once
// 4x4 float matrix for column vectors: a point p transforms as M * (p, 1), so
// A * B applies B first, and TRS(t, r, s) scales, then rotates, then moves.
// Storage is column-major: element (row, col) lives in m[col * 4 + row], and
// the translation is m[12], m[13], m[14].

#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Matrix4x4() = default;  // identity

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        Matrix4x4 z;
        for (float& e : z.m) e = 0.0f;
        return z;
    }

    static Matrix4x4 Translate(Vector3 offset);
    // The rotation is normalised first.
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Translate(position) * Rotate(rotation) * Scale(scale).
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    // Projections for a camera looking down +z (the engine's forward), into
    // OpenGL-style clip space: after the divide by w, x, y and z all span
    // -1..1, with the near plane at z = -1 and the far plane at z = +1.
    // Degenerate ranges (near == far, zero aspect, left == right...) give
    // non-finite entries.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, Vector4 v);
    void SetRow(int row, Vector4 v);

    // Full transform including the divide by w (for projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row, so no divide. Faster for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Directions: only the upper 3x3 part, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    // General inverse. A singular matrix (determinant exactly 0, or not
    // finite) gives the zero matrix, so the mistake shows instead of passing
    // points through unchanged.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
};

}  // namespace engine

#include "engine/math/quaternion.hpp"

#include <cmath>

namespace engine {
namespace {

Quaternion Conjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }
Quaternion Weighted(Quaternion a, float wa, Quaternion b, float wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Length(Quaternion q) { return std::sqrt(Quaternion::Dot(q, q)); }

// Half the rotation angle between a and b (radians, 0..pi/2), taking the
// short way round. Kahan's 2 * atan2(|a - b|, |a + b|) is exactly 0 for equal
// inputs and keeps small angles precise, where acos of a dot product near 1
// would lose most of its digits.
float HalfAngleBetween(Quaternion a, Quaternion b) {
    a = Quaternion::Normalize(a);
    b = Quaternion::Normalize(b);
    if (Quaternion::Dot(a, b) < 0.0f) b = Negated(b);
    return 2.0f * std::atan2(Length(Weighted(a, 1.0f, b, -1.0f)), Length(Weighted(a, 1.0f, b, 1.0f)));
}

// Rotation taking the axes to the given orthonormal basis (the columns of a
// rotation matrix), by the usual largest-diagonal method.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative input rounds up to exactly 360 when shifted.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion operator*(Quaternion a, Quaternion b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part: q v q* without building a matrix.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    const float half = degrees * Mathf::kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::kDeg2Rad * 0.5f;
    const float hy = y * Mathf::kDeg2Rad * 0.5f;
    const float hz = z * Mathf::kDeg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that pin down the angles:
    // m12 = -sin(x), m02 / m22 = tan(y), m10 / m11 = tan(z).
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    const float angleX = std::asin(sinX);
    float angleY = 0.0f;
    float angleZ = 0.0f;
    if (std::fabs(sinX) < 1.0f - 1e-6f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    } else {
        // Looking straight up or down, y and z turn about the same axis: put it all in y.
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        angleY = std::atan2(-m20, m00);
    }
    return {Wrap360(angleX * Mathf::kRad2Deg), Wrap360(angleY * Mathf::kRad2Deg), Wrap360(angleZ * Mathf::kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 right = Vector3::Cross(up, f);
    if (right.SqrMagnitude() < 1e-12f) {
        // No usable up: straight up or down uses the up a pitched camera would have.
        Vector3 fallbackUp = Vector3::Up();
        if (std::fabs(f.y) > 0.9f) fallbackUp = f.y > 0.0f ? Vector3::Back() : Vector3::Forward();
        right = Vector3::Cross(fallbackUp, f);
    }
    right.Normalize();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

float Quaternion::Angle(Quaternion a, Quaternion b) { return 2.0f * HalfAngleBetween(a, b) * Mathf::kRad2Deg; }

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = Negated(b);
    const float theta = HalfAngleBetween(a, b);
    if (theta < 1e-6f) return Normalize(Weighted(a, 1.0f - t, b, t));
    const float sinTheta = std::sin(theta);
    return Normalize(Weighted(a, std::sin((1.0f - t) * theta) / sinTheta, b, std::sin(t * theta) / sinTheta));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = Negated(b);
    return Normalize(Weighted(a, 1.0f - t, b, t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees) return to;
    return Slerp(from, to, maxDegrees / angle);
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqr = Dot(q, q);
    if (sqr == 0.0f) return Identity();
    const Quaternion c = Conjugate(q);
    return {c.x / sqr, c.y / sqr, c.z / sqr, c.w / sqr};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float length = Length(q);
    if (!std::isfinite(length) || length < kMinNormalizeMagnitude) return Identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace engine

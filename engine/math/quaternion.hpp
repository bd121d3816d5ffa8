#pragma once
// Unit quaternion rotations. Angles are degrees. A positive angle about an
// axis turns the other two axes the way Cross(Up, Forward) == Right implies:
// +90 about Up turns Forward to Right, +90 about Right turns Forward to Down.
//
// == is approximate and sign-blind: q and -q are the same rotation, so two
// quaternions are equal when |Dot(a, b)| > 1 - 1e-6.

#include "engine/math/vector.hpp"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;  // identity
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // A zero axis gives identity; the axis need not be normalised.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotates about z, then x, then y: Euler(x, y, z) == AngleAxis(y, Up) *
    // AngleAxis(x, Right) * AngleAxis(z, Forward).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation whose Forward is `forward` and whose Up leans toward `up`.
    // A zero forward gives identity. When forward is parallel to up, the view
    // is kept without roll: straight up or down behaves like pitching from
    // level, otherwise world Up is used.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Rotation angle between the two, in degrees 0..180.
    static float Angle(Quaternion a, Quaternion b);
    // Both take the short way round; t is clamped to 0..1; the result is normalised.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Turns by at most maxDegrees. Returns exactly `to` once the remaining
    // angle is <= maxDegrees, so a loop stepping until == always ends.
    // A negative maxDegrees does not move.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // Identity for a zero quaternion.
    static Quaternion Inverse(Quaternion q);
    // Unit length; a (near) zero or non-finite quaternion becomes identity, so
    // whatever gets assigned as a rotation is a valid one.
    static Quaternion Normalize(Quaternion q);
    Quaternion Normalized() const { return Normalize(*this); }

    // Euler angles (as taken by Euler) with each component in [0, 360).
    // Pitching through +-90 has no unique answer; there z is reported as 0.
    Vector3 EulerAngles() const;

    // a * b rotates by b first, then by a.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        const float dot = Dot(a, b);
        return (dot < 0.0f ? -dot : dot) > 1.0f - 1e-6f;
    }
};

}  // namespace engine

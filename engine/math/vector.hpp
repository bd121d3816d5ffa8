/*
 * Provides value arithmetic on float vectors of two, three and four components, with the three
 * types built to the same pattern. Operators and static helpers take vectors by value and return
 * new ones; compound assignments and the in-place normalise write back to the object. Lengths
 * start from the squared magnitude, which needs no square root, so it also serves equality and
 * length limits and stays usable in constant expressions. Code that divides by a computed length
 * or squared length first tests it against a small threshold or zero and returns a fixed fallback.
 * The longer three-component routines, such as the spherical interpolation, are only declared
 * here.
 */
#pragma once
// Float vectors. Axes: x right, y up, z forward (left-handed), and
// Cross(Up, Forward) == Right.
//
// == is approximate: two vectors are equal when their squared distance is
// below 1e-10, so values that went through a little float arithmetic still
// compare equal. Vectors shorter than kMinNormalizeMagnitude normalise to zero.

#include <cassert>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace engine {

// This is a squared distance, so the tolerance is 1e-5 units. It is absolute: from 128 upward
// neighbouring floats lie more than 1e-5 apart, so there == accepts only identical components.
inline constexpr float kVectorEqualSqrDistance = 1e-10f;

// Defaults to zero and has no invariant, so the fields may be written directly. There is no vector
// * vector operator; callers choose Dot or Scale by name.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
    friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    // The divisor is not checked. Callers in this header that derive it from a vector test it
    // first, because zero would give infinities or NaN.
    friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
    // Not transitive: a can equal b and b equal c while a and c differ, so it does not suit hash
    // keys or sorted duplicates. A NaN component makes the comparison false, even against itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < kVectorEqualSqrDistance; }
    constexpr Vector2& operator+=(Vector2 v) { return *this = *this + v; }
    constexpr Vector2& operator-=(Vector2 v) { return *this = *this - v; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }

    // Index 0 is x, 1 is y.
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        // With asserts compiled out, an index other than 0 reads y.
        return i == 0 ? x : y;
    }
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        // Both branches are lvalues of the same type, so the conditional yields a reference to the
        // member itself and v[1] = 5 writes y.
        return i == 0 ? x : y;
    }

    // Prefer this to Magnitude when only comparing lengths, and square the limit too: a limit of 3
    // becomes 9.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        const float length = Magnitude();
        // Testing with >= also sends a NaN length to the zero branch, since comparisons with NaN
        // are false.
        return length >= kMinNormalizeMagnitude ? *this / length : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give Min (1, 2)
    // and Max (3, 5), the corners of the box around both points.
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // A t outside 0..1 extrapolates: from 0 to 3 with t = 2 gives 6. At t = 1 rounding can miss b
    // when the magnitudes differ greatly, so assign b directly where an exact end matters.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Lands exactly on target once it is within one step.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        const Vector2 delta = target - current;
        const float distance = delta.Magnitude();
        // The zero test matters for a negative maxDelta, which the first test lets through:
        // without it, equal points would divide by zero. Otherwise a negative step moves away from
        // target.
        if (distance <= maxDelta || distance == 0.0f) return target;
        // From (0, 0) to (3, 4) with maxDelta 2 the distance is 5, the unit direction (0.6, 0.8)
        // and the result (1.2, 1.6).
        return current + delta / distance * maxDelta;
    }
    // Zero for a (near) zero normal.
    static constexpr Vector2 Project(Vector2 v, Vector2 normal) {
        const float sqr = Dot(normal, normal);
        // Dividing by the squared length means normal need not be unit length: projecting (3, 4)
        // on (2, 0) gives 6 / 4 = 1.5 times the normal, (3, 0). The limit applies to the squared
        // length, so it stands for a length of about 3e-8.
        return sqr < 1e-15f ? Zero() : normal * (Dot(v, normal) / sqr);
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        // Comparing squares avoids a root for vectors already short enough. maxLength must not be
        // negative, because squaring loses its sign. With a limit of 5, (6, 8) has 100 > 25 and
        // becomes (3, 4).
        return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }
    // Unsigned, in degrees 0..180; 0 when either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        const float fromLength = from.Magnitude();
        const float toLength = to.Magnitude();
        if (fromLength < kMinNormalizeMagnitude || toLength < kMinNormalizeMagnitude) return 0.0f;
        // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return
        // NaN, hence the clamp.
        const float cos = Mathf::Clamp(Dot(from, to) / (fromLength * toLength), -1.0f, 1.0f);
        return std::acos(cos) * Mathf::kRad2Deg;
    }
    // Positive when turning from `from` to `to` is counter-clockwise (x toward y).
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The factor is the z part of the 3D cross product. Right to Up gives 1 * 1 - 0 * 0 = 1,
        // so +90; Up to Right gives -1, so -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
};

// Serves for positions, directions and scales alike; the type does not record which, so the caller
// picks the matching matrix call, for example MultiplyPoint or MultiplyVector.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D value never turns into a 3D one unnoticed in a call or comparison.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // Drops z.
    constexpr Vector2 ToVector2() const { return {x, y}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < kVectorEqualSqrDistance; }
    constexpr Vector3& operator+=(Vector3 v) { return *this = *this + v; }
    constexpr Vector3& operator-=(Vector3 v) { return *this = *this - v; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }

    // Index 0 is x, 1 is y, 2 is z.
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        const float length = Magnitude();
        // The fallback is exactly zero, so callers can detect a missing direction with
        // SqrMagnitude() == 0.0f, as LookRotation and OrthoNormalize do.
        return length >= kMinNormalizeMagnitude ? *this / length : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: swapping the arguments negates the result. Right with Up gives (0, 0, 1),
    // Forward. The length shrinks to zero as the inputs become parallel, which LookRotation uses
    // to spot an unusable up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Lands exactly on target once it is within one step.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        const Vector3 delta = target - current;
        const float distance = delta.Magnitude();
        // Starting 5 units away with a step of 2, repeated calls leave 3, then 1, then 0, without
        // overshooting.
        if (distance <= maxDelta || distance == 0.0f) return target;
        return current + delta / distance * maxDelta;
    }
    // Zero for a (near) zero normal.
    static constexpr Vector3 Project(Vector3 v, Vector3 normal) {
        const float sqr = Dot(normal, normal);
        // Gives the part along normal, not the part in the plane. Subtract it from v for the
        // latter: (2, -3, 1) on Up gives (0, -3, 0), leaving (2, 0, 1).
        return sqr < 1e-15f ? Zero() : normal * (Dot(v, normal) / sqr);
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }
    // Normalises normal, then makes tangent a unit vector perpendicular to it.
    // A zero normal becomes Forward(); a tangent with nothing left after
    // removing the normal part becomes some perpendicular of the normal.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    // Unsigned, in degrees 0..180; 0 when either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle signed by which side of the axis the turn from `from` to `to` goes:
    // positive when Dot(axis, Cross(from, to)) >= 0.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Turns the direction by angle and interpolates the length linearly; t is
    // clamped to 0..1. Opposite directions turn through an arbitrary plane.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
};

// All four components take part equally in arithmetic, length and equality; w gets no homogeneous
// treatment, so (1, 0, 0, 1) and (2, 0, 0, 2) are different values.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The default w of 0 suits directions, which a matrix translation must not move. Pass 1 for a
    // point.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Drops w (and z).
    constexpr Vector3 ToVector3() const { return {x, y, z}; }
    // Neither conversion divides by w, so a projected point needs that division before it is
    // converted.
    constexpr Vector2 ToVector2() const { return {x, y}; }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator-(Vector4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
    friend constexpr Vector4 operator*(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
    friend constexpr Vector4 operator/(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
    friend constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < kVectorEqualSqrDistance; }
    constexpr Vector4& operator+=(Vector4 v) { return *this = *this + v; }
    constexpr Vector4& operator-=(Vector4 v) { return *this = *this - v; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }

    // Index 0 is x, 1 is y, 2 is z, 3 is w.
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        const float length = Magnitude();
        // The length includes w, so this does not give a unit xyz part unless w is 0: (3, 0, 0, 4)
        // becomes (0.6, 0, 0, 0.8).
        return length >= kMinNormalizeMagnitude ? *this / length : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }
    // Blends w like the rest, so mixing two points with w = 1 keeps w at 1.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Lands exactly on target once it is within one step.
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDelta) {
        const Vector4 delta = target - current;
        const float distance = delta.Magnitude();
        // The distance spans all four components, so a difference in w alone also uses up the
        // step.
        if (distance <= maxDelta || distance == 0.0f) return target;
        return current + delta / distance * maxDelta;
    }
    // Zero for a (near) zero normal.
    static constexpr Vector4 Project(Vector4 v, Vector4 normal) {
        const float sqr = Dot(normal, normal);
        return sqr < 1e-15f ? Zero() : normal * (Dot(v, normal) / sqr);
    }
};

}  // namespace engine

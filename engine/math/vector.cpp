#include "engine/math/vector.hpp"

namespace engine {
namespace {

// Some unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(Vector3 n) {
    // Cross with the axis least aligned with n, so the result is never tiny.
    const Vector3 helper = std::fabs(n.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(n, helper).Normalized();
}

}  // namespace

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.Normalized();
    if (normal.SqrMagnitude() == 0.0f) normal = Forward();
    tangent = (tangent - normal * Dot(normal, tangent)).Normalized();
    if (tangent.SqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float fromLength = from.Magnitude();
    const float toLength = to.Magnitude();
    if (fromLength < kMinNormalizeMagnitude || toLength < kMinNormalizeMagnitude) return 0.0f;
    const float cos = Mathf::Clamp(Dot(from, to) / (fromLength * toLength), -1.0f, 1.0f);
    return std::acos(cos) * Mathf::kRad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    const float aLength = a.Magnitude();
    const float bLength = b.Magnitude();
    // Without a direction on one side there is nothing to turn.
    if (aLength < kMinNormalizeMagnitude || bLength < kMinNormalizeMagnitude) return LerpUnclamped(a, b, t);

    const Vector3 aDir = a / aLength;
    const Vector3 bDir = b / bLength;
    const float cos = Mathf::Clamp(Dot(aDir, bDir), -1.0f, 1.0f);
    // The part of b's direction perpendicular to a spans the turning plane.
    Vector3 ortho = bDir - aDir * cos;
    if (ortho.SqrMagnitude() < 1e-12f) {
        if (cos > 0.0f) return LerpUnclamped(a, b, t);  // same direction: only the length changes
        ortho = AnyPerpendicular(aDir);
    }
    ortho.Normalize();

    const float angle = std::acos(cos) * t;
    const Vector3 dir = aDir * std::cos(angle) + ortho * std::sin(angle);
    return dir * Mathf::LerpUnclamped(aLength, bLength, t);
}

}  // namespace engine

#pragma once
// A float curve over time made of keys joined by cubic Hermite segments.
// Outside the keys the curve holds the first / last value (clamp only).

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per unit time) arriving at and leaving the key. An
    // infinite tangent on either side of a segment makes it a step that holds
    // the left key's value.
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // Straight line between two keys (tangents = slope); 0 slope when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat tangents at both ends: starts and stops smoothly.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Keeps keys sorted by time; a key at an existing time goes after the
    // keys already there, making a jump (the curve takes the later key from
    // that time on). Returns the new key's index, or -1 (key ignored) for a
    // NaN or infinite time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    // 0 for an empty curve; a single key's value everywhere; a NaN time gives
    // the first value.
    float Evaluate(float time) const;

    int Length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const;
    const std::vector<Keyframe>& Keys() const { return m_keys; }

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine

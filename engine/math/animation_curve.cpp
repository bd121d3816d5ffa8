/*
 * Keeps keyframes sorted by time and interpolates between neighbours. The constructors and
 * factories feed their keys through AddKey, which maintains the order that the binary search in
 * Evaluate depends on.
 */
#include "engine/math/animation_curve.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    // Keys may come in any order. Those with a non-finite time are dropped, so Length() can be
    // smaller than the list.
    for (const Keyframe& key : keys) AddKey(key);
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t0 == t1 ? 0.0f : (v1 - v0) / (t1 - t0);
    return {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return {{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN or infinite time has no place in the order, nor a usable segment length.
    if (!std::isfinite(key.time)) return -1;
    // upper_bound lands after equal times: adding time 1 to keys at 0, 1, 1, 2 gives index 3.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const auto inserted = m_keys.insert(at, key);
    return static_cast<int>(inserted - m_keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    // Written as a negation so that NaN, which fails every comparison, also lands here.
    if (!(time >= m_keys.front().time)) return m_keys.front().value;
    // Returning here guarantees that the search below finds a key after `time`.
    if (time >= m_keys.back().time) return m_keys.back().value;

    // First key after `time`; the segment is [next - 1, next], and its length is > 0.
    const auto next =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // Tested before the polynomial, where an infinite tangent would give infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time, so dt scales them to the 0..1 segment. Linear(0, 0, 2, 4) at
    // time 1 has s = 0.5 and slope 2: 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

const Keyframe& AnimationCurve::operator[](int index) const {
    assert(index >= 0 && index < Length());
    return m_keys[static_cast<std::size_t>(index)];
}

}  // namespace engine

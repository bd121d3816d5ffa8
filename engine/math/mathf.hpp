#pragma once
// Scalar helpers shared by the whole engine, and the one float-to-int
// conversion everybody uses. All arithmetic stays in float.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {

namespace detail {

// static_cast from a floating value outside the integer range is undefined
// behaviour, so every conversion goes through this.
template <typename Int>
Int TruncateSaturating(double v) {
    // -2^(n-1) is exact in a double, and so is 2^(n-1), the first value past the top.
    constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
    if (std::isnan(v)) return 0;
    if (v >= -kLow) return std::numeric_limits<Int>::max();
    if (v < kLow) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

}  // namespace detail

// Truncate toward zero; saturate at the int range (also for +-infinity); NaN gives 0.
inline int ToIntTruncate(double v) { return detail::TruncateSaturating<int>(v); }
inline int ToIntTruncate(float v) { return ToIntTruncate(static_cast<double>(v)); }
inline std::int64_t ToInt64Truncate(double v) { return detail::TruncateSaturating<std::int64_t>(v); }

// Vectors shorter than this have no usable direction: Normalized() gives zero.
inline constexpr float kMinNormalizeMagnitude = 1e-5f;

struct Mathf {
    static constexpr float kPI = 3.14159265358979f;
    static constexpr float kDeg2Rad = kPI / 180.0f;
    static constexpr float kRad2Deg = 57.29578f;
    // Smallest positive float (a denormal), 1.401298e-45.
    static constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kNegativeInfinity = -std::numeric_limits<float>::infinity();

    // Defined for lo > hi too (std::clamp is not): below lo gives lo, else above hi gives hi.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    // Steps current toward target by at most maxDelta, landing exactly on target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // 1 for zero (either sign) and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }
    static float Abs(float v) { return std::fabs(v); }
    // Saturates: Abs(INT_MIN) is INT_MAX instead of overflowing.
    static constexpr int Abs(int v) {
        return v >= 0 ? v : (v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v);
    }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static constexpr float Min(std::initializer_list<float> values) { return values.size() ? std::min(values) : 0.0f; }
    static constexpr float Max(std::initializer_list<float> values) { return values.size() ? std::max(values) : 0.0f; }
    static constexpr int Min(std::initializer_list<int> values) { return values.size() ? std::min(values) : 0; }
    static constexpr int Max(std::initializer_list<int> values) { return values.size() ? std::max(values) : 0; }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float base, float exponent) { return std::pow(base, exponent); }
    // Trigonometry works in radians.
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    // Halves round to even (2.5 -> 2, 3.5 -> 4): nearbyint in the default
    // rounding mode, which the engine never changes.
    static float Round(float v) { return std::nearbyint(v); }
    static int FloorToInt(float v) { return ToIntTruncate(std::floor(v)); }
    static int CeilToInt(float v) { return ToIntTruncate(std::ceil(v)); }
    static int RoundToInt(float v) { return ToIntTruncate(std::nearbyint(v)); }
};

}  // namespace engine

#pragma once
// A half line from an origin along a direction. The direction is normalised
// on construction, so distances along the ray are world units; a zero
// direction stays zero (such a ray hits nothing).

#include "engine/math/vector.hpp"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

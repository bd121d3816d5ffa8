#pragma once
// Axis-aligned rectangle from (x, y) spanning width and height, which are
// expected to be non-negative.

#include "engine/math/vector.hpp"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : Rect(position.x, position.y, size.x, size.y) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Points on any edge, min or max, are inside.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= XMin() && p.x <= XMax() && p.y >= YMin() && p.y <= YMax();
    }
    // True when the two share at least one point, so rects that only touch
    // along an edge overlap (consistent with Contains).
    constexpr bool Overlaps(const Rect& other) const {
        return other.XMin() <= XMax() && other.XMax() >= XMin() && other.YMin() <= YMax() && other.YMax() >= YMin();
    }
};

}  // namespace engine

#pragma once
// A camera's items as flat-shaded polygons on the virtual screen, sorted
// back to front (painter's order), clipped at the near plane so nothing
// behind the camera is drawn. Knows no SDL.

#include <vector>

#include "engine/backend/render_backend.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace engine::sdl {

struct ScreenPolygon {
    std::vector<Vector2> points;  // virtual screen pixels, origin bottom left; convex
    Color color;
    float depth = 0.0f;  // of its farthest corner, along the camera's forward; larger is farther
};

// Appends the camera's polygons in drawing order (farthest first). The
// screen is `screenWidth` x `screenHeight` virtual pixels; the camera's
// viewport places it. Unknown shape ids draw nothing.
void BuildCameraPolygons(const CameraView& camera, float screenWidth, float screenHeight,
                         std::vector<ScreenPolygon>& out);

}  // namespace engine::sdl

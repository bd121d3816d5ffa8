#pragma once
// Where the virtual portrait screen sits in a window of any size: scaled to
// fit whole and centred, with bars on the sides or at the top and bottom.
// Window pixels have their origin at the top left, y down; the virtual
// screen's origin is at the bottom left, y up.

#include "engine/math/vector.hpp"

namespace engine::sdl {

struct Letterbox {
    float scale = 1.0f;    // window pixels per virtual pixel
    float offsetX = 0.0f;  // left edge of the virtual screen in the window
    float offsetY = 0.0f;  // top edge of the virtual screen in the window
    int virtualWidth = 0;
    int virtualHeight = 0;

    // A window size that is not positive gives scale 1 at the origin.
    static Letterbox Fit(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight);

    Vector2 WindowToVirtual(float windowX, float windowY) const;
    Vector2 VirtualToWindow(const Vector2& point) const;
    // True when the window point lies on the virtual screen, not on a bar.
    bool Contains(float windowX, float windowY) const;
};

}  // namespace engine::sdl

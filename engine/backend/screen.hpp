#pragma once
// The screen the game sees: a virtual 1080x1920 portrait screen unless the
// front end reports another size. Positions are pixels with the origin at
// the bottom left, y up. The dots per inch may be 0 ("unknown"), as some
// devices report; callers pick their own fallback.

#include "engine/math/rect.hpp"

namespace engine {

struct Screen {
    static int Width();
    static int Height();
    static float Dpi();
    // The part of the screen not covered by notches or bars; the full screen by default.
    static Rect SafeArea();

    // Set by the front end (or a test) for the current world.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
};

}  // namespace engine

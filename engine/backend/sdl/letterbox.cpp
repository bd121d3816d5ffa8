/*
 * Computes one scale and offset for a window, then maps points both ways with them, flipping y.
 * Mapping relies on the virtual height that Fit stores.
 */
#include "engine/backend/sdl/letterbox.hpp"

#include <algorithm>

namespace engine::sdl {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight) {
    Letterbox box;
    box.virtualWidth = virtualWidth;
    box.virtualHeight = virtualHeight;
    // The early return leaves scale at 1, so WindowToVirtual does not divide by zero.
    if (windowWidth <= 0 || windowHeight <= 0 || virtualWidth <= 0 || virtualHeight <= 0) return box;
    // The smaller ratio fits both sides. A 1920x1080 window with a 1080x1920 screen gives
    // min(1.78, 0.5625) = 0.5625, so the picture is 607.5 wide, with offsetX 656.25 and offsetY 0.
    box.scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(virtualWidth),
                         static_cast<float>(windowHeight) / static_cast<float>(virtualHeight));
    box.offsetX = (static_cast<float>(windowWidth) - box.scale * static_cast<float>(virtualWidth)) * 0.5f;
    box.offsetY = (static_cast<float>(windowHeight) - box.scale * static_cast<float>(virtualHeight)) * 0.5f;
    return box;
}

Vector2 Letterbox::WindowToVirtual(float windowX, float windowY) const {
    const float x = (windowX - offsetX) / scale;
    const float yDown = (windowY - offsetY) / scale;
    return {x, static_cast<float>(virtualHeight) - yDown};
}

Vector2 Letterbox::VirtualToWindow(const Vector2& point) const {
    return {offsetX + point.x * scale, offsetY + (static_cast<float>(virtualHeight) - point.y) * scale};
}

bool Letterbox::Contains(float windowX, float windowY) const {
    const Vector2 p = WindowToVirtual(windowX, windowY);
    // Points on a bar map outside this range; all four edges count as inside.
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(virtualWidth) &&
           p.y <= static_cast<float>(virtualHeight);
}

}  // namespace engine::sdl

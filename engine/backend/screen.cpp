/*
 * Keeps the screen's size, dpi and safe area as a service of the current world, so the values
 * belong to that world and not to the process. SetSize and SetDpi log a bad value and leave the
 * state unchanged.
 */
#include "engine/backend/screen.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 0.0f;
    std::optional<Rect> safeArea;
};

ScreenState& State() { return World::Current().Service<ScreenState>(); }

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    // Until a safe area is set, this follows every SetSize; afterwards the stored rect stays as it
    // is when the size changes.
    return s.safeArea ? *s.safeArea : Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("screen size must be positive: " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    State().width = width;
    State().height = height;
}

void Screen::SetDpi(float dpi) {
    // NaN passes a < 0 test, hence isfinite.
    if (!std::isfinite(dpi) || dpi < 0.0f) {
        Log::Error("screen dpi must be finite and not negative");
        return;
    }
    State().dpi = dpi;
}

void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }

}  // namespace engine

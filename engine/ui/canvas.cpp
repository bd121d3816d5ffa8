/*
 * Ties a canvas to the UI service while it is enabled and works out its scale from the current
 * screen size. Scale and root status are computed on each call, so resizing or reparenting needs
 * no notification.
 */
#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_service.hpp"

namespace engine {

float Canvas::ScaleFactor() const {
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>()) return scaler->ScaleFactor();
    return 1.0f;
}

bool Canvas::IsRoot() const {
    // Starts at the parent, so the canvas does not count itself.
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::OnEnable() { UiService::Get().AddCanvas(*this); }
void Canvas::OnDisable() {
    if (auto* ui = World::Current().FindService<UiService>()) ui->RemoveCanvas(*this);
}

float CanvasScaler::ScaleFactor() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // The negated comparisons also catch NaN, and positive sizes keep the logarithms below
    // defined.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || w <= 0.0f || h <= 0.0f) {
        Log::Warning("CanvasScaler on " + Name() + ": reference resolution and screen must be positive; using scale 1");
        return 1.0f;
    }
    float match = matchWidthOrHeight;
    // An infinite match becomes 0 (width) rather than being clamped to 1.
    if (!std::isfinite(match)) match = 0.0f;
    match = std::fmin(1.0f, std::fmax(0.0f, match));
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    // With a 2160x1920 screen, a 1080x1920 reference and match 0.5, the logs are 1 and 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

}  // namespace engine

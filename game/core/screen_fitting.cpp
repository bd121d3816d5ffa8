/*
 * Adapts UI rectangles, transforms and the drag threshold to the size, shape and density of the
 * screen. Each component works alone and reads the screen once, so later screen changes are not
 * followed. ScreenSupporter compares height to width while BackgroundSize compares width to
 * height, so their limits run in opposite directions.
 */
#include "game/core/screen_fitting.hpp"

#include <string>

#include "engine/backend/screen.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/math/mathf.hpp"
#include "engine/ui/event_system.hpp"

namespace game {

using engine::Screen;
using engine::Vector2;
using engine::Vector3;

// The engine keeps the screen size positive, so the divisions below are safe.

void SafeAreaSupporter::Awake() {
    engine::RectTransform* rect = gameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        engine::Log::Error("SafeAreaSupporter on \"" + gameObject().Name() + "\" has no rectangle");
        return;
    }
    const engine::Rect area = Screen::SafeArea();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // Anchors are fractions of the screen: with a height of 2000 and a safe area from y 100 to
    // 1900, they run from 0.05 to 0.95.
    rect->anchorMin = Vector2{area.x / w, area.y / h};
    rect->anchorMax = Vector2{(area.x + area.width) / w, (area.y + area.height) / h};
}

void ScreenSupporter::VisitReferences(engine::ReferenceVisitor& v) {
    // The references sit inside list entries. A list added later must join this loop, or its
    // targets are not visited.
    for (auto* list : {&ipad_, &ratioHigher2_, &ratioHigher1_85_}) {
        for (TransformSet& set : *list) v(set.target_object_);
    }
}

void ScreenSupporter::Start() {
    const float r = static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width());
    const std::vector<TransformSet>* chosen = nullptr;
    // The 2.0 test must come before the 1.85 test, which would also match taller screens. A 1080 x
    // 1920 screen gives about 1.78, matches no list and keeps its layout.
    if (r <= 1.5f) {
        chosen = &ipad_;
    } else if (r >= 2.0f) {
        chosen = &ratioHigher2_;
    } else if (r >= 1.85f) {
        chosen = &ratioHigher1_85_;
    }
    if (chosen == nullptr) return;
    for (const TransformSet& set : *chosen) {
        engine::Transform* target = set.target_object_.Get();
        if (target == nullptr) {
            engine::Log::Error("ScreenSupporter on \"" + gameObject().Name() + "\": an entry has no target object");
            continue;
        }
        target->SetLocalScale(Vector3{set.size_, set.size_, set.size_});
        // Written after the uniform scale so that it wins. One nonzero component is enough: (1.2,
        // 0) gives a y scale of 0.
        if (set.scale_ != Vector2::Zero()) target->SetLocalScale(Vector3{set.scale_.x, set.scale_.y, 1.0f});
        if (!set.dont_change_pos_) target->SetLocalPosition(set.pos_);
    }
}

void BackgroundSize::Awake() {
    if (engine::CanvasScaler* scaler = m_cavasScaler.Get()) scaler->matchWidthOrHeight = isHeightChk ? 0.0f : 1.0f;
    engine::RectTransform* top = m_topPos.Get();
    if (top == nullptr) return;
    if (static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) < 0.5f) {
        top->anchoredPosition.y -= 50.0f;
    }
}

void BackgroundSize::SetBackgroundSize() {
    engine::RectTransform* bg = m_bgT.Get();
    if (bg == nullptr) return;
    bg->sizeDelta = isHeightChk ? Vector2{1325.0f, 2346.0f} : Vector2{960.0f, 1710.0f};
}

void EventSystemController::Awake() {
    const float dpi = Screen::Dpi();
    // Written as a negation so that a NaN density is caught too.
    if (!(dpi > 0.0f)) {
        // Some devices report no density; a threshold of 0 would turn every touch into a drag.
        engine::Log::Warning("EventSystemController: screen dpi unknown; drag threshold stays " +
                             std::to_string(engine::EventSystem::PixelDragThreshold()) + " px");
        return;
    }
    // At 400 dpi, 0.5 cm is 0.5 * 400 / 2.54 = 78.7, cut to 78 pixels.
    engine::EventSystem::SetPixelDragThreshold(engine::ToIntTruncate(dragThresholdCM * dpi / inchToCm));
}

}  // namespace game

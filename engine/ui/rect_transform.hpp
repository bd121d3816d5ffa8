#pragma once
// The rectangle of a UI object, kept next to its Transform. Geometry is read
// from these values and the Transform's local scale only; the Transform's
// position and rotation are not used on UI objects.

#include <array>
#include <optional>

#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class RectTransform final : public Cloneable<RectTransform, Component> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;           // pivot relative to the anchors' reference point
    Vector2 sizeDelta{100.0f, 100.0f};  // size minus the anchors' span

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The rect in the object's own units, relative to its pivot. Without a
    // canvas above it, the anchors' span counts as zero.
    engine::Rect Rect() const;
    // Corners in screen pixels: bottom left, top left, top right, bottom
    // right. All zero (and false) when the object is not under an active
    // screen-space canvas.
    bool GetWorldCorners(std::array<Vector3, 4>& corners) const;

    void VisitReferences(ReferenceVisitor&) override {}
};

// Geometry of one UI object on the screen: screen = origin + scale * local.
struct UiFrame {
    Vector2 origin;             // screen position of the pivot
    Vector2 scale{1.0f, 1.0f};  // screen pixels per local unit
    engine::Rect local;         // own rect relative to the pivot
    engine::Rect Screen() const;
};

class Canvas;
// Frame of a screen-space root canvas: the whole screen.
UiFrame CanvasRootFrame(const Canvas& canvas);
// Frame of a child given its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);

// The screen frame of an object under a screen-space canvas (none otherwise:
// inactive, no canvas, a world-space canvas, or a disabled canvas).
std::optional<UiFrame> ScreenFrameOf(const GameObject& object);

}  // namespace engine

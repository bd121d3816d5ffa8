#pragma once
// A scroll view: dragging moves its content inside the viewport. Normalized
// positions run 0..1 along each axis: horizontal 0 is the left edge of the
// content in view, vertical 0 the bottom. Content no larger than the view
// cannot scroll. A drag keeps the content within its scrollable range. The
// content does not move on by itself after a drag: the velocity of the last
// drag step and the deceleration rate are kept as values only.

#include "engine/event/event.hpp"
#include "engine/math/rect.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class RectTransform;

class ScrollRect final : public Cloneable<ScrollRect>,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rect when unset
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;

    float DecelerationRate() const { return m_decelerationRate; }
    // 0..1; values outside are clamped with a warning.
    void SetDecelerationRate(float rate);
    Vector2 Velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }

    Vector2 NormalizedPosition() const;
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void SetNormalizedPosition(Vector2 value);
    void StopMovement() { m_velocity = Vector2::Zero(); }
    bool IsDragging() const { return m_dragging; }

    // Raised with the normalized position when the content moves.
    Event<Vector2>& OnValueChanged() { return m_onValueChanged; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    void VisitReferences(ReferenceVisitor& v) override {
        v(content);
        v(viewport);
    }

protected:
    bool WantsFrameHooks() const override { return false; }
    void OnDisable() override { m_dragging = false; }

private:
    // Content and view rects in the content's parent units.
    bool Bounds(Rect& contentRect, Rect& viewRect) const;
    float AxisPosition(int axis) const;
    void SetAxisPosition(int axis, float value, bool notify);

    float m_decelerationRate = 0.135f;
    Vector2 m_velocity;
    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Event<Vector2> m_onValueChanged;
};

}  // namespace engine

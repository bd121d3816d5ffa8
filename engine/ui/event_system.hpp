#pragma once
// Pointer events for UI widgets.
//
// Each frame, after the input phase and before Update (in the SceneSwitch
// phase), the event system reads this frame's touches (or, when no finger is
// down, mouse button 0) and routes them: the pointer hits the topmost enabled
// raycast-target graphic (highest canvas sort order, then later in the
// hierarchy), and each event goes to the nearest object, from the hit one up
// through its ancestors, that has an active, enabled component handling it.
// Every handling component on that object gets it.
//
// Press goes to the down handler (or, without one, the click handler). A
// release over the same click handler clicks it. Moving at least the drag
// threshold from the press point begins a drag on the nearest drag handler;
// when that is another object than the pressed one, the press gets its up at
// once and no click follows. A drag whose object is destroyed or deactivated
// gets no further calls, not even the end of the drag.

#include <optional>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class Selectable;

struct PointerEventData {
    int pointerId = -1;  // finger id; -1 for the mouse
    Vector2 position;
    Vector2 delta;  // movement since the last event of this pointer
    Vector2 pressPosition;
    bool dragging = false;
    Ref<GameObject> hit;  // the graphic's object under the pointer, if any
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

struct EventSystem {
    static constexpr int kMousePointer = -1;
    static constexpr int kDefaultDragThreshold = 10;

    // In pixels; a negative value logs an error and becomes 0.
    static int PixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);

    // Whether this pointer was over a raycast-target graphic when the event
    // system last saw it this frame. A finger not listed this frame is not
    // over anything; a finger that lifted this frame still counts.
    static bool IsPointerOverGameObject(int pointerId = kMousePointer);

    // The topmost raycast-target graphic's object at a screen point, or null.
    static GameObject* Raycast(Vector2 screenPosition);

    // Pointer injection at screen positions, routed at once exactly like
    // input read from the input module.
    static void PointerDown(int pointerId, Vector2 position);
    static void PointerMove(int pointerId, Vector2 position);
    static void PointerUp(int pointerId, Vector2 position);
    // Down and up at one point.
    static void Tap(Vector2 position, int pointerId = kMousePointer);

    // Clicks a widget without hit testing, as a press and release on it would.
    // False (and nothing called) when it is inactive, disabled or not interactable.
    static bool Click(Selectable& widget);

    // The input field being edited, if any.
    static Ref<Component> Selected();
};

// The UI object at a path in the scene tree ("Canvas/Panel/Button": a root
// object's name, then child names), searched in the kept objects and then
// the scenes in load order. Inactive objects are found too. Null when absent.
GameObject* FindUiObject(std::string_view path);

// The screen-space centre of a UI object's rect, or none when it is not on an
// active screen-space canvas.
std::optional<Vector2> UiScreenCenter(const GameObject& object);

}  // namespace engine

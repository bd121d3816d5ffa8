#pragma once
// The UI module's per-world state: the enabled canvases, the pointers the
// event system tracks, and its frame hooks. Made by the first canvas (or the
// first call into the event system).

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/render_backend.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class Canvas;

class UiService {
public:
    UiService();
    static UiService& Get() { return World::Current().Service<UiService>(); }

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Enabled canvases with no canvas above them, in hierarchy order (kept
    // objects first, then scenes in load order).
    std::vector<Canvas*> RootCanvases() const;

    // Walks every screen-space canvas tree in draw order (back to front):
    // `visit(object, frame, sortOrder, canvas)` for each active object.
    void VisitScreenTrees(const std::function<void(GameObject&, const UiFrame&, int, Canvas&)>& visit) const;

    GameObject* Raycast(Vector2 position) const;

    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position, bool canceled = false);
    void PointerHover(int id, Vector2 position);
    bool IsPointerOver(int id) const;

    int dragThreshold = EventSystem::kDefaultDragThreshold;
    Ref<Component> selected;

    // Layout once per frame (the render hook, or whoever needs it first).
    void EnsureLayout();
    // The canvases' draw lists for the front end, one per sorting canvas.
    void FillSnapshot(RenderSnapshot& snapshot);
    int SpriteId(const std::string& name);
    const std::string& SpriteName(int id) const;

private:
    struct Pointer {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> hit;
        Ref<GameObject> press;  // takes up and click
        Ref<GameObject> drag;   // takes the drag calls
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        int64_t seenFrame = -1;
    };
    Pointer& PointerFor(int id);
    PointerEventData DataFor(const Pointer& p, Vector2 delta) const;
    void ProcessInput();

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Pointer> m_pointers;  // in the order first seen
    std::vector<std::string> m_sprites;
    int64_t m_layoutFrame = -1;
};

}  // namespace engine

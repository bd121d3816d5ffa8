/*
 * Routes touches or mouse button 0 to handler components on UI objects, and turns the same UI
 * trees into draw items for the renderer. Hit testing and drawing share VisitScreenTrees, which
 * walks the root canvases back to front and hands each object its frame, sort order and sorting
 * canvas. Pointer state persists between calls: a down records the press and drag targets, moves
 * decide whether a drag begins, and an up clears them before it calls handlers. Input runs in the
 * SceneSwitch phase; layout is rebuilt at most once a frame by EnsureLayout, before items are
 * collected. Injected pointer events take the same path as polled ones.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_submission.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_service.hpp"

namespace engine {

namespace {

// The nearest object from `start` up whose components include an active,
// enabled one handling I.
template <class I>
GameObject* FindHandlerObject(GameObject* start) {
    // A disabled handler does not stop the search: if a child's click handler is disabled and its
    // panel has an enabled one, the panel is returned. A null start gives null.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        GameObject& go = t->gameObject();
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            Component* c = go.ComponentAt(i);
            if (dynamic_cast<I*>(c) && c->IsActiveAndEnabled()) return &go;
        }
    }
    return nullptr;
}

// Calls every handling component of the target. The handlers are taken as
// handles first and re-checked before each call, since a handler may destroy
// or deactivate the object (or the others).
template <class I, class F>
void Execute(const Ref<GameObject>& target, F&& call) {
    GameObject* go = target.Get();
    // An empty target is normal: PointerUp passes its press reference even when nothing took the
    // press.
    if (!go) return;
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (dynamic_cast<I*>(c)) handlers.emplace_back(c);
    }
    // The list is fixed before the first call, so a handler component added by one of these calls
    // gets nothing from this event.
    for (const Ref<Component>& h : handlers) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        call(*dynamic_cast<I*>(c));
    }
}

// A sort key that puts objects in drawing order. Sibling indices are gathered from the object up
// to its root, the scene's order is added, and the reversal puts the scene first. Index 2 under
// root 1 in the scene ordered 3 gives {3, 1, 2}. Vectors compare element by element and a prefix
// sorts first, so a parent precedes its descendants.
std::vector<int> HierarchyKey(const GameObject& object, const std::map<int, int>& sceneOrder) {
    std::vector<int> key;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) key.push_back(t->GetSiblingIndex());
    auto it = sceneOrder.find(object.SceneHandle());
    // A scene missing from the map gets a value far above the small counts of the known ones, so
    // its objects sort last.
    key.push_back(it == sceneOrder.end() ? 1 << 30 : it->second);
    std::reverse(key.begin(), key.end());
    return key;
}

// Visits an object before its children, and children in sibling order, so whatever is visited
// later lies on top. The root is visited without an active check; the caller has to pick an active
// one.
void VisitTree(GameObject& go, const UiFrame& frame, int sortOrder, Canvas& canvas,
               const std::function<void(GameObject&, const UiFrame&, int, Canvas&)>& visit) {
    visit(go, frame, sortOrder, canvas);
    Transform& t = go.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.ActiveSelf()) continue;
        Canvas* sorting = &canvas;
        int childSort = sortOrder;
        if (Canvas* nested = child.GetComponent<Canvas>()) {
            // A disabled nested canvas hides its whole subtree, not just the graphics on its own
            // object.
            if (!nested->Enabled()) continue;
            // An overriding canvas replaces the inherited order instead of adding to it: under a
            // root of order 5, a nested order of 1 gives 1 for the nested canvas and everything
            // below it, until another override. Without the flag the subtree stays with the outer
            // sorting canvas.
            if (nested->overrideSorting) {
                sorting = nested;
                childSort = nested->sortOrder;
            }
        }
        VisitTree(child, ChildFrame(frame, child), childSort, *sorting, visit);
    }
}

// Maps name by name, so the two enums need not share numeric values. A value outside the
// enumerators ends up as Radial360.
UiFillMethod FillMethodOf(FillMethod method) {
    switch (method) {
        case FillMethod::Horizontal: return UiFillMethod::Horizontal;
        case FillMethod::Vertical: return UiFillMethod::Vertical;
        case FillMethod::Radial90: return UiFillMethod::Radial90;
        case FillMethod::Radial180: return UiFillMethod::Radial180;
        case FillMethod::Radial360: return UiFillMethod::Radial360;
    }
    return UiFillMethod::Radial360;
}

}  // namespace

// ---- service ---------------------------------------------------------------

UiService::UiService() {
    World& world = World::Current();
    Input::Attach();
    // After the input phase has polled this frame's input, before scripts'
    // Update, so what the UI did this frame is visible to them.
    world.AddPhaseHook(FramePhase::SceneSwitch, [this] { ProcessInput(); });
    world.AddPhaseHook(FramePhase::Render, [this] { EnsureLayout(); });
    // Added after the layout hook, so the submission runs after layout.
    RenderSubmission::AddProvider([](RenderSnapshot& snapshot) {
        // The service is looked up at each submission, so a current world without one simply adds
        // no canvases.
        if (auto* ui = World::Current().FindService<UiService>()) ui->FillSnapshot(snapshot);
    });
}

void UiService::AddCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    // A canvas listed twice would have its tree walked and drawn twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), ref) == m_canvases.end()) m_canvases.push_back(ref);
}

void UiService::RemoveCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    // Entries of destroyed canvases are dropped here as well; until then RootCanvases skips them.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return c == ref || !c.IsAlive(); });
}

// Builds the list afresh on each call, in scene and hierarchy order. Canvas sort order plays no
// part here: Raycast compares it itself and FillSnapshot passes it on. The raw pointers hold only
// as long as no canvas is destroyed.
std::vector<Canvas*> UiService::RootCanvases() const {
    World& world = World::Current();
    std::map<int, int> sceneOrder;
    // Kept objects come before those of the loaded scenes, which are numbered from 1 in slot
    // order.
    sceneOrder[World::kKeptScene] = 0;
    int order = 1;
    for (int handle : world.SceneSlots()) sceneOrder[handle] = order++;
    std::vector<std::pair<std::vector<int>, Canvas*>> roots;
    for (const Ref<Canvas>& ref : m_canvases) {
        Canvas* c = ref.Get();
        // Nested canvases are left out because VisitTree reaches them through their root; listing
        // them too would visit them twice.
        if (!c || !c->IsActiveAndEnabled() || !c->IsRoot()) continue;
        roots.emplace_back(HierarchyKey(c->gameObject(), sceneOrder), c);
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& r : roots) out.push_back(r.second);
    return out;
}

void UiService::VisitScreenTrees(const std::function<void(GameObject&, const UiFrame&, int, Canvas&)>& visit) const {
    for (Canvas* canvas : RootCanvases()) {
        // World-space canvases take no part in hit testing or in the screen draw list.
        if (canvas->renderMode == RenderMode::WorldSpace) continue;
        VisitTree(canvas->gameObject(), CanvasRootFrame(*canvas), canvas->sortOrder, *canvas, visit);
    }
}

// Tests rects as they stand now; nothing here calls EnsureLayout, so children of a layout group
// are hit where the last rebuild put them.
GameObject* UiService::Raycast(Vector2 position) const {
    GameObject* best = nullptr;
    int bestSort = 0;
    // Trees are walked back to front, so a later hit of the same sort order is on top.
    VisitScreenTrees([&](GameObject& go, const UiFrame& frame, int sortOrder, Canvas&) {
        // Equal orders pass, so the later object wins a tie. With hits of order 0, 2 and 1 in walk
        // order, the second replaces the first and the third is skipped.
        if (best && sortOrder < bestSort) return;
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(go.ComponentAt(i));
            if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
            // All graphics on an object share its frame, so one miss settles the whole object.
            if (!frame.Screen().Contains(position)) return;
            best = &go;
            bestSort = sortOrder;
            return;
        }
    });
    return best;
}

// Finds a pointer's state or creates it on first use. Callers look it up again after running
// handlers, because a handler may inject events that add or change entries.
UiService::Pointer& UiService::PointerFor(int id) {
    for (Pointer& p : m_pointers) {
        if (p.id == id) return p;
    }
    Pointer& p = m_pointers.emplace_back();
    p.id = id;
    return p;
}

// Copies the state into the event, so handlers still see the values of this moment after the
// pointer has been changed or cleared.
PointerEventData UiService::DataFor(const Pointer& p, Vector2 delta) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = delta;
    d.pressPosition = p.pressPosition;
    d.dragging = p.dragging;
    d.hit = p.hit;
    return d;
}

void UiService::PointerDown(int id, Vector2 position) {
    // The old press is closed as canceled: its up and any end of drag are delivered, but no click.
    if (PointerFor(id).pressed) PointerUp(id, position, true);  // a lost release
    Pointer& p = PointerFor(id);
    p.seenFrame = World::Current().FrameCount();
    p.position = position;
    p.pressPosition = position;
    GameObject* hit = Raycast(position);
    p.hit = hit;
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    GameObject* down = FindHandlerObject<PointerDownHandler>(hit);
    // PointerUp compares this object with the click handler found at release. A down handler on a
    // child therefore keeps the click from a click handler on its parent.
    p.press = down ? down : FindHandlerObject<PointerClickHandler>(hit);
    // Looked up separately from the press, so the two may be different objects, such as a button
    // inside a draggable list.
    p.drag = FindHandlerObject<DragHandler>(hit);
    const PointerEventData data = DataFor(p, Vector2::Zero());
    // A press anywhere but on the field being edited ends its edit.
    if (Component* sel = selected.Get()) {
        if (p.press.Get() != &sel->gameObject()) {
            if (auto* field = dynamic_cast<InputField*>(sel)) field->Deselect();
        }
    }
    // When only a click handler was found, nothing is called until the release.
    if (down) Execute<PointerDownHandler>(Ref<GameObject>(down), [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiService::PointerMove(int id, Vector2 position) {
    Pointer& p = PointerFor(id);
    const Vector2 delta = position - p.position;
    p.seenFrame = World::Current().FrameCount();
    p.position = position;
    p.hit = Raycast(position);
    // Without a press only the position and the hit object are updated.
    if (!p.pressed) return;
    if (!p.dragging && p.drag.IsAlive()) {
        const float threshold = static_cast<float>(dragThreshold);
        // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 36 +
        // 64 = 100 and just begins the drag. The distance is taken from the press point, so slow
        // movement adds up over several calls.
        if ((position - p.pressPosition).SqrMagnitude() >= threshold * threshold) {
            p.dragging = true;
            const Ref<GameObject> drag = p.drag;
            const Ref<GameObject> press = p.press;
            const PointerEventData data = DataFor(p, delta);
            Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
            // When one object takes both the press and the drag, it stays pressed and can still be
            // clicked at the release.
            if (!(press == drag)) {
                // The drag takes over: the press is let go without a click.
                Pointer& q = PointerFor(id);
                // Cleared before the handlers run, so an up injected by one of them does not
                // release the same press twice.
                q.eligibleForClick = false;
                q.press.Reset();
                Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
            }
        }
    }
    // Looked up again because a handler above may have released the pointer; then dragging is
    // false and no drag call follows. Otherwise the move that begins a drag also delivers its
    // first OnDrag.
    Pointer& q = PointerFor(id);
    if (q.dragging && delta.SqrMagnitude() > 0.0f) {
        const PointerEventData data = DataFor(q, delta);
        Execute<DragHandler>(q.drag, [&](DragHandler& h) { h.OnDrag(data); });
    }
}

void UiService::PointerUp(int id, Vector2 position, bool canceled) {
    Pointer& p = PointerFor(id);
    const Vector2 delta = position - p.position;
    p.seenFrame = World::Current().FrameCount();
    p.position = position;
    GameObject* hit = Raycast(position);
    p.hit = hit;
    if (!p.pressed) return;
    // Taken before the state is cleared, so the handlers still see whether this was a drag.
    const PointerEventData data = DataFor(p, delta);
    const Ref<GameObject> press = p.press;
    const Ref<GameObject> drag = p.drag;
    const bool dragging = p.dragging;
    // The liveness test matters because an empty press and a release over nothing would otherwise
    // compare equal as two nulls.
    const bool click = !canceled && p.eligibleForClick && press.IsAlive() &&
                       FindHandlerObject<PointerClickHandler>(hit) == press.Get();
    // The state is cleared before any handler runs. A handler that injects a new press for this
    // pointer would otherwise have it wiped on return.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press.Reset();
    p.drag.Reset();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    if (click) Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    // A destroyed or deactivated drag object gets nothing here.
    if (dragging) Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data); });
}

// Refreshes what is under a pointer that has not moved, since the UI may have moved beneath it.
// While pressed, the stored position is kept, so the next PointerMove measures its delta from the
// last delivered event.
void UiService::PointerHover(int id, Vector2 position) {
    Pointer& p = PointerFor(id);
    p.seenFrame = World::Current().FrameCount();
    if (!p.pressed) p.position = position;
    p.hit = Raycast(p.position);
}

bool UiService::IsPointerOver(int id) const {
    for (const Pointer& p : m_pointers) {
        // The hit object outlives its frame in the pointer state; the frame stamp tells a current
        // hit from an old one.
        if (p.id == id) return p.seenFrame == World::Current().FrameCount() && p.hit.IsAlive();
    }
    return false;
}

void UiService::ProcessInput() {
    const std::vector<Touch> touches = Input::Touches();
    // Any touch, even one that is just ending, keeps the mouse from being read this frame.
    if (!touches.empty()) {
        for (const Touch& t : touches) {
            switch (t.phase) {
                case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
                case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
                case TouchPhase::Stationary: PointerHover(t.fingerId, t.position); break;
                case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
                case TouchPhase::Canceled: PointerUp(t.fingerId, t.position, true); break;
            }
        }
    } else {
        const Vector2 mouse = Input::MousePosition();
        const int id = EventSystem::kMousePointer;
        if (Input::GetMouseButtonDown(0)) {
            PointerDown(id, mouse);
        } else if (Input::GetMouseButtonUp(0)) {
            PointerUp(id, mouse);
        } else if (Input::GetMouseButton(0) && PointerFor(id).pressed) {
            // A held but still mouse goes to PointerHover, which refreshes the hit object without
            // sending drag calls.
            if ((mouse - PointerFor(id).position).SqrMagnitude() > 0.0f)
                PointerMove(id, mouse);
            else
                PointerHover(id, mouse);
        } else {
            PointerHover(id, mouse);
        }
    }
    // Read after the pointer events, so typing goes to the field that is selected once this
    // frame's presses are done.
    if (auto* field = dynamic_cast<InputField*>(selected.Get())) {
        field->TakeTyping(Input::InputString(), Input::GetKeyDown(KeyCode::Backspace),
                          Input::GetKeyDown(KeyCode::Enter));
    }
}

void UiService::EnsureLayout() {
    const int64_t frame = World::Current().FrameCount();
    if (m_layoutFrame == frame) return;
    // Stamped before the rebuild, so a nested call returns at once. Later changes in the same
    // frame wait for the next one unless RebuildLayoutNow is called directly.
    m_layoutFrame = frame;
    RebuildLayoutNow();
}

// An id is the name's index in a list that is only appended to here, so it stays the same for
// later snapshots.
int UiService::SpriteId(const std::string& name) {
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprites[i] == name) return static_cast<int>(i);
    }
    m_sprites.push_back(name);
    return static_cast<int>(m_sprites.size() - 1);
}

const std::string& UiService::SpriteName(int id) const {
    static const std::string kNone;
    // Any id out of range, including the -1 used for images without a sprite, gives an empty name.
    return id >= 0 && static_cast<size_t>(id) < m_sprites.size() ? m_sprites[static_cast<size_t>(id)] : kNone;
}

void UiService::FillSnapshot(RenderSnapshot& snapshot) {
    // Does nothing if the Render hook has already laid out this frame.
    EnsureLayout();
    std::vector<std::pair<Ref<Canvas>, CanvasDraw>> draws;
    VisitScreenTrees([&](GameObject& go, const UiFrame& frame, int sortOrder, Canvas& canvas) {
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(go.ComponentAt(i));
            if (!g || !g->IsActiveAndEnabled()) continue;
            Ref<Canvas> key(&canvas);
            if (draws.empty() || !(draws.back().first == key)) {
                auto it = std::find_if(draws.begin(), draws.end(), [&](const auto& d) { return d.first == key; });
                if (it == draws.end()) {
                    draws.emplace_back(key, CanvasDraw{});
                    // VisitTree passes the sorting canvas's own order along with it, so the first
                    // item's value holds for the whole group.
                    draws.back().second.sortOrder = sortOrder;
                } else {
                    // Happens when the walk returns from an overriding nested canvas to the outer
                    // one: groups {A, B} become {B, A}, and the next item joins A.
                    std::rotate(it, it + 1, draws.end());  // keep appending to the back
                }
            }
            UiDrawItem item;
            item.rect = frame.Screen();
            item.color = g->color;
            if (auto* image = dynamic_cast<Image*>(g)) {
                item.kind = image->sprite.empty() ? UiDrawKind::Rect : UiDrawKind::Image;
                item.sprite = image->sprite.empty() ? -1 : SpriteId(image->sprite);
                // A fill amount left over on an image of another type has no effect.
                item.fill = image->type == ImageType::Filled ? image->FillAmount() : 1.0f;
                item.fillMethod = FillMethodOf(image->fillMethod);
                item.fillOrigin = image->fillOrigin;
                item.fillClockwise = image->fillClockwise;
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                item.kind = UiDrawKind::Text;
                item.text = text->text;
                // In screen pixels like the rect, so a scaled canvas or object scales its letters too.
                item.fontSize = Mathf::RoundToInt(static_cast<float>(text->fontSize) * std::fabs(frame.scale.y));
                // Passed as the TextAnchor number, for example 4 for MiddleCenter, so reordering
                // that enum changes what the reader gets.
                item.alignment = static_cast<int>(text->alignment);
                item.wrap = text->horizontalOverflow == HorizontalWrapMode::Wrap;
                item.richText = text->richText;
            }
            draws.back().second.items.push_back(std::move(item));
        }
    });
    // A canvas with no active graphic never got a group, so it adds nothing to the snapshot.
    for (auto& d : draws) snapshot.canvases.push_back(std::move(d.second));
}

// ---- public API --------------------------------------------------------------

int EventSystem::PixelDragThreshold() { return UiService::Get().dragThreshold; }

void EventSystem::SetPixelDragThreshold(int pixels) {
    if (pixels < 0) {
        Log::Error("EventSystem: drag threshold must not be negative (" + std::to_string(pixels) + "); using 0");
        pixels = 0;
    }
    // PointerMove reads this on each call, so a new value also applies to a press already held.
    UiService::Get().dragThreshold = pixels;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) { return UiService::Get().IsPointerOver(pointerId); }
GameObject* EventSystem::Raycast(Vector2 screenPosition) { return UiService::Get().Raycast(screenPosition); }
void EventSystem::PointerDown(int pointerId, Vector2 position) { UiService::Get().PointerDown(pointerId, position); }
void EventSystem::PointerMove(int pointerId, Vector2 position) { UiService::Get().PointerMove(pointerId, position); }
void EventSystem::PointerUp(int pointerId, Vector2 position) { UiService::Get().PointerUp(pointerId, position); }

void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    // The release does its own raycast, so a target that the down handler hides or destroys gets
    // no click.
    PointerUp(pointerId, position);
}

bool EventSystem::Click(Selectable& widget) {
    if (!widget.Interactable() || !widget.IsActiveAndEnabled()) return false;
    PointerEventData data;
    data.pointerId = kMousePointer;
    // The position stays at its default when the widget is not on an active screen-space canvas;
    // the press is still delivered.
    if (auto centre = UiScreenCenter(widget.gameObject())) data.position = data.pressPosition = *centre;
    data.hit = Ref<GameObject>(&widget.gameObject());
    widget.Press(data);
    return true;
}

Ref<Component> EventSystem::Selected() { return UiService::Get().selected; }

GameObject* FindUiObject(std::string_view path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button". Without a slash the whole
    // path is the root's name and the rest is empty.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    World& world = World::Current();
    std::vector<int> scenes{World::kKeptScene};
    for (int handle : world.SceneSlots()) scenes.push_back(handle);
    for (int handle : scenes) {
        for (GameObject* root : world.RootsOf(handle)) {
            if (root->Name() != first) continue;
            if (rest.empty()) return root;
            // A root with the right name but without the rest of the path does not end the search;
            // another root of that name may have it.
            if (Transform* found = root->transform().Find(rest)) return &found->gameObject();
        }
    }
    return nullptr;
}

std::optional<Vector2> UiScreenCenter(const GameObject& object) {
    auto frame = ScreenFrameOf(object);
    if (!frame) return std::nullopt;
    return frame->Screen().Center();
}

}  // namespace engine

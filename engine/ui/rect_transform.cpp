/*
 * Works out where UI objects lie on the screen from anchors, pivots, sizes and local scale. A
 * frame begins at the topmost canvas and is carried down the hierarchy one child at a time, each
 * step needing its parent's finished frame. ScreenFrameOf climbs to find that chain and then walks
 * it back down. Nothing is cached here, so each query reflects the values of the moment and costs
 * a walk up and down the tree.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <vector>

#include "engine/backend/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Anchors that span the parent make sizeDelta a correction to that span: in a parent 200 wide with
// anchors 0 and 1, a sizeDelta of -20 gives a width of 180, and a pivot of 0.5 puts the left edge
// at -90.
Rect LocalRect(const RectTransform& rt, Vector2 parentSize) {
    const Vector2 size = Mul(parentSize, rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    return Rect(-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y);
}

}  // namespace

UiFrame CanvasRootFrame(const Canvas& canvas) {
    const float scale = canvas.ScaleFactor();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    UiFrame f;
    f.origin = {w * 0.5f, h * 0.5f};
    f.scale = {scale, scale};
    // Dividing by the scale cancels the multiplication in Screen(): 1920 pixels at scale 2 give a
    // local range of -480..480 around origin 960, which maps back to 0..1920.
    f.local = Rect(-w * 0.5f / scale, -h * 0.5f / scale, w / scale, h / scale);
    return f;
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
Vector2 RectTransform::OffsetMax() const { return anchoredPosition + Mul(sizeDelta, Vector2::One() - pivot); }

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, a change of
// 10 shrinks the size by 10 and shifts the pivot by 5, so OffsetMax stays the same.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 change = value - OffsetMin();
    sizeDelta -= change;
    anchoredPosition += Mul(change, Vector2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 change = value - OffsetMax();
    sizeDelta += change;
    anchoredPosition += Mul(change, pivot);
}

engine::Rect RectTransform::Rect() const {
    Vector2 parentSize;
    if (const Transform* parent = transform().Parent()) {
        if (auto frame = ScreenFrameOf(parent->gameObject())) parentSize = frame->local.Size();
    }
    return LocalRect(*this, parentSize);
}

bool RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    corners.fill(Vector3::Zero());
    auto frame = ScreenFrameOf(gameObject());
    if (!frame) return false;
    const engine::Rect r = frame->Screen();
    corners[0] = {r.XMin(), r.YMin(), 0.0f};
    corners[1] = {r.XMin(), r.YMax(), 0.0f};
    corners[2] = {r.XMax(), r.YMax(), 0.0f};
    corners[3] = {r.XMax(), r.YMin(), 0.0f};
    return true;
}

engine::Rect UiFrame::Screen() const {
    const float x0 = origin.x + scale.x * local.XMin();
    const float x1 = origin.x + scale.x * local.XMax();
    const float y0 = origin.y + scale.y * local.YMin();
    const float y1 = origin.y + scale.y * local.YMax();
    // A negative scale swaps the edges, so they are sorted to keep width and height from going
    // negative.
    return engine::Rect::MinMaxRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;  // a plain object in a UI tree spans its parent
    const Rect& pr = parent.local;
    // The transform's own local x and y add to the anchored position, so
    // position tweens and shakes move UI objects as they move any other.
    const Vector3 offset = child.transform().LocalPosition();
    // The reference point lies between the anchors in proportion to the pivot: across a parent
    // rect of -100..100 with anchors 0 and 1, a pivot of 0.25 gives -50.
    const Vector2 pivotPoint = pr.Position() + Mul(pr.Size(), Lerp2(rt->anchorMin, rt->anchorMax, rt->pivot)) +
                               rt->anchoredPosition + Vector2(offset.x, offset.y);
    const Vector3 s = child.transform().LocalScale();
    UiFrame f;
    f.origin = parent.origin + Mul(parent.scale, pivotPoint);
    f.scale = Mul(parent.scale, Vector2(s.x, s.y));
    f.local = LocalRect(*rt, pr.Size());
    return f;
}

std::optional<UiFrame> ScreenFrameOf(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return std::nullopt;
    // The chain from the root canvas down to the object.
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        chain.push_back(&t->gameObject());
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
            if (!c->IsActiveAndEnabled()) return std::nullopt;
            // Each canvas found higher up replaces the last, so the topmost one ends as root,
            // while a disabled canvas anywhere on the way hides the object.
            root = c;
        }
    }
    if (!root || root->renderMode == RenderMode::WorldSpace) return std::nullopt;
    // The chain runs from the object upwards, so stepping back from the root's entry goes down to
    // the object. Ancestors above the root canvas take no part, and the root itself gets the plain
    // canvas frame.
    auto it = std::find(chain.begin(), chain.end(), &root->gameObject());
    UiFrame frame = CanvasRootFrame(*root);
    while (it != chain.begin()) {
        --it;
        frame = ChildFrame(frame, **it);
    }
    return frame;
}

}  // namespace engine

/*
 * Sizes and places the children of layout groups by writing to their RectTransforms.
 * RebuildLayoutNow makes two passes over each root canvas: FitTree works from the leaves up, so a
 * fitter measures children that are already fitted, and ArrangeTree works from the root down, so a
 * group is placed by its parent before it places its own children. Measuring and arranging use the
 * same LayoutChildren list, and sizes are read from the rects each time, with nothing cached.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_service.hpp"

namespace engine {

namespace {

// Children the group places, in sibling order.
std::vector<RectTransform*> LayoutChildren(const Component& group) {
    std::vector<RectTransform*> out;
    const Transform& t = group.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.ActiveSelf()) continue;
        RectTransform* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* element = child.GetComponent<LayoutElement>();
        // Only an enabled LayoutElement can opt its object out. Skipped children take no cell and
        // leave no gap.
        if (element && element->IsActiveAndEnabled() && element->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

Vector2 OwnSize(const Component& c) {
    if (const RectTransform* rt = c.GetComponent<RectTransform>()) return rt->Rect().Size();
    return Vector2::Zero();
}

// Anchors the child at the parent's upper left and sets its size, keeping
// its pivot; `at` is the child's upper-left corner measured right and down.
void PlaceTopLeft(RectTransform& child, Vector2 at, Vector2 size) {
    // With both anchors on one point the anchors span nothing, so sizeDelta is the full size.
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    // Y runs upward, hence the minus. At (10, 20) with size (100, 40) and a centred pivot, the
    // position is (60, -40).
    child.anchoredPosition = {at.x + child.pivot.x * size.x, -(at.y + (1.0f - child.pivot.y) * size.y)};
}

void FitTree(GameObject& go) {
    Transform& t = go.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (child.ActiveSelf()) FitTree(child);
    }
    // Runs after the children, because the preferred size depends on their final sizes.
    if (auto* fitter = go.GetComponent<ContentSizeFitter>(); fitter && fitter->IsActiveAndEnabled()) fitter->Fit();
}

void ArrangeTree(GameObject& go) {
    // Own groups come first: placing a child may change its width, from which a flexible grid in
    // that child derives its columns.
    for (LayoutGroup* group : go.GetComponents<LayoutGroup>()) {
        if (group->IsActiveAndEnabled()) group->Arrange();
    }
    Transform& t = go.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (child.ActiveSelf()) ArrangeTree(child);
    }
}

}  // namespace

// ---- grid ------------------------------------------------------------------

int GridLayoutGroup::Columns(int children) const {
    // The result is at least 1 in each case, since callers divide by it.
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            if (constraintCount < 1) {
                Log::Error("GridLayoutGroup " + Name() + ": constraint count must be at least 1; using 1");
                return 1;
            }
            return constraintCount;
        case GridConstraint::FixedRowCount: {
            int rows = constraintCount;
            if (rows < 1) {
                Log::Error("GridLayoutGroup " + Name() + ": constraint count must be at least 1; using 1");
                rows = 1;
            }
            // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. No children
            // would give 0, so 1 is the floor.
            return std::max(1, (children + rows - 1) / rows);
        }
        case GridConstraint::Flexible: {
            const float width = OwnSize(*this).x - static_cast<float>(padding.left + padding.right);
            const float step = cellSize.x + spacing.x;
            // Without a positive step there is nothing to divide by, so all children go in one
            // row.
            if (!(step > 0.0f)) return std::max(1, children);
            // n cells have only n - 1 gaps, so one spacing is added to the width first. A width of
            // 320 with cells of 100 and spacing 10 gives 330 / 110 = 3.
            const float fits = std::floor((width + spacing.x) / step);
            // Clamped while still a float, so the conversion to int stays in range.
            return std::max(1, static_cast<int>(std::clamp(fits, 1.0f, 1.0e6f)));
        }
    }
    return 1;
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const int n = static_cast<int>(LayoutChildren(*this).size());
    const int cols = Columns(n);
    // Columns left empty are not measured: 2 children in a grid of 5 columns ask for the width of
    // 2.
    const int usedCols = std::min(cols, n);
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const float w = static_cast<float>(padding.left + padding.right) + static_cast<float>(usedCols) * cellSize.x +
                    static_cast<float>(std::max(0, usedCols - 1)) * spacing.x;
    const float h = static_cast<float>(padding.top + padding.bottom) + static_cast<float>(rows) * cellSize.y +
                    static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {w, h};
}

void GridLayoutGroup::Arrange() {
    const std::vector<RectTransform*> children = LayoutChildren(*this);
    const int cols = Columns(static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        // Fills row by row: with 3 columns, index 4 lands in column 1 of row 1.
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        const Vector2 at{static_cast<float>(padding.left) + static_cast<float>(col) * (cellSize.x + spacing.x),
                         static_cast<float>(padding.top) + static_cast<float>(row) * (cellSize.y + spacing.y)};
        PlaceTopLeft(*children[i], at, cellSize);
    }
}

// ---- rows and columns ---------------------------------------------------------

Vector2 HorizontalLayoutGroup::PreferredSize() const {
    float w = 0.0f, h = 0.0f;
    const std::vector<RectTransform*> children = LayoutChildren(*this);
    for (RectTransform* c : children) {
        const Vector2 s = c->Rect().Size();
        w += s.x;
        h = std::max(h, s.y);
    }
    // The size is unsigned, so without the empty check subtracting 1 would wrap to a huge gap
    // count.
    if (!children.empty()) w += spacing * static_cast<float>(children.size() - 1);
    return {w + static_cast<float>(padding.left + padding.right), h + static_cast<float>(padding.top + padding.bottom)};
}

void HorizontalLayoutGroup::Arrange() {
    float x = static_cast<float>(padding.left);
    for (RectTransform* c : LayoutChildren(*this)) {
        // Read before PlaceTopLeft replaces the anchors, because a stretched child's size depends
        // on them. The child keeps this size but no longer stretches with its parent.
        const Vector2 s = c->Rect().Size();
        PlaceTopLeft(*c, {x, static_cast<float>(padding.top)}, s);
        x += s.x + spacing;
    }
}

Vector2 VerticalLayoutGroup::PreferredSize() const {
    float w = 0.0f, h = 0.0f;
    const std::vector<RectTransform*> children = LayoutChildren(*this);
    for (RectTransform* c : children) {
        const Vector2 s = c->Rect().Size();
        // The row's sums with the axes swapped: heights add up and the widest child sets the
        // width.
        h += s.y;
        w = std::max(w, s.x);
    }
    if (!children.empty()) h += spacing * static_cast<float>(children.size() - 1);
    return {w + static_cast<float>(padding.left + padding.right), h + static_cast<float>(padding.top + padding.bottom)};
}

void VerticalLayoutGroup::Arrange() {
    float y = static_cast<float>(padding.top);
    for (RectTransform* c : LayoutChildren(*this)) {
        const Vector2 s = c->Rect().Size();
        PlaceTopLeft(*c, {static_cast<float>(padding.left), y}, s);
        y += s.y + spacing;
    }
}

// ---- fitter ----------------------------------------------------------------

void ContentSizeFitter::Fit() {
    RectTransform* rt = GetComponent<RectTransform>();
    LayoutGroup* group = GetComponent<LayoutGroup>();
    // The fitter needs an enabled group on its own object to tell it the size; otherwise the rect
    // is left as it is.
    if (!rt || !group || !group->IsActiveAndEnabled()) return;
    const Vector2 preferred = group->PreferredSize();
    // The anchors' span is part of the size; only the rest is ours to set.
    const Vector2 span = rt->Rect().Size() - rt->sizeDelta;
    // If the anchors span 400 and sizeDelta is -20, the rect is 380 wide and the span comes out as
    // 400. A preferred width of 300 then sets sizeDelta to -100.
    if (horizontalFit == FitMode::PreferredSize) rt->sizeDelta.x = preferred.x - span.x;
    if (verticalFit == FitMode::PreferredSize) rt->sizeDelta.y = preferred.y - span.y;
}

void RebuildLayoutNow() {
    auto* ui = World::Current().FindService<UiService>();
    if (!ui) return;
    // World-space canvases are laid out too, and nested canvases are reached through their root's
    // tree.
    for (Canvas* canvas : ui->RootCanvases()) {
        const Ref<Canvas> ref(canvas);
        FitTree(canvas->gameObject());
        if (ref) ArrangeTree(canvas->gameObject());
    }
}

}  // namespace engine

#pragma once
// Layout groups place their active children (those with a RectTransform and
// no LayoutElement asking to be left out) from the upper left; a
// ContentSizeFitter sizes its object to the group on it. Layout is rebuilt
// every frame in the render phase, so what it sets holds at the end of the
// frame; RebuildLayoutNow() does it at once.

#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    // Width and height the group needs for its children.
    virtual Vector2 PreferredSize() const = 0;
    virtual void Arrange() = 0;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    bool WantsFrameHooks() const override { return false; }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Cells fill rows from the upper left, left to right.
class GridLayoutGroup final : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    Vector2 PreferredSize() const override;
    void Arrange() override;
    void VisitReferences(ReferenceVisitor&) override {}

private:
    int Columns(int children) const;
};

// Children side by side (or stacked from the top) in their own sizes.
class HorizontalLayoutGroup final : public Cloneable<HorizontalLayoutGroup, LayoutGroup> {
public:
    float spacing = 0.0f;
    Vector2 PreferredSize() const override;
    void Arrange() override;
    void VisitReferences(ReferenceVisitor&) override {}
};

class VerticalLayoutGroup final : public Cloneable<VerticalLayoutGroup, LayoutGroup> {
public:
    float spacing = 0.0f;
    Vector2 PreferredSize() const override;
    void Arrange() override;
    void VisitReferences(ReferenceVisitor&) override {}
};

class LayoutElement final : public Cloneable<LayoutElement> {
public:
    bool ignoreLayout = false;
    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Cloneable<ContentSizeFitter> {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }
};

// Rebuilds every canvas's layout now: fitters from the leaves up, then groups
// from the root down.
void RebuildLayoutNow();

}  // namespace engine

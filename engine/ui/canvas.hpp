#pragma once
// The root of a UI tree, and the scaler that sizes it to the screen.

#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A canvas with no canvas above it covers the whole screen (for the two
// screen-space modes). One under another canvas only draws and sorts on its
// own when overrideSorting is set; its geometry always follows its parent.
class Canvas final : public Cloneable<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a camera or world canvas. A camera canvas faces its
    // camera and covers the screen, so it is laid out and hit like an
    // overlay; a world canvas is laid out but neither hit nor drawn here.
    Ref<Camera> worldCamera;
    int sortOrder = 0;  // higher is drawn and hit on top
    bool overrideSorting = false;

    // Screen pixels per canvas unit (from a CanvasScaler on the same object, else 1).
    float ScaleFactor() const;
    bool IsRoot() const;

    void VisitReferences(ReferenceVisitor& v) override { v(worldCamera); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameHooks() const override { return false; }
};

// Scales the canvas with the screen: the scale between the screen and the
// reference resolution is blended between width (match 0) and height
// (match 1) on a log scale, so a screen twice as wide and half as high gives
// 1 at match 0.5.
class CanvasScaler final : public Cloneable<CanvasScaler> {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    float ScaleFactor() const;
    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }
};

}  // namespace engine

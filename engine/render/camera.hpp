#pragma once
// Cameras: a view from their object's transform through a perspective or
// orthographic projection onto the screen (or a render texture).
//
// Camera space looks down +z, the engine's forward, with no flip: a point
// in front of the camera has a positive depth. Screen points are pixels,
// origin at the bottom left, y up, on the virtual screen (Screen::Width()
// and Height()) or the target texture; z is the depth in world units along
// the camera's forward. Viewport points run 0..1 across the camera's
// viewport rect.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/matrix.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class RenderTexture;

class Camera final : public Cloneable<Camera, Component> {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // Vertical, in degrees; must lie strictly between 0 and 180.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the view's height in world units; must be positive.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size);
    // Clip distances must be positive and finite.
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance);
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance);
    int CullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { m_target = std::move(texture); }
    // Normalised to the target; width and height must be positive.
    Rect ViewportRect() const { return m_viewport; }
    void SetViewportRect(const Rect& rect);
    // Cameras draw in increasing depth.
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color color) { m_background = color; }
    // Marks the camera that Main() returns.
    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }

    // The viewport in pixels of the target, and its width over height.
    Rect PixelRect() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point: away from the camera's
    // position in perspective, along its forward when orthographic.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // The first camera (in the order cameras were made) that is enabled, on
    // an active object and marked main; null when there is none.
    static Camera* Main();
    // Enabled cameras on active objects, by depth (equal depths in the order made).
    static std::vector<Camera*> AllCameras();

    void VisitReferences(ReferenceVisitor&) override {}

private:
    void Awake() override;
    // Half the view's width and height at depth 1 (perspective) or at any depth (orthographic).
    Vector2 HalfExtent() const;

    float m_fieldOfView = 60.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    int m_cullingMask = ~0;
    std::shared_ptr<RenderTexture> m_target;
    Rect m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float m_depth = 0.0f;
    Color m_background = Color::Black();
    bool m_main = false;
};

}  // namespace engine

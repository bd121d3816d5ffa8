/*
 * Converts points between world, viewport (0 to 1 across the camera's rect) and screen pixels,
 * builds the matrices for drawing, and finds the cameras in use. The conversions rest on
 * PixelRect, from which Aspect and then HalfExtent follow, so they track the size of the target or
 * screen at each call. The z of a viewport or screen point is its depth along the camera's forward
 * axis, in world units. Cameras enter the RenderSystem's list in Awake, which Main and AllCameras
 * search.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

// NaN fails the comparison and infinity the second test.
bool PositiveFinite(float v) { return v > 0.0f && std::isfinite(v); }

// Keeps points on the camera's own plane finite (as if a hair in front).
float SafeDepth(float z) {
    constexpr float kMinDepth = 1e-7f;
    if (std::fabs(z) >= kMinDepth) return z;
    return z < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

// The list holds refs, which turn empty when a camera is destroyed; AllCameras removes those
// entries.
void Camera::Awake() { RenderSystem::Get().cameras.emplace_back(this); }

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN is refused as well.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error("Camera: the field of view must lie between 0 and 180 degrees; kept " +
                   std::to_string(m_fieldOfView));
        return;
    }
    m_fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!PositiveFinite(size)) {
        Log::Error("Camera: the orthographic size must be positive; kept " + std::to_string(m_orthographicSize));
        return;
    }
    m_orthographicSize = size;
}

void Camera::SetNearClipPlane(float distance) {
    if (!PositiveFinite(distance)) {
        Log::Error("Camera: the near clip plane must be positive; kept " + std::to_string(m_near));
        return;
    }
    m_near = distance;
}

void Camera::SetFarClipPlane(float distance) {
    if (!PositiveFinite(distance)) {
        Log::Error("Camera: the far clip plane must be positive; kept " + std::to_string(m_far));
        return;
    }
    m_far = distance;
}

void Camera::SetViewportRect(const Rect& rect) {
    // Aspect and ScreenToViewportPoint divide by the size, so zero is refused.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !PositiveFinite(rect.width) ||
        !PositiveFinite(rect.height)) {
        Log::Error("Camera: the viewport rect needs a finite position and a positive size");
        return;
    }
    m_viewport = rect;
}

Rect Camera::PixelRect() const {
    // A viewport of {0.5, 0, 0.5, 1} on a 1920 x 1080 screen gives {960, 0, 960, 1080}, and Aspect
    // is then 960 / 1080, not that of the screen.
    const float w = static_cast<float>(m_target ? m_target->Width() : Screen::Width());
    const float h = static_cast<float>(m_target ? m_target->Height() : Screen::Height());
    return {m_viewport.x * w, m_viewport.y * h, m_viewport.width * w, m_viewport.height * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.width / r.height;
}

Vector2 Camera::HalfExtent() const {
    // World units for an orthographic camera, but the half height at depth 1 for a perspective
    // one, which callers multiply by the depth. A field of view of 90 degrees with aspect 2 gives
    // {2, 1}.
    const float halfHeight = m_orthographic ? m_orthographicSize : std::tan(m_fieldOfView * Mathf::kDeg2Rad * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    // Unit scale, so scaling the camera's object or its parents does not stretch the view.
    return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (m_orthographic) {
        const float h = m_orthographicSize;
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, m_near, m_far);
    }
    return Matrix4x4::Perspective(m_fieldOfView, aspect, m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector2 half = HalfExtent();
    // With half extent {2, 1}, the camera-space point (5, 0, 10) gives x = 5 / 20 * 0.5 + 0.5 =
    // 0.625 and y = 0.5. Behind a perspective camera the depth is negative and x and y come out
    // mirrored, so callers need to look at z.
    const float scale = m_orthographic ? 1.0f : SafeDepth(c.z);
    return {c.x / (half.x * scale) * 0.5f + 0.5f, c.y / (half.y * scale) * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector2 half = HalfExtent();
    // Undoes WorldToViewportPoint for the same depth. In perspective, depth 0 gives the camera's
    // position whatever x and y are.
    const float scale = m_orthographic ? 1.0f : viewport.z;
    const Vector3 c((viewport.x * 2.0f - 1.0f) * half.x * scale, (viewport.y * 2.0f - 1.0f) * half.y * scale,
                    viewport.z);
    return CameraToWorldMatrix().MultiplyPoint3x4(c);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = PixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The z passed in is ignored; the ray starts on the near plane.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, m_near});
    if (m_orthographic) return Ray(onNear, transform().Forward());
    // The near distance is kept above zero by its setter, so this difference has a direction.
    // Orthographic rays are parallel and use the forward axis instead.
    return Ray(onNear, onNear - transform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::Main() {
    // Searched in the order the cameras awoke, so the first of several active main cameras wins,
    // whatever its depth.
    for (const Ref<Camera>& ref : RenderSystem::Get().cameras) {
        Camera* c = ref.Get();
        if (c && c->m_main && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    auto& cameras = RenderSystem::Get().cameras;
    // Must come before the loop, which follows each ref without testing it.
    std::erase_if(cameras, [](const Ref<Camera>& r) { return !r; });
    std::vector<Camera*> out;
    for (const Ref<Camera>& ref : cameras) {
        if (ref->IsActiveAndEnabled()) out.push_back(ref.Get());
    }
    // Lowest depth first; the stable sort keeps cameras of equal depth in the order they awoke.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return out;
}

}  // namespace engine

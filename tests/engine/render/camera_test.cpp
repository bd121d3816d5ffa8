/*
 * Tests the mapping between world, viewport and screen coordinates, along with the camera settings
 * and lookups around it. The geometry tests build a camera at a known pose, convert points and
 * compare them with positions worked out by hand or with the result of converting back. They rely
 * on the 1080x1920 screen that the fixture starts with, so the expected pixels hold for that size
 * alone. Later tests cover refused settings, which camera counts as main and the order in which
 * cameras are listed.
 */
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/backend/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public testing_support::WorldTest {
protected:
    // Puts each camera on its own game object, so destroying that object removes one camera and
    // leaves the others alone.
    Camera* MakeCamera(Vector3 position, Vector3 euler, bool orthographic) {
        GameObject* go = GameObject::Create("camera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        Camera* camera = go->AddComponent<Camera>();
        camera->SetOrthographic(orthographic);
        return camera;
    }
};

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
};
const Pose kPoses[] = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}},
    {"moved", {3, -2, 7}, {0, 0, 0}},
    {"looking down at a slant", {1, 10, -5}, {35, 20, 0}},
    {"rolled", {-4, 2, 1}, {10, 200, 30}},
};

TEST_F(CameraTest, ScreenCentreRayIsTheCameraForward) {
    ASSERT_EQ(engine::Screen::Width(), 1080);
    ASSERT_EQ(engine::Screen::Height(), 1920);
    for (bool orthographic : {false, true}) {
        for (const Pose& pose : kPoses) {
            const std::string what = std::string(pose.name) + (orthographic ? " (orthographic)" : " (perspective)");
            Camera* camera = MakeCamera(pose.position, pose.euler, orthographic);
            const engine::Ray ray = camera->ScreenPointToRay({540, 960, 0});
            const Vector3 forward = camera->transform().Forward();
            ExpectNear(ray.direction, forward, 1e-5f, what + " direction");
            // Rays begin on the near plane, not at the camera: with the default distance 0.3, the
            // unrotated camera at the origin starts its ray at (0, 0, 0.3).
            ExpectNear(ray.origin, pose.position + forward * camera->NearClipPlane(), 1e-4f, what + " origin");
            engine::DestroyImmediate(&camera->gameObject());
        }
    }
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    // Some points lie outside the view: at depth 5 with a 50 degree field the half height is 5 *
    // tan(25) = 2.33, so y = -3 is below the screen and must not be clamped.
    const Vector3 offsets[] = {{0, 0, 10}, {2, -3, 5}, {-7, 6, 40}, {0.1f, 0.2f, 0.5f}, {30, 50, 200}};
    for (bool orthographic : {false, true}) {
        for (const Pose& pose : kPoses) {
            Camera* camera = MakeCamera(pose.position, pose.euler, orthographic);
            camera->SetFieldOfView(50.0f);
            camera->SetOrthographicSize(8.0f);
            for (const Vector3& offset : offsets) {
                // A point given in the camera's own axes, so its depth is offset.z.
                const engine::Transform& t = camera->transform();
                const Vector3 world = pose.position + t.Right() * offset.x + t.Up() * offset.y + t.Forward() * offset.z;
                const std::string what = std::string(pose.name) + (orthographic ? " ortho" : " persp");
                const Vector3 screen = camera->WorldToScreenPoint(world);
                // Depth runs along the forward axis and is not the distance: offset (2, -3, 5)
                // gives 5, not 6.16.
                EXPECT_NEAR(screen.z, offset.z, 1e-3f) << what << ": z is the depth";
                ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f, what + " screen round trip");
                ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world, 2e-3f,
                           what + " viewport round trip");
            }
            engine::DestroyImmediate(&camera->gameObject());
        }
    }
}

// Exact places on the 1080x1920 screen, and the projection matrix agrees
// with the point conversions.
TEST_F(CameraTest, KnownScreenPositionsAndProjectionMatrix) {
    Camera* persp = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    persp->SetFieldOfView(90.0f);  // half height 1 at depth 1
    const float aspect = 1080.0f / 1920.0f;
    EXPECT_FLOAT_EQ(persp->Aspect(), aspect);
    // At depth 2 the half height is 2, so y = 2 touches the top edge; screen y counts upward from
    // the bottom.
    ExpectNear(persp->WorldToScreenPoint({0, 2, 2}), {540, 1920, 2}, 1e-2f, "top centre");
    ExpectNear(persp->WorldToScreenPoint({-aspect * 4, -4, 4}), {0, 0, 4}, 1e-2f, "bottom left");
    ExpectNear(persp->WorldToViewportPoint({aspect, 0, 1}), {1, 0.5f, 1}, 1e-5f, "right edge");

    Camera* ortho = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    ortho->SetOrthographicSize(5.0f);
    // Seen from z = -10, the world z values 0 and 90 are depths 10 and 100.
    ExpectNear(ortho->WorldToScreenPoint({0, 5, 0}), {540, 1920, 10}, 1e-2f, "ortho top");
    ExpectNear(ortho->WorldToScreenPoint({0, 5, 90}), {540, 1920, 100}, 1e-2f, "depth does not shrink");
    ExpectNear(ortho->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1}, 1e-6f, "parallel rays");

    for (Camera* camera : {persp, ortho}) {
        const Vector3 world(1.5f, -2.0f, 6.0f);
        // World space is taken to camera space first and then projected, hence the order of the
        // factors. For the perspective camera y becomes -2 / 6 = -0.333, and the viewport value
        // 0.333 leads back to it as 2 * 0.333 - 1.
        const Vector3 ndc = (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(world);
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
        EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f);
    }
}

TEST_F(CameraTest, ViewportRectTargetTextureAndScreenSizeShapeThePixels) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    camera->SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
    // The rectangle starts at pixel 540 and is 540 wide, so its centre is at 540 + 270 = 810.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {810, 960, 5}, 1e-2f, "centre of the right half");
    ExpectNear(camera->ScreenPointToRay({810, 960, 0}).direction, {0, 0, 1}, 1e-5f, "its centre ray");

    camera->SetViewportRect({0, 0, 1, 1});
    camera->SetTargetTexture(engine::RenderTexture::Create("target", 1024, 512));
    // The texture's 1024 by 512 pixels now replace the screen size, in the aspect as well as in
    // pixel positions.
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {512, 256, 5}, 1e-2f, "texture pixels");

    camera->SetTargetTexture(nullptr);
    engine::Screen::SetSize(1920, 1080);
    // No setter is called on the camera after the resize, so its pixel size must follow the screen
    // by itself.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {960, 540, 5}, 1e-2f, "a resized screen");
}

TEST_F(CameraTest, BadSettingsAreLoggedAndKept) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    // At 180 degrees the tangent of the half angle has no finite value, so no projection exists.
    camera->SetFieldOfView(180.0f);
    camera->SetNearClipPlane(0.0f);
    // Ordered comparisons with NaN are false, so a plain check for too small a value would let it
    // through.
    camera->SetFarClipPlane(NAN);
    camera->SetOrthographicSize(-1.0f);
    camera->SetViewportRect({0, 0, 0, 1});
    EXPECT_EQ(camera->FieldOfView(), 60.0f);
    EXPECT_EQ(camera->NearClipPlane(), 0.3f);
    EXPECT_EQ(camera->FarClipPlane(), 1000.0f);
    EXPECT_EQ(camera->OrthographicSize(), 5.0f);
    EXPECT_EQ(camera->ViewportRect().width, 1.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "field of view"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "viewport"));

    camera->SetFarClipPlane(250.0f);
    EXPECT_EQ(camera->FarClipPlane(), 250.0f);
    // A point at depth 0 would divide by zero in the perspective step.
    const Vector3 onCameraPlane = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(onCameraPlane.x) && std::isfinite(onCameraPlane.y)) << "no infinities out";
}

TEST_F(CameraTest, MainIsTheFirstEnabledMarkedCameraAndAllCamerasGoByDepth) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(Camera::Main(), nullptr) << "no camera is marked";
    b->SetMain(true);
    c->SetMain(true);
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), c);
    c->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    b->SetEnabled(true);
    c->gameObject().SetActive(true);
    a->SetDepth(5.0f);
    c->SetDepth(-1.0f);
    // Lowest depth first: c has -1, b keeps its default between the two, a has 5.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{c, b, a}));
    engine::DestroyImmediate(&b->gameObject());
    // Immediate destruction takes effect without a frame in between, so both lookups must already
    // leave b out.
    EXPECT_EQ(Camera::Main(), c);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{c, a}));
}

}  // namespace

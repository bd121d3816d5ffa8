#include "engine/render/render_submission.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::Renderer;
using engine::RenderSnapshot;
using engine::RenderSubmission;

class RenderSubmissionTest : public testing_support::WorldTest {
protected:
    engine::NullRenderBackend& Backend() {
        return dynamic_cast<engine::NullRenderBackend&>(engine::Backends::Render());
    }
    Renderer* MakeRenderer(const char* name, int shape, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetShape(shape);
        return r;
    }
    Camera* MakeCamera(float depth, int mask = ~0) {
        auto* c = GameObject::Create("camera")->AddComponent<Camera>();
        c->SetDepth(depth);
        c->SetCullingMask(mask);
        return c;
    }
};

TEST_F(RenderSubmissionTest, NothingIsSubmittedUntilEnsured) {
    MakeCamera(0);
    Step(2);
    EXPECT_EQ(Backend().SubmitCount(), 0);
    RenderSubmission::Ensure();
    RenderSubmission::Ensure();
    Step(3);
    EXPECT_EQ(Backend().FrameCount(), 3);
    EXPECT_EQ(Backend().SubmitCount(), 3) << "one submission a frame however often it is ensured";
    EXPECT_EQ(Backend().PresentCount(), 3);
    EXPECT_EQ(Backend().LastSnapshot().frame, world().FrameCount());
}

TEST_F(RenderSubmissionTest, SnapshotHoldsEnabledCamerasByDepthWithTheirVisibleRenderers) {
    RenderSubmission::Ensure();
    Camera* back = MakeCamera(-1.0f);
    Camera* ui = MakeCamera(5.0f, 1 << 5);
    MakeCamera(2.0f)->SetEnabled(false);
    back->SetBackgroundColor(Color::Blue());
    ui->SetTargetTexture(engine::RenderTexture::Create("shot", 64, 64));
    ui->SetViewportRect({0, 0, 0.5f, 0.5f});

    Renderer* plain = MakeRenderer("plain", 1);
    plain->transform().SetPosition({1, 2, 3});
    plain->SetPlaceholderColor(Color::Green());
    Renderer* painted = MakeRenderer("painted", 2, 5);
    auto material = engine::Material::Create("paint");
    material->SetColor("_Color", Color::Red());
    material->SetTexture("_MainTex", 9);
    painted->SetSharedMaterial(material);
    MakeRenderer("disabled", 3)->SetEnabled(false);
    MakeRenderer("inactive", 4)->gameObject().SetActive(false);

    Step();
    const RenderSnapshot& s = Backend().LastSnapshot();
    ASSERT_EQ(s.cameras.size(), 2u);
    EXPECT_TRUE(SameColor(s.cameras[0].clear, Color::Blue()));
    EXPECT_EQ(s.cameras[0].targetTexture, -1);
    ASSERT_EQ(s.cameras[0].items.size(), 2u);
    EXPECT_EQ(s.cameras[0].items[0].shape, 1);
    EXPECT_TRUE(SameColor(s.cameras[0].items[0].color, Color::Green()));
    EXPECT_EQ(s.cameras[0].items[0].texture, -1);
    EXPECT_EQ(s.cameras[0].items[0].world.MultiplyPoint3x4({0, 0, 0}), engine::Vector3(1, 2, 3));
    EXPECT_TRUE(SameColor(s.cameras[0].items[1].color, Color::Red()));
    EXPECT_EQ(s.cameras[0].items[1].texture, 9);

    EXPECT_EQ(s.cameras[1].targetTexture, ui->TargetTexture()->Id());
    EXPECT_EQ(s.cameras[1].viewport.width, 0.5f);
    ASSERT_EQ(s.cameras[1].items.size(), 1u) << "the culling mask keeps the UI layer only";
    EXPECT_EQ(s.cameras[1].items[0].shape, 2);
    EXPECT_EQ(s.cameras[1].view.MultiplyPoint3x4({0, 0, 4}), engine::Vector3(0, 0, 4));
}

// Render hooks added before the submission run first; providers add to the
// snapshot after the cameras, in the order added, until removed.
TEST_F(RenderSubmissionTest, LayoutHookRunsFirstAndProvidersAddCanvases) {
    std::vector<std::string> order;
    world().AddPhaseHook(engine::FramePhase::Render, [&] { order.push_back("layout"); });
    MakeCamera(0);
    const auto first = RenderSubmission::AddProvider([&](RenderSnapshot& s) {
        order.push_back("canvas with " + std::to_string(s.cameras.size()) + " camera");
        s.canvases.push_back({1, {}});
    });
    RenderSubmission::AddProvider([&](RenderSnapshot& s) {
        order.push_back("overlay");
        s.canvases.push_back({2, {}});
    });
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"layout", "canvas with 1 camera", "overlay"}));
    ASSERT_EQ(Backend().LastSnapshot().canvases.size(), 2u);
    EXPECT_EQ(Backend().LastSnapshot().canvases[0].sortOrder, 1);

    RenderSubmission::RemoveProvider(first);
    order.clear();
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"layout", "overlay"}));
    EXPECT_EQ(Backend().LastSnapshot().canvases.size(), 1u);
}

TEST_F(RenderSubmissionTest, DestroyedRenderersAndCamerasDropOut) {
    RenderSubmission::Ensure();
    Camera* camera = MakeCamera(0);
    Renderer* r = MakeRenderer("gone", 1);
    Step();
    ASSERT_EQ(Backend().LastSnapshot().cameras.at(0).items.size(), 1u);
    engine::Destroy(&r->gameObject());
    Step();
    EXPECT_TRUE(Backend().LastSnapshot().cameras.at(0).items.empty()) << "not drawn in the frame it is destroyed";
    engine::DestroyImmediate(&camera->gameObject());
    Step();
    EXPECT_TRUE(Backend().LastSnapshot().cameras.empty());
}

}  // namespace

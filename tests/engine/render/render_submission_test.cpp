/*
 * Runs frames against a back end that keeps the last snapshot it was given, then inspects that
 * snapshot. It is filled in a fixed order: enabled cameras sorted by depth, each with the
 * renderers its mask lets through, then what providers add, and at last observers look at it.
 * Submission is off until Ensure or AddProvider is called, so tests that read a snapshot start it
 * first. Scene changes show up at the next Step, so tests change the scene, step once and read.
 */
#include "engine/render/render_submission.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Exact comparison works because colours are handed through, not computed.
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
        // The reference cast throws if another back end is active, so a test cannot read counters
        // from the wrong one.
        return dynamic_cast<engine::NullRenderBackend&>(engine::Backends::Render());
    }
    // The shape number doubles as a tag that lets a test recognise the renderer in the snapshot.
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
    // The repeat must not register a second submission, or the counts below would double.
    RenderSubmission::Ensure();
    Step(3);
    // Three, not five: the two frames before Ensure did not reach the back end.
    EXPECT_EQ(Backend().FrameCount(), 3);
    EXPECT_EQ(Backend().SubmitCount(), 3) << "one submission a frame however often it is ensured";
    EXPECT_EQ(Backend().PresentCount(), 3);
    EXPECT_EQ(Backend().LastSnapshot().frame, world().FrameCount());
}

TEST_F(RenderSubmissionTest, SnapshotHoldsEnabledCamerasByDepthWithTheirVisibleRenderers) {
    RenderSubmission::Ensure();
    Camera* back = MakeCamera(-1.0f);
    // 1 << 5 is 32, a mask that lets just layer 5 through.
    Camera* ui = MakeCamera(5.0f, 1 << 5);
    // Its depth lies between the other two, so a disabled camera that slipped in would show up as
    // cameras[1].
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
    // back keeps the full mask, so it holds both live renderers, in the order they were made.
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
    // With the camera at the origin, z = 4 stays 4: view space keeps positive z in front, with no
    // sign flip.
    EXPECT_EQ(s.cameras[1].view.MultiplyPoint3x4({0, 0, 4}), engine::Vector3(0, 0, 4));
}

// Render hooks added before the submission run first; providers add to the
// snapshot after the cameras, in the order added, until removed.
TEST_F(RenderSubmissionTest, LayoutHookRunsFirstAndProvidersAddCanvases) {
    std::vector<std::string> order;
    world().AddPhaseHook(engine::FramePhase::Render, [&] { order.push_back("layout"); });
    MakeCamera(0);
    // There is no call to Ensure in this test, so adding a provider has to start submission as
    // well.
    const auto first = RenderSubmission::AddProvider([&](RenderSnapshot& s) {
        // The camera count read here shows that cameras are already in the snapshot when providers
        // run.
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
    // One canvas, not three: each frame fills a new snapshot instead of adding to the last.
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
    // A frame without cameras is still submitted; otherwise the snapshot would keep the old
    // camera.
    EXPECT_TRUE(Backend().LastSnapshot().cameras.empty());
}

// Models without art are drawn from their stand-in: every woken copy in a
// scene is an item with its shape, size and colour; the template itself is
// not (it never wakes under its inactive holder).
TEST_F(RenderSubmissionTest, PlaceholderModelsAreItemsWithShapeSizeAndColour) {
    RenderSubmission::Ensure();
    // Clears bit 3 alone, so objects on layer 3, such as hidden below, are culled.
    MakeCamera(0, ~(1 << 3));
    struct Case {
        engine::ModelShape shape;
        int id;
    };
    // Pairs each model shape with the id expected in the snapshot. The order matters, because
    // objects are made in it and items[i] is later checked against cases[i].
    const Case cases[] = {{engine::ModelShape::Box, engine::builtin_shape::kBox},
                          {engine::ModelShape::Sphere, engine::builtin_shape::kSphere},
                          {engine::ModelShape::Capsule, engine::builtin_shape::kCapsule},
                          {engine::ModelShape::Cylinder, engine::builtin_shape::kCylinder},
                          {engine::ModelShape::Quad, engine::builtin_shape::kQuad}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(engine::ModelShapeName(c.shape));
        go->transform().SetPosition({1, 2, 3});
        go->AddComponent<engine::ModelPlaceholder>(c.shape, engine::Vector3(0.5f, 2, 0.25f), Color::Red());
    }
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetLayer(3);
    hidden->AddComponent<engine::ModelPlaceholder>(engine::ModelShape::Box, engine::Vector3::One(), Color::Red());
    GameObject* off = GameObject::Create("off");
    off->AddComponent<engine::ModelPlaceholder>(engine::ModelShape::Box, engine::Vector3::One(), Color::Red());
    off->SetActive(false);
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<engine::ModelPlaceholder>(engine::ModelShape::Box, engine::Vector3::One(), Color::Red());
    engine::Destroy(gone);

    Step();
    const auto& items = Backend().LastSnapshot().cameras.at(0).items;
    // Has to stop on a mismatch, since the loop indexes cases with the item's position and would
    // run past its end if there were more items.
    ASSERT_EQ(items.size(), std::size(cases)) << "culled, inactive and dying ones are left out";
    for (size_t i = 0; i < items.size(); ++i) {
        const char* name = engine::ModelShapeName(cases[i].shape);
        EXPECT_EQ(items[i].shape, cases[i].id) << name;
        // Size travels as its own field beside the world matrix, which is checked through the
        // position alone.
        EXPECT_EQ(items[i].size, engine::Vector3(0.5f, 2, 0.25f)) << name;
        EXPECT_TRUE(SameColor(items[i].color, Color::Red())) << name;
        EXPECT_EQ(items[i].world.MultiplyPoint3x4({0, 0, 0}), engine::Vector3(1, 2, 3)) << name;
    }
}

TEST_F(RenderSubmissionTest, ModelTemplateIsNotDrawnButItsCopiesAre) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "placeholder_models";
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the manifest is complete on disk
    // before the content root is set.
    std::ofstream(dir / "manifest.json")
        << R"({"resources": {"Model/Coin": {"kind": "model", "shape": "cylinder", "size": [0.6, 0.1, 0.6]}}})";
    engine::Resources::SetContentRoot(dir);
    RenderSubmission::Ensure();
    MakeCamera(0);
    GameObject* model = engine::Resources::LoadTemplate("Model/Coin");
    ASSERT_NE(model, nullptr);
    Step();
    EXPECT_TRUE(Backend().LastSnapshot().cameras.at(0).items.empty());
    engine::Instantiate(*model);
    Step();
    // Read again after the Step, because the list from the earlier frame is out of date.
    const auto& items = Backend().LastSnapshot().cameras.at(0).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].shape, engine::builtin_shape::kCylinder);
    EXPECT_EQ(items[0].size, engine::Vector3(0.6f, 0.1f, 0.6f));
}

// An observer sees the frame as the back end gets it: after every provider,
// also those added after it.
TEST_F(RenderSubmissionTest, ObserversSeeTheFinishedSnapshot) {
    std::vector<size_t> seen;
    const auto observer =
        RenderSubmission::AddObserver([&](const RenderSnapshot& s) { seen.push_back(s.canvases.size()); });
    Step();
    EXPECT_TRUE(seen.empty()) << "watching alone submits nothing";
    RenderSubmission::AddProvider([](RenderSnapshot& s) { s.canvases.push_back({1, {}}); });
    Step();
    RenderSubmission::RemoveObserver(observer);
    Step();
    // Step by step: the first submits nothing, the second records 1 canvas, and the third runs
    // without the observer, so one entry remains.
    EXPECT_EQ(seen, std::vector<size_t>{1});
}

}  // namespace

#pragma once
// A bare world with a track holder and helpers to lay straight or turned
// segments, for the track's geometry and the track objects on it. The
// frame time is the test's (the run is tested at 1/60 and 1/30 s).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/platform_node.hpp"
#include "tests/support/world_fixture.hpp"

namespace track_test {

using engine::GameObject;
using engine::Vector3;

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class TrackTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        track = GameObject::Create("DynamicPlatform")->AddComponent<game::DynamicPlatform>();
    }

    // A line segment with the given centre line, prepared like a template
    // (set up when first active), not yet on the track.
    template <class Node = game::PlatformNodeLine>
    Node* MakeSegment(const std::string& name, Vector3 c0, Vector3 c1, engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent, false);
        auto* node = go->AddComponent<Node>();
        node->controls = {c0, c1};
        node->normals = {Vector3::Up(), Vector3::Up()};
        go->SetActive(true);
        return node;
    }

    // Links a segment behind the newest one of the track and lists it.
    template <class Node>
    Node* Attach(Node* node) {
        node->transform().SetParent(&track->transform(), false);
        node->Link(track->TheLatest());
        track->Add(node);
        return node;
    }

    game::DynamicPlatform* track = nullptr;
};

// The same at the frame time the test is given (1/60 or 1/30 s).
class TrackTestAtFrameTime : public TrackTest, public ::testing::WithParamInterface<double> {
protected:
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = TrackTest::Config();
        config.frameTime = GetParam();
        return config;
    }
};

}  // namespace track_test

#pragma once
// Moving obstacles and pickups on a straight 3000-unit track with a run
// manager and a hero double that runs at a constant speed (20 units/s by
// default) and reports its place to the track every frame, before the
// objects made after it move. The tuning row has round numbers; the frame
// time is the test's (1/60 or 1/30 s).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/pool/pool.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "game/core/effect_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/platform_node.hpp"
#include "tests/game/runner/frame_times.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"
#include "tests/support/world_fixture.hpp"

namespace obstacle_test {

using engine::GameObject;
using engine::Vector3;

// Runs along the track at `speed` while Running and tells the track where it is.
class TrackRunner : public runner_parts_test::HeroDouble {
protected:
    void Update() override {
        if (state == State::Running) track.z += speed * engine::Time::DeltaTime();
        if (game::DynamicPlatform* holder = game::DynamicPlatform::Instance.Get()) holder->UpdatePlayerPosition(track);
    }
};

class ObstacleTest : public runner_frame_times::AtFrameTime<testing_support::WorldTest> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
        tuning->shiftingTime = 1.0f;
        tuning->busShiftSpeed = 4.0f;
        tuning->busShiftTailSpeed = 2.0f;
        tuning->throwedBallSpeed = 10.0f;
        tuning->throwedBallRollSpeed = 100.0f;
        *game::JuxInGameConfig::config = tuning;

        track = GameObject::Create("DynamicPlatform")->AddComponent<game::DynamicPlatform>();
        GameObject* go = GameObject::Create("road", &track->transform(), false);
        auto* node = go->AddComponent<game::PlatformNodeLine>();
        node->controls = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3000.0f}};
        node->normals = {Vector3::Up(), Vector3::Up()};
        go->SetActive(true);
        track->Add(node);
        manager = GameObject::Create("InGameManager")->AddComponent<game::JuxInGameManager>();
        runner = GameObject::Create("Runner", &manager->transform())->AddComponent<TrackRunner>();
        manager->m_runner = engine::Ref<game::RunnerController>(runner);
    }

    // An inactive template of T named `name` in the pool "Default", with a
    // box collider, a rendered child and a stand-in model.
    template <class T>
    void Template(const std::string& name) {
        GameObject* go = GameObject::Create(name, nullptr, false);
        go->AddComponent<engine::BoxCollider>();
        go->AddComponent<T>();
        GameObject::Create("model", &go->transform())->AddComponent<engine::MeshRenderer>();
        GameObject::Create("stand-in", &go->transform())
            ->AddComponent<engine::ModelPlaceholder>(engine::ModelShape::Box, engine::Vector3::One(),
                                                     engine::Color::White());
        Default().RegisterTemplate(name, *go);
    }
    template <class T>
    T* Spawn(const std::string& name) {
        GameObject* go = Default().Spawn(name, &track->transform());
        return go ? go->GetComponent<T>() : nullptr;
    }
    engine::Pool& Default() { return engine::Pools::Get(game::JuxInGameObject::DEFAULT_POOL); }

    // The scene's effect manager with the given effects in the pool "Effect".
    game::EffectManager* Effects(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            GameObject* fx = GameObject::Create(name, nullptr, false);
            game::EffectManager::effectPool().RegisterTemplate(name, *fx);
        }
        return GameObject::Create("EffectManager")->AddComponent<game::EffectManager>();
    }

    float Eta(Vector3 p) { return track->GetEstimatedArrivalTimeFromPlayer(p); }

    game::DynamicPlatform* track = nullptr;
    game::JuxInGameManager* manager = nullptr;
    TrackRunner* runner = nullptr;
};

}  // namespace obstacle_test

#pragma once
// The real hero on a straight hand-laid track: four 100-unit line segments
// along world +z, a run manager holding the hero as its player, the hero's
// probes at their default places, and a tuning row with round numbers
// (speed 10 to 20 over 1000 units, jump height 2, gravity 40). Obstacles are
// track objects with a box collider, placed through the track. The frame
// time is the test's (1/60 or 1/30 s).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/physics.hpp"
#include "engine/text/enum_names.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/platform_node.hpp"
#include "tests/game/runner/frame_times.hpp"
#include "tests/support/trace_recorder.hpp"
#include "tests/support/world_fixture.hpp"

namespace hero_test {

using engine::GameObject;
using engine::Vector3;
using game::JuxRunnerController;
using STATE = game::InGameManager::STATE;
using TYPE = game::JuxInGameObject::TYPE;
using JUMPTYPE = game::RunnerController::JUMPTYPE;

constexpr float kJumpHeight = 2.0f;
constexpr float kGravity = 40.0f;
constexpr float kRollingDuration = 0.5f;
constexpr float kJetpackHeight = 6.0f;
constexpr float kLane = game::TrackSpace::letralLineWidth;

class HeroTest : public runner_frame_times::AtFrameTime<testing_support::WorldTest> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
        tuning->initSpeed = 10.0f;
        tuning->finalSpeed = 20.0f;
        tuning->speedIncreasePerDistance = 0.01f;
        tuning->MultiplySpeedMode = 1.0f;
        tuning->jumpHeight = kJumpHeight;
        tuning->gravityScale = kGravity;
        tuning->rollingDuration = kRollingDuration;
        tuning->jetpackJumpHeight = kJetpackHeight;
        *game::JuxInGameConfig::config = tuning;

        track = GameObject::Create("DynamicPlatform")->AddComponent<game::DynamicPlatform>();
        for (int i = 0; i < 4; ++i) {
            const float z0 = 100.0f * static_cast<float>(i);
            GameObject* go = GameObject::Create("straight_" + std::to_string(i), &track->transform(), false);
            auto* node = go->AddComponent<game::PlatformNodeLine>();
            node->controls = {{0.0f, 0.0f, z0}, {0.0f, 0.0f, z0 + 100.0f}};
            node->normals = {Vector3::Up(), Vector3::Up()};
            go->SetActive(true);
            node->Link(track->TheLatest());
            track->Add(node);
        }
        manager = GameObject::Create("InGameManager")->AddComponent<game::JuxInGameManager>();
        GameObject* hero = GameObject::Create("Runner", &manager->transform());
        runner = hero->AddComponent<JuxRunnerController>();
        runner->BuildDefaultProbes();
        manager->m_runner = engine::Ref<game::RunnerController>(runner);
        Step();
    }

    // START_INGAME (the opening's pace), then PLAYING after `openingFrames`.
    void StartRun(int openingFrames = 1) {
        manager->SetState(STATE::START_INGAME);
        Step(openingFrames);
        manager->SetState(STATE::PLAYING);
    }

    // Steps until `done` holds, at most `frames` frames; whether it held.
    template <class Done>
    bool StepUntil(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // A track object of `type` with a box of `size` standing on the track
    // (its base at height `base`), centred at lane x and distance z.
    game::JuxInGameObject* Place(TYPE type, float x, float z, Vector3 size, float base = 0.0f,
                                 const char* name = nullptr) {
        GameObject* go = GameObject::Create(name ? std::string(name) : engine::EnumName(type), &track->transform());
        go->AddComponent<engine::BoxCollider>(size, Vector3{0.0f, base + size.y * 0.5f, 0.0f});
        auto* object = go->AddComponent<game::JuxInGameObject>();
        object->m_type = type;
        game::JuxInGameObject::UpdateTransform(&go->transform(), {x, 0.0f, z}, true);
        return object;
    }
    // A bus car from z0 to z0 + length in lane x, its roof at carHeight.
    game::Bus* PlaceBus(float x, float z0, float length) {
        GameObject* go = GameObject::Create("Bus", &track->transform());
        go->AddComponent<engine::BoxCollider>(Vector3{3.0f, game::Bus::carHeight, length},
                                              Vector3{0.0f, game::Bus::carHeight * 0.5f, 0.0f});
        auto* bus = go->AddComponent<game::Bus>();
        bus->m_type = TYPE::Block;
        game::JuxInGameObject::UpdateTransform(&go->transform(), {x, 0.0f, z0 + length * 0.5f}, true);
        return bus;
    }
    // A ramp from the track at z0 up to the bus roof at z0 + length.
    game::JuxInGameObject* PlaceRamp(float x, float z0, float length) {
        GameObject* go = GameObject::Create("Ramp", &track->transform());
        auto* ramp = go->AddComponent<game::JuxInGameObject>();
        ramp->m_type = TYPE::Slope;
        game::JuxInGameObject::UpdateTransform(&go->transform(), {x, 0.0f, z0 + length * 0.5f}, false);
        go->transform().SetRotation(engine::Quaternion::Identity());
        GameObject* plate = GameObject::Create("RampPlate", &go->transform());
        const float h = game::Bus::carHeight;
        const float slope = std::sqrt(length * length + h * h);
        plate->transform().SetLocalPosition({0.0f, h * 0.5f - 0.1f, 0.0f});
        plate->transform().SetLocalRotation(
            engine::Quaternion::Euler(-std::atan2(h, length) * 57.2957795f, 0.0f, 0.0f));
        plate->AddComponent<engine::BoxCollider>(Vector3{3.0f, 0.2f, slope});
        return ramp;
    }

    bool Dead() const { return runner->GetRunnerState() == JuxRunnerController::State::Death; }
    Vector3 Pos() const { return runner->platformPos; }

    testing_support::TraceRecorder traces;
    game::DynamicPlatform* track = nullptr;
    game::JuxInGameManager* manager = nullptr;
    JuxRunnerController* runner = nullptr;
};

}  // namespace hero_test

#pragma once
// A bare world for the run's parts on their own: a frame time of the test's
// choice (1/60 or 1/30 s), a run manager whose state the test sets, and a
// hero double whose motion the test sets and that records the commands it
// gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/runner_controller.hpp"
#include "tests/game/runner/frame_times.hpp"
#include "tests/support/world_fixture.hpp"

namespace runner_parts_test {

class StateOnlyManager : public game::InGameManager {
public:
    void StartGame() override {}
    void EndGame() override {}
    void Pause(bool) override {}
    void AddScore(float) override {}

protected:
    void Awake() override { Instance = engine::Ref<game::InGameManager>(this); }
};

// A hero whose place and motion the test sets. With `velocity` set it moves
// its transform in Update, so whoever reads it later in the frame sees the
// new place.
class HeroDouble : public game::RunnerController {
public:
    State state = State::Running;
    engine::Vector3 track{};
    float speed = 10.0f;
    float verticalSpeed = 0.0f;
    bool grounded = true;
    JUMPTYPE jump = JUMPTYPE::NONE;
    bool jetpack = false;
    float ratio = 1.0f;
    engine::Vector3 velocity{};
    std::vector<std::string> commands;

    engine::Vector3 TrackPosition() const override { return track; }
    float Speed() const override { return speed; }
    State GetRunnerState() const override { return state; }
    float VerticalSpeed() const override { return verticalSpeed; }
    bool IsGrounded() const override { return grounded; }
    JUMPTYPE GetJumpType() const override { return jump; }
    bool isJetpackOn() const override { return jetpack; }
    float speedRatio() const override { return ratio; }

    void Left() override { commands.emplace_back("Left"); }
    void Right() override { commands.emplace_back("Right"); }
    void Up() override { commands.emplace_back("Up"); }
    void Down() override { commands.emplace_back("Down"); }
    void TryRide() override { commands.emplace_back("TryRide"); }

    void InitModel(engine::GameObject*, int32_t, int32_t) override {}
    void InitBoard(engine::GameObject*) override {}
    bool HasModel() const override { return false; }
    void Revival() override {}
    void OnExpireRunningItem(int32_t) override {}
    void OnMegaHeadStart(float) override {}
    void PlayBoostRunAnimation(bool) override {}
    void ReleaseModel() override {}
    void ShowBoostEffect(bool) override {}
    void ShowShieldEffect(bool) override {}

protected:
    void Update() override { transform().SetPosition(transform().Position() + velocity * engine::Time::DeltaTime()); }
};

// At 1/60 s unless a test picks another frame time.
class RunPartsWorld : public testing_support::WorldTest {
protected:
    virtual double FrameTime() const { return 1.0 / 60.0; }
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = WorldTest::Config();
        config.frameTime = FrameTime();
        return config;
    }
    // Frames that make up `seconds` at this frame time.
    int Frames(double seconds) const { return static_cast<int>(seconds / FrameTime() + 0.5); }

    StateOnlyManager& Manager() {
        if (!m_manager) {
            m_manager =
                engine::Ref<StateOnlyManager>(engine::GameObject::Create("Manager")->AddComponent<StateOnlyManager>());
        }
        return *m_manager.Get();
    }
    void SetState(game::InGameManager::STATE state) { Manager().SetState(state); }

    template <class T>
    T* Make(const char* name) {
        return engine::GameObject::Create(name, &Manager().transform())->AddComponent<T>();
    }

private:
    engine::Ref<StateOnlyManager> m_manager;
};

// Parameterised by the frame time.
class RunPartsTest : public RunPartsWorld, public ::testing::WithParamInterface<double> {
protected:
    double FrameTime() const override { return GetParam(); }
};

// Names a table case by its `name` field.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace runner_parts_test

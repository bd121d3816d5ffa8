// The small scene parts around the hero: the look-at controller's weight and
// switch, the animation-event dispatcher, and an attached effect that
// follows its target at an offset in the target's own axes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/math/quaternion.hpp"
#include "game/runner/jux_in_game_effect.hpp"
#include "game/runner/look_at_controller.hpp"
#include "game/runner/runner_scene_hooks.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"

namespace runner_parts_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::LookAtController;

// Puts the controller on a model whose one child is the head bone, then runs a frame so that it
// has looked the bone up before a test starts.
class LookAtTest : public RunPartsTest {
protected:
    void SetUp() override {
        RunPartsTest::SetUp();
        // The switch is static and outlasts each test's world, and some tests here leave it off,
        // so it has to be set again for every one.
        LookAtController::interactionEnabled = true;
        GameObject* model = GameObject::Create("Preview");
        GameObject* neck = GameObject::Create("Bip001 Head", &model->transform());
        neck->SetActive(false);  // found among inactive ones too
        lookAt = model->AddComponent<LookAtController>();
        Step();
    }
    LookAtController* lookAt = nullptr;
};

// Checks the weight as a trapezoid over time: up for half a second, flat at 1, down to 0 at the
// two-second mark, and still 0 afterwards.
TEST_P(LookAtTest, ALookOfTwoSecondsFadesInHoldsAndFadesOutOverItsLastHalfSecond) {
    ASSERT_TRUE(lookAt->neck) << "the neck bone was not found";
    lookAt->LookAt({0.0f, 2.0f, 5.0f}, 2.0f);
    struct Sample {
        double at;
        float weight;
    };
    // Sampled at whole frames: within a frame and a half of the ideal curve.
    const float slack = 1.5f * static_cast<float>(GetParam()) / LookAtController::blendDuration;
    // With a blend of 0.5 s, 0.2 s into the look gives 0.2 / 0.5 = 0.4; at 1.8 s only 0.2 s are
    // left, which gives 0.4 again.
    const std::vector<Sample> samples = {{0.2, 0.4f}, {0.6, 1.0f}, {1.0, 1.0f}, {1.4, 1.0f},
                                         {1.8, 0.4f}, {2.1, 0.0f}, {2.5, 0.0f}};
    double elapsed = 0.0;
    for (const Sample& s : samples) {
        // The world keeps its time between samples, so only the difference is stepped: for the
        // sample at 0.6 s that is 0.4 s of frames.
        Step(Frames(s.at - elapsed));
        elapsed = s.at;
        EXPECT_NEAR(lookAt->weight, s.weight, slack) << "at " << s.at << " s";
    }
}

TEST_P(LookAtTest, TheLookedAtPointJumpsWhenIdleAndThenMovesAtMostEightPerSecond) {
    lookAt->LookAt({0.0f, 0.0f, 10.0f}, 5.0f);
    EXPECT_EQ(lookAt->curLookAtPosition, Vector3(0.0f, 0.0f, 10.0f)) << "no look running: it jumps";
    Step(Frames(1.0));
    lookAt->LookAt({0.0f, 0.0f, 30.0f}, 5.0f);
    EXPECT_EQ(lookAt->curLookAtPosition, Vector3(0.0f, 0.0f, 10.0f)) << "a look running: it does not jump";
    Step(Frames(1.0));
    // One second at 8 per second takes z from 10 to 18, well short of 30. The tolerance is one
    // frame's travel, for example 8 / 60 = 0.13 at sixty frames per second.
    EXPECT_NEAR(lookAt->curLookAtPosition.z, 18.0f, 8.0f * static_cast<float>(GetParam()) + 1e-3f);
}

TEST_P(LookAtTest, SwitchingInteractionsOffStopsTheLookAndTheTouchCounters) {
    lookAt->LookAt({0.0f, 0.0f, 10.0f}, 5.0f);
    // Set by hand to values that differ from the reset ones, so that the checks below can tell a
    // reset from a field that was left alone.
    lookAt->dragging = true;
    lookAt->headhitCount = 3;
    lookAt->headhitTime = 1.0f;
    LookAtController::SetInteractionEnable(true);
    EXPECT_TRUE(lookAt->dragging) << "switching on resets nothing";
    LookAtController::SetInteractionEnable(false);
    EXPECT_FALSE(LookAtController::interactionEnabled);
    EXPECT_FALSE(lookAt->dragging);
    EXPECT_EQ(lookAt->headhitCount, 0);
    EXPECT_EQ(lookAt->headhitTime, 0.0f);
    EXPECT_EQ(lookAt->lookAtEndTime, 0.0f);
    // A second into a five-second look the weight would stand at 1, so 0 here shows that the look
    // really ended.
    Step(Frames(1.0));
    EXPECT_EQ(lookAt->weight, 0.0f);
}

TEST_P(LookAtTest, TheSwitchAfterTheControllersSceneIsGoneTouchesNothing) {
    // The object is gone once the next frame has run, and lookAt must not be used from then on;
    // the rest of the test goes through static members only.
    engine::Destroy(&lookAt->gameObject());
    Step();
    EXPECT_FALSE(LookAtController::Instance) << "the instance outlived its object";
    LookAtController::SetInteractionEnable(false);
    EXPECT_FALSE(LookAtController::interactionEnabled);
    EXPECT_FALSE(LookAtController::IsDoingInteraction());
    EXPECT_FALSE(LookAtController::IsDoingUnstoppableAnimation());
}

RUNNER_FRAME_TIMES(LookAtTest);

class AnimationEventTest : public RunPartsWorld {};

// Each call runs one entry and moves the index on. The third call finds no entry left, logs the
// error and adds nothing to ran; disabling and enabling puts the index back at the start.
TEST_F(AnimationEventTest, RunsOneCallbackPerCallInOrderAndStartsOverWhenEnabledAgain) {
    auto* events = GameObject::Create("Model")->AddComponent<game::AnimationEvent>();
    std::vector<std::string> ran;
    events->AddEventMethod([&ran] { ran.emplace_back("first"); });
    events->AddEventMethod([&ran] { ran.emplace_back("second"); });
    events->CallFunction();
    events->CallFunction();
    events->CallFunction();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Method listIndex Out!"));
    events->SetEnabled(false);
    events->SetEnabled(true);
    events->CallFunction();
    // The last word was "second" before this call, so only a restarted list can put "first" here.
    EXPECT_EQ(ran.back(), "first");
}

TEST_F(AnimationEventTest, AnEmptyListOrAnEmptyEntryIsLoggedAndRunsNothing) {
    auto* events = GameObject::Create("Model")->AddComponent<game::AnimationEvent>();
    events->CallFunction();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Not delegateMethod"));
    // A null callback still takes a place in the list, so the next call gets past the empty-list
    // case and meets the empty entry itself.
    events->AddEventMethod(nullptr);
    events->CallFunction();
    // Asks for the longer text with the index, because the shorter one is already in the log from
    // the first call and would match again.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Not delegateMethod Index : 0"));
    EXPECT_EQ(events->m_iCallindex, 0) << "the index stays on an empty entry";
}

class EffectFollowTest : public RunPartsTest {};

TEST_P(EffectFollowTest, StaysAtItsOffsetAlongTheTargetsOwnAxesWhileTheTargetMovesAndTurns) {
    GameObject* target = GameObject::Create("Target");
    auto* effect = GameObject::Create("FX")->AddComponent<game::JuxInGameEffect>();
    effect->SetTarget(&target->transform(), {0.0f, 1.5f, 0.0f});
    EXPECT_EQ(effect->transform().Position(), Vector3(0.0f, 1.5f, 0.0f)) << "placed at once";
    target->transform().SetPosition({3.0f, 0.0f, 7.0f});
    // Lying on its side: its up is the world's -x.
    target->transform().SetRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Forward()));
    Step();
    // Turned 90 degrees about the forward axis, the offset (0, 1.5, 0) becomes (-1.5, 0, 0), so x
    // is 3 - 1.5 = 1.5 while z stays the target's 7.
    EXPECT_EQ(effect->transform().Position(), Vector3(1.5f, 0.0f, 7.0f));
    EXPECT_EQ(effect->transform().Rotation(), target->transform().Rotation());
    // The effect is an object of its own and not a child of the target, so it lives on and must
    // cope with a target that has vanished.
    engine::Destroy(target);
    Step(2);
    EXPECT_EQ(effect->transform().Position(), Vector3(1.5f, 0.0f, 7.0f)) << "without a target it stays";
}

RUNNER_FRAME_TIMES(EffectFollowTest);

}  // namespace
}  // namespace runner_parts_test

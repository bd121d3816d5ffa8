/*
 * Drives the time manager through its static calls and reads the result from the engine's global
 * time scale. The main fixture puts the component into a world and steps it at several frame
 * times, because transitions and the return from slow motion advance frame by frame. Counters
 * raised by the end callbacks show whether a change finished, was dropped or ran its callback
 * twice. Two smaller fixtures cover the cases that finish inside the call itself: a slow-motion
 * step that cannot work, and a world without the component.
 */
#include "game/runner/in_game_time_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"

namespace runner_parts_test {
namespace {

using game::InGameTimeManager;

class TimeManagerTest : public RunPartsTest {
protected:
    // Runs one frame after adding the component, so that it is already part of the running world
    // when a test makes its first call.
    void SetUp() override {
        RunPartsTest::SetUp();
        engine::GameObject::Create("InGameTimeManager")->AddComponent<InGameTimeManager>();
        Step();
    }
    static float Scale() { return engine::Time::TimeScale(); }
};

TEST_P(TimeManagerTest, APauseOverOneSecondIsHalfwayAfterHalfASecondOfRealTime) {
    int ended = 0;
    InGameTimeManager::Pause(1.0f, [&ended] { ++ended; });
    EXPECT_EQ(Scale(), 1.0f) << "a transition starts from the current scale";
    Step(Frames(0.5));
    // The game clock has slowed meanwhile; the transition runs on real time.
    EXPECT_NEAR(Scale(), 0.5f, 1e-3f);
    EXPECT_LT(engine::Time::ScaledTime(), engine::Time::UnscaledTime());
    EXPECT_EQ(ended, 0);
    // The extra frame carries the transition past its end even when the two halves, each rounded
    // to whole frames, fall slightly short of a second.
    Step(Frames(0.5) + 1);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(ended, 1);
    Step(3);
    EXPECT_EQ(ended, 1) << "the end event runs once";
}

// Starts a two-second transition, changes the scale under it and then pauses without a duration,
// which must discard the transition together with its callback.
TEST_P(TimeManagerTest, AnImmediatePauseDropsARunningTransition) {
    int ended = 0;
    InGameTimeManager::Resume(2.0f, [&ended] { ++ended; });
    InGameTimeManager::SetTimeScale(0.5f);
    Step(2);
    InGameTimeManager::Pause();
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(InGameTimeManager::IsPaused());
    EXPECT_FALSE(InGameTimeManager::Instance->InTransition());
    // Three seconds outlast the two-second transition, so one that was still alive would have set
    // the scale and raised ended by now.
    Step(Frames(3.0));
    EXPECT_EQ(Scale(), 0.0f) << "the dropped transition sets nothing later";
    EXPECT_EQ(ended, 0);
}

TEST_P(TimeManagerTest, SlowMotionComesBackByOneStepAtTheEndOfEachFrameThenExactlyOne) {
    int back = 0;
    InGameTimeManager::StartTimeScale(0.2f, 0.1f, [&back] { ++back; });
    EXPECT_EQ(Scale(), 0.2f);
    InGameTimeManager::FinishTimeScale();
    EXPECT_EQ(Scale(), 0.2f) << "the first step comes at the end of the frame";
    Step();
    EXPECT_NEAR(Scale(), 0.3f, 1e-5f);
    Step();
    EXPECT_NEAR(Scale(), 0.4f, 1e-5f);
    // Two frames have been stepped already. From 0.2 to 1 takes eight steps of 0.1, and the range
    // of 8 to 10 leaves room for float rounding; the limit of 20 ends the loop if the callback
    // never comes.
    int frames = 2;
    while (back == 0 && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(back, 1);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 10);
    Step(3);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_P(TimeManagerTest, APauseDuringTheReturnToNormalSpeedHoldsItUntilTheResume) {
    int back = 0;
    InGameTimeManager::StartTimeScale(0.2f, 0.1f, [&back] { ++back; });
    InGameTimeManager::FinishTimeScale();
    Step(2);
    InGameTimeManager::Pause();
    // The return stood at 0.4 when the pause came and needed only a few more frames, so a second
    // is ample for it to break through the pause if it were still running.
    Step(Frames(1.0));
    EXPECT_EQ(Scale(), 0.0f) << "the pause holds";
    EXPECT_EQ(back, 0);
    InGameTimeManager::Resume();
    Step();
    // One frame after the resume the scale is exactly 1; a return that climbed on from 0.4 would
    // only be at 0.5.
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(back, 1);
}

TEST_P(TimeManagerTest, PauseAndResumeTimeMarksTheResumeWithoutResuming) {
    Step(5);
    const float now = engine::Time::UnscaledTime();
    InGameTimeManager::PauseAndResumeTime(2.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FLOAT_EQ(InGameTimeManager::ResumeTime(), now + 2.0f);
    // Three seconds pass the mark set two seconds ahead, yet the scale stays 0: the time is only
    // recorded, and a plain pause then clears it to 0.
    Step(Frames(3.0));
    EXPECT_EQ(Scale(), 0.0f);
    InGameTimeManager::Pause();
    EXPECT_EQ(InGameTimeManager::ResumeTime(), 0.0f);
}

RUNNER_FRAME_TIMES(TimeManagerTest);

struct BadStep {
    const char* name;
    float step;
};

class SlowMotionStepTest : public testing_support::WorldTest, public ::testing::WithParamInterface<BadStep> {};

// Adding zero or a negative step never gets from 0.2 to 1, and NaN fails every ordered comparison.
// No frame is stepped here, so the scale and the callback must both be settled inside
// FinishTimeScale.
TEST_P(SlowMotionStepTest, AStepThatCannotReachOneGivesNormalSpeedAtOnce) {
    engine::GameObject::Create("InGameTimeManager")->AddComponent<InGameTimeManager>();
    int back = 0;
    InGameTimeManager::StartTimeScale(0.2f, GetParam().step, [&back] { ++back; });
    InGameTimeManager::FinishTimeScale();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(back, 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "slow-motion step"));
}

INSTANTIATE_TEST_SUITE_P(Steps, SlowMotionStepTest,
                         ::testing::Values(BadStep{"Zero", 0.0f}, BadStep{"Negative", -0.1f},
                                           BadStep{"NaN", std::numeric_limits<float>::quiet_NaN()}),
                         CaseName<BadStep>);

class NoTimeManagerTest : public testing_support::WorldTest {};

// With no component there is nothing to spread a change over frames, so the timed pause sets 0 and
// runs its callback before returning, and FinishTimeScale goes straight to 1. The empty callback
// must be accepted too.
TEST_F(NoTimeManagerTest, WithoutTheComponentTransitionsAndSlowMotionEndAtOnce) {
    int ended = 0;
    InGameTimeManager::Pause(1.0f, [&ended] { ++ended; });
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(ended, 1);
    InGameTimeManager::StartTimeScale(0.2f, 0.1f, {});
    EXPECT_EQ(engine::Time::TimeScale(), 0.2f);
    InGameTimeManager::FinishTimeScale();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace runner_parts_test

/*
 * Checks the position tween and the timed wait by running them as routines on a host object and
 * counting frames. Each test starts from a fresh host, rectangle and pause object, steps the world
 * in frames of 1/64 s, and looks at the position and at whether the routine's handle still runs.
 * Both routines share the same rules: they take one frame more than their time, stand still while
 * the pause object says so, and follow the time scale only when asked to.
 */
#include "game/core/tween_tool.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/routine/routine.hpp"
#include "tests/support/world_fixture.hpp"

namespace game_test {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Ref;
using engine::Vector2;
using game::INeedPauseState;
using game::TweenTool;
using game::YieldTool;

// Has no behaviour of its own; StartRoutine needs an object to run the routines on.
class Host : public engine::Behaviour {};

// Lets a test pause a routine by flipping a flag between steps.
class PauseSwitch : public engine::Behaviour, public INeedPauseState {
public:
    bool paused = false;
    bool IsPause() override { return paused; }
};

class TweenToolTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
        GameObject* ui = GameObject::Create("Banner");
        rect = ui->AddComponent<RectTransform>();
        pauser = GameObject::Create("Button")->AddComponent<PauseSwitch>();
    }
    // The test that destroys the pauser relies on this reference noticing that the object is gone.
    Ref<INeedPauseState> PauseRef() const { return Ref<INeedPauseState>(pauser, pauser); }

    Host* host = nullptr;
    RectTransform* rect = nullptr;
    PauseSwitch* pauser = nullptr;
};

// 0.25 s is 16 frames of 1/64 s: the tween steps in frames 1..16 and ends in frame 17.
TEST_F(TweenToolTest, MovesEvenlyAndEndsOnTargetAfterMoveTimePlusOneFrame) {
    // At the normal time scale scaled and unscaled time agree, so both runs must give the same
    // numbers.
    for (bool scaled : {true, false}) {
        rect->anchoredPosition = {0, 0};
        auto handle = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {100, -50}, 0.25f, scaled));
        EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));  // waits a frame first
        Step();
        // One of 16 equal steps: 100 / 16 = 6.25. After 8 of them the move is halfway, at 50 and
        // -25.
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 6.25f);
        Step(7);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.0f);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -25.0f);
        Step(8);
        // Compared exactly, since the last step must land on the target and not merely near it.
        EXPECT_EQ(rect->anchoredPosition.x, 100.0f);
        EXPECT_EQ(rect->anchoredPosition.y, -50.0f);
        EXPECT_TRUE(handle.IsRunning());
        Step();
        EXPECT_FALSE(handle.IsRunning());
    }
}

// Having no distance to cover does not shorten the tween, so whoever waits for it waits the same
// 17 frames.
TEST_F(TweenToolTest, AlreadyAtTargetStaysAndEndsAfterTheMoveTime) {
    rect->anchoredPosition = {30, 40};
    auto handle = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {30, 40}, 0.25f, true));
    Step(16);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{30, 40}));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TweenToolTest, PausedTweenResumesWithItsRemainingTime) {
    rect->anchoredPosition = {0, 0};
    // 64 units in 16 frames are 4 a frame: 32 after 8 frames, unchanged by the 20 paused ones,
    // then 48 and 64. Unscaled time is used, so the halt comes from the pause object alone.
    auto handle = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {64, 0}, 0.25f, false, PauseRef()));
    Step(8);
    ASSERT_FLOAT_EQ(rect->anchoredPosition.x, 32.0f);
    pauser->paused = true;
    Step(20);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 32.0f);
    pauser->paused = false;
    Step(4);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 48.0f);
    Step(4);
    EXPECT_EQ(rect->anchoredPosition.x, 64.0f);
    Step();
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TweenToolTest, ScaledTweenHaltsAtTimeScaleZeroUnscaledGoesOn) {
    GameObject* other = GameObject::Create("Other");
    RectTransform* unscaledRect = other->AddComponent<RectTransform>();
    rect->anchoredPosition = unscaledRect->anchoredPosition = {0, 0};
    engine::Time::SetTimeScale(0.0f);
    Step();
    auto scaled = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {10, 10}, 0.25f, true));
    auto unscaled = engine::StartRoutine(*host, TweenTool::UIPositionTween(unscaledRect, {10, 10}, 0.25f, false));
    Step(40);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));
    EXPECT_TRUE(scaled.IsRunning());
    EXPECT_EQ(unscaledRect->anchoredPosition, (Vector2{10, 10}));
    EXPECT_FALSE(unscaled.IsRunning());
}

TEST_F(TweenToolTest, StepLongerThanTheRestLandsOnTarget) {
    // From each side, so the overshoot test looks the right way on both axes.
    rect->anchoredPosition = {0, 100};
    // A frame is about 15.6 times as long as this move, so without a limit the first step would
    // carry x to about 109 instead of 7.
    auto handle = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {7, -3}, 0.001f, true));
    Step();
    EXPECT_EQ(rect->anchoredPosition.x, 7.0f);
    EXPECT_EQ(rect->anchoredPosition.y, -3.0f);
    Step();
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TweenToolTest, DestroyedRectangleEndsTheTweenAndGonePauserCountsAsRunning) {
    auto handle = engine::StartRoutine(*host, TweenTool::UIPositionTween(rect, {64, 0}, 0.25f, true, PauseRef()));
    pauser->paused = true;
    Step(3);
    engine::Destroy(&pauser->gameObject());
    Step(4);
    EXPECT_GT(rect->anchoredPosition.x, 0.0f);  // moving again without its pause object
    engine::Destroy(&rect->gameObject());
    // Only 10 frames have passed in all, fewer than the 17 a full tween takes, so it is the loss
    // of the rectangle that ends it.
    Step(3);
    EXPECT_FALSE(handle.IsRunning());
}

// ---- YieldTool

using YieldToolTest = TweenToolTest;

// No Step is made: a wait of zero or less has to be over by the time StartRoutine returns.
TEST_F(YieldToolTest, NoTimeEndsAtOnce) {
    for (float t : {0.0f, -1.0f}) {
        auto handle = engine::StartRoutine(*host, YieldTool::WaitForSecond(t, true));
        EXPECT_FALSE(handle.IsRunning()) << t;
    }
}

TEST_F(YieldToolTest, WaitsTheTimePlusOneFrameAndHaltsWhilePaused) {
    struct Row {
        int pausedFrames;
        int totalFrames;  // frames until the wait has ended
    };
    for (const Row& row : {Row{0, 3}, Row{5, 8}}) {
        pauser->paused = row.pausedFrames > 0;
        // 2/64 s is two frames, plus the closing one makes 3. With 5 paused frames in front it is
        // 8, so the wait still runs after 7.
        auto handle = engine::StartRoutine(*host, YieldTool::WaitForSecond(2.0f / 64.0f, true, PauseRef()));
        Step(row.pausedFrames);
        pauser->paused = false;
        Step(row.totalFrames - 1 - row.pausedFrames);
        EXPECT_TRUE(handle.IsRunning()) << row.pausedFrames;
        Step();
        EXPECT_FALSE(handle.IsRunning()) << row.pausedFrames;
    }
}

TEST_F(YieldToolTest, ScaledWaitFreezesAtTimeScaleZeroUnscaledDoesNot) {
    engine::Time::SetTimeScale(0.0f);
    Step();
    auto scaled = engine::StartRoutine(*host, YieldTool::WaitForSecond(0.1f, true));
    auto unscaled = engine::StartRoutine(*host, YieldTool::WaitForSecond(0.1f, false));
    // 0.1 s is under 7 frames, so 30 are plenty for the unscaled wait.
    Step(30);
    EXPECT_TRUE(scaled.IsRunning());
    EXPECT_FALSE(unscaled.IsRunning());
}

}  // namespace
}  // namespace game_test

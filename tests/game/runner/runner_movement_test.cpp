/*
 * Checks how the hero moves: speed over distance, lane changes, jumps, rolls, ramps and roofs, the
 * jetpack, and a pause. Commands reach it by direct calls or as scripted keys and swipes read by
 * the run's input manager; the tests then step frames and compare position, lane target, jump type
 * and traces. A test that presses keys must call InstallInput first, because that sets the input
 * PressKey writes to. Many tests write the hero's state directly to reach a situation without
 * playing up to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/scripted_input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_input_manager.hpp"
#include "tests/game/runner/hero_fixture.hpp"

namespace hero_test {
namespace {

using Lines = std::vector<std::string>;

class HeroMovementTest : public HeroTest {
protected:
    // Books the press for the next frame and the release for the one after, then steps through
    // both, so the key is up again on return. Needs `input` to be set.
    void PressKey(engine::KeyCode key) {
        const int64_t at = engine::Time::FrameCount() + 1;
        input->Key(at, key, true);
        input->Key(at + 1, key, false);
        Step(2);
    }
    // The arrow keys reach the hero through the run's input manager.
    void InstallInput() {
        input = &engine::ScriptedInput::Install();
        runner->gameObject().AddComponent<game::JuxInGameInputManager>();
        // Gives the new input manager a frame before the first key is booked.
        Step();
    }
    // Lets a jump or fall finish on the track.
    bool Land() {
        // Both parts are needed: a hero that has just run off a roof still has jump type NONE
        // while it is in the air. Gives false if 3 s are not enough.
        return StepUntil([this] { return runner->IsGrounded() && runner->GetJumpType() == JUMPTYPE::NONE; },
                         Frames(3.0));
    }

    engine::ScriptedInput* input = nullptr;
};
RUNNER_FRAME_TIMES(HeroMovementTest);

TEST_P(HeroMovementTest, TheSpeedGrowsWithDistanceFromTheInitialToTheFinalSpeed) {
    struct Case {
        const char* name;
        float z;
        float speed;
    };
    // The values lie on a straight line from 10 at 0 to 20 at 1000, so 500 gives 10 + 10 * 0.5 =
    // 15; past 1000 the speed stays at 20.
    for (const Case& c : {Case{"start", 0.0f, 10.0f}, Case{"halfway", 500.0f, 15.0f}, Case{"full", 1000.0f, 20.0f},
                          Case{"beyond", 5000.0f, 20.0f}}) {
        EXPECT_FLOAT_EQ(runner->GetSpeed(c.z), c.speed) << c.name;
    }
}

TEST_P(HeroMovementTest, TheOpeningPaceCountsNoDistanceAndPlayingAddsItsDistance) {
    manager->SetState(STATE::START_INGAME);
    runner->openingSpeed = 3.0f;
    const int frames = Frames(0.5);
    Step(frames);
    const float dt = static_cast<float>(GetParam());
    // For half a second this is 3 * 10 * 0.5 = 15 units. It is worked out from the frames stepped,
    // not from 0.5 s.
    EXPECT_NEAR(Pos().z, 3.0f * 10.0f * dt * static_cast<float>(frames), 0.2f) << "three times the initial speed";
    EXPECT_EQ(runner->playdistance, 0.0f) << "the opening is not play";

    runner->openingSpeed = 1.0f;
    manager->SetState(STATE::PLAYING);
    const float before = Pos().z;
    Step(frames);
    // The distance starts at zero here although the hero already stands near 15, so only the
    // ground covered since `before` may be in it.
    EXPECT_NEAR(Pos().z - before, runner->playdistance, 1e-3f);
    // About 5 units. The speed grows on the way, but at z 20 it is just 10.2, which adds no more
    // than 0.1 in half a second.
    EXPECT_NEAR(runner->playdistance, 10.0f * 0.5f, 0.2f);
    EXPECT_NEAR(runner->transform().Position().z, Pos().z, 1e-3f) << "the hero stands where the track puts it";
}

TEST_P(HeroMovementTest, ASecondRightWaitsForTheFirstAndTheLastLaneHoldsTheTarget) {
    StartRun();
    InstallInput();
    PressKey(engine::KeyCode::Right);
    runner->Right();  // too early: the first change has only begun
    EXPECT_EQ(runner->m_sideMoveData.targetX, 1.0f);
    // With less than a quarter of a lane left the next press counts; the direct call above came
    // with nearly the whole lane still to go.
    ASSERT_TRUE(StepUntil([this] { return std::fabs(1.0f - runner->m_sideMoveData.currentX) < 0.25f; }, Frames(1.0)));
    PressKey(engine::KeyCode::Right);
    EXPECT_EQ(runner->m_sideMoveData.targetX, 2.0f);
    // Lets the change finish, so the third press can be refused only because lane 2 is the last
    // one and not because it came too early.
    Step(Frames(0.5));
    PressKey(engine::KeyCode::Right);
    EXPECT_EQ(runner->m_sideMoveData.targetX, 2.0f);
    EXPECT_FLOAT_EQ(Pos().x, 2.0f);
    EXPECT_EQ(traces.LinesStartingWith("runner lane"), (Lines{"runner lane 1", "runner lane 2"}))
        << "a lane is traced only when the target changes";
}

// Swipes on the run's full-screen touch area steer the real hero, each
// case from a fresh start in the middle lane.
TEST_P(HeroMovementTest, SwipesOnTheTouchAreaSwitchLanesJumpAndRoll) {
    struct Case {
        const char* name;
        engine::Vector2 delta;  // screen pixels, y up
        float lane;
        JUMPTYPE jump;
        bool rolling;
    };
    StartRun();
    // InstallInput is not used here, because the manager must get its event trigger before its
    // first step.
    input = &engine::ScriptedInput::Install();
    auto* canvas = GameObject::Create("i_cvsInput");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    GameObject* area = GameObject::Create("TouchArea", &canvas->transform());
    auto* rect = area->AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 stretch the area over its whole parent, so a swipe from the centre
    // starts inside it.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    area->AddComponent<engine::Image>();
    runner->gameObject().AddComponent<game::JuxInGameInputManager>()->i_eventTrigger =
        engine::Ref<engine::EventTrigger>(area->AddComponent<engine::EventTrigger>());
    Step();
    const engine::Vector2 center{540.0f, 960.0f};
    for (const Case& c : {Case{"right", {300.0f, 0.0f}, 1.0f, JUMPTYPE::NONE, false},
                          Case{"left", {-300.0f, 0.0f}, -1.0f, JUMPTYPE::NONE, false},
                          Case{"up", {0.0f, 300.0f}, 0.0f, JUMPTYPE::NORMAL, false},
                          Case{"down", {0.0f, -300.0f}, 0.0f, JUMPTYPE::NONE, true}}) {
        // Target and place are both put back, or the case would start from the lane the last swipe
        // led to. Landing and ending the roll then clear what an up or down swipe left behind.
        runner->m_sideMoveData.Init(0.0f);
        runner->platformPos.x = 0.0f;
        ASSERT_TRUE(Land()) << c.name;
        runner->SetRoll(false);
        // The swipe takes 4 frames from the next one on, and "up" goes from (540, 960) to (540,
        // 1260). Six steps cover it and are few enough that the jump is still in the air when
        // checked.
        input->Swipe(engine::Time::FrameCount() + 1, center, center + c.delta, 4);
        Step(6);
        EXPECT_EQ(runner->m_sideMoveData.targetX, c.lane) << c.name;
        EXPECT_EQ(runner->GetJumpType(), c.jump) << c.name;
        EXPECT_EQ(runner->rolling, c.rolling) << c.name;
    }
}

TEST_P(HeroMovementTest, AJumpRisesToItsHeightAndComesBackToTheTrack) {
    StartRun();
    InstallInput();
    PressKey(engine::KeyCode::Up);
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::NORMAL);
    float top = 0.0f;
    // The height bound and the clock below end the loop for a jump that does not come down, so the
    // test fails instead of hanging.
    while (runner->GetJumpType() != JUMPTYPE::NONE && top < 10.0f) {
        top = std::max(top, Pos().y);
        Step();
        if (engine::Time::ScaledTime() > 5.0f) break;
    }
    // The height is sampled once a frame, so the true top can fall between two samples; the
    // tolerance covers that.
    EXPECT_NEAR(top, kJumpHeight, 0.25f);
    EXPECT_EQ(Pos().y, 0.0f);
    EXPECT_TRUE(runner->IsGrounded());
}

TEST_P(HeroMovementTest, AJumpAskedShortlyBeforeLandingStillJumpsOnLanding) {
    struct Case {
        const char* name;
        double early;
        bool jumps;
    };
    StartRun();
    // How long a jump is in the air at this frame time.
    runner->Up();
    // Right after Up the hero may still count as grounded, so one step comes before the frames in
    // the air are counted.
    Step();
    int air = 0;
    while (!runner->IsGrounded() && air < Frames(3.0)) {
        Step();
        ++air;
    }
    ASSERT_TRUE(Land());
    for (const Case& c : {Case{"0.1 s early", 0.1, true}, Case{"0.2 s early", 0.2, false}}) {
        runner->Up();
        Step();
        // Steps to the given time before the landing measured above. At 1/60 s, 0.1 s early means
        // asking 6 frames ahead and 0.2 s means 12.
        Step(air - Frames(c.early));
        runner->Up();
        StepUntil([this] { return runner->IsGrounded(); }, Frames(1.0));
        // Two frames after the landing a remembered jump has lifted off, and a forgotten one
        // leaves the hero on the track.
        Step(2);
        EXPECT_EQ(runner->GetJumpType() == JUMPTYPE::NORMAL && Pos().y > 0.0f, c.jumps) << c.name;
        Land();
        // Longer than the 0.2 s after which a request is forgotten, so nothing asked in this row
        // can set off a jump in the next.
        Step(Frames(0.3));
    }
}

TEST_P(HeroMovementTest, AMiniTunnelsCeilingStopsAJumpJustBelowTheJumpHeight) {
    // The name alone turns this piece of the track into a mini tunnel for the test; nothing else
    // about it is changed.
    track->TheOldest()->gameObject().SetName("tunnel_mini_01");
    StartRun();
    runner->SetJump(JUMPTYPE::NORMAL);
    // Under steady gravity the height goes with the square of the speed, so 1.5 times the speed
    // would reach about 2.25 times the height.
    runner->m_verticalSpeed *= 1.5f;  // a jump that would rise past the jump height
    float top = 0.0f;
    for (int i = 0; i < Frames(1.5); ++i) {
        Step();
        top = std::max(top, Pos().y);
    }
    EXPECT_LT(top, kJumpHeight);
    EXPECT_GT(top, kJumpHeight - 0.6f) << "the jump still rises";
    EXPECT_TRUE(runner->IsGrounded()) << "and comes down";
}

TEST_P(HeroMovementTest, ARollInTheAirSlamsDownAndItsLandingShakesTheCamera) {
    StartRun();
    runner->Up();
    Step(Frames(0.1));
    ASSERT_EQ(runner->GetJumpType(), JUMPTYPE::NORMAL);
    runner->SetRoll(true);
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::FREEFALL);
    // Checked before any step: SetRoll itself swaps the rising speed for a downward one, and
    // gravity has not yet added to it.
    EXPECT_FLOAT_EQ(runner->VerticalSpeed(), -1.5f * kGravity * runner->rollSpeedFactor());

    // The same through a swipe down: it lands within a frame or two.
    ASSERT_TRUE(Land());
    runner->Up();
    Step(Frames(0.1));
    // Cleared because the first slam may already have set the shake; what is read at the end must
    // come from this landing.
    manager->shakingTime = 0.0f;
    manager->shakingAmount = {};
    runner->Down();
    int frames = 0;
    while (runner->GetJumpType() != JUMPTYPE::NONE && frames < Frames(1.0)) {
        Step();
        ++frames;
    }
    EXPECT_LE(frames, 2) << "slammed down";
    EXPECT_TRUE(runner->rolling) << "the roll outlasts the fall";
    EXPECT_EQ(manager->shakingAmount, Vector3(0.05f, 0.05f, 0.05f));
}

TEST_P(HeroMovementTest, TheHeroRunsUpARampOntoABusRoofAndTracesTheLandingOnce) {
    PlaceRamp(0.0f, 10.0f, 15.0f);
    game::Bus* front = PlaceBus(0.0f, 25.0f, 10.0f);
    game::Bus* back = PlaceBus(0.0f, 35.0f, 10.0f);
    // Links the two cars into one row, so passing from the first roof to the second at 35 is not
    // traced as another landing.
    front->m_next = engine::Ref<game::Bus>(back);
    StartRun();
    // The ramp runs from 10 to 25, where the first car begins, so 17.5 is its middle and the hero
    // should be part of the way up.
    ASSERT_TRUE(StepUntil([this] { return Pos().z > 17.5f; }, Frames(5.0)));
    EXPECT_GT(Pos().y, 1.0f) << "on the ramp, above the track";
    EXPECT_LT(Pos().y, 4.0f);
    EXPECT_FALSE(Dead()) << "a ramp is run over";
    ASSERT_TRUE(StepUntil([this] { return Pos().z > 40.0f; }, Frames(5.0)));
    EXPECT_NEAR(Pos().y, game::Bus::carHeight, 0.05f) << "on the roof";
    EXPECT_TRUE(game::Bus::CheckIfBus(runner->m_footholdObject.Get()));
    EXPECT_FALSE(Dead());
    EXPECT_EQ(traces.LinesStartingWith("runner land bus"), Lines{"runner land bus"}) << "once, not per car";
}

TEST_P(HeroMovementTest, AJumpFromABusRoofRisesOffItWithoutSnappingBack) {
    PlaceBus(0.0f, -5.0f, 60.0f);
    StartRun();
    // Sets the hero on the roof without a ramp; the bus already lies under it, as it starts at -5.
    // The half second that follows lets the roof take hold as its ground.
    runner->platformPos.y = game::Bus::carHeight;
    Step(Frames(0.5));
    ASSERT_NEAR(Pos().y, game::Bus::carHeight, 0.05f);
    runner->Up();
    Step(Frames(0.1));
    // A hero pulled back to the roof while rising would still be at the roof's height after 0.1 s.
    EXPECT_GT(Pos().y, game::Bus::carHeight + 0.5f);
    EXPECT_GT(runner->VerticalSpeed(), 0.0f);
    EXPECT_FALSE(runner->IsGrounded());
}

TEST_P(HeroMovementTest, OffTheEndOfARoofTheHeroFallsFreelyAndCannotJumpInTheAir) {
    PlaceBus(0.0f, -5.0f, 12.0f);
    StartRun();
    runner->platformPos.y = game::Bus::carHeight;
    // The roof ends at -5 + 12 = 7, which takes about 0.7 s at 10 units per second, well within
    // the wait.
    ASSERT_TRUE(StepUntil([this] { return !runner->IsGrounded(); }, Frames(2.0)));
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::NONE) << "not yet 0.2 s without ground";
    Step(Frames(0.25));
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::FREEFALL);
    const float falling = runner->VerticalSpeed();
    runner->Up();
    Step();
    // The speed is already negative and gravity makes it more so. A jump that was let through
    // would have turned it upwards.
    EXPECT_LT(runner->VerticalSpeed(), falling) << "a swipe up in the air does nothing";
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::FREEFALL);
}

TEST_P(HeroMovementTest, OnTheJetpackTheHeroFliesAtItsHeightSteersButNeitherJumpsNorRolls) {
    StartRun();
    runner->m_movingTypeOn[0] = true;
    Step(Frames(1.0));
    EXPECT_NEAR(Pos().y, kJetpackHeight, 0.05f);
    runner->Up();
    runner->Down();
    Step(2);
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::NONE);
    EXPECT_FALSE(runner->rolling);
    runner->Left();
    Step(Frames(0.5));
    EXPECT_FLOAT_EQ(Pos().x, -1.0f);
    // At this distance a running hero would be little above 10, so 20 shows that the jetpack does
    // not follow the distance.
    EXPECT_FLOAT_EQ(runner->Speed(), 20.0f) << "the jetpack flies at the final speed";
}

TEST_P(HeroMovementTest, APauseFreezesDistanceLaneAndHeight) {
    StartRun();
    runner->Up();
    // A jump and a lane change under way together, so there is motion along all three axes for the
    // pause to stop.
    runner->Right();
    Step(Frames(0.1));
    game::InGameTimeManager::Pause();
    // The place is read one frame after the pause, so the exact comparison below covers only
    // frames that ran fully paused.
    Step();
    const Vector3 frozen = Pos();
    Step(Frames(1.0));
    EXPECT_EQ(Pos(), frozen);
    game::InGameTimeManager::Resume();
    Step(Frames(0.2));
    EXPECT_GT(Pos().z, frozen.z);
    EXPECT_NE(Pos().x, frozen.x);
}

TEST_P(HeroMovementTest, CommandsOutsideTheRunAreIgnored) {
    runner->Right();
    runner->Up();
    runner->Down();
    // No run was started. The extra time would bring out a command that was merely put off instead
    // of dropped.
    Step(Frames(0.3));
    EXPECT_EQ(runner->m_sideMoveData.targetX, 0.0f);
    EXPECT_EQ(runner->GetJumpType(), JUMPTYPE::NONE);
    EXPECT_FALSE(runner->rolling);
    EXPECT_EQ(Pos().z, 0.0f);
    EXPECT_TRUE(traces.LinesStartingWith("runner lane").empty());
}

}  // namespace
}  // namespace hero_test

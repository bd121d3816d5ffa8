/*
 * Checks where the run camera stands after whole frames, for each target it can follow and for the
 * heights it takes during jumps. The fixture wires a camera to a hero double and a disabled boss
 * by hand, and sets the run state directly, so each test controls every input. A test picks a
 * target, sets the hero's fields, steps the world and compares positions worked out from speed and
 * time. Most cases repeat at several frame times; the height table runs at one fixed frame time
 * because its expected rises depend on it.
 */
#include "game/runner/jux_in_game_camera.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"

namespace runner_parts_test {
namespace {

using engine::Vector3;
using game::InGameManager;
using game::JuxInGameCamera;
using JUMPTYPE = game::RunnerController::JUMPTYPE;
using STATE = InGameManager::STATE;
using TargetType = JuxInGameCamera::TargetType;

// Compares each axis on its own within 0.001, which absorbs the rounding that builds up over many
// small frame steps; the text names the failing check.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// The rig below a state-only run manager: the camera (its own transform is
// the base, with an animator holding two states), the hero double and a boss.
class CameraTest : public RunPartsTest {
protected:
    void SetUp() override {
        RunPartsTest::SetUp();
        camera = Make<JuxInGameCamera>("JuxInGameCamera");
        camera->m_cameraBase = engine::Ref<engine::Transform>(&camera->transform());
        animator = camera->gameObject().AddComponent<engine::Animator>();
        // The animator needs states under the names the animation test asks for. The two
        // one-second states are long enough for a half-second blend to be caught midway.
        animator->SetControllerFromJson(
            R"({"name":"Rig","layers":[{"name":"Base","defaultState":"Idle","states":[)"
            R"({"name":"Idle","length":0.0},{"name":"CameraLobby","length":1.0},{"name":"Fadeout","length":1.0}]}]})",
            "Rig");
        camera->m_animator = engine::Ref<engine::Animator>(animator);
        // Made after the camera, so an Update of the camera would run before it moved.
        hero = Make<HeroDouble>("Runner");
        camera->m_runner = engine::Ref<game::RunnerController>(hero);
        boss = Make<game::BossController>("Boss");
        // Held where each test puts it: a running boss would take its own place ahead.
        boss->SetEnabled(false);
        camera->m_boss = engine::Ref<game::BossController>(boss);
        // Comes last, because entering this state initialises the camera, which should find its
        // base, animator, hero and boss already in place.
        SetState(STATE::START_INGAME);
    }

    // Initialisation leaves the camera with no target, so a test that wants the hero followed must
    // choose him after SetUp; the height rules also need the playing state.
    void FollowHeroInPlay() {
        camera->SetFollowTargetType(TargetType::Runner);
        SetState(STATE::PLAYING);
    }

    JuxInGameCamera* camera = nullptr;
    engine::Animator* animator = nullptr;
    HeroDouble* hero = nullptr;
    game::BossController* boss = nullptr;
};

// With no target the camera flies by itself: from z = 20, one second at 15 per second ends at z =
// 35.
TEST_P(CameraTest, TheOpeningStartsAtTheOriginAndFliesForwardAtFifteenPerSecond) {
    ExpectNear(camera->transform().LocalPosition(), {0.0f, 0.0f, 20.0f}, "start");
    EXPECT_EQ(camera->FollowTargetType(), TargetType::None);
    EXPECT_FALSE(camera->IsPlaying());
    Step(Frames(1.0));
    ExpectNear(camera->transform().Position(), {0.0f, 0.0f, 35.0f}, "after a second");
}

TEST_P(CameraTest, ItSitsBehindTheHeroWhereTheHeroMovedToThisFrame) {
    hero->transform().SetPosition({0.0f, 0.0f, 50.0f});
    hero->velocity = {0.0f, 0.0f, 12.0f};
    FollowHeroInPlay();
    Step();
    // Read after the step, so it is the length of the frame that moved the hero: at 1/60 s, 50 +
    // 12 / 60 = 50.2. A camera that ran ahead of the hero would still be at 50.
    const float moved = 50.0f + 12.0f * engine::Time::DeltaTime();
    ExpectNear(hero->transform().Position(), {0.0f, 0.0f, moved}, "hero");
    ExpectNear(camera->transform().Position(), {0.0f, 0.0f, moved}, "camera on the hero in the same frame");
    ExpectNear(camera->transform().Forward(), {0.0f, 0.0f, 1.0f}, "looking down the track");
    ExpectNear(camera->GetInGameCenter(), hero->transform().Position(), "centre");
}

// A track offset of 2 gives 2 x 0.2 = 0.4, and a single frame is enough to reach it. The hero's
// own transform stays at the origin, so the camera's x is the lean alone.
TEST_P(CameraTest, ItLeansAFifthOfTheLaneTowardTheHerosSide) {
    hero->track = {2.0f, 0.0f, 0.0f};
    FollowHeroInPlay();
    Step();
    EXPECT_FLOAT_EQ(camera->CameraX(), 0.4f);
    ExpectNear(camera->transform().Position(), {0.4f, 0.0f, 0.0f}, "leaned right");
}

// The height aimed for lies 0.6 below the hero's: 8 - 0.6 = 7.4 here, and 3 - 0.6 = 2.4 in the
// height table. It is raised by the ride but never lowered again by landing or by a new run.
TEST_P(CameraTest, AJetpackRideRaisesTheCameraQuicklyAndItStaysRaisedAfterLandingAndRestarting) {
    FollowHeroInPlay();
    hero->grounded = false;
    hero->jetpack = true;
    hero->track = {0.0f, 8.0f, 0.0f};
    Step(Frames(0.2));
    EXPECT_FLOAT_EQ(camera->CameraY(), 7.4f) << "within a fifth of a second";
    ExpectNear(camera->transform().Position(), {0.0f, 7.4f, 0.0f}, "raised along the hero's up");

    hero->jetpack = false;
    hero->grounded = true;
    // Back on the ground the hero's height is 0, so a camera that still followed it would have a
    // whole second to sink.
    hero->track = {0.0f, 0.0f, 0.0f};
    Step(Frames(1.0));
    EXPECT_FLOAT_EQ(camera->CameraY(), 7.4f) << "kept after landing";
    // A new run re-initialises the camera but keeps its height.
    SetState(STATE::START_INGAME);
    EXPECT_FLOAT_EQ(camera->CameraY(), 7.4f);
    EXPECT_EQ(camera->CameraX(), 0.0f);
}

// One row of the height table: the hero's state as the double reports it, and the camera height
// that must follow from it.
struct HeightCase {
    const char* name;
    bool playing;
    bool grounded;
    float verticalSpeed;
    JUMPTYPE jump;
    float expected;  // cameraY after 0.1 s with the hero at height 3 (target 2.4)
};

// Builds its own small rig instead of using CameraTest, since the parameter here is a table row
// and not a frame time.
class CameraHeightTest : public RunPartsWorld, public ::testing::WithParamInterface<HeightCase> {};

// At 1/60 s; the rises are dt x speed per frame, capped at the target.
TEST_P(CameraHeightTest, OnlyPogoShoesAndJetpackJumpsMoveTheHeight) {
    const HeightCase& c = GetParam();
    auto* camera = Make<JuxInGameCamera>("JuxInGameCamera");
    camera->m_cameraBase = engine::Ref<engine::Transform>(&camera->transform());
    auto* hero = Make<HeroDouble>("Runner");
    camera->m_runner = engine::Ref<game::RunnerController>(hero);
    // The start state always comes first so that the camera is initialised; rows that are not
    // playing stop there.
    SetState(STATE::START_INGAME);
    if (c.playing) SetState(STATE::PLAYING);
    hero->track = {0.0f, 3.0f, 0.0f};
    hero->grounded = c.grounded;
    hero->verticalSpeed = c.verticalSpeed;
    hero->jump = c.jump;
    // Six frames of 1/60 s make the 0.1 s the expected heights are worked out for.
    Step(6);
    EXPECT_NEAR(camera->CameraY(), c.expected, 1e-4f) << c.name;
}

// Shoes lift at 5 per second, so 0.1 s gives 0.5, while pogo has already reached its cap of 2.4. A
// vertical speed of 0 still counts as rising, but a negative one does not. The last row differs
// from PogoRising only in the run state, which alone keeps the height at 0.
INSTANTIATE_TEST_SUITE_P(Jumps, CameraHeightTest,
                         ::testing::Values(HeightCase{"Grounded", true, true, 0.0f, JUMPTYPE::NONE, 0.0f},
                                           HeightCase{"NormalJumpRising", true, false, 4.0f, JUMPTYPE::NORMAL, 0.0f},
                                           HeightCase{"Falling", true, false, -4.0f, JUMPTYPE::POGO, 0.0f},
                                           HeightCase{"PogoRising", true, false, 0.0f, JUMPTYPE::POGO, 2.4f},
                                           HeightCase{"ShoesRising", true, false, 0.0f, JUMPTYPE::SHOES, 0.5f},
                                           HeightCase{"SpecialJump", true, false, 4.0f, JUMPTYPE::SPECIAL, 0.0f},
                                           HeightCase{"PogoBeforePlay", false, false, 0.0f, JUMPTYPE::POGO, 0.0f}),
                         CaseName<HeightCase>);

// The hero's speed acts only as a signal: at 0 the camera holds still, and at 10 it moves at its
// own 20 per second, from the first frame on and without a ramp.
TEST_P(CameraTest, FromTheBossItWaitsForTheRunningHeroThenMovesAtTwentyPerSecond) {
    camera->SetFollowTargetType(TargetType::RunnerFromBoss);
    hero->speed = 0.0f;
    // Taken after the target is chosen, so that a shift made by the choice itself would not count
    // as movement.
    const Vector3 start = camera->transform().Position();
    Step(Frames(0.5));
    EXPECT_EQ(camera->DefaultMoveSpeed(), 0.0f);
    ExpectNear(camera->transform().Position(), start, "held while the hero stands");
    hero->speed = 10.0f;
    Step(Frames(1.0));
    EXPECT_EQ(camera->DefaultMoveSpeed(), 20.0f);
    ExpectNear(camera->transform().Position(), start + Vector3{0.0f, 0.0f, 20.0f}, "a second at 20");
    // In this mode the centre is the camera's own place, unlike when it follows the hero or the
    // boss and the centre is theirs.
    ExpectNear(camera->GetInGameCenter(), camera->transform().Position(), "the centre goes with the base");
}

// The boss is disabled and stays where it was put, so one frame must bring the camera all the way,
// height included.
TEST_P(CameraTest, ItFollowsTheBossWhenAskedTo) {
    boss->transform().SetPosition({0.0f, 2.0f, 80.0f});
    camera->SetFollowTargetType(TargetType::Boss);
    Step();
    ExpectNear(camera->transform().Position(), {0.0f, 2.0f, 80.0f}, "at the boss");
    ExpectNear(camera->GetInGameCenter(), {0.0f, 2.0f, 80.0f}, "centre");
}

TEST_P(CameraTest, NothingMovesWhilePausedOrOnceTheHeroStopsRunning) {
    hero->velocity = {0.0f, 0.0f, 12.0f};
    // Without a target the camera flies forward by itself, so standing still can only come from
    // the pause or from the hero's death.
    camera->SetFollowTargetType(TargetType::None);
    game::InGameTimeManager::Pause();
    Step();  // the scale applies from the next frame
    const Vector3 paused = camera->transform().Position();
    Step(Frames(1.0));
    ExpectNear(camera->transform().Position(), paused, "paused");
    game::InGameTimeManager::Resume();
    // Gets the clock running again first; otherwise the camera would stand still because of the
    // pause and the death check would prove nothing.
    Step();
    hero->state = game::RunnerController::State::Death;
    const Vector3 dead = camera->transform().Position();
    Step(Frames(1.0));
    ExpectNear(camera->transform().Position(), dead, "hero dead");
}

// A blend time of 0 switches at once and leaves no transition. With 0.5 s the animator is still
// between two states after one frame, so the new name shows up as the next state and not yet as
// the current one.
TEST_P(CameraTest, NamedAnimationsPlayAtOnceOrBlendOnTheRigsAnimator) {
    camera->PlayAnimation("CameraLobby", 0.0f);
    Step();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("CameraLobby"));
    EXPECT_FALSE(animator->IsInTransition(0));
    camera->PlayAnimation("Fadeout", 0.5f);
    Step();
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextStateInfo(0).IsName("Fadeout"));
    EXPECT_EQ(camera->LastAnimation(), "Fadeout");
}

RUNNER_FRAME_TIMES(CameraTest);

}  // namespace
}  // namespace runner_parts_test

/*
 * Runs a hero into obstacles put on its track and checks whether it dies, gets by or is thrown
 * back, and what a revival does. The fixture adds a UI hub whose continue offer counts its
 * openings, so one death can be told from two. Deaths are read from trace lines that carry the
 * name of the object hit. Waits are given in seconds and turned into frames, so the tests hold at
 * another frame time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/runner/game_ui_manager.hpp"
#include "game/runner/platform_tunnel.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "tests/game/runner/hero_fixture.hpp"

namespace hero_test {
namespace {

using Lines = std::vector<std::string>;

// The hub's continue offer, counting its openings.
class CountingContinue : public engine::Behaviour, public game::IContinueUI {
public:
    // Drops the close callback, so the offer stays unanswered and a dead hero gets up only when a
    // test calls Revival itself.
    void Init(OnClose, int64_t, int32_t, float) override { ++openings; }
    int openings = 0;
};

class HeroCollisionTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        hub = GameObject::Create("GameUIManager")->AddComponent<game::GameUIManager>();
        offer = GameObject::Create("Continue")->AddComponent<CountingContinue>();
        hub->i_objContinue = engine::Ref<game::IContinueUI>(offer);
        // The offer is linked to the hub before this step, so the new components have had a frame
        // together when a test body starts.
        Step();
    }
    // A block two lanes wide enough to fill the hero's lane, `z` ahead.
    game::JuxInGameObject* Block(float z, TYPE type = TYPE::Block, float height = 2.0f) {
        return Place(type, 0.0f, z, {3.0f, height, 1.0f});
    }
    // The position half ends the wait for a hero that survives too, so true does not mean dead:
    // callers check Dead() as well.
    bool RunUntilDeadOrPast(float z) {
        return StepUntil([&] { return Dead() || Pos().z > z; }, Frames(5.0));
    }
    Lines Deaths() const { return traces.LinesStartingWith("runner dead"); }

    game::GameUIManager* hub = nullptr;
    CountingContinue* offer = nullptr;
};
RUNNER_FRAME_TIMES(HeroCollisionTest);

TEST_P(HeroCollisionTest, ABlockAheadKillsByFrontCollisionAndOpensTheContinueOffer) {
    Block(10.0f);
    StartRun();
    // The limit of 12 lies behind the block at 10, so a hero that ran through would end the wait
    // here and fail the next check.
    ASSERT_TRUE(RunUntilDeadOrPast(12.0f));
    EXPECT_TRUE(Dead());
    EXPECT_LT(Pos().z, 10.0f) << "stopped before the block";
    EXPECT_EQ(Deaths(), Lines{"runner dead Block"});
    EXPECT_EQ(offer->openings, 1);
    EXPECT_NE(runner->last_hit_object.Get(), nullptr);
    const float atDeath = Pos().z;
    Step(Frames(1.0));
    EXPECT_NEAR(Pos().z, atDeath, 1e-4f) << "a dead hero does not move on";
}

struct FrontCase {
    const char* name;
    TYPE type;
    // Runs once the obstacle stands and before the first step towards it.
    std::function<void(JuxRunnerController&, game::JuxInGameManager&)> setup;
    bool dies;
};

class HeroFrontalHitTest : public HeroCollisionTest {};
RUNNER_FRAME_TIMES(HeroFrontalHitTest);

TEST_P(HeroFrontalHitTest, WhatAFrontalHitDoesDependsOnTheObstacleAndTheHerosState) {
    // Rolling saves the hero from a hurdle but not from a block, and upright it dies on the same
    // hurdle. The other rows each set one protection in front of a block.
    const std::vector<FrontCase> cases = {
        {"hurdle while rolling", TYPE::Hurdle, [](JuxRunnerController& r, auto&) { r.Down(); }, false},
        {"block while rolling", TYPE::Block, [](JuxRunnerController& r, auto&) { r.Down(); }, true},
        {"hurdle upright", TYPE::Hurdle, [](JuxRunnerController&, auto&) {}, true},
        {"scene flag invincible", TYPE::Block, [](JuxRunnerController& r, auto&) { r.invincible = true; }, false},
        {"invincible for a while", TYPE::Block, [](JuxRunnerController& r, auto&) { r.SetInvicible(3.0f, false); },
         false},
        {"on the jetpack", TYPE::Block, [](JuxRunnerController& r, auto&) { r.m_movingTypeOn[0] = true; }, false},
        {"shielded", TYPE::Block, [](JuxRunnerController&, game::JuxInGameManager& m) { m.is_under_item_02 = true; },
         false},
        {"on the board", TYPE::Block, [](JuxRunnerController& r, auto&) { r.m_movingTypeOn[1] = true; }, false},
    };
    for (const FrontCase& c : cases) {
        // Each case on a fresh stretch: an obstacle 3 ahead of where the hero stands.
        if (Dead()) runner->Revival();
        // A revived hero stays down for half a second, so 0.6 s has it up again. The step must
        // come before the resets below, which would otherwise not be the last word on its state.
        Step(Frames(0.6));
        runner->invincible = false;
        // A revival brings invincibility that outlasts the 0.6 s above. Left in place, it would
        // carry the hero through a later obstacle that should kill.
        runner->isInvincible = false;
        runner->invincibleDuration = 0.0f;
        runner->m_movingTypeOn.fill(false);
        manager->is_under_item_02 = false;
        if (runner->GetRunnerState() != JuxRunnerController::State::Running) StartRun();
        traces.Clear();
        const float z = Pos().z + 3.0f;
        game::JuxInGameObject* obstacle = Place(c.type, 0.0f, z, {3.0f, c.type == TYPE::Hurdle ? 1.0f : 2.0f, 0.5f});
        // Set this late, timed states are still fresh at the hit: 3 units at about 10 per second
        // take some 0.3 s, against 3 s of invincibility.
        c.setup(*runner, *manager);
        const int blowups = track->BlowupCount();
        StepUntil([&] { return Dead() || Pos().z > z + 2.0f; }, Frames(3.0));
        EXPECT_EQ(Dead(), c.dies) << c.name;
        if (std::string(c.name) == "on the board") {
            EXPECT_GT(track->BlowupCount(), blowups) << c.name << ": the board clears the way";
        }
        obstacle->gameObject().SetActive(false);
    }
}

TEST_P(HeroCollisionTest, ATunnelWallKillsEvenWithTheShieldAndTheContinueResumesInTheMiddleLane) {
    GameObject* tunnel = GameObject::Create("tunnel", &track->transform());
    tunnel->AddComponent<game::PlatformTunnel>();
    GameObject* wall = GameObject::Create("TunnelWall", &tunnel->transform());
    // The box is 3 high and its centre is raised by 1.5, so it reaches from the wall's own height
    // upwards.
    wall->AddComponent<engine::BoxCollider>(Vector3{3.0f, 3.0f, 1.0f}, Vector3{0.0f, 1.5f, 0.0f});
    wall->AddComponent<game::JuxInGameObject>()->m_type = TYPE::Block;
    game::JuxInGameObject::UpdateTransform(&wall->transform(), {1.0f, 0.0f, 10.0f}, true);
    StartRun();
    // The same shield carries the hero through a plain block in the frontal cases; here the wall
    // hangs under a tunnel platform.
    manager->is_under_item_02 = true;
    runner->Right();
    ASSERT_TRUE(RunUntilDeadOrPast(12.0f));
    EXPECT_TRUE(Dead());
    EXPECT_EQ(Deaths(), Lines{"runner dead TunnelWall"});
    runner->Revival();
    // Read without a step in between, so Revival itself must reset both. A target left at 1 would
    // draw the hero back towards the wall's lane.
    EXPECT_EQ(Pos().x, 0.0f);
    EXPECT_EQ(runner->m_sideMoveData.targetX, 0.0f);
}

TEST_P(HeroCollisionTest, ASideBumpThrowsTheHeroBackToTheLaneItCameFrom) {
    Place(TYPE::LongBlock, 1.0f, 30.0f, {3.0f, 2.0f, 40.0f});
    StartRun();
    Step(Frames(1.5));
    // 1.5 s at about 10 units per second gives about 15. Being past 12 makes sure the lane change
    // meets the block's side and not its front.
    ASSERT_GT(Pos().z, 12.0f) << "beside the block";
    runner->Right();
    Step(Frames(1.0));
    EXPECT_FALSE(Dead());
    EXPECT_EQ(runner->m_sideMoveData.targetX, 0.0f);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
    EXPECT_EQ(traces.LinesStartingWith("runner lane"), (Lines{"runner lane 1", "runner lane 0"}));
}

TEST_P(HeroCollisionTest, ACrossingObjectTouchingTheDeadHeroReportsNoSecondDeath) {
    Block(10.0f);
    StartRun();
    ASSERT_TRUE(RunUntilDeadOrPast(12.0f));
    ASSERT_TRUE(Dead());
    // It crosses into the dead hero's side.
    GameObject* across = &Place(TYPE::Across_L, 0.0f, Pos().z, {1.0f, 2.0f, 1.0f})->gameObject();
    // Put by hand on the hero's left hit point, a little lower, so the contact does not depend on
    // how the object crosses.
    across->transform().SetPosition(runner->obj_fx_hit_left_side->transform().Position() - Vector3{0.0f, 0.6f, 0.0f});
    Step(Frames(0.5));
    EXPECT_EQ(Deaths(), Lines{"runner dead Block"});
    EXPECT_EQ(offer->openings, 1) << "one continue countdown";
}

TEST_P(HeroCollisionTest, ACrossingObjectAtTheSideKillsEvenWhileInvincible) {
    StartRun();
    runner->SetInvicible(3.0f, false);
    // 0.3 s into 3 s of invincibility, so the death below comes in spite of it.
    Step(Frames(0.3));
    GameObject* across = &Place(TYPE::Across_R, 0.0f, Pos().z, {1.0f, 2.0f, 1.0f})->gameObject();
    across->transform().SetPosition(runner->obj_fx_hit_right_side->transform().Position() - Vector3{0.0f, 0.6f, 0.0f});
    Step(2);
    EXPECT_TRUE(Dead());
    EXPECT_EQ(Deaths(), Lines{"runner dead Across_R"});
}

TEST_P(HeroCollisionTest, RevivalBlowsUpTheWayAheadAndTheHeroRunsOnInvincible) {
    Block(10.0f);
    StartRun();
    ASSERT_TRUE(RunUntilDeadOrPast(12.0f));
    ASSERT_TRUE(Dead());
    Step(Frames(1.0));
    const int blowups = track->BlowupCount();
    Block(Pos().z + 6.0f);  // would kill but for the revival's invincibility
    runner->Revival();
    // Counted before any step: the blow-up belongs to the Revival call and does not wait until the
    // hero is up.
    EXPECT_EQ(track->BlowupCount(), blowups + 1);
    Step(Frames(0.4));
    EXPECT_TRUE(Dead()) << "still down for half a second";
    Step(Frames(0.2));
    EXPECT_EQ(runner->GetRunnerState(), JuxRunnerController::State::Running);
    const float z = Pos().z;
    Step(Frames(1.0));
    EXPECT_GT(Pos().z, z + 5.0f) << "the hero runs on";
    EXPECT_EQ(runner->GetRunnerState(), JuxRunnerController::State::Running);
    // With 0.4, 0.2 and 1.0 s already gone, this makes 3.6 s since the revival, safely beyond the
    // 3 s.
    Step(Frames(2.0));
    EXPECT_FALSE(runner->isInvincible) << "invincibility ends after 3 s";
}

}  // namespace
}  // namespace hero_test

// The boss's battle: hit points and the warning, the rockets at its pot, the
// developer key, and the pattern state's battle requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/developer_build.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/in_game_scene.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/rocket.hpp"
#include "game/runner/standin/test_platform_builder.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"
#include "tests/support/trace_recorder.hpp"

namespace runner_parts_test {
namespace {

using engine::GameObject;
using game::BossController;
using game::PatternState;
using game::PatternType;
using game::ThemaType;
using BattleState = BossController::BattleState;
using Lines = std::vector<std::string>;

// Serves as the tuning's ChangeThemeDistance, so CheckThema(299) is not yet due after OnInit and
// CheckThema(300) is.
constexpr float kBattleEvery = 300.0f;

// A boss beside a track holder with the test track's builder and a pattern
// state, the tuning's battle numbers and SharedData.
class BossTest : public RunPartsTest {
protected:
    // Wires by hand the references these parts need: the track and the pattern state share one
    // builder, the track knows the state, and the state knows the boss so that it can tell whether
    // a battle is on. The tuning is published before the components are created, so they find
    // these numbers whenever they read it.
    void SetUp() override {
        RunPartsTest::SetUp();
        auto tuning = std::make_shared<game::JuxInGameConfig::Config>();
        tuning->patternUnitSize = 6.0f;
        tuning->ChangeThemeDistance = kBattleEvery;
        // Three hits win a battle, which the hit counts in the tests below rely on.
        tuning->BossMaxHp = 3;
        *game::JuxInGameConfig::config = tuning;
        shared = GameObject::Create("SharedData")->AddComponent<game::SharedData>();
        game::SharedData::Instance = engine::Ref<game::SharedData>(shared);
        track = Make<game::DynamicPlatform>("DynamicPlatform");
        builder = GameObject::Create("Builder", &track->transform())->AddComponent<game::TestPlatformBuilder>();
        track->m_builder = engine::Ref<game::TrackBuilder>(builder);
        state = Make<PatternState>("PatternState");
        state->m_builder = track->m_builder;
        track->patternState = engine::Ref<PatternState>(state);
        boss = Make<BossController>("Boss");
        boss->m_track = engine::Ref<game::DynamicPlatform>(track);
        state->m_boss = engine::Ref<BossController>(boss);
    }
    // SharedData::Instance and the config are static and would outlast the test, so both are
    // cleared before the base fixture takes the rest down.
    void TearDown() override {
        game::SharedData::Instance = nullptr;
        *game::JuxInGameConfig::config = nullptr;
        RunPartsTest::TearDown();
    }

    // A member, so it exists before SetUp runs and can record from the first object created.
    testing_support::TraceRecorder traces;
    // These are plain pointers to components that live on game objects; the fixture does not own
    // them, and one dangles once its object is destroyed.
    game::SharedData* shared = nullptr;
    game::DynamicPlatform* track = nullptr;
    game::TestPlatformBuilder* builder = nullptr;
    PatternState* state = nullptr;
    BossController* boss = nullptr;
};
RUNNER_FRAME_TIMES(BossTest);

TEST_P(BossTest, RocketsTakeTheHitPointsFromMaxToZeroAndWinTheBattle) {
    boss->SetBattleState(BattleState::Playing);
    EXPECT_TRUE(boss->isBossBattle());
    EXPECT_EQ(traces.LinesStartingWith("boss warning").size(), 1u);
    // Locked by hand, so that the release made by the win shows up below.
    state->isLockCheckThema = true;
    // Entering Playing traces "boss hp 3", and three hits bring it to 0 and end the battle. The
    // fourth must add no line and not take the count below zero.
    for (int i = 0; i < 4; ++i) boss->OnRocketHit();  // the last one finds no hit points
    EXPECT_EQ(traces.LinesStartingWith("boss hp"), (Lines{"boss hp 3", "boss hp 2", "boss hp 1", "boss hp 0"}));
    EXPECT_EQ(boss->b_state, BattleState::Ready) << "End is not kept";
    EXPECT_TRUE(builder->isBossBattleClear) << "the next row fetch inserts the clear pattern";
    EXPECT_FALSE(state->isLockCheckThema) << "the count to the next battle restarts";
}

TEST_P(BossTest, ABattleWhosePatternsRanOutIsNotCleared) {
    boss->SetBattleState(BattleState::Playing);
    boss->OnRocketHit();
    // Ends the battle from outside with 2 hit points left. The state returns to Ready just as
    // after a win, so the clear flag is what tells the two apart.
    boss->SetBattleState(BattleState::End);
    EXPECT_EQ(boss->b_state, BattleState::Ready);
    EXPECT_FALSE(builder->isBossBattleClear);
}

// The run start's lock by difficulty and theme; a beach run draws Easy or Normal.
struct LockCase {
    const char* name;
    PatternType chosen;
    ThemaType theme;
    // The expected isLockCheckThema after OnInit; a locked run must not request a battle, however
    // far it goes.
    bool locked;
};

TEST_P(BossTest, EasiestAndBeachRunsNeverAskForABattle) {
    const LockCase cases[] = {
        {"very easy", PatternType::VeryEasy, ThemaType::BakeryTown, true},
        {"easy", PatternType::Easy, ThemaType::BakeryTown, false},
        {"hard on the beach", PatternType::Hard, ThemaType::Beach, true},
    };
    for (const LockCase& c : cases) {
        shared->currentPatternType = c.chosen;
        shared->currentThemeType = c.theme;
        // One builder serves all three cases, and the easy run sets this flag, so it is cleared
        // before the next case.
        builder->isBossBattleStart = false;
        // OnInit takes the pattern and the theme from SharedData, so both are assigned first.
        state->OnInit();
        EXPECT_EQ(state->isLockCheckThema, c.locked) << c.name;
        // The beach replaces the chosen Hard by a draw between two patterns, so either result is
        // accepted.
        if (c.theme == ThemaType::Beach) {
            EXPECT_TRUE(state->GetCurrentPattern() == PatternType::Easy ||
                        state->GetCurrentPattern() == PatternType::Normal)
                << c.name;
        } else {
            EXPECT_EQ(state->GetCurrentPattern(), c.chosen) << c.name;
        }
        // Ten times the battle distance is well past due, which leaves the lock as the one thing
        // that can hold the request back.
        state->CheckThema(kBattleEvery * 10.0f);
        EXPECT_EQ(builder->isBossBattleStart, !c.locked) << c.name;
    }
}

TEST_P(BossTest, ARequestDuringABattleOnlyMovesTheCountForward) {
    shared->currentPatternType = PatternType::Normal;
    shared->currentThemeType = ThemaType::Castle;
    state->OnInit();
    state->CheckThema(kBattleEvery - 1.0f);
    EXPECT_FALSE(builder->isBossBattleStart) << "not yet due";
    // Written directly instead of through SetBattleState, so the boss merely reports a battle
    // without starting one.
    boss->b_state = BattleState::Playing;
    state->CheckThema(kBattleEvery);
    EXPECT_FALSE(builder->isBossBattleStart);
    // The lock must stay open here: a request dropped during a battle that still locked the check
    // would keep the next one from coming.
    EXPECT_FALSE(state->isLockCheckThema);
    boss->b_state = BattleState::Ready;
    // With the boss Ready again the same call goes through, and the lock closes until that battle
    // ends.
    state->CheckThema(kBattleEvery);
    EXPECT_TRUE(builder->isBossBattleStart);
    EXPECT_TRUE(state->isLockCheckThema);
}

TEST_P(BossTest, KeyZeroEscapesOnlyInDeveloperBuilds) {
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    SetState(game::InGameManager::STATE::START_INGAME);
    // Without this a boss that is not running would also give a count of zero, and the test would
    // pass in other builds for the wrong reason.
    ASSERT_TRUE(boss->isRunning());
    // Pressed on the next frame and released on the one after, so the three steps below cover both
    // edges and the press may count once.
    input.Key(engine::Time::FrameCount() + 1, engine::KeyCode::Digit0, true);
    input.Key(engine::Time::FrameCount() + 2, engine::KeyCode::Digit0, false);
    Step(3);
    EXPECT_EQ(boss->escapeCount, game::kDeveloperBuild ? 1 : 0);
}

// A rocket flies at its target and calls back once; a rocket whose target
// went with its scene leaves without calling anyone.
TEST_P(BossTest, ARocketReachesItsTargetAndCallsBackOnce) {
    GameObject* pot = GameObject::Create("Pot");
    pot->transform().SetPosition({0.0f, 5.0f, 40.0f});
    auto* rocket = GameObject::Create("Rocket")->AddComponent<game::Rocket>();
    int hits = 0;
    // The callback writes to a local by reference, so hits has to outlive the flight, which the
    // loop below bounds.
    rocket->Shoot(&pot->transform(), [&hits] { ++hits; });
    // Frames turns seconds into steps, which keeps the limit at five seconds whatever the frame
    // time; the loop leaves early on the hit.
    for (int i = 0; i < Frames(5.0) && hits == 0; ++i) Step();
    // Further steps after the hit give a repeated callback the chance to show.
    Step(5);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(rocket->Homing());
}

TEST_P(BossTest, ARocketWhoseTargetIsGoneLeavesWithoutCallingBack) {
    // Made a child of the boss, so that destroying the boss takes the target with it.
    GameObject* pot = GameObject::Create("Pot", &boss->transform());
    // Far enough away that the single step before the target goes cannot bring the rocket there.
    pot->transform().SetPosition({0.0f, 5.0f, 400.0f});
    GameObject* object = GameObject::Create("Rocket");
    // A Ref tests false once its object is destroyed, so the loop and the check below can ask
    // whether the rocket is gone; a raw pointer could not tell.
    const engine::Ref<game::Rocket> rocket(object->AddComponent<game::Rocket>());
    int hits = 0;
    rocket->Shoot(&pot->transform(), [&hits] { ++hits; });
    Step();
    // From here on boss and pot must not be dereferenced.
    engine::Destroy(&boss->gameObject());
    for (int i = 0; i < Frames(1.0) && rocket; ++i) Step();
    EXPECT_FALSE(rocket) << "the rocket stays in flight";
    EXPECT_EQ(hits, 0);
}

// The boss with the run scene's model: the animators the boss drives are
// there, hold every state it names, and land its calls.
class BossModelTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        // Created inactive, so the track and the model are assigned before SetActive(true) lets
        // the component start. This is a second boss beside the plain one of BossTest.
        GameObject* object = GameObject::Create("ModelBoss", &Manager().transform(), false);
        modelBoss = object->AddComponent<BossController>();
        modelBoss->m_track = engine::Ref<game::DynamicPlatform>(track);
        modelBoss->modelNormal = engine::Ref<GameObject>(game::BuildBossModel("Boss_Robot"));
        object->SetActive(true);
    }

    // The state an animator plays or blends into; requests land at its next update.
    static std::string StateOf(const engine::Animator* animator) {
        // A missing animator yields a marker that matches no state name, so the test fails with a
        // readable message and not on a null pointer.
        if (!animator) return "<no animator>";
        const engine::AnimatorStateInfo next = animator->GetNextStateInfo(0);
        // The next state has an empty name when no blend is under way, and the current one is then
        // the answer.
        return next.Name().empty() ? animator->GetCurrentStateInfo(0).Name() : next.Name();
    }
    std::string Robot() const { return StateOf(modelBoss->robotAnimator.Get()); }
    std::string Pot() const { return StateOf(modelBoss->potAnimator.Get()); }

    BossController* modelBoss = nullptr;
};
RUNNER_FRAME_TIMES(BossModelTest);

TEST_P(BossModelTest, EveryStateTheBossNamesIsInItsAnimators) {
    using Type = BossController::AnimatorType;
    const std::pair<Type, std::string_view> named[] = {
        {Type::Robot, BossController::robot_backRun},  {Type::Robot, BossController::robot_frontRun},
        {Type::Robot, BossController::robot_backTurn}, {Type::Robot, BossController::robot_frontTurn},
        {Type::Robot, BossController::robot_5Line},    {Type::Robot, BossController::robot_1Line},
        {Type::Robot, BossController::robot_Damage},   {Type::Robot, BossController::robot_Stun},
        {Type::Pot, BossController::pot_run},          {Type::Pot, BossController::pot_put},
        {Type::Pot, BossController::pot_backTurn},     {Type::Pot, BossController::pot_frontTurn},
        {Type::Pot, BossController::pot_Damage},       {Type::Pot, BossController::pot_Stun},
    };
    for (const auto& [type, name] : named) {
        // Each request starts from whatever state the previous row left, so the table also covers
        // changes between these states.
        modelBoss->PlayAnimation(type, name, 0.2f, 0.0f);
        Step();
        EXPECT_EQ(type == Type::Robot ? Robot() : Pot(), name) << (type == Type::Robot ? "robot " : "pot ") << name;
    }
}

TEST_P(BossModelTest, ARocketHitPlaysDamageAndTheLastOneStun) {
    modelBoss->SetBattleState(BattleState::Playing);
    modelBoss->OnRocketHit();
    Step();
    EXPECT_EQ(Robot(), "Damage");
    EXPECT_EQ(Pot(), "Damage");
    // Both hits land before a single step, taking 2 to 0. The Stun of the last hit must win over
    // the Damage requested just before it.
    modelBoss->OnRocketHit();
    modelBoss->OnRocketHit();
    Step();
    EXPECT_EQ(Robot(), "Stun");
    EXPECT_EQ(Pot(), "Stun");
}

TEST_P(BossModelTest, AThrowsPutEndsBackInTheRun) {
    modelBoss->PlayAnimation(BossController::AnimatorType::Robot, BossController::robot_1Line, 0.2f, 0.1f);
    modelBoss->PlayAnimation(BossController::AnimatorType::Pot, BossController::pot_put, 0.2f, 0.0f);
    Step();
    EXPECT_EQ(Robot(), "Run_1Line_Put");
    EXPECT_EQ(Pot(), "Run_Put");
    // Nothing more is requested after the throw; the loop waits up to two seconds for both
    // animators to come back, and the checks after it show which one did not.
    for (int i = 0; i < Frames(2.0) && (Robot() != "Run_Back" || Pot() != "Run"); ++i) Step();
    EXPECT_EQ(Robot(), "Run_Back");
    EXPECT_EQ(Pot(), "Run");
}

TEST_P(BossModelTest, TheBoostRunsBothAnimators) {
    modelBoss->PlayBoostRunAnimation(true);
    Step();
    EXPECT_EQ(Robot(), "Boost_Run");
    EXPECT_EQ(Pot(), "Boost_Run");
    modelBoss->PlayBoostRunAnimation(false);
    Step();
    // Leaving the boost puts the robot in "Run", not in the "Run_Back" that follows a throw.
    EXPECT_EQ(Robot(), "Run");
    EXPECT_EQ(Pot(), "Run");
}

// Rockets fly at the pot, and the throw point lies below the throws' apex.
TEST_P(BossModelTest, RocketsAimAtThePotAndThrowsStartBelowTheApex) {
    // The pointers are asserted, not just expected, because the lines after them dereference them.
    ASSERT_TRUE(modelBoss->potAnimator);
    EXPECT_EQ(modelBoss->potAnimator->gameObject().Name(), "Pot");
    ASSERT_TRUE(modelBoss->objectPoint);
    // Measured from the boss's own position, so the result does not depend on where the boss
    // stands. A throw has to start above its feet and strictly below kThrowApexHeight, or it would
    // have no height left to climb.
    const float height = modelBoss->objectPoint->Position().y - modelBoss->transform().Position().y;
    EXPECT_GT(height, 0.0f);
    EXPECT_LT(height, game::kThrowApexHeight);
}

}  // namespace
}  // namespace runner_parts_test

// The hero's pickups: the sweep's reach and the vacuum's pull, the chained
// coin pitch on a real run, what a rocket does outside a battle, the timed
// items' ends and the mega head start's jetpack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pool/pool.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/rocket.hpp"
#include "tests/game/runner/hero_fixture.hpp"

namespace hero_test {
namespace {

using game::ITEM_PREDEFINED_ID;
using game::JuxInGameItem;
using game::ToInt;
using MOVING = JuxRunnerController::MOVING_TYPE;

// Shared by the pickup tests: hands out pooled items and reads from their fields whether the hero
// has taken or is pulling them.
class PickupTest : public HeroTest {
protected:
    // A pickup of `type` handed out from its pool (so it is listed) at a world position.
    JuxInGameItem* SpawnItem(TYPE type, Vector3 at) {
        const std::string name = "Item_" + std::string(engine::EnumName(type));
        engine::Pool& pool = engine::Pools::Get("Default");
        // The template is made on the first use of a type and found by name afterwards, so
        // spawning several coins registers one template.
        if (!pool.HasTemplate(name)) {
            GameObject* source = GameObject::Create(name, nullptr, false);
            source->AddComponent<JuxInGameItem>()->m_type = type;
            pool.RegisterTemplate(name, *source);
        }
        GameObject* go = pool.Spawn(name, &track->transform());
        auto* item = go->GetComponent<JuxInGameItem>();
        go->transform().SetPosition(at);
        return item;
    }
    // A taken item is not gone at once: its timer starts and it shrinks away, so a test can still
    // read it just after the pickup.
    static bool Taken(const JuxInGameItem* item) { return item->disappearTimer != 0.0f; }
    static bool Pulled(const JuxInGameItem* item) { return item->m_magnetizedTarget.IsAlive(); }
    void RunVacuum() {
        // A new game comes first, so the vacuum starts from a clean state however the last row
        // left it.
        game::GameDataManager::Instance().NewGame();
        game::GameDataManager::Instance().ObtainRunningItem(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER));
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(manager->RunningItemValidity(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER)));
    }
};

// One pickup and what a single sweep should do to it. Taken and pulled are separate: a coin too
// far to take may still be drawn in.
struct ReachCase {
    const char* name;
    TYPE type;
    float distance;  // from the sweep's end point
    bool vacuum;
    bool taken;
    bool pulled;
};

class PickupReachTest : public PickupTest {};

TEST_P(PickupReachTest, TakesWithinOnePointSixAndPullsOnlyCoinsWithinTenWhileTheVacuumRuns) {
    // The rows close in on two limits: taking ends between 1.5 and 1.7, pulling between 10.9 and
    // 11.1. The Magnet row shows that the pull leaves other types alone, the Block row that taking
    // does not depend on the type being a coin.
    const std::vector<ReachCase> cases = {
        {"CoinAt1.5", TYPE::Coin, 1.5f, false, true, false},
        {"CoinAt1.7", TYPE::Coin, 1.7f, false, false, false},
        {"CoinAt1.7Vacuum", TYPE::Coin, 1.7f, true, false, true},
        {"CoinAt10.9Vacuum", TYPE::Coin, 10.9f, true, false, true},
        {"CoinAt11.1Vacuum", TYPE::Coin, 11.1f, true, false, false},
        {"MagnetAt1.7Vacuum", TYPE::Magnet, 1.7f, true, false, false},
        {"BlockAt1.5", TYPE::Block, 1.5f, false, true, false},
    };
    RunVacuum();
    const Vector3 start{0.0f, 0.6f, 50.0f};
    const Vector3 end{0.0f, 0.6f, 50.5f};
    for (const ReachCase& c : cases) {
        // The first row ends a vacuum that runs, the second ends one that is already over, so
        // expiring twice must do no harm.
        if (!c.vacuum)
            game::GameDataManager::Instance().ExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER));
        if (c.vacuum) RunVacuum();
        // Ahead along the run, so the sweep's end is its nearest point: 1.5 puts the item at z 52,
        // which is 2 from the start.
        JuxInGameItem* item = SpawnItem(c.type, end + Vector3{0.0f, 0.0f, c.distance});
        // Called directly with no frame stepped, so the result is that of one sweep and nothing
        // has moved in between.
        runner->CheckItems(start, end, JuxRunnerController::kPickupRadius);
        EXPECT_EQ(Taken(item), c.taken) << c.name;
        EXPECT_EQ(Pulled(item), c.pulled) << c.name;
        // Goes back to the pool whether taken or not, or a leftover item would lie within reach of
        // the next row's sweep.
        engine::Pools::Get("Default").Despawn(item->gameObject());
    }
}

RUNNER_FRAME_TIMES(PickupReachTest);

class CoinRunTest : public PickupTest {};

TEST_P(CoinRunTest, ChainedCoinsPlayAtOneThenOnePointFiveUpwardsAndALateOneAtOne) {
    StartRun();
    // At about 10 units per second: 0.1 s apart, then one 0.5 s later.
    const std::vector<float> zs = {20.0f, 21.0f, 22.0f, 27.0f};
    // Coins 1 unit apart follow within 0.1 s and go on with the chain: 1.5, then 0.01 more. The 5
    // units before the last take 0.5 s, which breaks it and brings the pitch back to 1.
    const std::vector<float> pitches = {1.0f, 1.5f, 1.51f, 1.0f};
    std::vector<JuxInGameItem*> coins;
    for (float z : zs) coins.push_back(SpawnItem(TYPE::Coin, {0.0f, 0.6f, z}));
    std::vector<float> heard(zs.size(), 0.0f);
    // 4 s at about 10 units per second leads well past the last coin at 27 and leaves time for it
    // to shrink away.
    for (int frame = 0; frame < Frames(4.0); ++frame) {
        Step();
        for (size_t i = 0; i < coins.size(); ++i) {
            // Zero means not heard yet, so the pitch is kept from the first frame the coin is seen
            // taken, before a later coin changes it.
            if (heard[i] == 0.0f && coins[i] && Taken(coins[i])) heard[i] = runner->coinPitch;
        }
    }
    for (size_t i = 0; i < zs.size(); ++i) EXPECT_NEAR(heard[i], pitches[i], 1e-4f) << "coin at " << zs[i];
    EXPECT_EQ(JuxInGameItem::m_items->size(), 0u) << "taken coins shrink away back to their pool";
}

RUNNER_FRAME_TIMES(CoinRunTest);

class ItemEffectTest : public PickupTest {};

TEST_P(ItemEffectTest, ARocketOutsideABattleOnlyShrinksAway) {
    StartRun();
    JuxInGameItem* rocket = SpawnItem(TYPE::Rocket, {0.0f, 0.6f, 10.0f});
    // Counted after the item is spawned and before it is reached, so a rocket hung under the hero
    // by the pickup would show.
    const size_t children = runner->transform().ChildCount();
    ASSERT_TRUE(StepUntil([&] { return Taken(rocket); }, Frames(2.0)));
    EXPECT_EQ(runner->transform().ChildCount(), children) << "no rocket was made";
}

// In a battle the picked-up rocket is made under the boss, flies to it and
// takes one hit point; the copy goes once it has hit.
TEST_P(ItemEffectTest, ARocketInABattleFliesToTheBossAndTakesOneHitPoint) {
    auto* boss = GameObject::Create("Boss", &manager->transform())->AddComponent<game::BossController>();
    boss->transform().SetPosition({0.0f, 2.0f, 60.0f});
    manager->m_boss = engine::Ref<game::BossController>(boss);
    GameObject* source = GameObject::Create("FX_Rocket", nullptr, false);
    source->AddComponent<game::Rocket>();
    // The hero's rocket source must be set before the pickup, since that is what the flying copy
    // is made from.
    runner->obj_fx_rocket = engine::Ref<GameObject>(source);
    StartRun();
    // Puts the boss straight into battle with 3 hit points, without playing its entrance; one hit
    // then leaves 2.
    boss->b_state = game::BossController::BattleState::Playing;
    boss->bossHp = 3;
    const size_t children = boss->transform().ChildCount();

    JuxInGameItem* rocket = SpawnItem(TYPE::Rocket, {0.0f, 0.6f, 10.0f});
    ASSERT_TRUE(StepUntil([&] { return Taken(rocket); }, Frames(2.0)));
    EXPECT_EQ(boss->transform().ChildCount(), children + 1) << "the rocket flies under the boss";
    ASSERT_TRUE(StepUntil([&] { return boss->bossHp == 2; }, Frames(10.0))) << "the rocket never hit";
    // The hit and the removal of the copy need not show in the same frame, so one more step comes
    // before counting.
    Step();
    EXPECT_EQ(boss->transform().ChildCount(), children) << "the rocket is gone after its hit";
    EXPECT_EQ(traces.LinesStartingWith("boss hp"), std::vector<std::string>{"boss hp 2"});
}

TEST_P(ItemEffectTest, TheBoostAndShieldPickupsStartTheirItemsAndTheirEndsStopThem) {
    StartRun();
    SpawnItem(TYPE::ITEM_01, {0.0f, 0.6f, 8.0f});
    SpawnItem(TYPE::ITEM_02, {0.0f, 0.6f, 14.0f});
    // The shield lies further on, at 14 against 8, so once it runs the boost must have been picked
    // up as well.
    ASSERT_TRUE(StepUntil([&] { return manager->is_under_item_02; }, Frames(3.0)));
    EXPECT_TRUE(manager->is_under_item_01);
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::ITEM_01));
    EXPECT_FALSE(manager->is_under_item_01);
    // Ending the boost must leave the shield alone: the two items are switched by separate ids.
    EXPECT_TRUE(manager->is_under_item_02);
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::ITEM_02));
    EXPECT_FALSE(manager->is_under_item_02);
}

TEST_P(ItemEffectTest, TheMagnetPickupShowsTheMagnetUntilTheVacuumEnds) {
    StartRun();
    SpawnItem(TYPE::Magnet, {0.0f, 0.6f, 8.0f});
    ASSERT_TRUE(StepUntil([&] { return runner->isMagnetOn; }, Frames(2.0)));
    // The magnet has no end of its own here; it goes when the vacuum's id expires.
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER));
    EXPECT_FALSE(runner->isMagnetOn);
}

TEST_P(ItemEffectTest, TheBoostersEndMakesTheHeroInvincibleForThreeSecondsWithoutAJetpack) {
    StartRun();
    ASSERT_FALSE(runner->isJetpackOn());
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::II_BOOSTER));
    Step();
    EXPECT_TRUE(runner->isInvincible);
    // Together with the step above this is just over 2.8 s, still inside the 3 s; the 0.4 s that
    // follows leads past them.
    Step(Frames(2.8));
    EXPECT_TRUE(runner->isInvincible);
    Step(Frames(0.4));
    EXPECT_FALSE(runner->isInvincible);
    EXPECT_FALSE(runner->isJetpackOn());
}

TEST_P(ItemEffectTest, AMegaHeadStartFliesTheJetpackUntilItsEnd) {
    GameObject* pack = GameObject::Create("JetpackForAttachment", nullptr, false);
    // Registered under the name the hero asks for, so the jetpack can be handed out when the
    // flight starts.
    engine::Pools::Get("Default").RegisterTemplate("JetpackForAttachment", *pack);
    StartRun();
    runner->OnMegaHeadStart(5.0f);
    EXPECT_TRUE(runner->isJetpackOn());
    EXPECT_TRUE(runner->Attachment("JetpackForAttachment"));
    Step(Frames(1.0));
    EXPECT_NEAR(Pos().y, kJetpackHeight, 0.1f) << "it flies at the jetpack's height";
    // A shorter start in the middle of the first flight must neither end it nor switch the jetpack
    // off.
    runner->OnMegaHeadStart(3.0f);
    EXPECT_TRUE(runner->isJetpackOn()) << "a second one keeps the flight";
    // Ended by hand after about 1 s of flight, so the checks do not wait for either duration to
    // run out.
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START));
    EXPECT_FALSE(runner->isJetpackOn());
    EXPECT_FALSE(runner->Attachment("JetpackForAttachment"));
    EXPECT_TRUE(StepUntil([&] { return runner->IsGrounded(); }, Frames(3.0))) << "it comes down";
}

TEST_P(ItemEffectTest, TheBoardShowsWhileRiddenAndTheJetpackOverridesIt) {
    StartRun();
    runner->SetMovingType(MOVING::BOARD, true);
    EXPECT_EQ(runner->movingType(), MOVING::BOARD);
    // Both types are now on, and the jetpack wins. The board's own flag stays set, which is why it
    // comes back below without being asked for again.
    runner->SetMovingType(MOVING::JETPACK, true);
    EXPECT_EQ(runner->movingType(), MOVING::JETPACK);
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START));
    EXPECT_EQ(runner->movingType(), MOVING::BOARD) << "the board is back when the jetpack ends";
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE));
    EXPECT_EQ(runner->movingType(), MOVING::FOOT);
    runner->OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::PEANUT));
    EXPECT_EQ(runner->movingType(), MOVING::FOOT) << "other ids do nothing";
}

RUNNER_FRAME_TIMES(ItemEffectTest);

}  // namespace
}  // namespace hero_test

/*
 * Runs the pickups and the animated objects of the track at the frame time given to the test.
 * Objects are taken from a pool, stepped by whole frames and then checked for place, scale,
 * animation or pool state. The pickups share one static list, which they join when handed out and
 * leave when they go back or their scene is unloaded, so several tests compare that list with the
 * pool. Durations are turned into frame counts with Frames, and an extra frame is often added so
 * that rounding cannot leave a test just short of the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/material_pool_manager.hpp"
#include "game/runner/track_triggers.hpp"
#include "tests/game/runner/obstacle_fixture.hpp"

namespace obstacle_test {
namespace {

using game::InGameMaterialItem;
using game::JuxInGameItem;
using TYPE = game::JuxInGameObject::TYPE;

// Copies the shared list in its own order and filters nothing. An entry whose item no longer
// exists would still count towards the size, so a leftover shows up in the comparisons.
std::vector<JuxInGameItem*> Listed() {
    std::vector<JuxInGameItem*> out;
    for (const engine::Ref<JuxInGameItem>& ref : *JuxInGameItem::m_items) out.push_back(ref.Get());
    return out;
}

class ItemTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        Template<JuxInGameItem>("Coin");
        Template<game::DKInGameFallDown>("Ob_FallBox");
    }
    // The type is set after the hand-out, on the spawned instance, and not on the template.
    JuxInGameItem* Coin() {
        JuxInGameItem* coin = Spawn<JuxInGameItem>("Coin");
        coin->m_type = TYPE::Coin;
        return coin;
    }
};

// Coming back from the pool counts as a new entry. The middle item leaves a, c behind, and
// although the same instance returns, it goes to the end, giving a, c, b, and not back to its old
// place.
TEST_P(ItemTest, TheListHoldsTheItemsOutOfThePoolInSpawnOrder) {
    JuxInGameItem* a = Coin();
    JuxInGameItem* b = Coin();
    JuxInGameItem* c = Coin();
    EXPECT_EQ(Listed(), (std::vector<JuxInGameItem*>{a, b, c}));
    b->Despawn();
    EXPECT_EQ(Listed(), (std::vector<JuxInGameItem*>{a, c}));
    JuxInGameItem* again = Coin();
    EXPECT_EQ(again, b) << "the pool hands the same instance out again";
    EXPECT_EQ(Listed(), (std::vector<JuxInGameItem*>{a, c, b}));
}

// The three items are never despawned here: unloading their scene is what has to take them off the
// list. Otherwise the second run would find six entries, three of them belonging to the run
// before.
TEST_P(ItemTest, LeavingTheRunSceneWithPickupsOutEmptiesTheList) {
    // A template kept across loads, as the pools' templates are.
    GameObject* kept = GameObject::Create("KeptCoin", nullptr, false);
    kept->AddComponent<JuxInGameItem>();
    // The template must outlive the scene changes, because the callback of the second load spawns
    // from it again.
    engine::SceneManager::DontDestroyOnLoad(kept);
    Default().RegisterTemplate("KeptCoin", *kept);
    engine::SceneManager::Register("InGame", [this] {
        for (int i = 0; i < 3; ++i) Default().Spawn("KeptCoin");
    });
    engine::SceneManager::Register("Main", [] {});
    engine::SceneManager::LoadScene("InGame");
    // The loaded scene is looked at after a frame has been stepped, here and after the other
    // loads.
    Step();
    ASSERT_EQ(Listed().size(), 3u);
    engine::SceneManager::LoadScene("Main");
    Step();
    EXPECT_TRUE(Listed().empty());
    engine::SceneManager::LoadScene("InGame");
    Step();
    const std::vector<JuxInGameItem*> next = Listed();
    ASSERT_EQ(next.size(), 3u) << "the next run's items only";
    for (JuxInGameItem* item : next) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Default().IsSpawned(item->gameObject()));
    }
}

// The scale falls by 10 per second of game time, so it reaches zero after 0.1 s and the item goes
// back to the pool. In the paused case frames still pass but game time does not: the item is
// inactive from the call on, yet keeps its full size and stays out of the pool.
TEST_P(ItemTest, ACollectedItemShrinksAwayIn01sOfGameTime) {
    struct Case {
        const char* name;
        float timeScale;
        bool gone;
    };
    const Case cases[] = {{"running", 1.0f, true}, {"paused", 0.0f, false}};
    for (const Case& c : cases) {
        engine::Time::SetTimeScale(c.timeScale);
        JuxInGameItem* coin = Coin();
        coin->Disappear();
        EXPECT_FALSE(coin->IsActiveItem()) << c.name;
        const int half = Frames(0.05);
        Step(half);
        if (c.gone) {
            // The expected scale is worked out from the frames really stepped, since 0.05 s is no
            // whole number of frames at 1/30 s. At 1/60 s it is three frames, 0.05 s, and a scale
            // of 0.5.
            const float expected = 1.0f - 10.0f * static_cast<float>(half * GetParam());
            EXPECT_NEAR(coin->transform().LocalScale().x, expected, 0.01f) << c.name;
        }
        Step(Frames(0.05) + 1);
        EXPECT_EQ(Default().IsSpawned(coin->gameObject()), !c.gone) << c.name;
        if (!c.gone) {
            EXPECT_EQ(coin->transform().LocalScale(), Vector3::One()) << c.name << ": still shown";
        }
        // The time scale is global, so it is put back before the next case. The paused coin is
        // still out and has to be returned by hand; for the coin that has shrunk away this is a
        // second return.
        engine::Time::SetTimeScale(1.0f);
        Default().Despawn(coin->gameObject());
    }
    // This hand-out follows coins that were collected, so the active flag and the scale must have
    // been restored on the way, not merely left at their first values.
    JuxInGameItem* reused = Coin();
    EXPECT_TRUE(reused->IsActiveItem()) << "a new hand-out is active and full size";
    EXPECT_EQ(reused->transform().LocalScale(), Vector3::One());
}

// The second call comes halfway through the flight with another offset, and must change neither
// the time stamp nor the offset. A restarted flight would not have arrived by the end of the half
// second, and the new offset would put the item at height 6 instead of 2.
TEST_P(ItemTest, AMagnetisedItemReachesItsTargetWithinHalfASecondAndKeepsTheFirstTimeStamp) {
    JuxInGameItem* coin = Coin();
    coin->transform().SetPosition({0.0f, 0.0f, 50.0f});
    engine::Transform& target = GameObject::Create("hand")->transform();
    target.SetPosition({2.0f, 1.0f, 40.0f});
    coin->SetMagnetized(&target, {0.0f, 1.0f, 0.0f});
    const float first = coin->m_magnetizedTime;
    Step(Frames(0.25));
    coin->SetMagnetized(&target, {0.0f, 5.0f, 0.0f});
    EXPECT_EQ(coin->m_magnetizedTime, first);
    EXPECT_EQ(coin->m_magnetizedTargetOffset, Vector3(0.0f, 1.0f, 0.0f));
    Step(Frames(0.25) + 1);
    // The comparison is exact: once the time is up the item sits on the target plus its offset,
    // (2, 1, 40) + (0, 1, 0). After that, a jump of the target is followed within a single frame.
    EXPECT_EQ(coin->transform().Position(), Vector3(2.0f, 2.0f, 40.0f));
    target.SetPosition({-1.0f, 1.0f, 30.0f});
    Step();
    EXPECT_EQ(coin->transform().Position(), Vector3(-1.0f, 2.0f, 30.0f)) << "then it follows the target";
}

TEST_P(ItemTest, AFallingBoxFallsOnceTheRunnerIsWithin30) {
    const char* controller = R"({"layers": [{"name": "Base", "states": [
        {"name": "Idle", "length": 1.0, "loop": true}, {"name": "Fall_Down", "length": 1.0}]}]})";
    auto* box = Spawn<game::DKInGameFallDown>("Ob_FallBox");
    auto* animator = box->gameObject().AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetControllerFromJson(controller));
    // The animator is added after the spawn, so the box is given its reference by hand.
    box->_animator = engine::Ref<engine::Animator>(animator);
    runner->ratio = 1.5f;
    box->transform().SetPosition({0.0f, 0.0f, runner->transform().Position().z + 40.0f});
    Step();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle")) << "40 away";
    // The box is placed relative to where the runner is now, because the runner may have moved
    // during the step before. 29 is just inside the limit of 30.
    box->transform().SetPosition({0.0f, 0.0f, runner->transform().Position().z + 29.0f});
    Step(2);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Fall_Down"));
    EXPECT_FLOAT_EQ(animator->Speed(), 1.5f) << "at the runner's pace";
}

// The track object and the model with its animator exist before the trigger is added. The trigger
// has found both as soon as it is added, before a frame is stepped, so adding it first would leave
// it nothing to find.
TEST_P(ItemTest, SceneryPlaysOnceAsTheRunnerNearsAtTheRunnersPace) {
    const char* controller = R"({"layers": [{"name": "Base", "states": [
        {"name": "Idle", "length": 1.0, "loop": true}, {"name": "Wave", "length": 5.0}]}]})";
    GameObject* go = GameObject::Create("Scenery", &track->transform());
    auto* obj = go->AddComponent<game::JuxInGameObject>();
    auto* animator = GameObject::Create("model", &go->transform())->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetControllerFromJson(controller));
    auto* trigger = go->AddComponent<game::TriggerAnimation>();
    trigger->m_animName = "Wave";
    ASSERT_EQ(trigger->m_InGameObj.Get(), obj) << "the track object it stands on";
    ASSERT_EQ(trigger->m_animator.Get(), animator);
    game::JuxInGameObject::UpdateTransform(&go->transform(), {0.0f, 0.0f, 30.0f}, true);
    // A ratio of 4 is above the limit of 2 for the playing speed, so the check at the end sees the
    // limit and not the ratio itself.
    runner->ratio = 4.0f;
    runner->state = runner_parts_test::HeroDouble::State::Idle;
    Step(Frames(0.5));
    EXPECT_FALSE(trigger->isPlay) << "not while the runner stands";
    runner->state = runner_parts_test::HeroDouble::State::Running;
    // Steps until the time to arrival drops below the trigger's threshold, so the test depends on
    // no fixed frame count. The frame after the loop lets the trigger react even if it was updated
    // before the runner moved.
    while (Eta(obj->GetPlatformPos()) >= trigger->triggerTime) {
        EXPECT_FALSE(trigger->isPlay) << Eta(obj->GetPlatformPos()) << " s away";
        Step();
    }
    Step();
    EXPECT_TRUE(trigger->isPlay);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Wave"));
    EXPECT_FLOAT_EQ(animator->Speed(), 2.0f) << "the runner's pace, at most twice";
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(trigger->isPlay) << "enabled again: ready to play again";
}

RUNNER_FRAME_TIMES(ItemTest);

// The boxes have a pool of their own, apart from the default one that the coins use. The model
// child matters for the sparkle test, since it is counted among the children of the box.
class MaterialBoxTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        boxes = GameObject::Create("MaterialPoolManager")->AddComponent<game::MaterialPoolManager>();
        GameObject* box = GameObject::Create("ItemBox", nullptr, false);
        GameObject::Create("model", &box->transform());
        box->AddComponent<InGameMaterialItem>();
        game::MaterialPoolManager::materialPool().RegisterTemplate("ItemBox", *box);
    }
    game::MaterialPoolManager* boxes = nullptr;
};

// Both cases are served by one instance: after the second case the pool still holds a single box.
// The batch type therefore has to be set on each hand-out and not kept from the last one.
// Returning the box twice must not store it twice, or the pool could later give the same box to
// two users.
TEST_P(MaterialBoxTest, ABoxComesFromItsOwnPoolForGroundOrThrowAndGoesBackOnce) {
    struct Case {
        const char* name;
        bool thrown;
        game::JuxInGameObject::BATCH_TYPE batch;
    };
    const Case cases[] = {{"ground", false, game::JuxInGameObject::BATCH_TYPE::GROUND},
                          {"thrown", true, game::JuxInGameObject::BATCH_TYPE::THROW}};
    engine::Pool& pool = game::MaterialPoolManager::materialPool();
    for (const Case& c : cases) {
        InGameMaterialItem* box = boxes->SpawnMaterialBox(c.thrown);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->batch_type_, c.batch) << c.name;
        EXPECT_EQ(box->m_type, TYPE::Material) << c.name;
        EXPECT_EQ(box->material_id_, -1) << c.name << ": no material table, no material";
        ASSERT_EQ(Listed().size(), 1u) << c.name << ": listed as a pickup";
        box->Despawn();
        box->Despawn();
        EXPECT_EQ(pool.DespawnedCount("ItemBox"), 1u) << c.name;
        EXPECT_TRUE(Listed().empty()) << c.name;
    }
}

// Init adds the sparkle as a child, so it looks at how crowded the box is. With the model alone
// there is room; with two more children, three in all, there is none. A missing effect is logged
// as an error and leaves the box without a sparkle.
TEST_P(MaterialBoxTest, TheSparkleNeedsItsEffectAndRoomOnTheBox) {
    struct Case {
        const char* name;
        bool effectInPool;
        int extraChildren;
        size_t sparkles;
    };
    // The effect is registered from the second case on.
    const Case cases[] = {{"no such effect in the pool", false, 0, 0},
                          {"a plain box", true, 0, 1},
                          {"a box that still carries its sparkle", true, 2, 0}};
    Effects({});
    engine::Pool& effects = game::EffectManager::effectPool();
    for (const Case& c : cases) {
        if (c.effectInPool && !effects.HasTemplate("FX_Itemdeco")) {
            effects.RegisterTemplate("FX_Itemdeco", *GameObject::Create("FX_Itemdeco", nullptr, false));
        }
        InGameMaterialItem* box = boxes->SpawnMaterialBox(false);
        for (int i = 0; i < c.extraChildren; ++i) GameObject::Create("extra", &box->transform());
        // Counted after the spawn, so the difference is what Init itself adds.
        const size_t before = effects.SpawnedCount("FX_Itemdeco");
        box->Init();
        EXPECT_EQ(effects.SpawnedCount("FX_Itemdeco") - before, c.sparkles) << c.name;
        if (!c.effectInPool) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no effect \"FX_Itemdeco\"")) << c.name;
        }
        if (c.sparkles == 1) {
            EXPECT_EQ(box->transform().ChildCount(), 2u) << c.name << ": parented to the box";
        }
        box->Despawn();
    }
}

RUNNER_FRAME_TIMES(MaterialBoxTest);

// Letters with an even character code start active and the others hidden. K is 75 and starts
// hidden, so SetLetter has to find it among inactive objects and show it, as well as hide B, D and
// the other visible ones. The list is in alphabetical order, which puts K at index 10.
TEST_P(ItemTest, ALetterItemShowsOnlyItsLetterHiddenOnesIncluded) {
    GameObject* go = GameObject::Create("Letter");
    GameObject* holder = GameObject::Create("letters", &go->transform());
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        GameObject::Create(std::string("Alphabet_") + letter, &holder->transform(), letter % 2 == 0);
    }
    auto* item = go->AddComponent<game::JuxInGameItemAlphabet>();
    item->SetLetter("K");
    for (size_t i = 0; i < item->alphabet.size(); ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        engine::Transform* t = item->alphabet[i].Get();
        ASSERT_NE(t, nullptr) << letter;
        EXPECT_EQ(t->gameObject().ActiveSelf(), letter == "K") << letter;
    }
}

}  // namespace
}  // namespace obstacle_test

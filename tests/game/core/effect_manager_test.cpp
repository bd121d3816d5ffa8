/*
 * Drives the effect manager against a real pool filled from the fixture's small manifest and
 * watches how instances travel: spawned from a template, lent out through a handle, then returned
 * by a timer or by an explicit despawn. Time moves only through Step, where 64 steps make one
 * second. A handle tests false once its loan has ended, even if the same instance is lent out
 * again, and several tests depend on that. The closing tests compare the game's effect names with
 * the pool, first over the small content and then over the shipped one.
 */
#include "game/core/effect_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/pool/pool.hpp"
#include "engine/resource/resources.hpp"
#include "tests/game/core/model_cache_fixture.hpp"

namespace game_test {
namespace {

using engine::GameObject;
using game::EffectManager;

// The fixture's content has two effect templates, "FX_Coin" and "FX_levelup".
class EffectManagerTest : public ModelCacheTest {
protected:
    // The base must set up first: it writes the manifest holding the effect templates and makes it
    // the content root, and the manager is created over that content.
    void SetUp() override {
        ModelCacheTest::SetUp();
        manager = GameObject::Create("EffectManager")->AddComponent<EffectManager>();
        ASSERT_EQ(EffectManager::Instance.Get(), manager);
    }
    static engine::Pool& Pool() { return EffectManager::effectPool(); }

    EffectManager* manager = nullptr;
};

TEST_F(EffectManagerTest, AnEffectWithATimeGoesBackToThePoolAfterIt) {
    EffectManager::Handle coin = manager->Spawn("FX_Coin", 1.0f);
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_EQ(Pool().SpawnedCount("FX_Coin"), 1u);

    // The boundary is tested from both sides: after 63 steps the effect is still out, and the 64th
    // completes the 1.0 s and returns it.
    Step(63);  // 63/64 s
    EXPECT_TRUE(coin);
    Step();  // 1 s
    EXPECT_FALSE(coin);
    EXPECT_EQ(Pool().SpawnedCount("FX_Coin"), 0u);
    EXPECT_EQ(Pool().DespawnedCount("FX_Coin"), 1u);
}

// A time of 0 means no timed return. The despawn time then delays the return: the instance hangs
// under the manager, still active, for 0.5 s, which is 31 steps and one more.
TEST_F(EffectManagerTest, AnEffectWithoutATimeStaysUntilDespawnedAndStaysVisibleForTheDespawnTime) {
    EffectManager::Handle levelUp = manager->Spawn("FX_levelup", 0.0f);
    ASSERT_TRUE(levelUp);
    Step(640);  // 10 s
    ASSERT_TRUE(levelUp);

    manager->Despawn(levelUp, 0.5f);
    ASSERT_TRUE(levelUp);
    EXPECT_EQ(levelUp->transform().Parent(), &manager->transform());
    EXPECT_TRUE(levelUp->ActiveInHierarchy());
    Step(31);
    EXPECT_TRUE(levelUp);
    Step();
    EXPECT_FALSE(levelUp);
    EXPECT_EQ(Pool().DespawnedCount("FX_levelup"), 1u);
}

TEST_F(EffectManagerTest, ANameThePoolLacksSpawnsNothingAndIsLogged) {
    const size_t before = LogLines().size();
    EffectManager::Handle none = manager->Spawn("NoSuchFx", 1.0f);
    EXPECT_FALSE(none);
    ASSERT_EQ(LogLines().size(), before + 1);
    EXPECT_EQ(LogLines().back().level, engine::LogLevel::Error);
    EXPECT_NE(LogLines().back().text.find("NoSuchFx"), std::string::npos);
    manager->Despawn(none, 0.0f);  // the caller may pass it on: nothing happens
}

TEST_F(EffectManagerTest, AStaleHandleNeverTouchesTheNextOwner) {
    EffectManager::Handle first = manager->Spawn("FX_Coin", 0.0f);
    GameObject* instance = first.Get();
    ASSERT_TRUE(instance);
    manager->Despawn(first, 0.0f);
    manager->Despawn(first, 0.0f);  // twice: no change
    EXPECT_EQ(Pool().DespawnedCount("FX_Coin"), 1u);
    EXPECT_FALSE(first);

    // The pool lends the same instance to the next caller.
    EffectManager::Handle second = manager->Spawn("FX_Coin", 0.0f);
    // The rest of the test depends on this reuse. With a different instance, the stale handle
    // could not reach the new owner and the checks below would prove nothing.
    ASSERT_EQ(second.Get(), instance);
    EXPECT_NE(second.Generation(), first.Generation());
    EXPECT_FALSE(first);
    manager->Despawn(first, 0.0f);
    EXPECT_TRUE(second);
    EXPECT_EQ(instance->transform().Parent(), nullptr);  // not moved under the manager

    // A timed return of an earlier hand-out does not take it back either.
    manager->Despawn(second, 0.0f);
    EffectManager::Handle timed = manager->Spawn("FX_Coin", 1.0f);
    manager->Despawn(timed, 0.0f);
    EffectManager::Handle third = manager->Spawn("FX_Coin", 0.0f);
    ASSERT_EQ(third.Get(), instance);
    // Two seconds, well past the 1.0 s given to the timed loan, so its return would have struck
    // the third owner by now.
    Step(128);
    EXPECT_TRUE(third);
    EXPECT_EQ(Pool().SpawnedCount("FX_Coin"), 1u);
}

TEST_F(EffectManagerTest, TheCheckNamesEveryEffectThePoolLacks) {
    // Two of the game's effect names are in this content.
    const size_t before = LogLines().size();
    EXPECT_EQ(EffectManager::ValidateEffectPool(), static_cast<int>(EffectManager::EFFECT_NAMES.size()) - 2);
    EXPECT_EQ(LogLines().size() - before, EffectManager::EFFECT_NAMES.size() - 2);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Fx_Ad_Material\""));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "\"FX_Coin\""));

    const std::vector<std::string> fromData = {"FX_Coin", "FX_TrackSpark"};
    // The extra names are checked along with the built-in ones: FX_Coin is present and adds
    // nothing, FX_TrackSpark is lacking and adds one, so size - 2 becomes size - 1.
    EXPECT_EQ(EffectManager::ValidateEffectPool(fromData), static_cast<int>(EffectManager::EFFECT_NAMES.size()) - 1);
}

TEST_F(EffectManagerTest, TheShippedContentHasATemplateForEveryEffectTheGameSpawns) {
    engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
    // The manager was created over the small content, so the templates have to be registered again
    // after the root changes and before the pool is checked.
    EXPECT_EQ(EffectManager::RegisterEffectTemplates(), 0);
    EXPECT_EQ(EffectManager::ValidateEffectPool(), 0);
    for (std::string_view name : EffectManager::EFFECT_NAMES) {
        SCOPED_TRACE(name);
        EffectManager::Handle effect = manager->Spawn(name, 0.0f);
        EXPECT_TRUE(effect);
        // A missing effect fails its own check but does not end the loop, so one run reports each
        // lacking name; skipping here avoids using an empty handle.
        if (!effect) continue;
        EXPECT_EQ(effect->Name(), std::string(name) + "(Clone)");
    }
}

}  // namespace
}  // namespace game_test

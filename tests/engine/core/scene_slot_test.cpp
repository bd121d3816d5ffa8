/*
 * Checks which scene slot owns an object as roots are moved and slots destroyed. A slot lists its
 * roots, and children follow their root, so a move or a destruction covers the whole subtree.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using engine::World;

namespace {

class SceneSlotTest : public testing_support::WorldTest {
protected:
    // Compares pointers in the slot's root list; a child is not listed there, so tests check its
    // SceneHandle instead.
    bool IsRootOf(int slot, GameObject* go) {
        const auto& roots = world().RootsOf(slot);
        return std::find(roots.begin(), roots.end(), go) != roots.end();
    }
};

TEST_F(SceneSlotTest, MovingARootTakesItsChildrenAlong) {
    int other = world().CreateSceneSlot("Other");
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    world().MoveToSceneSlot(root, other);
    EXPECT_TRUE(IsRootOf(other, root));
    EXPECT_FALSE(IsRootOf(world().ActiveSceneSlot(), root));
    EXPECT_EQ(child->SceneHandle(), other);
    // Destroying the slot takes them with it.
    engine::Ref<GameObject> c(child);
    world().DestroySceneSlot(other);
    EXPECT_FALSE(c.IsAlive());
}

TEST_F(SceneSlotTest, OnlyRootsMoveAndTheTargetMustExist) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    // Refused with a warning, since moving the child alone would split it from its parent's slot.
    world().MoveToSceneSlot(child, World::kKeptScene);
    EXPECT_EQ(child->SceneHandle(), root->SceneHandle());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "only root objects"));
    // An unknown handle logs an error and leaves the root listed where it was.
    world().MoveToSceneSlot(root, 999);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no scene slot 999"));
    EXPECT_TRUE(IsRootOf(world().ActiveSceneSlot(), root));
}

TEST_F(SceneSlotTest, KeptObjectsSurviveDestroyingTheActiveSlot) {
    auto* kept = GameObject::Create("kept");
    world().MoveToKeptScene(kept);
    engine::Ref<GameObject> k(kept);
    // Kept objects belong to their own slot, so ending the active one does not touch them.
    world().DestroySceneSlot(world().ActiveSceneSlot());
    EXPECT_TRUE(k.IsAlive());
    EXPECT_TRUE(IsRootOf(World::kKeptScene, kept));
}

}  // namespace

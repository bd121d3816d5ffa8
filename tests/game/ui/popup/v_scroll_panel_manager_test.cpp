/*
 * Checks a scroll list that puts items under a grid and sizes its content to fit them. The fixture
 * builds the holder, the grid and the list by hand and wires them together, with round cell and
 * spacing numbers so that heights can be worked out in the head. Items enter through AddItem or
 * are already in the grid before the first frame, and both ways must end in the same count and
 * height.
 */
#include "game/ui/popup/v_scroll_panel_manager.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class VScrollPanelTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::GameObject* root = engine::GameObject::Create("List");
        holder = root->AddComponent<engine::RectTransform>();
        holder->sizeDelta = {600.0f, 0.0f};
        engine::GameObject* gridObject = engine::GameObject::Create("Grid", &root->transform());
        gridObject->AddComponent<engine::RectTransform>();
        grid = gridObject->AddComponent<engine::GridLayoutGroup>();
        // With cells 100 high and gaps of 10, n rows need n * 100 + (n - 1) * 10.
        grid->cellSize = {500.0f, 100.0f};
        grid->spacing = {0.0f, 10.0f};
        list = root->AddComponent<game::VScrollPanelManager>();
        list->ITEM_HOLDER_RECT = holder;
        list->GRID = grid;
    }

    // The odd position and scale are there to be reset: an item that kept them would sit shifted
    // and doubled in the grid.
    engine::GameObject* MakeItem(const char* name) {
        engine::GameObject* item = engine::GameObject::Create(name, nullptr, false);
        item->transform().SetLocalPosition({5.0f, 6.0f, 7.0f});
        item->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        return item;
    }

    engine::Ref<engine::RectTransform> holder;
    engine::Ref<engine::GridLayoutGroup> grid;
    engine::Ref<game::VScrollPanelManager> list;
};

TEST_F(VScrollPanelTest, AddedItemsSitUnderTheGridShownAndTheContentGrowsWithThem) {
    std::vector<engine::GameObject*> items = {MakeItem("A"), MakeItem("B"), MakeItem("C")};
    for (engine::GameObject* item : items) list->AddItem(item);

    EXPECT_EQ(list->ItemCount(), 3);
    // Three rows make two steps of 110 plus a last row of 100, so 320. The width set by the
    // fixture must not change.
    EXPECT_FLOAT_EQ(holder->sizeDelta.y, 110.0f * 2.0f + 100.0f);
    EXPECT_FLOAT_EQ(holder->sizeDelta.x, 600.0f);
    ASSERT_EQ(grid->transform().ChildCount(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(grid->transform().GetChild(i), &items[i]->transform());
        EXPECT_TRUE(items[i]->ActiveSelf());
        EXPECT_EQ(items[i]->transform().LocalPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(items[i]->transform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
    }
}

TEST_F(VScrollPanelTest, RemoveAllEmptiesTheGridAtOnceAndTheListFillsAgain) {
    // Held as Ref because it turns false once its object is destroyed; a raw pointer would dangle
    // and could not be tested.
    engine::Ref<engine::GameObject> a = MakeItem("A");
    engine::Ref<engine::GameObject> b = MakeItem("B");
    list->AddItem(a.Get());
    list->AddItem(b.Get());

    list->RemoveAll();
    // No frame runs in between, so the items must leave the grid inside the call and not at the
    // frame's end.
    EXPECT_EQ(grid->transform().ChildCount(), 0u);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(list->ItemCount(), 0);

    list->AddItem(MakeItem("C"));
    EXPECT_EQ(list->ItemCount(), 1);
    // One row has no gap. A count that had not gone back to zero would give 320 here.
    EXPECT_FLOAT_EQ(holder->sizeDelta.y, 100.0f);
    Step();  // and nothing of the removed items is left to go wrong at the frame's end
    EXPECT_EQ(grid->transform().ChildCount(), 1u);
}

TEST_F(VScrollPanelTest, ItemsTheSceneAlreadyHoldsAreCountedAtStart) {
    // These go straight under the grid without AddItem, so the list has to find them itself when
    // the first frame starts it: 2 * 100 + 10 = 210.
    engine::GameObject::Create("Pre0", &grid->transform());
    engine::GameObject::Create("Pre1", &grid->transform());
    Step();
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_FLOAT_EQ(holder->sizeDelta.y, 210.0f);
}

TEST_F(VScrollPanelTest, NoItemOrNoGridAddsNothing) {
    list->AddItem(nullptr);
    EXPECT_EQ(list->ItemCount(), 0);
    // Without a grid, AddItem logs the item's name and leaves the count alone, and RemoveAll must
    // cope with having nothing to empty.
    list->GRID = {};
    list->AddItem(MakeItem("A"));
    list->RemoveAll();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no grid, item A not added"));
}

}  // namespace

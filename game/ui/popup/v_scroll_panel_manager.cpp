/*
 * Keeps an item count beside the grid's children and derives the content height from that count.
 * Adding, clearing and recounting each update the count first and then the height. Children put
 * under the grid by other code are not counted until ApplyPreInsertItem runs.
 */
#include "game/ui/popup/v_scroll_panel_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace game {

void VScrollPanelManager::AddItem(engine::GameObject* item) {
    if (!item) {
        engine::Log::Warning("VScrollPanelManager " + Name() + ": no item to add");
        return;
    }
    if (!GRID) {
        engine::Log::Error("VScrollPanelManager " + Name() + ": no grid, item " + item->Name() + " not added");
        return;
    }
    item->transform().SetParent(&GRID->transform(), false);
    item->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    item->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    item->SetActive(true);
    ++m_nItemCount;
    AdjustPanelSize();
}

void VScrollPanelManager::RemoveAll() {
    if (GRID) {
        engine::Transform& grid = GRID->transform();
        // Going from the last child down keeps the remaining indexes valid as children are
        // detached. The test comes before the decrement, so the unsigned index can reach child 0
        // and still end the loop.
        for (size_t i = grid.ChildCount(); i-- > 0;) {
            engine::Transform* child = grid.GetChild(i);
            if (!child) continue;
            engine::GameObject& object = child->gameObject();
            child->SetParent(nullptr, false);
            engine::DestroyImmediate(&object);
        }
    }
    m_nItemCount = 0;
    AdjustPanelSize();
}

void VScrollPanelManager::ApplyPreInsertItem() {
    m_nItemCount = GRID ? static_cast<int>(GRID->transform().ChildCount()) : 0;
    AdjustPanelSize();
}

void VScrollPanelManager::AdjustPanelSize() {
    if (!ITEM_HOLDER_RECT || !GRID) return;
    const float pitch = GRID->cellSize.y + GRID->spacing.y;
    // With cells 100 high and a spacing of 10, three items give 110 x 2 + 100 = 320: no spacing
    // follows the last row.
    ITEM_HOLDER_RECT->sizeDelta.y = pitch * static_cast<float>(m_nItemCount - 1) + GRID->cellSize.y;
}

}  // namespace game

#pragma once
// VScrollPanelManager: a vertical grid list whose content rectangle is kept
// as tall as its items. The owning screen makes the items; the list only
// parents, places and shows them.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class VScrollPanelManager : public engine::Behaviour {
public:
    // Scene data: the content rectangle and the grid holding the items.
    engine::Ref<engine::RectTransform> ITEM_HOLDER_RECT;
    engine::Ref<engine::GridLayoutGroup> GRID;

    // Under the grid at local position 0 and scale 1, shown; none is logged.
    void AddItem(engine::GameObject* item);
    // Every item detached and destroyed at once, last first.
    void RemoveAll();
    // Counts what the grid already holds.
    void ApplyPreInsertItem();
    // Content height = (cell height + vertical spacing) x (count - 1) + cell height.
    void AdjustPanelSize();

    int ItemCount() const { return m_nItemCount; }

protected:
    void Start() override { ApplyPreInsertItem(); }

private:
    int m_nItemCount = 0;
};

}  // namespace game

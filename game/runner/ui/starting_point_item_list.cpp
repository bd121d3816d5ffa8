/*
 * Shows the start items as buttons that slide in, wait and slide out, and spends an item on each
 * tap. SetData creates the buttons; the list's own handler of the run start then starts Play,
 * which waits two frames so that the layout can place them before it is switched off. Each button
 * runs a chain of routines in which one phase starts the next, and a tap that uses it up cuts the
 * chain short. Pausing sets a flag on each button, which its running tween or wait reads. Reset
 * destroys the buttons, so each run begins with new ones.
 */
#include "game/runner/ui/starting_point_item_list.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_ui_manager.hpp"

namespace game {

// ---- one button ----

void StartingPointItem::Init(std::shared_ptr<Item> item, float fLeft_X, float fRight_X, float fMoveTime,
                             float fWaitTime) {
    m_objGameItem = std::move(item);
    m_fLeft_X = fLeft_X;
    m_fRight_X = fRight_X;
    m_fMoveTime = fMoveTime;
    m_fWaitTime = fWaitTime;
    // The limit per run is counted from here, so a button must be initialised before it can be
    // tapped.
    m_nUseCount = 0;
    if (engine::Image* icon = i_imgIcon.Get()) {
        const auto sprite = m_objGameItem ? m_objGameItem->IconSprite() : nullptr;
        icon->sprite = sprite ? sprite->name : std::string();
    }
    UpdateCount();
}

void StartingPointItem::UpdateCount() {
    if (engine::Text* count = i_txtCount.Get()) {
        count->text = std::to_string(m_objGameItem ? m_objGameItem->Count() : 0);
    }
}

bool StartingPointItem::IsUsable() const {
    const engine::Button* button = i_btnUse.Get();
    // A missing button counts as not usable, which also ends the slide chain.
    return button && button->Interactable();
}

void StartingPointItem::OnClick_Use() {
    if (!m_objGameItem || !IsUsable()) return;
    if (!Inventory::Instance().ConsumeItem(m_objGameItem, 1)) {
        engine::Log::Warning("StartingPointItem: none of item " + std::to_string(m_objGameItem->ID()) + " left to use");
    } else {
        // Counted only when the inventory really gave up an item, so a failed tap does not eat
        // into the limit.
        ++m_nUseCount;
    }
    UpdateCount();
    // Either condition sends the button away: with a limit of 3 but only 2 held, the second tap
    // leaves a count of 0 and it slides out.
    if (m_nUseCount >= m_objGameItem->StartingPointConsumeLimit() || m_objGameItem->Count() <= 0) {
        // The slide in or the wait must not move it back in afterwards.
        engine::StopAllRoutines(*this);
        engine::StartRoutine(*this, Play_MoveLeft());
    }
}

void StartingPointItem::Play() {
    m_bPause = false;
    // A second Play would otherwise run against the first, with two tweens pulling at the same
    // position.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, Play_MoveRight());
}

engine::Routine StartingPointItem::Slide(float toX) {
    engine::Ref<engine::RectTransform> rect(GetComponent<engine::RectTransform>());
    // Only x moves; y keeps the row that the layout group assigned.
    const float y = rect ? rect->anchoredPosition.y : 0.0f;
    // Started on this component, so StopAllRoutines here also ends the tween, not just the routine
    // waiting for it. The pauser lets it hold while m_bPause is set.
    engine::RoutineHandle tween =
        engine::StartRoutine(*this, TweenTool::UIPositionTween(rect, {toX, y}, m_fMoveTime, false, Pauser()));
    co_await tween;
}

engine::Routine StartingPointItem::Play_MoveRight() {
    // Jumps to the hidden side first, because the layout has placed the button at its own x.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->anchoredPosition.x = m_fLeft_X;
    engine::RoutineHandle slide = engine::StartRoutine(*this, Slide(m_fRight_X));
    co_await slide;
    // If the button is not usable, the chain stops and it stays where it slid to.
    if (IsUsable()) engine::StartRoutine(*this, Play_StopAndWait());
}

engine::Routine StartingPointItem::Play_StopAndWait() {
    engine::RoutineHandle wait = engine::StartRoutine(*this, YieldTool::WaitForSecond(m_fWaitTime, false, Pauser()));
    co_await wait;
    if (IsUsable()) engine::StartRoutine(*this, Play_MoveLeft());
}

engine::Routine StartingPointItem::Play_MoveLeft() {
    // Locked before the slide, so a button on its way out takes no more taps. Nothing here unlocks
    // it again, as each run gets new buttons.
    if (engine::Button* button = i_btnUse.Get()) button->SetInteractable(false);
    engine::RoutineHandle slide = engine::StartRoutine(*this, Slide(m_fLeft_X));
    co_await slide;
}

// ---- the list ----

void StartingPointItemList::Awake() {
    m_subscriptions += GameUIManager::OnStartRunning->Subscribe(this, &StartingPointItemList::OnStartRunning);
    m_subscriptions += GameUIManager::OnPauseRunning->Subscribe(this, &StartingPointItemList::OnPauseRunning);
    m_subscriptions += GameUIManager::OnResumeRunning->Subscribe(this, &StartingPointItemList::OnResumeRunning);
}

void StartingPointItemList::SetLayoutEnabled(bool enabled) {
    engine::Transform* grid = i_tfmGrid.Get();
    if (!grid) return;
    if (auto* layout = grid->gameObject().GetComponent<engine::GridLayoutGroup>()) layout->SetEnabled(enabled);
}

void StartingPointItemList::SetData() {
    engine::Transform* grid = i_tfmGrid.Get();
    const engine::GameObject* templ = i_objItem.Get();
    if (!grid || !templ) {
        engine::Log::Warning("StartingPointItemList: no grid or button template; no start-item buttons");
        return;
    }
    // The previous run's Play switched the layout off; without this the new buttons would not be
    // arranged.
    SetLayoutEnabled(true);
    for (const Inventory::ItemPtr& item : Inventory::Instance().GetStartingPointItemList()) {
        // The template must stay outside the grid, because Reset destroys every child of the grid.
        engine::GameObject* copy = engine::Instantiate(*templ, grid);
        copy->SetActive(true);
        if (auto* button = copy->GetComponent<StartingPointItem>()) {
            button->Init(item, i_fLeft_X, i_fRight_X, i_fMoveTime, i_fWaitTime);
        }
    }
}

void StartingPointItemList::Reset() {
    engine::Transform* grid = i_tfmGrid.Get();
    if (!grid) return;
    // Counts down because detaching a child shifts the ones after it: three children are visited
    // as 2, 1, 0, and an empty grid skips the loop.
    for (size_t i = grid->ChildCount(); i-- > 0;) {
        engine::Transform* child = grid->GetChild(i);
        if (!child) continue;
        engine::GameObject& button = child->gameObject();
        // Detached first, so ButtonCount no longer includes it.
        child->SetParent(nullptr, false);
        engine::DestroyImmediate(&button);
    }
}

size_t StartingPointItemList::ButtonCount() const {
    const engine::Transform* grid = i_tfmGrid.Get();
    return grid ? grid->ChildCount() : 0;
}

StartingPointItem* StartingPointItemList::Button(size_t index) const {
    const engine::Transform* grid = i_tfmGrid.Get();
    if (!grid || index >= grid->ChildCount()) return nullptr;
    return grid->GetChild(index)->gameObject().GetComponent<StartingPointItem>();
}

void StartingPointItemList::SetPause(bool pause) {
    for (size_t i = 0; i < ButtonCount(); ++i) {
        // Reaches only the buttons present now; Play clears the flag of each button it starts.
        if (StartingPointItem* button = Button(i)) pause ? button->Pause() : button->Resume();
    }
}

engine::Routine StartingPointItemList::Play() {
    // The run start may reach this list before SetData has run; waiting a frame makes the order of
    // the two handlers unimportant and gives the layout time to work.
    co_await engine::NextFrame();
    // Each button keeps the place the layout gave it while it slides.
    SetLayoutEnabled(false);
    co_await engine::NextFrame();
    for (size_t i = 0; i < ButtonCount(); ++i) {
        if (StartingPointItem* button = Button(i)) button->Play();
    }
}

}  // namespace game

/*
 * Keeps a row of timed item slots: the list takes an inactive child of the grid, fills it for an
 * item id and starts its clock, and the slot reports back through callbacks when it is cancelled,
 * expires or ends its cool-down. Two records must stay in step: the active flag of a slot's object
 * says whether FreeSlot may hand it out, and m_listItem is what Find searches by id. Pause, block,
 * restart and cancel just set flags on the slot, which its clock routine reads on a later frame. A
 * slot hides itself before the callback that removes it from the list.
 */
#include "game/runner/ui/in_game_item_list.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"

namespace game {

namespace {

// Without run data this is false, so the item clocks keep running.
bool GoldPocket() {
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    return run && run->isGoldPocket;
}

}  // namespace

// ---- one slot ----

void InGameItem::SetData(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount, bool bBlock,
                         OnEndCallback fnOnCancel, OnEndCallback fnOnExpire, OnFinishCallback fnOnFinishInhibit) {
    m_nID = nID;
    m_fDuration = fDuration;
    m_fInhibitTime = fInhibitTime;
    m_lRemainCount = lRemainCount;
    m_bBlock = bBlock;
    m_fnOnCancelRunningItem = std::move(fnOnCancel);
    m_fnOnExpireRunningItem = std::move(fnOnExpire);
    m_fnOnFinishInhibitTime = std::move(fnOnFinishInhibit);
    // An id without item data or sprite clears the name, so a reused slot does not keep the icon
    // of its former item.
    if (engine::Image* icon = i_imgIcon.Get()) {
        const ItemDataPtr item = ItemDataManager::Instance().GetById(nID);
        const auto sprite = item ? item->IconSprite() : nullptr;
        icon->sprite = sprite ? sprite->name : std::string();
    }
    // A negative count hides the counter; 0 is still shown as "0".
    if (engine::Text* count = i_txtRemainCount.Get()) {
        count->gameObject().SetActive(lRemainCount >= 0);
        count->text = lRemainCount >= 0 ? std::to_string(lRemainCount) : std::string();
    }
    // Slots are reused, and Reset can put one away in the middle of a cool-down blink, so the icon
    // and a full gauge are set again here.
    ShowIcon(true);
    SetGauge(1.0f);
}

// Null when the gauge is unset or has no parent; callers test for it.
engine::GameObject* InGameItem::GaugeFrame() const {
    const engine::Image* gauge = i_imgGauge.Get();
    engine::Transform* parent = gauge ? gauge->transform().Parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

void InGameItem::SetGauge(float fill) {
    if (engine::Image* gauge = i_imgGauge.Get()) gauge->SetFillAmount(fill);
}

void InGameItem::ShowIcon(bool show) {
    if (engine::Image* icon = i_imgIcon.Get()) icon->gameObject().SetActive(show);
}

// Clears the flags left by the slot's former use. m_bBlock is left alone because SetData has just
// set it. Running routines are stopped first, so that one clock at a time counts on the slot.
void InGameItem::StartPlay() {
    m_bPause = false;
    m_bRestart = false;
    m_bCancel = false;
    if (engine::Image* disable = i_imgDisable.Get()) disable->gameObject().SetActive(false);
    if (engine::GameObject* frame = GaugeFrame()) frame->SetActive(true);
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, PlayTimeGauge());
}

void InGameItem::DisablePlay() {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, DisableItem());
}

// The item's clock. With a duration of 10, after 2.5 counted seconds remaining is 7.5 and the
// gauge stands at 0.75. Reaching 0 draws the empty gauge first; Timeout follows at the top of the
// next pass, one frame later.
engine::Routine InGameItem::PlayTimeGauge() {
    co_await engine::NextFrame();
    float remaining = m_fDuration;
    while (true) {
        // Tested before the gold pocket, the pause and the block, so a cancel takes effect while
        // any of them holds the clock. A duration of 0 or less ends on the first pass.
        if (remaining <= 0.0f || m_bCancel) {
            Timeout();
            co_return;
        }
        // The gold pocket stops every item clock, gauge included.
        if (!GoldPocket()) {
            // Read outside the pause test: a restart during a pause or a block refills the gauge
            // at once, and the countdown goes on when the hold ends.
            if (m_bRestart) {
                m_bRestart = false;
                remaining = m_fDuration;
            }
            if (!m_bPause && !m_bBlock) {
                const float dt = engine::Time::DeltaTime();
                remaining = std::max(0.0f, remaining - dt);
                // The time is reported in whole milliseconds with the fraction cut off: a frame of
                // 0.0167 s counts as 16.
                UserTaskManager::Instance().OnUsingRunningItemDeltaTime(m_nID, static_cast<int64_t>(dt * 1000.0f));
            }
            SetGauge(m_fDuration > 0.0f ? remaining / m_fDuration : 0.0f);
        }
        co_await engine::NextFrame();
    }
}

// Ends the clock by one of two ways. Without a cool-down the slot hides now and the list is told
// to drop it. With one, the slot stays active and listed, so its id still counts as in use until
// FinishInhibit. Written as a negated comparison, so a NaN cool-down counts as none.
void InGameItem::Timeout() {
    const bool removeNow = !(m_fInhibitTime > 0.0f);
    if (removeNow) {
        Hide();
    } else {
        engine::StartRoutine(*this, PlayInhibit());
    }
    if (m_bCancel) {
        m_fnOnCancelRunningItem.Invoke(m_nID, removeNow);
    } else {
        m_fnOnExpireRunningItem.Invoke(m_nID, removeNow);
    }
}

// The cool-down. A pause or a block holds its progress and its blink; the gold pocket is not asked
// here, so it does not hold the cool-down.
engine::Routine InGameItem::PlayInhibit() {
    co_await engine::NextFrame();
    SetGauge(0.0f);
    float progress = 0.0f;
    while (progress < m_fInhibitTime) {
        if (!m_bPause && !m_bBlock) {
            progress += engine::Time::DeltaTime();
            // A blink with a one-second period.
            ShowIcon(std::fmod(progress, 1.0f) > 0.5f);
        }
        co_await engine::NextFrame();
    }
    FinishInhibit();
    // The blink may have ended on a hidden icon; Hide has already run, so this readies the icon
    // for the slot's next use.
    ShowIcon(true);
}

void InGameItem::FinishInhibit() {
    Hide();
    m_fnOnFinishInhibitTime.Invoke(m_nID);
}

// Blinks the disable mark in place of a countdown. The flag flips before it is shown, so the mark
// goes off first and ends on after the eighth step; 8 steps of 0.3 s take 2.4 s.
engine::Routine InGameItem::DisableItem() {
    m_bDisable = true;
    ShowIcon(true);
    if (engine::GameObject* frame = GaugeFrame()) frame->SetActive(false);
    bool shown = true;
    for (int i = 0; i < kDisableBlinks; ++i) {
        shown = !shown;
        if (engine::Image* disable = i_imgDisable.Get()) disable->gameObject().SetActive(shown);
        co_await engine::WaitForSeconds(kDisableBlinkSeconds);
    }
    Hide();
    m_bDisable = false;
    // There is no cool-down on this path, so the list is told to drop the slot at once.
    m_fnOnCancelRunningItem.Invoke(m_nID, true);
}

// Being inactive is what makes the slot free for FreeSlot; the list entry is removed separately by
// RemoveItem.
void InGameItem::Hide() { gameObject().SetActive(false); }

// ---- the list ----

void InGameItemList::Awake() {
    m_subscriptions += GameUIManager::OnPauseRunning->Subscribe(this, &InGameItemList::OnPause_Running);
    m_subscriptions += GameUIManager::OnResumeRunning->Subscribe(this, &InGameItemList::OnResume_Running);
    m_subscriptions += RunningData::Event_OnRunningItemBlock->Subscribe(this, &InGameItemList::OnChange_BlockState);
}

// Counts free and used slots alike; grid children without an InGameItem are left out.
size_t InGameItemList::SlotCount() const {
    const engine::Transform* grid = i_tfmGrid.Get();
    if (!grid) return 0;
    size_t n = 0;
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
        if (grid->GetChild(i)->gameObject().GetComponent<InGameItem>()) ++n;
    }
    return n;
}

size_t InGameItemList::InUseCount() const {
    return static_cast<size_t>(
        std::count_if(m_listItem.begin(), m_listItem.end(), [](const auto& s) { return s.IsAlive(); }));
}

// Empties the row silently: no cancel or expire callback runs, so neither the hub nor the task
// manager hears of it from here.
void InGameItemList::Reset() {
    if (engine::Transform* grid = i_tfmGrid.Get()) {
        for (size_t i = 0; i < grid->ChildCount(); ++i) grid->GetChild(i)->gameObject().SetActive(false);
    }
    m_listItem.clear();
}

// Also finds a slot in its cool-down, as that one stays listed. References to destroyed slots are
// passed over.
InGameItem* InGameItemList::Find(int32_t nID) const {
    for (const auto& slot : m_listItem) {
        if (InGameItem* s = slot.Get(); s && s->ID() == nID) return s;
    }
    return nullptr;
}

// Takes the first inactive child in grid order. The child's own flag is read, so hiding a parent
// does not make used slots look free.
InGameItem* InGameItemList::FreeSlot() const {
    engine::Transform* grid = i_tfmGrid.Get();
    if (!grid) return nullptr;
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
        engine::GameObject& child = grid->GetChild(i)->gameObject();
        if (child.ActiveSelf()) continue;
        if (auto* slot = child.GetComponent<InGameItem>()) return slot;
    }
    return nullptr;
}

void InGameItemList::AddItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount) {
    // A repeated id keeps the duration, cool-down and count it was added with; the new arguments
    // are not used.
    if (InGameItem* slot = Find(nID)) {
        slot->Restart();
        return;
    }
    // The block event reaches listed slots only, so a block that began before the item was added
    // has to be read from the run's state here.
    const auto state = GameDataManager::Instance().GetRunningItemState(nID);
    AddNewItem(nID, fDuration, fInhibitTime, lRemainCount, state && state->m_bBlock);
}

void InGameItemList::AddNewItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount, bool bBlock) {
    InGameItem* slot = FreeSlot();
    if (!slot) {
        engine::Log::Error(kNoSlotLog);
        return;
    }
    slot->gameObject().SetActive(true);
    // The newest item becomes child 0 of the grid.
    slot->transform().SetAsFirstSibling();
    // The data must be set before StartPlay, which keeps the block flag given here and starts a
    // clock that reads the duration.
    slot->SetData(nID, fDuration, fInhibitTime, lRemainCount, bBlock,
                  InGameItem::OnEndCallback(this, &InGameItemList::OnCancelRunningItem),
                  InGameItem::OnEndCallback(this, &InGameItemList::OnExpireRunningItem),
                  InGameItem::OnFinishCallback(this, &InGameItemList::OnFinishInhibitTime));
    slot->StartPlay();
    m_listItem.emplace_back(slot);
    UserTaskManager::Instance().OnStartUsingRunningItem(nID);
}

// Shows an item that ends without running. An id already listed is left as it is, and a full row
// is passed over without a log line.
void InGameItemList::AddDisableItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount) {
    if (Find(nID)) return;
    InGameItem* slot = FreeSlot();
    if (!slot) return;
    slot->gameObject().SetActive(true);
    slot->SetData(nID, fDuration, fInhibitTime, lRemainCount, true,
                  InGameItem::OnEndCallback(this, &InGameItemList::OnCancelRunningItem),
                  InGameItem::OnEndCallback(this, &InGameItemList::OnExpireRunningItem),
                  InGameItem::OnFinishCallback(this, &InGameItemList::OnFinishInhibitTime));
    // Listed before the blink starts, so that the cancel callback at its end finds an entry to
    // remove.
    m_listItem.emplace_back(slot);
    slot->DisablePlay();
}

void InGameItemList::CancelItem(int32_t nID) {
    if (InGameItem* slot = Find(nID)) {
        // This just raises a flag; the clock ends the item, and the cancel callback runs, on its
        // next pass.
        slot->Cancel();
        return;
    }
    engine::Log::Error("There's no running item to cancel : " + std::to_string(nID));
}

// Drops references to destroyed slots as well. It does not hide the slot: the callbacks that lead
// here run after the slot has hidden itself.
void InGameItemList::RemoveItem(int32_t nID) {
    std::erase_if(m_listItem, [nID](const engine::Ref<InGameItem>& slot) {
        const InGameItem* s = slot.Get();
        return !s || s->ID() == nID;
    });
}

void InGameItemList::OnPause_Running() {
    for (const auto& slot : m_listItem) {
        if (InGameItem* s = slot.Get()) s->Pause();
    }
}

void InGameItemList::OnResume_Running() {
    for (const auto& slot : m_listItem) {
        if (InGameItem* s = slot.Get()) s->Resume();
    }
}

void InGameItemList::OnChange_BlockState(int32_t nID, bool bBlock) {
    if (InGameItem* slot = Find(nID)) slot->SetBlock(bBlock);
}

void InGameItemList::OnCancelRunningItem(int32_t nID, bool bRemoveImmediate) {
    if (bRemoveImmediate) RemoveItem(nID);
    // The second argument tells the endings apart: false for a cancel, true for an expiry.
    UserTaskManager::Instance().OnEndUsingRunningItem(nID, false);
}

void InGameItemList::OnExpireRunningItem(int32_t nID, bool bRemoveImmediate) {
    // Without a hub the slot still leaves the row and the task manager is still told.
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->ExpireRunningItem(nID);
    } else {
        engine::Log::Warning("InGameItemList: no run hub; item " + std::to_string(nID) + " expires on the HUD only");
    }
    if (bRemoveImmediate) RemoveItem(nID);
    UserTaskManager::Instance().OnEndUsingRunningItem(nID, true);
}

// The end of use was already reported to the task manager when the duration ran out, so just the
// hub and the list are left to update.
void InGameItemList::OnFinishInhibitTime(int32_t nID) {
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->FinishInhibitItem(nID);
    RemoveItem(nID);
}

}  // namespace game

#pragma once
// The HUD's row of timed item slots. InGameItemList hands out the grid's
// pre-placed, inactive InGameItem slots: one per item id in use, a repeated
// id restarting its own slot. A slot counts its item's duration down on
// scaled time (held by a pause, a block, the gold pocket), then either hides
// or, for the ride, blinks through its cool-down first; at its end it tells
// the list, which tells the hub (the run's ledger ends the item).

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

class InGameItem : public engine::Behaviour {
public:
    // (item id, bRemoveImmediate)
    using OnEndCallback = engine::Callback<int32_t, bool>;
    using OnFinishCallback = engine::Callback<int32_t>;

    static constexpr int kDisableBlinks = 8;
    static constexpr float kDisableBlinkSeconds = 0.3f;

    // Scene data.
    engine::Ref<engine::Image> i_imgIcon;
    engine::Ref<engine::Image> i_imgDisable;
    engine::Ref<engine::Image> i_imgGauge;  // its parent is the gauge frame
    engine::Ref<engine::Text> i_txtRemainCount;

    void SetData(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount, bool bBlock,
                 OnEndCallback fnOnCancel, OnEndCallback fnOnExpire, OnFinishCallback fnOnFinishInhibit);
    void StartPlay();
    void DisablePlay();
    void Timeout();
    void FinishInhibit();
    void Hide();
    void Pause() { m_bPause = true; }
    void Resume() { m_bPause = false; }
    void Restart() { m_bRestart = true; }
    void Cancel() { m_bCancel = true; }
    void SetBlock(bool block) { m_bBlock = block; }

    int32_t ID() const { return m_nID; }
    float Duration() const { return m_fDuration; }
    float InhibitTime() const { return m_fInhibitTime; }
    bool IsPaused() const { return m_bPause; }
    bool IsBlocked() const { return m_bBlock; }
    bool IsDisabled() const { return m_bDisable; }

private:
    engine::Routine PlayTimeGauge();
    engine::Routine PlayInhibit();
    engine::Routine DisableItem();
    void SetGauge(float fill);
    void ShowIcon(bool show);
    engine::GameObject* GaugeFrame() const;

    int32_t m_nID = 0;
    float m_fDuration = 0.0f;
    float m_fInhibitTime = 0.0f;
    int64_t m_lRemainCount = -1;
    bool m_bPause = false;
    bool m_bRestart = false;
    bool m_bCancel = false;
    bool m_bBlock = false;
    bool m_bDisable = false;
    OnEndCallback m_fnOnCancelRunningItem;
    OnEndCallback m_fnOnExpireRunningItem;
    OnFinishCallback m_fnOnFinishInhibitTime;
};

class InGameItemList : public engine::Behaviour {
public:
    static constexpr const char* kNoSlotLog = "no more slot for in-game item";

    // Scene data: its children are the slots.
    engine::Ref<engine::Transform> i_tfmGrid;

    void Reset();
    void AddItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount);
    void AddItem(ITEM_PREDEFINED_ID id, float fDuration, float fInhibitTime, int64_t lRemainCount) {
        AddItem(ToInt(id), fDuration, fInhibitTime, lRemainCount);
    }
    void AddDisableItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount);
    void CancelItem(int32_t nID);
    void RemoveItem(int32_t nID);
    void PauseItem() {}

    void OnPause_Running();
    void OnResume_Running();
    void OnChange_BlockState(int32_t nID, bool bBlock);

    // The slot in use for the id, or null.
    InGameItem* Find(int32_t nID) const;
    size_t InUseCount() const;
    size_t SlotCount() const;

protected:
    void Awake() override;

private:
    void AddNewItem(int32_t nID, float fDuration, float fInhibitTime, int64_t lRemainCount, bool bBlock);
    InGameItem* FreeSlot() const;
    void OnCancelRunningItem(int32_t nID, bool bRemoveImmediate);
    void OnExpireRunningItem(int32_t nID, bool bRemoveImmediate);
    void OnFinishInhibitTime(int32_t nID);

    std::vector<engine::Ref<InGameItem>> m_listItem;
    engine::Subscriptions m_subscriptions;
};

}  // namespace game

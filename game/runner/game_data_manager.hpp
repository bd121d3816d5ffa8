#pragma once
// GameDataManager: the ledger of the runner. Makes a fresh RunningData when
// a run starts, turns distance into score under the run's multipliers,
// counts coins, materials and the timed running items, prices the continue
// and, when the run is over, credits everything to the profile, the item
// inventory and the material collection. Lives for the whole process.
#include <cstdint>
#include <memory>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/event/event.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/runner/running_data.hpp"

namespace game {

class Item;

class GameDataManager : public engine::LazySingleton<GameDataManager> {
public:
    using RunningItemState = RunningData::RunningItemState;

    // The instant items, whose durations each run looks up.
    static constexpr int32_t INSTANT_ITEM_FIRST = 15;
    static constexpr int32_t INSTANT_ITEM_LAST = 20;

    static constinit inline engine::StaticEvent<> OnChangeScore{};
    static constinit inline engine::StaticEvent<> OnChangeCoin{};
    static constinit inline engine::StaticEvent<> OnChangeMaterial{};
    static constinit inline engine::StaticEvent<> OnChangeScoreMultiplier{};
    // (item id, seconds)
    static constinit inline engine::StaticEvent<int32_t, float> OnObtainRunningItem_NeedTimeoutGauge{};
    static constinit inline engine::StaticEvent<int32_t> OnCancelRunningItem{};
    static constinit inline engine::StaticEvent<> Event_OnFinishRunning{};
    // Stage progress and a high-score change are never raised.
    static constinit inline engine::StaticEvent<> OnChangeStageProgress{};
    static constinit inline engine::StaticEvent<> OnChangeHighScore{};

    // A new run: fresh RunningData, instant-item durations, the material
    // bonus; the inventory and weekly-event listeners are bound anew to the
    // inventory and weekly event of the moment.
    void NewGame();
    // The current run, or the last finished one; null before the first run.
    std::shared_ptr<RunningData> GetRunningData() const { return m_objRunningData; }
    bool NewTopScore() const { return m_bNewTopScore; }
    // Extra share of materials for this run (0.5 = +50 %).
    float MaterialBonus() const { return m_fMaterialBonus; }
    // The material bonus as a percentage, from its value rounded to seven
    // significant digits.
    double MaterialResultBonus() const;
    // Seconds of an instant item (15 to 20) for this run; 0 (logged) for any
    // other id, and for one whose duration the table lacks.
    float GetInstantItemDuration(int32_t id) const;
    float GetMegaHeadStartDuration() const;

    void PauseRunning();
    void ResumeRunning();
    void AddRunningScore(float fDeltaDistance);
    // Doubled while the inventory holds a COIN_2X_OBTAIN.
    void AddCoin(int32_t nAddCoin);
    void AddGoldPocketCoin(int32_t nAddCoin) { AddCoin(nAddCoin); }
    // Five coins each, before doubling.
    void AddSpecialCoin(int32_t n);
    void AddMaterial(int32_t id, int32_t count);
    // Starts a vehicle ride: false while the ride or its cool-down or the
    // booster runs, or when no T_USE_RIDE can be consumed.
    bool TryRide();
    void ObtainRunningItem(int32_t nID);
    void ExpireRunningItem(int32_t nID);
    void CancelRunningItem(int32_t nID);
    // INHIBIT for the ride (its cool-down), INVALID for every other item.
    void InvalidateRunningItem(int32_t nID);
    // The end of the ride's cool-down.
    void FinishInhibitItem(int32_t nID);
    // VALID and not blocked.
    bool RunningItemValidity(int32_t nID) const;
    // Null when the item was not touched in this run (or there is no run).
    std::shared_ptr<const RunningItemState> GetRunningItemState(int32_t nID) const;
    bool CanGenerateWeeklyEventItem() const;
    void JuxDead();
    // Pays the run's continue price in PEANUT; false, with nothing changed,
    // when too few are held.
    bool ContinueRunning();
    // Credits the run, in order: top and total score, event items, coins,
    // score-bonus PEANUT, materials with the bonus, the leaderboard.
    void FinishGame();
    int64_t ResultScore() const;
    void CloseGame();
    // Clears every static event and drops the ledger.
    static void DataClear();

private:
    friend class engine::LazySingleton<GameDataManager>;
    GameDataManager();

    void BindListeners();
    RunningData* Run() const { return m_objRunningData.get(); }
    void OnConsumeMegaHeadStart(Item& item, int64_t delta);
    void OnConsume2XObtainStart(Item& item, int64_t delta);
    void OnConsumeRideTimeBooster(Item& item, int64_t delta);
    void OnConsumeRideCooltimeReducer(Item& item, int64_t delta);
    void OnAddMultiplyScore(Item& item, int64_t delta);
    void OnCompleteWeeklyEvent();

    std::shared_ptr<RunningData> m_objRunningData;
    bool m_bNewTopScore = false;
    float m_fMaterialBonus = 0.0f;
    engine::OrderedMap<int32_t, float> m_dicInstantItemDuration;
    engine::Lifetime m_life;
    // On the inventory and weekly event of the last NewGame (or of the
    // ledger's making): a soft restart rebuilds both.
    engine::Subscriptions m_listeners;
};

}  // namespace game

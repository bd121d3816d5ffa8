#pragma once
// RunningData: the state of one run of the runner (score, coins, materials,
// event boxes, score-bonus premium currency, the timed running items with
// their mutual blocking, the continue price). GameDataManager makes one per
// run and keeps the last one readable after the run.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/event/event.hpp"
#include "engine/text/ordered_map.hpp"

namespace game {

class RunningData {
public:
    enum class State : int32_t { NOT_IN_GAME = 0, RUNNING = 1, PAUSE = 2, DEAD = 3, MAX = 4 };

    class RunningItemState {
    public:
        enum class State : int32_t { INVALID = 0, VALID = 1, INHIBIT = 2, MAX = 3 };
        State m_eState = State::INVALID;
        bool m_bBlock = false;
    };
    using RunningItemStatePtr = std::shared_ptr<RunningItemState>;
    // Material table row id -> count collected, in the order first collected.
    using MaterialsCount = engine::OrderedMap<int32_t, int32_t>;

    // Blocker -> the items it blocks while it runs: the booster blocks shoes
    // and the ride, the ride blocks shoes (only with the super-jump skill).
    static std::span<const std::pair<int32_t, std::span<const int32_t>>> BlockRunningItemList();

    // (blocked item id, blocked): raised on every flag written, also when
    // the value stays.
    static constinit inline engine::StaticEvent<int32_t, bool> Event_OnRunningItemBlock{};

    // Reads the continue price ("Game_Countinue_First"), the weekly event's
    // week (after its expiry check) and raise count, and the profile's top
    // score. State RUNNING.
    RunningData(int64_t scoreMultiplierBase, float scoreDelta);

    State CurrentState() const { return m_eState; }
    // Whole points: the hundredths divided by 100.
    int64_t Score() const { return m_lAmplifiedScore / 100; }
    int64_t AmplifiedScore() const { return m_lAmplifiedScore; }
    // The profile's top score at the start, or this run's score once above it.
    int64_t TargetScore() const { return m_lTargetScore > Score() ? m_lTargetScore : Score(); }
    int64_t Coin() const { return m_lCoin; }
    int64_t Materials() const { return m_lMaterial; }
    int64_t EventBox() const { return m_lEventBox; }
    int64_t ScoreBonus() const { return m_lScoreBonus; }
    int64_t KeyForContinue() const { return m_lKeyForContinue; }
    // The runner tutorial replaces the contents at its end.
    MaterialsCount& DicMaterialsCount() { return m_dicMaterialsCount; }
    const MaterialsCount& DicMaterialsCount() const { return m_dicMaterialsCount; }
    // Seconds: 30 without a ride-time booster, 35 + (n - 1) with n.
    float RideTime() const;
    // Seconds: 1.5 with the cool-down reducer, else 5.
    float RideCooltime() const { return m_bUseRideCooltimeReducer ? 1.5f : 5.0f; }
    // Head-start seconds: 0 without head starts, else the configured base
    // plus the delta for each one after the first.
    float GetMegaHeadStartDuration() const;
    int64_t MegaHeadStartCount() const { return m_lMegaHeadStartCount; }
    // Base multiplier times the double-score item's.
    int64_t ScoreMultiplier() const;
    bool CompleteWeeklyEvent() const { return m_bCompleteWeeklyEvent; }
    int32_t WeeklyEventWeekNumber() const { return m_nWeeklyEventWeekNumber; }

    // One event box per pickup.
    void AddEventBox(int64_t count);
    // Premium currency won on the score-bonus gauge.
    void AddScoreBonus(int32_t count);

    // The item's state object; null when the item was not touched in this run.
    RunningItemStatePtr FindRunningItemState(int32_t id) const;
    // The item's state; INVALID when it was not touched.
    RunningItemState::State GetRunningItemState(int32_t id) const;
    // The ride and the booster are both INVALID.
    bool CanRide() const;

    int32_t use_ressuraction_count_ = 0;  // continues bought in this run
    bool isGoldPocket = false;            // nothing in a run sets it

private:
    friend class GameDataManager;

    // Makes or sets the item's state, then the unblocking pass and the
    // blocking pass.
    void SetRunningItemState(int32_t id, RunningItemState::State state);
    void UpdateBlocking();
    void BlockRunningItem(int32_t blocker, RunningItemState::State blockerState, int32_t blocked, bool blockPass);

    int64_t m_lScoreMultiplier_Base = 1;
    int32_t m_nScoreMultiplier_Item = 1;
    int64_t m_lAmplifiedScore = 0;  // hundredths
    int64_t m_lClearRoundCount = 0;
    float m_fCurrentRoundProgress = 0.0f;
    float m_fScoreDelta = 1.0f;
    int64_t m_lMegaHeadStartCount = 0;
    int64_t m_lRideTimeBoosterCount = 0;
    bool m_bUseRideCooltimeReducer = false;
    int64_t m_lCoin = 0;
    int64_t m_lMaterial = 0;
    int64_t m_lEventBox = 0;
    int64_t m_lScoreBonus = 0;
    int64_t m_lTargetScore = 0;
    int64_t m_lKeyForContinue = 0;
    int32_t m_nWeeklyEventWeekNumber = 0;
    int32_t m_nWeeklyEventRaiseCount = 0;
    bool m_bCompleteWeeklyEvent = false;
    MaterialsCount m_dicMaterialsCount;
    State m_eState = State::RUNNING;
    engine::OrderedMap<int32_t, RunningItemStatePtr> m_dicRunningItemState;
};

}  // namespace game

/*
 * Works out what a run starts with, how long its boosters last and which timed items hold others
 * back. Item states live in m_dicRunningItemState, where an entry appears the first time its state
 * is set. Each SetRunningItemState goes on to UpdateBlocking, which goes over the touched blockers
 * and rewrites the block flags of their items. The flag is separate from the state, so a blocked
 * item keeps its own state.
 */
#include "game/runner/running_data.hpp"

#include <array>

#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/vehicle_data_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/profile/weekly_event_manager.hpp"

namespace game {

namespace {

using ItemState = RunningData::RunningItemState::State;

constexpr std::array<int32_t, 2> kBlockedByBooster = {ToInt(ITEM_PREDEFINED_ID::II_SHOES),
                                                      ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE)};
constexpr std::array<int32_t, 1> kBlockedByRide = {ToInt(ITEM_PREDEFINED_ID::II_SHOES)};
// The spans only view the two arrays above, which live as long as the program, so callers may keep
// them.
const std::array<std::pair<int32_t, std::span<const int32_t>>, 2> kBlockRunningItemList = {{
    {ToInt(ITEM_PREDEFINED_ID::II_BOOSTER), kBlockedByBooster},
    {ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE), kBlockedByRide},
}};

std::span<const int32_t> BlockedBy(int32_t blocker) {
    for (const auto& [id, blocked] : kBlockRunningItemList) {
        if (id == blocker) return blocked;
    }
    // An item that blocks nothing gives an empty span, which UpdateBlocking skips.
    return {};
}

bool CurrentVehicleHasSuperJump() {
    std::shared_ptr<VehicleState> vehicle = MyInfo::Instance().CurrentVehicleState();
    return vehicle && vehicle->ActiveSkillList().count(VehicleSkillType::SuperJump) > 0;
}

}  // namespace

std::span<const std::pair<int32_t, std::span<const int32_t>>> RunningData::BlockRunningItemList() {
    return kBlockRunningItemList;
}

RunningData::RunningData(int64_t scoreMultiplierBase, float scoreDelta)
    : m_lScoreMultiplier_Base(scoreMultiplierBase), m_fScoreDelta(scoreDelta) {
    m_lKeyForContinue = EtcConfigManager::Instance().GetInteger("Game_Countinue_First");
    WeeklyEventManager& weekly = WeeklyEventManager::Instance();
    m_nWeeklyEventWeekNumber = weekly.CurrentWeekNumber_WithExpireCheck();
    m_nWeeklyEventRaiseCount = weekly.RaiseCount();
    m_lTargetScore = MyInfo::Instance().MyTopScore();
}

float RunningData::RideTime() const {
    if (m_lRideTimeBoosterCount <= 0) return 30.0f;
    // The first booster adds five seconds and each further one adds one: 1 gives 35, 3 gives 37.
    return 35.0f + static_cast<float>(m_lRideTimeBoosterCount - 1);
}

float RunningData::GetMegaHeadStartDuration() const {
    // Without this exit a count of 0 would give the base minus one delta.
    if (m_lMegaHeadStartCount <= 0) return 0.0f;
    const EtcConfigManager& config = EtcConfigManager::Instance();
    return config.GetFloat("MegaHeadStartDuration_Base") +
           config.GetFloat("MegaHeadStartDuration_Delta") * static_cast<float>(m_lMegaHeadStartCount - 1);
}

int64_t RunningData::ScoreMultiplier() const { return m_lScoreMultiplier_Base * m_nScoreMultiplier_Item; }

void RunningData::AddEventBox(int64_t count) { m_lEventBox += count; }

void RunningData::AddScoreBonus(int32_t count) { m_lScoreBonus += count; }

RunningData::RunningItemStatePtr RunningData::FindRunningItemState(int32_t id) const {
    // The returned pointer shares the stored object, so a holder sees later changes to its state
    // and flag.
    const RunningItemStatePtr* found = m_dicRunningItemState.Find(id);
    return found ? *found : nullptr;
}

RunningData::RunningItemState::State RunningData::GetRunningItemState(int32_t id) const {
    RunningItemStatePtr state = FindRunningItemState(id);
    return state ? state->m_eState : ItemState::INVALID;
}

bool RunningData::CanRide() const {
    // INHIBIT also rules out a ride; both items must be untouched or INVALID.
    return GetRunningItemState(ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE)) == ItemState::INVALID &&
           GetRunningItemState(ToInt(ITEM_PREDEFINED_ID::II_BOOSTER)) == ItemState::INVALID;
}

void RunningData::SetRunningItemState(int32_t id, RunningItemState::State state) {
    if (RunningItemStatePtr existing = FindRunningItemState(id)) {
        // Changed in place, so pointers already handed out stay current and the block flag
        // survives until the passes below.
        existing->m_eState = state;
    } else {
        auto made = std::make_shared<RunningItemState>();
        made->m_eState = state;
        m_dicRunningItemState.Set(id, std::move(made));
    }
    UpdateBlocking();
}

void RunningData::UpdateBlocking() {
    // Unblocking first, so a blocker that still runs has the last word.
    for (bool blockPass : {false, true}) {
        // A copy: a handler of the block event may touch the items.
        const std::vector<int32_t> ids = m_dicRunningItemState.Keys();
        // Example: shoes and booster are VALID, the ride has ended, and the vehicle has the super
        // jump. The first pass lets the ride clear the shoes' flag, the second lets the booster
        // set it, so the shoes end up blocked whatever the order of the keys.
        for (int32_t blocker : ids) {
            std::span<const int32_t> blocked = BlockedBy(blocker);
            if (blocked.empty()) continue;
            // Read afresh for each blocker, since an event handler may have changed it during the
            // loop.
            const ItemState blockerState = GetRunningItemState(blocker);
            for (int32_t id : blocked) BlockRunningItem(blocker, blockerState, id, blockPass);
        }
    }
}

void RunningData::BlockRunningItem(int32_t blocker, RunningItemState::State blockerState, int32_t blocked,
                                   bool blockPass) {
    RunningItemStatePtr state = FindRunningItemState(blocked);
    // An item that is not in use keeps its last flag and raises no event.
    if (!state || state->m_eState == ItemState::INVALID) return;
    // Without the super-jump skill this pair is skipped in both passes, so the ride neither blocks
    // the shoes nor lifts a block the booster set.
    if (blocker == ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE) && blocked == ToInt(ITEM_PREDEFINED_ID::II_SHOES) &&
        !CurrentVehicleHasSuperJump()) {
        return;
    }
    if (blockPass) {
        if (blockerState != ItemState::VALID) return;
        state->m_bBlock = true;
    } else {
        // An INHIBIT blocker counts as stopped and releases its items; a VALID one leaves the flag
        // alone here and sets it in the second pass.
        if (blockerState != ItemState::INVALID && blockerState != ItemState::INHIBIT) return;
        state->m_bBlock = false;
    }
    Event_OnRunningItemBlock->Raise(blocked, state->m_bBlock);
}

}  // namespace game

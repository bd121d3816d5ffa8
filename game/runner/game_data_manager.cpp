/*
 * Holds the current run as one shared RunningData, applies gameplay calls to it and pays out the
 * result at the end. NewGame must come first: it builds the run from what the inventory, costume
 * and config hold at that moment, and without a run the calls that change it return early.
 * Consumed start items, gained multipliers and a completed weekly event arrive through listeners
 * that write to the same object. FinishGame copies the totals to the profile and the inventories
 * but leaves the run in place, so it can still be read until NewGame replaces it.
 */
#include "game/runner/game_data_manager.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/math/mathf.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/instant_item_duration_data_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/profile/weekly_event_manager.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/game_center_manager.hpp"

namespace game {

namespace {

using ItemState = RunningData::RunningItemState::State;
using ID = ITEM_PREDEFINED_ID;

// Clamps rather than wraps: 3,000,000,000 becomes 2,147,483,647, where a plain cast would turn it
// negative. Needed wherever a 64-bit sum meets a 32-bit count or parameter.
int32_t SaturateToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Signed overflow with a plain + is undefined behaviour; the builtin reports it instead.
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum can overflow only when both operands have the same sign, so the sign of b alone
        // tells which end was passed.
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// The upgrade item whose count is an instant item's level; none where the
// level is always 0 (the double-score item included: nothing reads its
// upgrade, and only level 0 is authored).
std::optional<ID> UpgradeItemOf(int32_t id) {
    switch (static_cast<ID>(id)) {
        case ID::II_BOOSTER: return ID::U_BOOSTER;
        case ID::II_SHOES: return ID::U_SHOES;
        case ID::II_VACUUM_CLEANER: return ID::U_VACUUM_CLEANER;
        default: return std::nullopt;
    }
}

// Reads the character and costume selected at the time of the call. NewGame stores the sum this
// goes into, so a change of costume takes effect with the next run.
float CostumeMaterialBonus() {
    const MyInfo& info = MyInfo::Instance();
    const int32_t character = info.CurrentCharacterID();
    const int32_t costume = info.CurrentCostumeID();
    CostumeDataManager::CostumeDataPtr data = CostumeDataManager::Instance().GetCostumeData(character, costume);
    // A missing row must not keep a run from starting, so it is logged and counted as no bonus.
    if (!data) {
        engine::Log::Error("run material bonus: no costume row for character " + std::to_string(character) +
                           ", costume " + std::to_string(costume) + "; its bonus counts 0");
        return 0.0f;
    }
    return data->BonusMaterial();
}

}  // namespace

// The run is still null at this point, so a handler that fires before the first NewGame finds
// nothing to change and returns.
GameDataManager::GameDataManager() { BindListeners(); }

void GameDataManager::BindListeners() {
    // Old subscriptions go first so that handlers do not pile up. With two on the same inventory,
    // one consumed T_2X_OBTAIN_START would raise the base multiplier fourfold instead of doubling
    // it.
    m_listeners.Clear();
    // The tables come first: before the load nothing is bound, and the
    // first NewGame binds.
    if (Inventory::Exists()) {
        InventoryEventManager& events = Inventory::Instance().EventManager();
        using T = InventoryEventType;
        m_listeners +=
            events.AddListener(T::CONSUME, ID::T_MEGA_HEAD_START,
                               ON_ITEM_EVENT_DELEGATE(m_life, this, &GameDataManager::OnConsumeMegaHeadStart));
        m_listeners +=
            events.AddListener(T::CONSUME, ID::T_2X_OBTAIN_START,
                               ON_ITEM_EVENT_DELEGATE(m_life, this, &GameDataManager::OnConsume2XObtainStart));
        m_listeners +=
            events.AddListener(T::CONSUME, ID::T_RIDE_TIME_BOOSTER,
                               ON_ITEM_EVENT_DELEGATE(m_life, this, &GameDataManager::OnConsumeRideTimeBooster));
        m_listeners +=
            events.AddListener(T::CONSUME, ID::T_RIDE_COOLTIME_REDUCER,
                               ON_ITEM_EVENT_DELEGATE(m_life, this, &GameDataManager::OnConsumeRideCooltimeReducer));
        // Listens to ADD, unlike the four above, because this item works by being held. NewGame
        // reads the count already held, and this listener adds what is gained during the run.
        m_listeners += events.AddListener(T::ADD, ID::S_MULTIPLY_SCORE,
                                          ON_ITEM_EVENT_DELEGATE(m_life, this, &GameDataManager::OnAddMultiplyScore));
    }
    if (WeeklyEventManager::Exists()) {
        m_listeners += WeeklyEventManager::Instance().OnWeeklyEventComplete.Subscribe(
            engine::Receiver(m_life), [this] { OnCompleteWeeklyEvent(); });
    }
}

void GameDataManager::NewGame() {
    const int64_t base = Inventory::Instance().GetItemCount(ID::S_MULTIPLY_SCORE);
    // A new object replaces the old one instead of being reset in place, so code still holding the
    // finished run through GetRunningData keeps its figures.
    m_objRunningData = std::make_shared<RunningData>(base, 1.0f);
    BindListeners();
    m_bNewTopScore = false;

    m_dicInstantItemDuration.Clear();
    // Levels are read once and the durations kept for the whole run. With three U_SHOES held,
    // II_SHOES is looked up at level 3; an upgrade gained later counts from the next NewGame.
    for (int32_t id = INSTANT_ITEM_FIRST; id <= INSTANT_ITEM_LAST; ++id) {
        const std::optional<ID> upgrade = UpgradeItemOf(id);
        const int64_t level = upgrade ? Inventory::Instance().GetItemCount(*upgrade) : 0;
        m_dicInstantItemDuration.Set(id, InstantItemDurationDataManager::Instance().GetDuration(id, level));
    }

    const EtcConfigManager& config = EtcConfigManager::Instance();
    MyInfo& info = MyInfo::Instance();
    // The shares add up, they do not multiply: a costume share of 0.1, a video share of 0.5 and a
    // speed share of 0.2 would make 0.8.
    float bonus = CostumeMaterialBonus();
    const double minutes = (engine::Clock::Now() - info.LastADBonusMaterialTime()).TotalMinutes();
    // TotalMinutes keeps its fraction and the limit is exclusive: with a limit of 30, 29.9 minutes
    // still earns the bonus and 30 does not.
    if (minutes < static_cast<double>(config.GetInteger("ADBonus_ActiveMinutes_Material"))) {
        bonus += config.GetFloat("ADReward_MultiplyMaterials");
    }
    // Without SharedData the theme falls back to one that is not Beach, so the speed-mode share
    // can still apply.
    const ThemaType theme = SharedData::Instance ? SharedData::Instance->currentThemeType : ThemaType::BakeryTown;
    if (info.isSpeedMode() && theme != ThemaType::Beach) bonus += config.GetFloat("SpeedMode_MultiplyMaterials");
    m_fMaterialBonus = bonus;
}

double GameDataManager::MaterialResultBonus() const {
    // As a decimal of seven significant digits, so 0.3f shows as 30.
    char text[32];
    // Widened to double, 0.3f is about 0.3000000119, and multiplying that by 100 would show the
    // tail. Printing seven digits yields "0.3", which is parsed back before the multiplication.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(m_fMaterialBonus));
    return std::strtod(text, nullptr) * 100.0;
}

float GameDataManager::GetInstantItemDuration(int32_t id) const {
    // Checked before the lookup so that the two log messages stay distinct. NewGame fills in every
    // id of the range, so a valid id that is not found means no run has started.
    if (id < INSTANT_ITEM_FIRST || id > INSTANT_ITEM_LAST) {
        engine::Log::Error("GetInstantItemDuration: " + std::to_string(id) + " is no instant item; no duration");
        return 0.0f;
    }
    if (const float* duration = m_dicInstantItemDuration.Find(id)) return *duration;
    engine::Log::Error("GetInstantItemDuration: no run has started; no duration for " + std::to_string(id));
    return 0.0f;
}

float GameDataManager::GetMegaHeadStartDuration() const {
    return m_objRunningData ? m_objRunningData->GetMegaHeadStartDuration() : 0.0f;
}

void GameDataManager::PauseRunning() {
    // Only the state field changes. AddCoin and AddRunningScore do not look at it, while TryRide
    // refuses any state but RUNNING.
    if (RunningData* run = Run()) run->m_eState = RunningData::State::PAUSE;
}

void GameDataManager::ResumeRunning() {
    if (RunningData* run = Run()) run->m_eState = RunningData::State::RUNNING;
}

void GameDataManager::AddRunningScore(float fDeltaDistance) {
    RunningData* run = Run();
    if (!run) return;
    // In single precision, as the score has always been counted.
    const float multiplier = static_cast<float>(run->ScoreMultiplier());
    // The score is kept in hundredths. With a score delta of 1, a multiplier of 3 and a distance
    // of 0.257 the product is about 77.1, so 77 is added; the fraction is not carried over to the
    // next call.
    const float hundredths = run->m_fScoreDelta * multiplier * fDeltaDistance * 100.0f;
    run->m_lAmplifiedScore = SaturatingAdd(run->m_lAmplifiedScore, engine::ToInt64Truncate(hundredths));
    OnChangeScore->Raise();
    // The profile's top score stays as it was until FinishGame, so this is reported again on each
    // call while the run is above it, not just at the moment of passing.
    if (run->Score() > MyInfo::Instance().MyTopScore()) UserTaskManager::Instance().OnBreakMyTopScore();
}

void GameDataManager::AddCoin(int32_t nAddCoin) {
    RunningData* run = Run();
    if (!run) {
        engine::Log::Warning("AddCoin " + std::to_string(nAddCoin) + " with no run; not counted");
        return;
    }
    // Widened before the doubling, since twice a large 32-bit count would not fit. Holding several
    // COIN_2X_OBTAIN doubles no further: 5 coins become 10 with one or with three.
    int64_t coins = nAddCoin;
    if (Inventory::Instance().GetItemCount(ID::COIN_2X_OBTAIN) >= 1) coins *= 2;
    run->m_lCoin = SaturatingAdd(run->m_lCoin, coins);
    // The task receives the amount after doubling, the same number the run was credited with.
    if (run->GetRunningItemState(ToInt(ID::II_VACUUM_CLEANER)) == ItemState::VALID) {
        UserTaskManager::Instance().OnObtainCoinByVaccumCleaner(coins);
    }
    OnChangeCoin->Raise();
}

void GameDataManager::AddSpecialCoin(int32_t n) {
    // Multiplied in 64 bits and clamped afterwards, as AddCoin takes 32. AddCoin may still double
    // the result, so one special coin is worth 5 or 10.
    const int64_t coins = static_cast<int64_t>(n) * 5;
    AddCoin(SaturateToInt32(coins));
}

void GameDataManager::AddMaterial(int32_t id, int32_t count) {
    RunningData* run = Run();
    if (!run) {
        engine::Log::Warning("AddMaterial " + std::to_string(id) + " with no run; not counted");
        return;
    }
    // The count of one id is clamped to 32 bits while the run's total is 64-bit, so the total can
    // exceed the sum of the counts once an id is saturated.
    int32_t& held = run->m_dicMaterialsCount[id];
    held = SaturateToInt32(static_cast<int64_t>(held) + count);
    run->m_lMaterial = SaturatingAdd(run->m_lMaterial, count);
    OnChangeMaterial->Raise();
}

bool GameDataManager::TryRide() {
    RunningData* run = Run();
    // These conditions are tested before the item is consumed, so a refused ride costs nothing.
    if (!run || run->m_eState != RunningData::State::RUNNING || !run->CanRide()) return false;
    // Consuming tells the inventory's listeners (the ride gauge starts there).
    if (!Inventory::Instance().ConsumeItem(ID::T_USE_RIDE)) return false;
    // Listeners run during the consume and may have replaced or dropped the run, which would leave
    // the raw pointer above dangling. The member is read afresh from here on.
    if (!m_objRunningData) return false;
    m_objRunningData->SetRunningItemState(ToInt(ID::T_USE_RIDE), ItemState::VALID);
    return true;
}

void GameDataManager::ObtainRunningItem(int32_t nID) {
    RunningData* run = Run();
    if (!run) {
        engine::Log::Warning("ObtainRunningItem " + std::to_string(nID) + " with no run; ignored");
        return;
    }
    // Set before the events below are raised, so a listener that asks for the item's state already
    // finds it VALID.
    run->SetRunningItemState(nID, ItemState::VALID);
    if (nID == ToInt(ID::II_2X_OBTAIN)) {
        // Assigned, not multiplied: a second pickup while the first still runs leaves the factor
        // at 2. ExpireRunningItem puts it back to 1.
        run->m_nScoreMultiplier_Item = 2;
        OnChangeScoreMultiplier->Raise();
    }
    // An id outside the instant-item range still raises the event, with 0 seconds and a logged
    // error.
    OnObtainRunningItem_NeedTimeoutGauge->Raise(nID, GetInstantItemDuration(nID));
}

void GameDataManager::ExpireRunningItem(int32_t nID) {
    InvalidateRunningItem(nID);
    RunningData* run = Run();
    if (run && nID == ToInt(ID::II_2X_OBTAIN)) {
        run->m_nScoreMultiplier_Item = 1;
        OnChangeScoreMultiplier->Raise();
    }
}

void GameDataManager::CancelRunningItem(int32_t nID) {
    InvalidateRunningItem(nID);
    OnCancelRunningItem->Raise(nID);
}

void GameDataManager::InvalidateRunningItem(int32_t nID) {
    RunningData* run = Run();
    if (!run) return;
    // The ride passes through one state more than other items: TryRide makes it VALID, this makes
    // it INHIBIT, and FinishInhibitItem ends that with INVALID.
    run->SetRunningItemState(nID, nID == ToInt(ID::T_USE_RIDE) ? ItemState::INHIBIT : ItemState::INVALID);
}

void GameDataManager::FinishInhibitItem(int32_t nID) {
    if (RunningData* run = Run()) run->SetRunningItemState(nID, ItemState::INVALID);
}

bool GameDataManager::RunningItemValidity(int32_t nID) const {
    const RunningData* run = Run();
    if (!run) return false;
    RunningData::RunningItemStatePtr state = run->FindRunningItemState(nID);
    return state && state->m_eState == ItemState::VALID && !state->m_bBlock;
}

std::shared_ptr<const GameDataManager::RunningItemState> GameDataManager::GetRunningItemState(int32_t nID) const {
    const RunningData* run = Run();
    return run ? run->FindRunningItemState(nID) : nullptr;
}

bool GameDataManager::CanGenerateWeeklyEventItem() const {
    const RunningData* run = Run();
    if (!run) return false;
    const WeeklyEventManager& weekly = WeeklyEventManager::Instance();
    // Both must hold: the event is not done, and the run's week number is still the current one.
    // If the week turns during a run, the numbers differ and the answer becomes false.
    return !weekly.IsDone() && weekly.CurrentWeekNumber_Realtime() == run->m_nWeeklyEventWeekNumber;
}

void GameDataManager::JuxDead() {
    if (RunningData* run = Run()) run->m_eState = RunningData::State::DEAD;
}

bool GameDataManager::ContinueRunning() {
    RunningData* run = Run();
    if (!run) return false;
    // The same price for every continue of the run.
    if (!Inventory::Instance().ConsumeItem(ID::PEANUT, run->m_lKeyForContinue)) return false;
    // As in TryRide, a listener of the consume may have dropped the run, so the pointer is fetched
    // again before anything is written.
    if (!m_objRunningData) return false;
    run = m_objRunningData.get();
    // Raised before the analytics call, so the first continue is reported as 1.
    run->use_ressuraction_count_ += 1;
    run->m_eState = RunningData::State::RUNNING;
    AnalyticsEvent::UseResurrection(run->use_ressuraction_count_);
    return true;
}

// Call it once for each run: nothing here marks the run as credited, and a second call would add
// the coins, PEANUT and materials again.
void GameDataManager::FinishGame() {
    // Held for the whole credit: a listener below may start another run.
    std::shared_ptr<RunningData> run = m_objRunningData;
    if (!run) {
        engine::Log::Error("FinishGame with no run; nothing to credit");
        return;
    }
    MyInfo& info = MyInfo::Instance();
    const int64_t score = run->Score();
    // The return value is what NewTopScore() reports until the next NewGame clears it.
    m_bNewTopScore = info.SetMyTopScore(score);
    info.AddTotalScore(score);
    info.AddEventCollectItem(SaturateToInt32(run->EventBox()), true);
    Inventory::Instance().AddItem(ID::COIN, run->Coin());
    Inventory::Instance().AddItem(ID::PEANUT, run->ScoreBonus());

    // Keyed by item id, not material id, so materials that share an item are merged into one
    // total.
    MaterialInventory::MaterialCountMap byItem;
    const MaterialDataManager& materials = MaterialDataManager::Instance();
    for (const auto& [materialID, count] : run->DicMaterialsCount()) {
        MaterialDataManager::MaterialDataPtr data = materials.GetMaterialDataByID(materialID);
        if (!data) {
            engine::Log::Error("FinishGame: material " + std::to_string(materialID) + " (x" + std::to_string(count) +
                               ") is not in the material table; not credited");
            // Only this material is skipped; the others are still credited.
            continue;
        }
        // Rounded down per material, before merging. At a bonus of 0.5, two materials of 3 pieces
        // with the same item give 3 + 1 and 3 + 1, together 8; merging first would give 9.
        const int32_t bonus = engine::ToIntTruncate(std::floor(m_fMaterialBonus * static_cast<float>(count)));
        int32_t& total = byItem[data->item_id_];
        total = SaturateToInt32(static_cast<int64_t>(total) + count + bonus);
    }
    MaterialInventory::Instance().AddMaterial(byItem);

    if (GameCenterManager* center = GameCenterManager::Instance.Get()) {
        // Sends the profile's best, not this run's score, so a weaker run reports the standing
        // record again.
        center->ReportScore(SaturateToInt32(info.MyTopScore()));
    } else {
        engine::Log::Warning("FinishGame: no game services; the top score is not reported");
    }
    // Comes last so that listeners find the profile and inventories already credited.
    Event_OnFinishRunning->Raise();
}

int64_t GameDataManager::ResultScore() const { return m_objRunningData ? m_objRunningData->Score() : 0; }

void GameDataManager::CloseGame() {
    // Only the state changes; the run object stays, and ResultScore still answers from it.
    if (RunningData* run = Run()) run->m_eState = RunningData::State::NOT_IN_GAME;
}

void GameDataManager::DataClear() {
    // The events are static and would outlive the ledger with their subscribers, so dropping the
    // instance alone is not enough.
    OnChangeScore.Reset();
    OnChangeCoin.Reset();
    OnChangeMaterial.Reset();
    OnChangeScoreMultiplier.Reset();
    OnObtainRunningItem_NeedTimeoutGauge.Reset();
    OnCancelRunningItem.Reset();
    Event_OnFinishRunning.Reset();
    OnChangeStageProgress.Reset();
    OnChangeHighScore.Reset();
    Drop();
}

void GameDataManager::OnConsumeMegaHeadStart(Item&, int64_t delta) {
    if (RunningData* run = Run()) run->m_lMegaHeadStartCount = SaturatingAdd(run->m_lMegaHeadStartCount, delta);
}

void GameDataManager::OnConsume2XObtainStart(Item&, int64_t) {
    RunningData* run = Run();
    if (!run) return;
    // Adding the base to itself doubles it with the overflow clamp: 4 becomes 8. One event doubles
    // once, whatever its delta.
    run->m_lScoreMultiplier_Base = SaturatingAdd(run->m_lScoreMultiplier_Base, run->m_lScoreMultiplier_Base);
    OnChangeScoreMultiplier->Raise();
}

void GameDataManager::OnConsumeRideTimeBooster(Item&, int64_t delta) {
    if (RunningData* run = Run()) run->m_lRideTimeBoosterCount = SaturatingAdd(run->m_lRideTimeBoosterCount, delta);
}

void GameDataManager::OnConsumeRideCooltimeReducer(Item&, int64_t) {
    if (RunningData* run = Run()) run->m_bUseRideCooltimeReducer = true;
}

void GameDataManager::OnAddMultiplyScore(Item&, int64_t delta) {
    RunningData* run = Run();
    if (!run) return;
    // The order of events matters here: from a base of 4, doubling and then gaining one gives 9,
    // while gaining one first gives 10.
    run->m_lScoreMultiplier_Base = SaturatingAdd(run->m_lScoreMultiplier_Base, delta);
    OnChangeScoreMultiplier->Raise();
}

void GameDataManager::OnCompleteWeeklyEvent() {
    if (RunningData* run = Run()) run->m_bCompleteWeeklyEvent = true;
}

}  // namespace game

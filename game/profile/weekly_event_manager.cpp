/*
 * Compares the stored week number with the one the clock gives and, when they differ, clears both
 * counts, stores the new number and tells the listeners. ObtainItem and Raise each move one count
 * and work on the stored week as it stands; the comparison is made on first use and through
 * CheckExpire. Targets and rewards are computed from the raise count when asked for, so they have
 * no stored copy to keep in step.
 */
#include "game/profile/weekly_event_manager.hpp"

#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "game/data/constants.hpp"
#include "game/profile/date_time_manager.hpp"

namespace game {

constinit engine::StaticEvent<> WeeklyEventManager::Event_OnObtainWeeklyEventItem;
constinit engine::StaticEvent<> WeeklyEventManager::Event_OnChangeWeeklyEventWeekNumber;
constinit engine::StaticEvent<> WeeklyEventManager::Event_OnRaiseWeeklyEvent;

namespace {

using Key = PlayerPrefsKey;
using Value = PlayerPrefsValue;

constexpr int64_t kDaysPerWeek = 7;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// n (n + 1) / 2 for n = raiseCount + 1; fits 64 bits for every 32-bit count.
int64_t Triangle(int32_t raiseCount) {
    // A negative count is treated as 0 and gives 1. For a raise count of 2, n is 3 and the result
    // is 3 * 4 / 2 = 6.
    const int64_t n = static_cast<int64_t>(raiseCount < 0 ? 0 : raiseCount) + 1;
    return n * (n + 1) / 2;
}

std::shared_ptr<PlayerPrefsInteger> MakeCount(std::string_view key, int32_t fallback) {
    auto value = PlayerPrefsInteger::Create(std::string(key), fallback);
    // Zero is a valid count and is kept. The replacement is written back, so the error is not
    // logged again on the next start.
    if (value->Value() < 0) {
        engine::Log::Error("WeeklyEvent: \"" + std::string(key) + "\" is " + std::to_string(value->Value()) +
                           ", below 0; it starts again from " + std::to_string(fallback));
        value->SetValue(fallback);
    }
    return value;
}

// +1 that stops at the top of the range instead of wrapping.
void Increment(PlayerPrefsInteger& value) {
    if (value.Value() == kInt32Max) {
        engine::Log::Warning("WeeklyEvent: \"" + value.Key() + "\" is at its largest value; it stays there");
        return;
    }
    value.SetValue(value.Value() + 1);
}

}  // namespace

WeeklyEventManager& WeeklyEventManager::Instance() {
    WeeklyEventManager& manager = engine::LazySingleton<WeeklyEventManager>::Instance();
    // Outside the constructor, so a listener of the week change that asks
    // for the instance gets this one.
    if (!manager.m_bFirstCheckDone) {
        // Set before the check, because a listener that calls Instance() from inside it would
        // otherwise start the check again.
        manager.m_bFirstCheckDone = true;
        manager.CheckExpire();
    }
    return manager;
}

WeeklyEventManager::WeeklyEventManager() {
    m_ppdtWeeklyEventStartTime =
        PlayerPrefsDateTime::Create(std::string(Key::WEEKLY_EVENT_START_TIME), DateTimeManager::ThisWeek_Base());
    m_ppnCurrentWeekNumber = PlayerPrefsInteger::Create(std::string(Key::WEEKLY_EVENT_CURRENT_WEEK_NUMBER),
                                                        Value::DEFAULT_WEEKLY_EVENT_CURRENT_WEEK_NUMBER);
    m_ppnObtainItemCount =
        MakeCount(Key::WEEKLY_EVENT_OBTAIN_ITEM_COUNT, Value::DEFAULT_WEEKLY_EVENT_OBTAIN_ITEM_COUNT);
    m_ppnRaiseCount = MakeCount(Key::WEEKLY_EVENT_RAISE_COUNT, Value::DEFAULT_WEEKLY_EVENT_RAISE_COUNT);
    if (GetTargetItemCount(RaiseCount()) > kInt32Max) {
        engine::Log::Warning("WeeklyEvent: \"" + std::string(Key::WEEKLY_EVENT_RAISE_COUNT) + "\" is " +
                             std::to_string(RaiseCount()) + "; its target is beyond any item count");
    }
}

int32_t WeeklyEventManager::CurrentWeekNumber_Realtime() const {
    // Thirteen days after the start gives 13 / 7 = 1. Three days before it gives 0, and ten days
    // before it gives -1.
    const engine::TimeSpan since = engine::Clock::Now() - StartTime();
    // Integer division truncates toward zero, also for a clock set back.
    return static_cast<int32_t>(since.Ticks() / (kDaysPerWeek * engine::kTicksPerDay));
}

int32_t WeeklyEventManager::CurrentWeekNumber_WithExpireCheck() {
    CheckExpire();
    return CurrentWeekNumber();
}

void WeeklyEventManager::CheckExpire() {
    // Any difference counts, so a clock moved back into an earlier week also clears the counts.
    if (CurrentWeekNumber() != CurrentWeekNumber_Realtime()) StartNewWeeklyEvent();
}

void WeeklyEventManager::StartNewWeeklyEvent() {
    m_ppnRaiseCount->SetValue(0);
    m_ppnObtainItemCount->SetValue(0);
    // Stored before the event: a listener that calls CheckExpire then finds equal numbers and does
    // not start the week a second time.
    m_ppnCurrentWeekNumber->SetValue(CurrentWeekNumber_Realtime());
    Event_OnChangeWeeklyEventWeekNumber->Raise();
}

void WeeklyEventManager::ObtainItem() {
    Increment(*m_ppnObtainItemCount);
    Event_OnObtainWeeklyEventItem->Raise();
    // Asked after the item listeners have run, so a raise made by one of them already counts. With
    // a target of 10 the tenth item completes the event and the eleventh does not.
    if (IsDone()) OnWeeklyEventComplete.Raise();
}

bool WeeklyEventManager::IsDone() const { return ObtainItemCount() == TargetItemCount(); }

void WeeklyEventManager::Raise() {
    // Moves the target as well: at 10 items and raise count 0 the event is done, and after a raise
    // the target is 30 and IsDone turns false.
    Increment(*m_ppnRaiseCount);
    Event_OnRaiseWeeklyEvent->Raise();
}

int64_t WeeklyEventManager::GetTargetItemCount(int32_t raiseCount) {
    const int64_t triangle = Triangle(raiseCount);
    const int64_t step = GameConstant::DEFAULT_WEEKLY_EVENT_TARGET_ITEM_COUNT;
    // Dividing first detects an overflow without causing one; a product that would not fit becomes
    // the largest 64-bit value.
    return triangle > kInt64Max / step ? kInt64Max : triangle * step;
}

int64_t WeeklyEventManager::GetTargetItemCount_AddedByRaise(int32_t raiseCount) {
    // Equals the difference between two neighbouring targets: for raise count 2, 10 * 3 = 30,
    // which is 60 - 30. Widening before the + 1 keeps the largest count from overflowing.
    return GameConstant::DEFAULT_WEEKLY_EVENT_TARGET_ITEM_COUNT * (static_cast<int64_t>(raiseCount) + 1);
}

int64_t WeeklyEventManager::GetRewardBoxCount(int32_t raiseCount) { return Triangle(raiseCount); }

engine::TimeSpan WeeklyEventManager::RemainTime() const {
    const engine::DateTime now = engine::Clock::Now();
    const int64_t days = (now - StartTime()).Days();
    // Rounds up to the next multiple of seven days. Day 10 gives 10 - 3 + 7 = 14, and day 7 also
    // gives 14, since a new week has just begun.
    const int64_t weekEnd = days - days % kDaysPerWeek + kDaysPerWeek;
    return StartTime().AddTicks(weekEnd * engine::kTicksPerDay) - now;
}

}  // namespace game

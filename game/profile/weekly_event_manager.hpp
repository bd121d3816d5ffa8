#pragma once
// The weekly collection event: weeks counted from a fixed start (a Monday
// 04:00 on the local clock, kept for good), a collection target per week
// that the player may raise for a bigger reward, and the counts reset when
// a new week is noticed. Four preferences, bound on first use.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/lazy_singleton.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timespan.hpp"
#include "engine/event/event.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class WeeklyEventManager : public engine::LazySingleton<WeeklyEventManager>, public data::DataLoader {
public:
    static constinit engine::StaticEvent<> Event_OnObtainWeeklyEventItem;
    static constinit engine::StaticEvent<> Event_OnChangeWeeklyEventWeekNumber;
    static constinit engine::StaticEvent<> Event_OnRaiseWeeklyEvent;

    // The first use also starts the current week (week 0 on a first run).
    static WeeklyEventManager& Instance();

    // The event has no table.
    void SetData(std::string_view) override {}
    void DataClear() override {}

    // Whole weeks from the start to now, truncated toward zero.
    int32_t CurrentWeekNumber_Realtime() const;
    // The week the counts belong to.
    int32_t CurrentWeekNumber() const { return m_ppnCurrentWeekNumber->Value(); }
    int32_t CurrentWeekNumber_WithExpireCheck();
    // Starts a new week when the real-time week differs from the stored one.
    void CheckExpire();
    void StartNewWeeklyEvent();

    void ObtainItem();
    // The count is exactly at the target (a count above it stays open).
    bool IsDone() const;
    void Raise();

    int32_t ObtainItemCount() const { return m_ppnObtainItemCount->Value(); }
    int32_t RaiseCount() const { return m_ppnRaiseCount->Value(); }
    int64_t TargetItemCount() const { return GetTargetItemCount(RaiseCount()); }
    engine::DateTime StartTime() const { return m_ppdtWeeklyEventStartTime->Value(); }

    // 10, 30, 60, 100, ... for raise counts 0, 1, 2, 3, ...
    static int64_t GetTargetItemCount(int32_t raiseCount);
    // How much the target grows when the raise count becomes `raiseCount`.
    static int64_t GetTargetItemCount_AddedByRaise(int32_t raiseCount);
    // 1, 3, 6, 10, ... mystery boxes.
    static int64_t GetRewardBoxCount(int32_t raiseCount);

    // Until the end of the current event week.
    engine::TimeSpan RemainTime() const;

    engine::Event<> OnWeeklyEventComplete;

private:
    friend class engine::LazySingleton<WeeklyEventManager>;
    WeeklyEventManager();

    std::shared_ptr<PlayerPrefsDateTime> m_ppdtWeeklyEventStartTime;
    std::shared_ptr<PlayerPrefsInteger> m_ppnCurrentWeekNumber;
    std::shared_ptr<PlayerPrefsInteger> m_ppnObtainItemCount;
    std::shared_ptr<PlayerPrefsInteger> m_ppnRaiseCount;
    bool m_bFirstCheckDone = false;
};

}  // namespace game

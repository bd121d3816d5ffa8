/*
 * Runs the weekly event against a fake clock and a preference store, checking week numbers, item
 * and raise counts, targets and events. Tests move the clock, reach the manager through its
 * singleton and read the outcome from getters, event counters or the raw stored strings. The first
 * use on an empty store starts week 0, so a counter for that change must subscribe beforehand.
 * Strings written straight into the store take effect after a restart, when a new instance loads
 * them.
 */
#include "game/profile/weekly_event_manager.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"
#include "game/profile/date_time_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::FakeClock;
using engine::TimeSpan;
using game::DateTimeManager;
using game::WeeklyEventManager;

DateTime Local(int year, int month, int day, int hour, int minute, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Local);
}

// 2026-12-21 is a Monday.
const DateTime kMonday = Local(2026, 12, 21, 4, 0);

// Counts the calls of one event. The callback captures this, so a Counter has to stay at its
// address while subscribed; calls is declared before token and so is initialised before the
// subscription exists. One constructor takes the static events, reached through ->, the other an
// event held by a manager instance.
struct Counter {
    int calls = 0;
    engine::Subscription token;
    explicit Counter(engine::StaticEvent<>& event) : token(event->Subscribe([this] { ++calls; })) {}
    explicit Counter(engine::Event<>& event) : token(event.Subscribe([this] { ++calls; })) {}
};

class WeeklyEventTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Nine hours ahead of UTC, so local and universal days differ.
        m_clock = std::make_shared<FakeClock>(DateTime(2000, 1, 1, DateTimeKind::Utc),
                                              std::make_shared<engine::FixedTimeZone>(TimeSpan::FromHours(9)));
        engine::SetClock(m_clock);
        // Monday 04:00 local is Sunday 19:00 UTC in this zone, so a week worked out from universal
        // time would come out wrong.
        m_clock->Set(kMonday);
    }

    // Keeps the stored strings, and reinstalls the same clock so that the simulated time carries
    // over into the new process.
    void RestartProcess() {
        Restart();
        engine::SetClock(m_clock);
    }
    // A new process on a device that never ran the game.
    void FreshInstall() {
        RestartProcess();
        // The store is emptied before anything calls Weekly(), which would otherwise load the old
        // start time and counts.
        Store().DeleteAll();
    }

    void SetLocal(DateTime local) { m_clock->Set(local); }
    WeeklyEventManager& Weekly() { return WeeklyEventManager::Instance(); }

    std::shared_ptr<FakeClock> m_clock;
};

TEST_F(WeeklyEventTest, WeekBaseIsTheLatestMondayAtFourLocalTime) {
    struct Case {
        DateTime now;
        DateTime expected;
    };
    // The base moves exactly at Monday 04:00: at 03:59 on the 21st the week is still that of the
    // 14th, and 03:59:59 on the 28th still belongs to the 21st. Tuesday 00:30 local is Monday
    // 15:30 UTC, a row where the two dates differ.
    const Case cases[] = {
        {Local(2026, 12, 21, 3, 59), Local(2026, 12, 14, 4, 0)},
        {kMonday, kMonday},
        {Local(2026, 12, 22, 0, 30), kMonday},
        {Local(2026, 12, 27, 23, 59), kMonday},
        {Local(2026, 12, 28, 3, 59, 59), kMonday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        SetLocal(c.now);
        const DateTime base = DateTimeManager::ThisWeek_Base();
        EXPECT_EQ(base, c.expected);
        EXPECT_EQ(base.Kind(), DateTimeKind::Local);
    }
}

TEST_F(WeeklyEventTest, FirstUseStartsWeekZeroAtThisWeeksBase) {
    struct Case {
        DateTime firstUse;
        DateTime start;
    };
    const Case cases[] = {
        {Local(2026, 12, 21, 3, 59), Local(2026, 12, 14, 4, 0)},
        {kMonday, kMonday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstUse.ToString());
        FreshInstall();
        SetLocal(c.firstUse);
        // Subscribed after the reinstall but before the first Weekly(), because that call itself
        // raises the change to week 0.
        Counter changes(WeeklyEventManager::Event_OnChangeWeeklyEventWeekNumber);

        WeeklyEventManager& weekly = Weekly();
        EXPECT_EQ(weekly.StartTime(), c.start);
        EXPECT_EQ(weekly.CurrentWeekNumber(), 0);
        EXPECT_EQ(Store().GetString("WeeklyEventCurrentWeekNumber"), "0");
        EXPECT_EQ(weekly.ObtainItemCount(), 0);
        EXPECT_EQ(weekly.TargetItemCount(), 10);
        EXPECT_EQ(changes.calls, 1);
    }
}

TEST_F(WeeklyEventTest, ListenerOfTheFirstWeekChangeGetsTheSameInstance) {
    const size_t registeredBefore = Prefs().RegisteredCount();
    // The week number can be -1 after the clock is set back, so -2 marks a listener that did not
    // run.
    int weekSeen = -2;
    // The listener calls Instance() while the outer first call is still raising the event, so the
    // instance has to be reachable and already in week 0 by then.
    engine::Subscription token = WeeklyEventManager::Event_OnChangeWeeklyEventWeekNumber->Subscribe(
        [&weekSeen] { weekSeen = WeeklyEventManager::Instance().CurrentWeekNumber(); });

    WeeklyEventManager& weekly = Weekly();
    EXPECT_EQ(weekSeen, 0);
    EXPECT_EQ(&WeeklyEventManager::Instance(), &weekly);
    // One manager accounts for four registrations; the nested call must add none.
    EXPECT_EQ(Prefs().RegisteredCount(), registeredBefore + 4);
}

TEST_F(WeeklyEventTest, NewWeekResetsTheCountsAtTheNextCheck) {
    Weekly().ObtainItem();
    Weekly().ObtainItem();
    Weekly().ObtainItem();
    Weekly().Raise();
    Counter changes(WeeklyEventManager::Event_OnChangeWeeklyEventWeekNumber);

    // Just short of seven full days the week is still 0, so this check must leave the counts alone
    // and raise nothing.
    SetLocal(kMonday.AddDays(7) - TimeSpan(1));
    Weekly().CheckExpire();
    EXPECT_EQ(Weekly().CurrentWeekNumber_Realtime(), 0);
    EXPECT_EQ(changes.calls, 0);

    SetLocal(kMonday.AddDays(7));
    // The realtime number follows the clock, while CurrentWeekNumber() holds the last checked week
    // until a check brings it up to date.
    EXPECT_EQ(Weekly().CurrentWeekNumber_Realtime(), 1);
    EXPECT_EQ(Weekly().CurrentWeekNumber(), 0);
    EXPECT_EQ(Weekly().ObtainItemCount(), 3);  // nothing but a check resets them

    EXPECT_EQ(Weekly().CurrentWeekNumber_WithExpireCheck(), 1);
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(Weekly().ObtainItemCount(), 0);
    EXPECT_EQ(Weekly().RaiseCount(), 0);
    EXPECT_EQ(Store().GetString("WeeklyEventObtainItemCount"), "0");
    EXPECT_EQ(Store().GetString("WeeklyEventRaiseCount"), "0");
    EXPECT_EQ(Weekly().StartTime(), kMonday);
}

TEST_F(WeeklyEventTest, TargetsAndRewardsGrowWithTheRaiseCount) {
    struct Case {
        int raise;
        int64_t target;
        int64_t boxes;
        int64_t addedByRaise;
    };
    // At raise count r the boxes are (r + 1)(r + 2) / 2 and the target is ten times that: r = 2
    // gives 3 * 4 / 2 = 6 boxes and 60 items. The last column is the step from the previous
    // target, 10(r + 1), here 60 - 30 = 30.
    const Case cases[] = {
        {0, 10, 1, 10}, {1, 30, 3, 20}, {2, 60, 6, 30}, {3, 100, 10, 40}, {4, 150, 15, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise);
        EXPECT_EQ(WeeklyEventManager::GetTargetItemCount(c.raise), c.target);
        EXPECT_EQ(WeeklyEventManager::GetRewardBoxCount(c.raise), c.boxes);
        EXPECT_EQ(WeeklyEventManager::GetTargetItemCount_AddedByRaise(c.raise), c.addedByRaise);
    }
    // The offer at raise count 2 shows what the next raise adds.
    Weekly().Raise();
    Weekly().Raise();
    EXPECT_EQ(Weekly().TargetItemCount(), 60);
    EXPECT_EQ(WeeklyEventManager::GetRewardBoxCount(Weekly().RaiseCount()), 6);
    EXPECT_EQ(WeeklyEventManager::GetTargetItemCount_AddedByRaise(Weekly().RaiseCount() + 1), 40);
    EXPECT_EQ(WeeklyEventManager::GetRewardBoxCount(Weekly().RaiseCount() + 1), 10);
}

TEST_F(WeeklyEventTest, AbsurdStoredRaiseCountSaturatesInsteadOfOverflowing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Ten times the box count below is about 2.3e19, beyond the int64_t maximum of about 9.2e18,
    // so the target is clamped. The box count and the added items, 10 * 2^31, still fit.
    EXPECT_EQ(WeeklyEventManager::GetTargetItemCount(kMax), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(WeeklyEventManager::GetRewardBoxCount(kMax), 2305843010287435776);  // 2^31 (2^31 + 1) / 2
    EXPECT_EQ(WeeklyEventManager::GetTargetItemCount_AddedByRaise(kMax), 21474836480);

    Weekly();  // week 0 begins and is stored
    Store().SetString("WeeklyEventRaiseCount", std::to_string(kMax));
    Store().SetString("WeeklyEventObtainItemCount", std::to_string(kMax));
    RestartProcess();
    EXPECT_EQ(Weekly().RaiseCount(), kMax);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "WeeklyEventRaiseCount"));
    // OnWeeklyEventComplete belongs to the instance, so the counter subscribes after the restart.
    Counter complete(Weekly().OnWeeklyEventComplete);
    Weekly().Raise();
    Weekly().ObtainItem();
    EXPECT_EQ(Weekly().RaiseCount(), kMax);
    EXPECT_EQ(Weekly().ObtainItemCount(), kMax);
    // The count stops at the int32_t maximum, far below the clamped int64_t target.
    EXPECT_FALSE(Weekly().IsDone());
    EXPECT_EQ(complete.calls, 0);
}

TEST_F(WeeklyEventTest, NegativeStoredCountsStartAgainFromZero) {
    Weekly();
    Store().SetString("WeeklyEventRaiseCount", "-4");
    Store().SetString("WeeklyEventObtainItemCount", "-1");
    RestartProcess();
    EXPECT_EQ(Weekly().RaiseCount(), 0);
    EXPECT_EQ(Weekly().ObtainItemCount(), 0);
    EXPECT_EQ(Weekly().TargetItemCount(), 10);
    // Each bad value is logged with its key before play goes on from zero.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"WeeklyEventRaiseCount\" is -4"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"WeeklyEventObtainItemCount\" is -1"));
}

TEST_F(WeeklyEventTest, TheItemThatReachesTheTargetCompletesOnceUntilARaise) {
    WeeklyEventManager& weekly = Weekly();
    Counter complete(weekly.OnWeeklyEventComplete);
    Counter items(WeeklyEventManager::Event_OnObtainWeeklyEventItem);
    Counter raises(WeeklyEventManager::Event_OnRaiseWeeklyEvent);

    for (int i = 0; i < 9; ++i) weekly.ObtainItem();
    EXPECT_FALSE(weekly.IsDone());
    EXPECT_EQ(complete.calls, 0);

    weekly.ObtainItem();
    EXPECT_TRUE(weekly.IsDone());
    EXPECT_EQ(complete.calls, 1);
    EXPECT_EQ(items.calls, 10);
    EXPECT_EQ(Store().GetString("WeeklyEventObtainItemCount"), "10");

    weekly.Raise();
    EXPECT_EQ(raises.calls, 1);
    EXPECT_FALSE(weekly.IsDone());
    EXPECT_EQ(weekly.TargetItemCount(), 30);
    // A raise keeps the items already collected: 10 + 20 meets the new target of 30.
    for (int i = 0; i < 20; ++i) weekly.ObtainItem();
    EXPECT_TRUE(weekly.IsDone());
    EXPECT_EQ(complete.calls, 2);
}

TEST_F(WeeklyEventTest, CountAboveTheTargetStaysOpenUntilARaiseMeetsIt) {
    Weekly();
    Store().SetString("WeeklyEventObtainItemCount", "30");
    RestartProcess();
    EXPECT_EQ(Weekly().ObtainItemCount(), 30);
    // Done means that the count equals the target, not that it has passed it: 30 against 10 is
    // open, and after a raise 30 against 30 is done.
    EXPECT_FALSE(Weekly().IsDone());
    Weekly().Raise();
    EXPECT_TRUE(Weekly().IsDone());
}

TEST_F(WeeklyEventTest, RemainTimeRunsToTheEndOfTheEventWeek) {
    struct Case {
        TimeSpan sinceStart;
        TimeSpan remain;
    };
    // The remainder is counted to the end of the week that holds the current time: 9.5 days in is
    // week 1, which ends at day 14, leaving 4.5. Exactly 14 days opens week 2 with a full seven
    // days.
    const Case cases[] = {
        {TimeSpan::Zero(), TimeSpan::FromDays(7)},
        {TimeSpan::FromDays(9.5), TimeSpan::FromDays(4.5)},
        {TimeSpan::FromDays(7) - TimeSpan(1), TimeSpan(1)},
        {TimeSpan::FromDays(14), TimeSpan::FromDays(7)},
    };
    Weekly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceStart.ToString());
        SetLocal(kMonday + c.sinceStart);
        EXPECT_EQ(Weekly().RemainTime(), c.remain);
    }
}

TEST_F(WeeklyEventTest, ClockSetBackBeforeTheStartTruncatesTheWeekTowardZero) {
    Weekly();
    SetLocal(kMonday - TimeSpan::FromDays(3));
    // -3 / 7 truncates to 0, where rounding down would give -1 and reset the counts.
    EXPECT_EQ(Weekly().CurrentWeekNumber_Realtime(), 0);
    Weekly().CheckExpire();
    EXPECT_EQ(Weekly().CurrentWeekNumber(), 0);

    SetLocal(kMonday - TimeSpan::FromDays(10));
    // -10 / 7 is about -1.43 and truncates to -1, so a check takes on a negative week.
    EXPECT_EQ(Weekly().CurrentWeekNumber_Realtime(), -1);
    EXPECT_EQ(Weekly().CurrentWeekNumber_WithExpireCheck(), -1);
    (void)Weekly().RemainTime();
    // Neither the check nor RemainTime() may move the start back to suit the earlier clock.
    EXPECT_EQ(Weekly().StartTime(), kMonday);
}

TEST_F(WeeklyEventTest, StartTimeAndCountsSurviveARestart) {
    // First use on a Wednesday still puts the start at Monday 04:00.
    SetLocal(Local(2026, 12, 23, 10, 0));
    Weekly().ObtainItem();
    Weekly().ObtainItem();
    Weekly().Raise();

    SetLocal(Local(2026, 12, 24, 10, 0));
    RestartProcess();
    EXPECT_EQ(Weekly().StartTime(), kMonday);
    // The kind has to survive the trip through the store along with the time itself.
    EXPECT_EQ(Weekly().StartTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(Weekly().CurrentWeekNumber(), 0);
    EXPECT_EQ(Weekly().ObtainItemCount(), 2);
    EXPECT_EQ(Weekly().RaiseCount(), 1);

    // Next week: the start stays where the first use put it.
    SetLocal(Local(2026, 12, 29, 10, 0));
    // This is 8 days and 6 hours after the start, hence week 1. No check is called here: the new
    // instance applies the week change itself and clears the counts.
    RestartProcess();
    EXPECT_EQ(Weekly().StartTime(), kMonday);
    EXPECT_EQ(Weekly().CurrentWeekNumber(), 1);
    EXPECT_EQ(Weekly().ObtainItemCount(), 0);
    EXPECT_EQ(Weekly().RaiseCount(), 0);
}

}  // namespace

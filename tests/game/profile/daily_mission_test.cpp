/*
 * Tests the daily word mission with a fake clock and a key-value store: when a day ends, how the
 * streak moves on, how letters are collected and which reward row applies. Tests that need a given
 * starting state write it straight into the store and then call SetData, because the stored values
 * are bound only when the word table comes in. After that they move the clock and call CheckExpire
 * or a reading method, and compare both the answer and the stored text. Table-driven tests that
 * seed the store restart the process for each case, so that no bound state carries over.
 */
#include "game/profile/daily_mission_data_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/datetime/clock.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/profile/task_trace.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::FakeClock;
using engine::TimeSpan;
using game::DailyMissionDataManager;

// The five letters of DONUT all differ, so an expected letter points to exactly one position in
// the word.
constexpr const char* kWords =
    "ID,Text\n"
    "1,DONUT\n"
    "2,APPLE\n"
    "3,KIWI\n";

// Row ids are matched against the streak day. They end at 3, which leaves day 5 without a row.
constexpr const char* kRewards =
    "ID,RewardItemID,RewardItemCount\n"
    "1,COIN,100\n"
    "2,COIN,200\n"
    "3,PEANUT,1\n";

const DateTime kExpiry(2026, 12, 20, 4, 0, 0, DateTimeKind::Utc);

// Counts the deliveries of a static event while it lives.
struct Counter {
    int calls = 0;
    engine::Subscription token;
    // The callback captures this, so a Counter has to stay where it was built. The token is
    // declared after the count and is therefore destroyed first.
    explicit Counter(engine::StaticEvent<>& event) : token(event->Subscribe([this] { ++calls; })) {}
};

class DailyMissionTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Starts at 22:00 UTC on the 19th, so a mission drawn before the clock moves expires at
        // kExpiry.
        m_clock = std::make_shared<FakeClock>(kExpiry - TimeSpan::FromHours(6));
        engine::SetClock(m_clock);
    }

    // A new process on the same file and the same clock.
    void RestartProcess() {
        Restart();
        // Installs the same clock object again, so time that a test has already moved carries over
        // into the new process.
        engine::SetClock(m_clock);
    }

    // Looks the singleton up at each call, so tests that go through it hold no reference across
    // RestartProcess.
    DailyMissionDataManager& Daily() { return DailyMissionDataManager::Instance(); }

    // What a day left behind in the store.
    void SeedDay(int dayCount, bool success, int missionId, int letters, DateTime expiry = kExpiry) {
        // Writes raw text past the manager, so it has to run before SetData binds these keys. The
        // expiry goes through the codec to get the text form that the manager reads back.
        Store().SetString("CurrentDailyMissionExpireDateTime", game::PlayerPrefsCodec<DateTime>::ToText(expiry));
        Store().SetString("DailyMissionDayCount", std::to_string(dayCount));
        Store().SetString("CurrentDailyMissionSuccess", success ? "1" : "0");
        Store().SetString("DailyMissionID", std::to_string(missionId));
        Store().SetString("ObtainLetterCount", std::to_string(letters));
    }

    std::shared_ptr<FakeClock> m_clock;
};

// The expiry instant still belongs to the old day: at 04:00:00 on the 20th the answer is that same
// moment, and one tick later it is 04:00 on the 21st. No word table is needed for this.
TEST_F(DailyMissionTest, NextExpiryIsTodaysFourOClockUntilItHasPassed) {
    struct Case {
        DateTime now;
        DateTime expected;
    };
    const DateTime nextDay = kExpiry.AddDays(1);
    const Case cases[] = {
        {DateTime(2026, 12, 20, 0, 0, 0, DateTimeKind::Utc), kExpiry},
        {kExpiry - TimeSpan(1), kExpiry},
        {kExpiry, kExpiry},
        {kExpiry + TimeSpan(1), nextDay},
        {DateTime(2026, 12, 20, 23, 59, 59, DateTimeKind::Utc), nextDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString("o"));
        m_clock->Set(c.now);
        EXPECT_EQ(DailyMissionDataManager::NextExpireDateTime(), c.expected);
    }
}

// Reading TimeSpanToExpire turns the day by itself once the expiry has passed: CheckExpire is not
// called here, yet the change event arrives.
TEST_F(DailyMissionTest, DayTurnsOneTickAfterFourOClockUtc) {
    Daily().SetData(kWords);
    ASSERT_EQ(Daily().CurrentMissionExpireDateTime(), kExpiry);
    Counter changes(DailyMissionDataManager::OnChangeDailyMission);

    m_clock->Set(kExpiry);
    EXPECT_EQ(Daily().TimeSpanToExpire(), TimeSpan::Zero());
    EXPECT_EQ(changes.calls, 0);

    m_clock->Advance(TimeSpan(1));
    // The new expiry lies 24 hours after the old one and one tick of that has gone.
    EXPECT_EQ(Daily().TimeSpanToExpire(), TimeSpan::FromDays(1) - TimeSpan(1));
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(Daily().CurrentMissionExpireDateTime(), kExpiry.AddDays(1));
}

// A completed day raises the stored count by one up to 6, while DayCount reads at most 5: stored 5
// becomes 6 and still reads as day 5. Completing day 5 or later also raises the whole-streak
// event. A day not completed, or one noticed 24 hours or more after its expiry, puts the count
// back to 1.
TEST_F(DailyMissionTest, StreakContinuesOnlyForACompletedDayNoticedWithinADay) {
    struct Case {
        const char* name;
        int storedDay;
        bool success;
        TimeSpan noticedAfter;
        // Raw text in the store, kept apart from dayAfter because the two differ once the streak
        // is full.
        const char* storedAfter;
        int dayAfter;
        int wholeStreakEvents;
    };
    const Case cases[] = {
        {"day 5 completed, 3 h late", 5, true, TimeSpan::FromHours(3), "6", 5, 1},
        {"stored 6 keeps day 5", 6, true, TimeSpan::FromHours(3), "6", 5, 1},
        {"day 2 completed, just after", 2, true, TimeSpan(1), "3", 3, 0},
        {"completed, exactly a day late", 3, true, TimeSpan::FromDays(1), "1", 1, 0},
        {"completed, 25 h late", 3, true, TimeSpan::FromHours(25), "1", 1, 0},
        {"not completed", 4, false, TimeSpan(1), "1", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartProcess();
        SeedDay(c.storedDay, c.success, 1, c.success ? 5 : 2);
        m_clock->Set(kExpiry + c.noticedAfter);
        Daily().SetData(kWords);
        // Both counters subscribe after SetData although the clock is already past the expiry. The
        // one change they expect therefore comes from CheckExpire, not from loading the table.
        Counter whole(DailyMissionDataManager::OnCompleteWholeDailyMission);
        Counter changes(DailyMissionDataManager::OnChangeDailyMission);

        Daily().CheckExpire();

        EXPECT_EQ(Store().GetString("DailyMissionDayCount"), c.storedAfter);
        EXPECT_EQ(Daily().DayCount(), c.dayAfter);
        EXPECT_EQ(whole.calls, c.wholeStreakEvents);
        EXPECT_EQ(changes.calls, 1);
        EXPECT_NE(Daily().CurrentMissionID(), 1);
        EXPECT_EQ(Daily().ObtainLetterCount(), 0);
        EXPECT_FALSE(Daily().CurrentMissionSuccess());
        // The next expiry is taken from the current time, not from the old expiry plus a day.
        // Noticed 25 h late, at 05:00 on the 21st, it is 04:00 on the 22nd; the old one plus a day
        // would already have passed.
        EXPECT_EQ(Daily().CurrentMissionExpireDateTime(), DailyMissionDataManager::NextExpireDateTime());
    }
}

TEST_F(DailyMissionTest, LettersAreCollectedInOrderUntilTheWordIsComplete) {
    // Seeding id 1 fixes the word; without it the drawn word would not be known.
    SeedDay(1, false, 1, 0);
    Daily().SetData(kWords);
    ASSERT_EQ(Daily().CurrentMissionWord(), "DONUT");
    Counter letters(DailyMissionDataManager::OnObtainOneLetter);
    game_test::TaskTrace tasks;
    tasks.StartHub();
    EXPECT_EQ(Daily().NextDailyMissionLetter(), "D");

    Daily().ObtainOneLetter();
    Daily().ObtainOneLetter();
    EXPECT_EQ(Daily().NextDailyMissionLetter(), "N");
    EXPECT_FALSE(Daily().CurrentMissionSuccess());
    EXPECT_TRUE(tasks.Reports().empty());

    for (int i = 0; i < 3; ++i) Daily().ObtainOneLetter();
    EXPECT_TRUE(Daily().CurrentMissionSuccess());
    EXPECT_EQ(Store().GetString("CurrentDailyMissionSuccess"), "1");
    EXPECT_EQ(Daily().NextDailyMissionLetter(), "");
    EXPECT_EQ(letters.calls, 5);

    // A letter past the end is ignored: the count stays at 5, no event fires and the task is not
    // reported a second time.
    Daily().ObtainOneLetter();
    EXPECT_EQ(Daily().ObtainLetterCount(), 5);
    EXPECT_EQ(letters.calls, 5);
    EXPECT_EQ(tasks.Reports(), (std::vector<std::string>{"task COMPLETE_DAILY_MISSION 0 1"}));
}

// Letters are counted as UTF-8 characters, not bytes: "Müsli" takes six bytes but is complete
// after five letters.
TEST_F(DailyMissionTest, ALetterOfANonAsciiWordIsOneWholeCharacter) {
    struct Case {
        const char* name;
        const char* word;
        std::vector<std::string> letters;
    };
    // A byte that is not valid UTF-8 counts as one letter. That word is written as two adjacent
    // literals because B is a hex digit and would otherwise become part of the escape before it.
    const Case cases[] = {
        {"Korean", "도넛", {"도", "넛"}},
        {"German", "Müsli", {"M", "ü", "s", "l", "i"}},
        {"four-byte character", "🍩Ä", {"🍩", "Ä"}},
        {"broken byte",
         "A\xFF"
         "B",
         {"A", "\xFF", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartProcess();
        SeedDay(1, false, 1, 0);
        Daily().SetData(std::string("ID,Text\n1,") + c.word + "\n");
        EXPECT_EQ(Daily().CurrentMissionWord(), c.word);
        // With the wrong word the letter checks would only repeat the failure, so the loop goes on
        // to the next case.
        if (Daily().CurrentMissionWord() != c.word) continue;
        for (size_t i = 0; i < c.letters.size(); ++i) {
            EXPECT_EQ(Daily().NextDailyMissionLetter(), c.letters[i]) << "letter " << i;
            EXPECT_FALSE(Daily().CurrentMissionSuccess()) << "letter " << i;
            Daily().ObtainOneLetter();
        }
        EXPECT_TRUE(Daily().CurrentMissionSuccess());
        EXPECT_EQ(Daily().ObtainLetterCount(), static_cast<int>(c.letters.size()));
        EXPECT_EQ(Daily().NextDailyMissionLetter(), "");
    }
}

TEST_F(DailyMissionTest, NewDayDrawsAnotherWordWhenThereIsOne) {
    struct Case {
        const char* table;
        int expectedId;
        const char* expectedWord;
    };
    const Case cases[] = {
        {"ID,Text\n7,KIWI\n", 7, "KIWI"},  // one word: the day keeps it
        {"ID,Text\n7,KIWI\n8,PEAR\n", 8, "PEAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        RestartProcess();
        // The expiry is set from the clock's present time, because each case leaves the shared
        // clock a day further on. With kExpiry the second case would start 18 hours after its own
        // expiry.
        SeedDay(1, false, 7, 2, m_clock->UtcNow() + TimeSpan::FromHours(1));
        Daily().SetData(c.table);
        Counter changes(DailyMissionDataManager::OnChangeDailyMission);

        m_clock->Advance(TimeSpan::FromDays(1));
        Daily().CheckExpire();

        // The change event fires even when the only word in the table is kept.
        EXPECT_EQ(changes.calls, 1);
        EXPECT_EQ(Daily().CurrentMissionID(), c.expectedId);
        EXPECT_EQ(Daily().CurrentMissionWord(), c.expectedWord);
        EXPECT_EQ(Daily().ObtainLetterCount(), 0);
    }
}

TEST_F(DailyMissionTest, WordIdWithoutRowIsLoggedAndLeavesTheWord) {
    SeedDay(1, false, 1, 0);
    Daily().SetData(kWords);
    ASSERT_EQ(Daily().CurrentMissionWord(), "DONUT");

    // Clearing the table does not unbind the mission. The next table lacks id 1, and while the day
    // still runs no other word is drawn in its place.
    Daily().DataClear();
    Daily().SetData("ID,Text\n2,APPLE\n");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "not found daily mission data : 1"));
    EXPECT_EQ(Daily().CurrentMissionWord(), "DONUT");
    EXPECT_EQ(Daily().CurrentMissionID(), 1);
}

TEST_F(DailyMissionTest, UnknownStoredWordGivesNoLetters) {
    SeedDay(1, false, 99, 0);
    Daily().SetData(kWords);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "not found daily mission data : 99"));
    EXPECT_EQ(Daily().CurrentMissionWord(), "");
    EXPECT_EQ(Daily().NextDailyMissionLetter(), "");
    Daily().ObtainOneLetter();
    // An empty word has no letters left to collect, yet that does not count as completing it.
    EXPECT_FALSE(Daily().CurrentMissionSuccess());
}

// Values that do not parse or lie below their range are logged and replaced in the store. A day
// count above the streak is only capped when read, so "9" stays stored and reads as 5.
TEST_F(DailyMissionTest, BrokenStoredCountsReadAsSafeValues) {
    struct Case {
        const char* key;
        const char* stored;
        int dayCount;
        int letters;
        const char* storedAfter;
        bool logged;
    };
    const Case cases[] = {
        {"DailyMissionDayCount", "0", 1, 3, "1", true},
        {"DailyMissionDayCount", "-3", 1, 3, "1", true},
        {"DailyMissionDayCount", "many", 1, 3, "1", true},
        {"DailyMissionDayCount", "9", 5, 3, "9", false},  // above the streak: capped on reading
        {"ObtainLetterCount", "-2", 2, 0, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        RestartProcess();
        SeedDay(2, false, 1, 3);
        Store().SetString(c.key, c.stored);
        Daily().SetData(kWords);

        EXPECT_EQ(Daily().DayCount(), c.dayCount);
        EXPECT_EQ(Daily().ObtainLetterCount(), c.letters);
        EXPECT_EQ(Store().GetString(c.key), c.storedAfter);
        // The letter count is also the index of the next letter: 3 gives U, and the repaired 0
        // gives D.
        EXPECT_EQ(Daily().NextDailyMissionLetter(), std::string(1, "DONUT"[c.letters]));
        // Earlier cases logged the same key that the "9" case expects to be absent, so this relies
        // on each restart beginning with an empty log.
        EXPECT_EQ(LogContains(engine::LogLevel::Error, c.key), c.logged);
    }
}

TEST_F(DailyMissionTest, WithoutDataEveryReadAnswersItsDefaultAndNothingIsStored) {
    DailyMissionDataManager& daily = Daily();
    daily.CheckExpire();
    daily.ObtainOneLetter();

    EXPECT_FALSE(daily.IsInit());
    EXPECT_EQ(daily.DayCount(), 1);
    EXPECT_FALSE(daily.CurrentMissionSuccess());
    EXPECT_EQ(daily.CurrentMissionWord(), "");
    EXPECT_EQ(daily.ObtainLetterCount(), 0);
    EXPECT_EQ(daily.NextDailyMissionLetter(), "");
    // This answer needs only the clock: 22:00 to 04:00.
    EXPECT_EQ(daily.TimeSpanToExpire(), TimeSpan::FromHours(6));
    EXPECT_EQ(daily.CurrentRewardData(), nullptr);
    // A default written here would look like a saved day to the next process.
    for (const char* key : {"CurrentDailyMissionExpireDateTime", "DailyMissionDayCount", "CurrentDailyMissionSuccess",
                            "DailyMissionID", "ObtainLetterCount"}) {
        EXPECT_FALSE(Store().HasKey(key)) << key;
    }
}

TEST_F(DailyMissionTest, DayStateSurvivesARestart) {
    Daily().SetData(kWords);
    Daily().ObtainOneLetter();
    Daily().ObtainOneLetter();
    // The word was drawn, not seeded, so it is noted here instead of assumed. Even the shortest
    // one, KIWI, is not complete after two letters.
    const int id = Daily().CurrentMissionID();
    const std::string word = Daily().CurrentMissionWord();

    RestartProcess();
    EXPECT_EQ(Daily().ObtainLetterCount(), 0);  // not bound before the table is in
    Daily().SetData(kWords);
    EXPECT_EQ(Daily().CurrentMissionID(), id);
    EXPECT_EQ(Daily().CurrentMissionWord(), word);
    EXPECT_EQ(Daily().ObtainLetterCount(), 2);
    EXPECT_EQ(Daily().CurrentMissionExpireDateTime(), kExpiry);
    EXPECT_EQ(Daily().NextDailyMissionLetter(), word.substr(2, 1));
}

TEST_F(DailyMissionTest, RewardRowFollowsTheStreakDay) {
    struct Case {
        int storedDay;
        int rewardId;  // 0: no row
    };
    const Case cases[] = {{1, 1}, {3, 3}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedDay);
        RestartProcess();
        SeedDay(c.storedDay, false, 1, 0);
        game::DailyMissionRewardLoader loader;
        loader.SetData(kRewards);
        Daily().SetData(kWords);

        EXPECT_TRUE(Daily().DailyRewardArray().has_value());
        // EXPECT does not stop the test, and dereferencing an empty optional is undefined, hence
        // the guard.
        if (Daily().DailyRewardArray()) {
            EXPECT_EQ(Daily().DailyRewardArray()->size(), 3u);
        }
        // The pointer is read only before the loader is cleared below, which takes the rows away
        // from the manager.
        const game::DailyMissionRewardData* row = Daily().CurrentRewardData();
        if (c.rewardId == 0) {
            EXPECT_EQ(row, nullptr);
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no reward row for streak day 5"));
        } else {
            EXPECT_NE(row, nullptr);
            if (row) {
                EXPECT_EQ(row->ID, c.rewardId);
            }
        }
        loader.DataClear();
        EXPECT_FALSE(Daily().DailyRewardArray().has_value());
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Daily Challenge Reward Data Loaded : ID,RewardItemID"));
}

}  // namespace

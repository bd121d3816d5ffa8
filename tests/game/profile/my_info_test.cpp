/*
 * Drives the player profile through its singleton and compares its answers with the preference
 * texts, the fired events, the task and analytics reports and the log. The fixture installs the
 * clock and the tables first, because the first Info() call builds the profile from them and from
 * the texts already in the store. A test therefore plants its texts before that call, and ends the
 * instance with DataClear or a restart before planting the next ones. The fake clock is kept
 * across restarts within a test, so days can pass between two starts.
 */
#include "game/profile/my_info.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/services/analytics_event.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/game/profile/task_trace.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using game::ITEM_PREDEFINED_ID;
using game::MyInfo;
using game::USERTASK_EVENT_TYPE;
using game::UserTaskManager;
using Sent = platform::AnalyticsEvent;
using Rep = MyInfo::ReputationData;

// The thirteen predefined items, so that the inventory is complete.
constexpr const char* kItemTable = game_test::kPredefinedItemTable;

// Five levels; level 2's requirement was 100 before the table changed.
constexpr const char* kLevelTable =
    "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n"
    "1,100,100,,\n"
    "2,200,100,,\n"
    "3,300,300,,\n"
    "4,400,400,,\n"
    "5,500,500,,\n";

// The stored dates in the tests are chosen by their distance from this day, and kToday has to name
// the same day. Moving one alone breaks the reputation tests.
const DateTime kNow(2026, 12, 17, 10, 30, 0, DateTimeKind::Utc);
constexpr const char* kToday = "2026-12-17";

// Every clip the sound object asks for.
std::string SoundManifest() {
    std::string entries;
    auto add = [&entries](std::string_view path, const char* entry) {
        // The comma goes in front of each entry but the first, so the JSON has no trailing comma
        // whatever the number of clips.
        if (!entries.empty()) entries += ",\n";
        entries += "\"" + std::string(path) + "\": " + entry;
    };
    const char* music = R"({ "kind": "clip", "length": 120, "loop": true })";
    add(game::SoundManager::BGM_TITLE_CLIP, music);
    add(game::SoundManager::BGM_LOBBY_CLIP, music);
    add(game::SoundManager::BGM_RUN_CLIP, music);
    for (const auto& item : game::SoundManager::ITEM_BGM) add(item.clipPath, music);
    // Effects come from the enum table, so a new effect gets its clip without a change here. The
    // three fixed music clips above have to be listed by hand.
    for (const auto& entry : engine::EnumTable<game::SoundManager::EFFECT>()) {
        add(game::SoundManager::EffectClipPath(entry.value), R"({ "kind": "clip", "length": 0.25 })");
    }
    return "{ \"resources\": {\n" + entries + "\n} }";
}

// Accepts exactly twelve lower-case hex digits; an upper-case A already fails.
bool IsHex12(const std::string& text) {
    if (text.size() != 12) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

class MyInfoTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        // The base goes first and the profile's own inputs are laid on top, the same order as in
        // RestartProcess.
        PrefsTest::SetUp();
        StartProcess();
    }

    // What every start does before the profile is touched: the clock and
    // the tables.
    void StartProcess() {
        // The same clock object is installed again after a restart, so time advanced in a test is
        // not lost.
        engine::SetClock(m_clock);
        // A new recorder for each start: Analytics() lists what was sent since the last start, not
        // since the test began.
        m_analytics = std::make_shared<platform::FakeAnalytics>();
        game::AnalyticsEvent::SetAnalytics(m_analytics);
        game::ItemDataManager::Instance().SetData(kItemTable);
        game::LevelDataManager::Instance().SetData(kLevelTable);
        SetConfig("10", "3");
    }
    void RestartProcess() {
        // The clock, analytics and tables are installed after the restart and before the next
        // Info() call, which needs them while it loads.
        Restart();
        StartProcess();
    }
    // The seasonal limits; a null value leaves the key out.
    void SetConfig(const char* collectCount, const char* maxBags) {
        std::vector<game::EtcConfigData> rows;
        auto add = [&rows](const char* key, const char* value) {
            if (!value) return;
            game::EtcConfigData row;
            row.Key = key;
            row.Value = value;
            rows.push_back(row);
        };
        add("NewYear_Event_CollectCount", collectCount);
        add("NewYear_Event_MaxBagCount", maxBags);
        // The new rows take the place of the old ones as a whole. A key left out is therefore
        // gone, even though StartProcess has set it before.
        game::EtcConfigManager::Instance().SetData(rows);
    }

    // Looked up at each call, so a test gets the new instance after DataClear or a restart. A
    // reference kept from before must not be used any more.
    MyInfo& Info() { return MyInfo::Instance(); }
    std::string Stored(const std::string& key) { return Store().GetString(key, "<none>"); }
    std::vector<std::string> Reports() const { return m_tasks.Reports(); }
    void StartHub() { m_tasks.StartHub(); }
    // Reports arrive here once StartHub has run, and StartHub begins with an empty list. A test
    // that expects reports has to call it before the change.
    game_test::TaskTrace m_tasks;
    const std::vector<Sent>& Analytics() { return m_analytics->Events(); }

    // Warning and error lines that name the key in quotes.
    size_t LinesNaming(const std::string& key) const {
        size_t n = 0;
        for (const auto& line : LogLines()) {
            if (line.level == engine::LogLevel::Info) continue;
            // The quotes are part of the search, otherwise a line about AdjustExp would count for
            // Exp as well. A line naming the key twice counts once, and the count runs over the
            // whole log so far.
            n += line.text.find("\"" + key + "\"") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<engine::FakeClock> m_clock = std::make_shared<engine::FakeClock>(kNow);
    std::shared_ptr<platform::FakeAnalytics> m_analytics;
};

// ---- fresh profile ----------------------------------------------------------

TEST_F(MyInfoTest, FreshProfileHoldsTheDefaultsAndWritesThemAtOnce) {
    MyInfo& info = Info();
    EXPECT_TRUE(info.IsInitComplete());
    EXPECT_EQ(info.CurrentLevel(), 1);
    EXPECT_EQ(info.CurrentExp(), 0.0f);
    EXPECT_EQ(info.CurrentCharacterID(), 1);
    EXPECT_EQ(info.CurrentCostumeID(), 0);
    EXPECT_EQ(info.CurrentInteriorProudctID(), 0);
    EXPECT_EQ(info.GetCurrentInteriorDesignID(1), 0);
    EXPECT_EQ(info.CurrentVehicleID(), 0);
    // An ASSERT, because the next line dereferences the state.
    ASSERT_TRUE(info.CurrentVehicleState());
    EXPECT_EQ(info.CurrentVehicleState()->VehicleID(), 0);
    EXPECT_EQ(info.CurrentDogtoyID(), 30);
    // A new history is not empty: it holds today at 1.0, the lowest value the clamp allows.
    EXPECT_EQ(info.GetReputationList(), (std::vector<Rep>{{kToday, 1.0f}}));
    EXPECT_EQ(info.CurrentReputation(), 1.0f);
    EXPECT_EQ(info.LastPackageID(), 2001);
    EXPECT_EQ(info.ppnTicketCnt->Value(), 3);
    EXPECT_FALSE(info.isOpenYoutube() || info.isBlockAD() || info.isFinishTutorial() || info.isFirstZoomIn() ||
                 info.isFirstTouchNPC() || info.isSpeedMode() || info.isActivatePackage());
    // One sum stands for twelve counters. When it is not zero, look at them one by one to find the
    // one that is off.
    EXPECT_EQ(info.MyTopScore() + info.MyTotalScore() + info.MyTotalCoin() + info.MyTotalDia() +
                  info.TotalPlayRunGameCount() + info.TotalDecoCount() + info.SuccessDecoCount() +
                  info.FailDecoCount() + info.DecoCount_Event() + info.CollectCount_Event() + info.BagCount_Event() +
                  info.DailyHiddenCoinCount(),
              0);
    for (DateTime t : {info.LastADBonusCoinTime(), info.LastADBonusDecoTime(), info.LastADBonusMaterialTime(),
                       info.LastHiddenCoinTime()}) {
        EXPECT_EQ(t, DateTime(2000, 1, 1));
    }
    // The package time starts from the clock, unlike the four times above, which start from a
    // fixed day in 2000.
    EXPECT_EQ(info.LastPackageTime(), DateTime(2026, 12, 17, 10, 30, 0));
    EXPECT_TRUE(IsHex12(info.UserID())) << info.UserID();

    // Every value is on disk as soon as the profile exists.
    const std::vector<std::pair<std::string, std::string>> onDisk = {
        {"Level", "1"},
        {"Exp", "0"},
        {"CharacterID", "1"},
        {"CostumeID", "0,0,0,0"},
        {"InteriorProudctID", "0"},
        {"InteriorDesignID", "0,0"},
        {"MyReputationList", "2026-12-17,1.00"},
        {"VehicleID", "0"},
        {"EquipBoneID", "30"},
        {"AdjustExp", "1"},  // set without touching the experience
        {"LastAdRewardCoinTime", "Jan 1, 2000"},
        {"LastHiddenCoinRewardTime", "Jan 1, 2000"},
        {"LastPackageTime", "12/17/2026 10:30:00"},
        {"ZeroTicket_Summer_2021", "12/17/2026 10:30:00"},
        {"WhiteDayEvent_LastTime_Roulette", "12/08/2026 00:00:00"},
        {"TicketCount_Summer_2021", "3"},
        {"LastPackageID", "2001"},
        {"MyTotalCoin", "0"},
        {"TotalPlayCount", "0"},
        {"FristZoomIn", "0"},
        {"UserID", info.UserID()},
    };
    // The list holds two date forms, "Jan 1, 2000" for an unused time and "12/17/2026 10:30:00"
    // for one taken from the clock. Loading has to understand both. In the comma lists the
    // position is the character or interior number, so "0,0,0,0" covers numbers 0 to 3.
    for (const auto& [key, text] : onDisk) EXPECT_EQ(OnDisk(key), text) << key;
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(MyInfoTest, UserIdIsMadeOnceAndKeptAcrossRestarts) {
    // A copy of the text, since the instance it came from does not live past the restart.
    const std::string id = Info().UserID();
    ASSERT_TRUE(IsHex12(id)) << id;
    RestartProcess();
    EXPECT_EQ(Info().UserID(), id);

    // Another installation gets an id of its own.
    testing_support::TempDir other("game-profile-other");
    // Done by hand instead of through Restart, which would go back to the test's own file. The
    // other store has to be open before Info() is called, or the profile would load the first
    // installation's id.
    ResetWorld();
    ASSERT_TRUE(Store().Open(other / "prefs.json"));
    engine::GameObject::Create("SharedData")->AddComponent<game::SharedData>();
    StartProcess();
    EXPECT_TRUE(IsHex12(Info().UserID()));
    EXPECT_NE(Info().UserID(), id);
    Restart();  // back on the test's own file before the other folder goes
}

TEST_F(MyInfoTest, LifetimeTotalsStartFromHeldCountsAndFollowListenedAdds) {
    // The inventory keeps its held counts under these two keys. The Dia total belongs to the item
    // stored as "Key" and named PEANUT in the code. With no total saved yet, the profile starts
    // the totals from 250 and 7.
    Store().SetString("Coin", "250");
    Store().SetString("Key", "7");
    MyInfo& info = Info();
    EXPECT_EQ(info.MyTotalCoin(), 250);
    EXPECT_EQ(info.MyTotalDia(), 7);

    game::Inventory& inv = game::Inventory::Instance();
    inv.AddItem(ITEM_PREDEFINED_ID::COIN, 40);
    inv.AddItem(ITEM_PREDEFINED_ID::PEANUT, 3);
    inv.AddItem(game::ToInt(ITEM_PREDEFINED_ID::COIN), 1000, false);  // nobody told
    inv.ConsumeItem(ITEM_PREDEFINED_ID::COIN, 200);                   // totals never shrink
    // 250 + 40 = 290: the 1000 added without notice and the 200 consumed leave the total alone.
    // For the other currency it is 7 + 3 = 10.
    EXPECT_EQ(info.MyTotalCoin(), 290);
    EXPECT_EQ(info.MyTotalDia(), 10);
    EXPECT_EQ(OnDisk("MyTotalCoin"), "290");

    // Restarted, the totals are read back, not taken from the held counts.
    RestartProcess();
    // The held coins stand at 250 + 40 + 1000 - 200 = 1090 by now, so 290 shows that the saved
    // total was read.
    EXPECT_EQ(Info().MyTotalCoin(), 290);
    EXPECT_EQ(Info().MyTotalDia(), 10);
}

// ---- experience --------------------------------------------------------------

TEST_F(MyInfoTest, EnoughExperienceForThreeLevelsRaisesThreeTimesWithEveryReport) {
    testing_support::TempDir content("game-profile-sound");
    content.Write("manifest.json", SoundManifest());
    // The root has to point at the written manifest before the sound manager is created and loads
    // its clips. The folder object stays in scope until the test ends.
    engine::Resources::SetContentRoot(content.Path());
    ASSERT_TRUE(game::SoundManager::Create());
    game::SoundManager::Instance->InitOnLoading();

    int fired = 0;
    engine::Subscription token = Info().m_onExpChanged.Subscribe([&fired] { ++fired; });
    StartHub();
    // Cleared after the sound set-up, so that the log holds just what AddExp causes.
    engine::AudioLog::Clear();
    // 650 pays 100, 200 and 300 for levels 1 to 3. That leads to level 4 with 50 left, short of
    // the 400 needed there.
    Info().AddExp(100 + 200 + 300 + 50);

    EXPECT_EQ(Info().CurrentLevel(), 4);
    EXPECT_EQ(Info().CurrentExp(), 50.0f);
    EXPECT_EQ(OnDisk("Level"), "4");
    EXPECT_EQ(OnDisk("Exp"), "50");
    // One event for the whole call, however many levels it passed. The task and analytics reports
    // below come once per level and carry the level reached.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task LEVEL_UP 0 2", "task LEVEL_UP 0 3", "task LEVEL_UP 0 4"}));
    EXPECT_EQ(
        Analytics(),
        (std::vector<Sent>{{"level_up", {{"level", 2}}}, {"level_up", {{"level", 3}}}, {"level_up", {{"level", 4}}}}));
    std::vector<std::string> played;
    for (const std::string& line : engine::AudioLog::Lines()) {
        // With a start position of 0, rfind can match at the beginning of the line alone, so this
        // is a prefix test that drops other kinds of audio lines.
        if (line.rfind("play ", 0) == 0) played.push_back(line);
    }
    // One source: the second and third plays start it again.
    EXPECT_EQ(played, (std::vector<std::string>{"play LevelUp clip=LevelUp pitch=1 volume=1",
                                                "play LevelUp clip=LevelUp pitch=1 volume=1 restart",
                                                "play LevelUp clip=LevelUp pitch=1 volume=1 restart"}));
}

TEST_F(MyInfoTest, AddExpAtTheTopAndOffTheTable) {
    struct Case {
        const char* level;
        const char* exp;
        float add;
        int32_t wantLevel;
        float wantExp;
        size_t levelUps;
    };
    // In the third case 390 + 5000 = 5390 pays 400 for level 4, and the 4990 left over is cut to
    // the 500 of level 5. In the fifth, 10 - 20 = -10 is kept as it is: a loss neither stops at
    // zero nor takes a level away.
    const Case cases[] = {
        {"1", "0", 99.0f, 1, 99.0f, 0},       // just short
        {"1", "0", 100.0f, 2, 0.0f, 1},       // exactly the requirement
        {"4", "390", 5000.0f, 5, 500.0f, 1},  // past the last level: the bar stays full
        {"5", "0", 10000.0f, 5, 500.0f, 0},
        {"3", "10", -20.0f, 3, -10.0f, 0},
        // Neither level 9 nor level 10 has a row: the experience stays.
        {"9", "7", 10.0f, 9, 7.0f, 0},
    };
    for (const Case& c : cases) {
        Store().SetString("Level", c.level);
        Store().SetString("Exp", c.exp);
        // Marks the one-time rescale as done, so that the planted experience is taken as it
        // stands.
        Store().SetString("AdjustExp", "1");
        // Starts the report list anew for each case: the third case expects one report although
        // the second has already made one.
        StartHub();
        Info().AddExp(c.add);
        EXPECT_EQ(Info().CurrentLevel(), c.wantLevel) << c.level << " + " << c.add;
        EXPECT_EQ(Info().CurrentExp(), c.wantExp) << c.level << " + " << c.add;
        EXPECT_EQ(Reports().size(), c.levelUps) << c.level << " + " << c.add;
        // Without this the next case would go on with the loaded profile and ignore its planted
        // texts.
        MyInfo::DataClear();
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "levels 9 and 10 have no row"));

    // The profile is rebuilt from what the last case left, level 9 with 7 experience. NaN is equal
    // to nothing, so the check would fail if it got into the sum.
    Info().AddExp(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Info().CurrentExp(), 7.0f);
}

TEST_F(MyInfoTest, SavedExperienceIsRescaledOnceToTheNewRequirement) {
    // AdjustExp is left out on purpose: its absence makes the load treat the experience as
    // measured against the old requirement.
    Store().SetString("Level", "2");
    Store().SetString("Exp", "50");
    EXPECT_EQ(Info().CurrentExp(), 100.0f);  // 50 of the old 100 is 100 of the new 200
    EXPECT_EQ(OnDisk("AdjustExp"), "1");
    RestartProcess();
    // Rescaling a second time would make 200 out of 100; the stored flag prevents it.
    EXPECT_EQ(Info().CurrentExp(), 100.0f);
}

// ---- reputation --------------------------------------------------------------

TEST_F(MyInfoTest, ReputationStepsAreDecimalAndClamped) {
    struct Case {
        std::vector<float> steps;
        float want;
        const char* text;
    };
    // Ten float additions of 0.1 need not end on exactly 2.0, yet 2.0 is required. The next two
    // cases hit the bounds of 5 and 1. The last keeps 1.375 in memory while the text is rounded to
    // 1.38, so a reload would start from 1.38.
    const Case cases[] = {
        {std::vector<float>(10, 0.1f), 2.0f, "2026-12-17,2.00"},
        {{10.0f}, 5.0f, "2026-12-17,5.00"},
        {{-10.0f}, 1.0f, "2026-12-17,1.00"},
        {{0.25f, 0.125f}, 1.375f, "2026-12-17,1.38"},
    };
    for (const Case& c : cases) {
        // Dated today, so no time away is charged and each case starts from 1.00.
        Store().SetString("MyReputationList", "2026-12-17,1.00");
        int fired = 0;
        engine::Subscription token = Info().m_onReputationChanged.Subscribe([&fired] { ++fired; });
        for (float step : c.steps) Info().AddReputation(step);
        EXPECT_EQ(Info().CurrentReputation(), c.want) << c.text;
        EXPECT_EQ(OnDisk("MyReputationList"), c.text);
        // One event per call, even when the clamp leaves the value where it was, as with -10 from
        // 1.00.
        EXPECT_EQ(fired, static_cast<int>(c.steps.size())) << c.text;
        MyInfo::DataClear();
    }
}

TEST_F(MyInfoTest, ReputationLosesOnePointPerWholeWeekAway) {
    struct Case {
        const char* stored;
        float want;
    };
    // The days are divided by seven and the rest dropped. 15 days give 2.50 - 2 = 0.50, raised to
    // the floor of 1; 6 days give no week at all; 14 days give 4.00 - 2 = 2.00.
    const Case cases[] = {
        {"2026-12-02,2.50", 1.0f},  // 15 days: two weeks, clamped at 1
        {"2026-12-11,2.50", 2.5f},  // 6 days
        {"2026-12-03,4.00", 2.0f},  // exactly 14 days
        {"2026-12-27,3.00", 3.0f},  // a clock set back costs nothing and gains nothing
    };
    for (const Case& c : cases) {
        Store().SetString("MyReputationList", c.stored);
        EXPECT_EQ(Info().GetReputationList().size(), 2u) << c.stored;
        EXPECT_EQ(Info().GetReputationList().back().date, kToday) << c.stored;
        EXPECT_EQ(Info().CurrentReputation(), c.want) << c.stored;
        // The stored entry stays as it was and today's is put behind it with a slash. In the last
        // case today follows a later date, so the list is in the order of adding, not of the
        // dates.
        EXPECT_EQ(OnDisk("MyReputationList"),
                  std::string(c.stored) + "/" + kToday + "," + engine::FormatNumber(c.want, "0.00"));
        MyInfo::DataClear();
    }
}

TEST_F(MyInfoTest, ReputationHistoryKeepsTheSevenNewestDays) {
    // Eight starts on eight days, each day's styling adding 0.75.
    for (int day = 0; day < 8; ++day) {
        // The first day uses the start made by SetUp. On the others the clock moves before the
        // restart, so that the load already sees the new day.
        if (day > 0) {
            m_clock->Advance(engine::TimeSpan::FromDays(1));
            RestartProcess();
        }
        // From 1.0 the days end at 1.75, 2.5, 3.25, 4.0 and 4.75, then stay at the cap of 5. One
        // day away is less than a week and costs nothing. The eighth entry pushes out the first,
        // 17 December with 1.75.
        Info().AddReputation(0.75f);
    }
    const std::vector<Rep> want = {
        {"2026-12-18", 2.5f}, {"2026-12-19", 3.25f}, {"2026-12-20", 4.0f}, {"2026-12-21", 4.75f},
        {"2026-12-22", 5.0f}, {"2026-12-23", 5.0f},  {"2026-12-24", 5.0f},
    };
    EXPECT_EQ(Info().GetReputationList(), want);
    EXPECT_EQ(OnDisk("MyReputationList"),
              "2026-12-18,2.50/2026-12-19,3.25/2026-12-20,4.00/2026-12-21,4.75/2026-12-22,5.00/"
              "2026-12-23,5.00/2026-12-24,5.00");

    // A new day inside one process starts from the last value.
    m_clock->Advance(engine::TimeSpan::FromDays(1));
    // No restart this time: the add itself notices the new date, opens an entry for 25 December at
    // 5.0 - 0.5 = 4.5 and drops 18 December to keep seven.
    Info().AddReputation(-0.5f);
    EXPECT_EQ(Info().GetReputationList().size(), 7u);
    EXPECT_EQ(Info().GetReputationList().front().date, "2026-12-19");
    EXPECT_EQ(Info().GetReputationList().back(), (Rep{"2026-12-25", 4.5f}));
}

TEST_F(MyInfoTest, UnreadableReputationHistoryStartsAgainFromToday) {
    const char* cases[] = {
        "x",
        "",
        "2026-12-16",                       // no value
        "2026-12-16,1.50,2",                // a part too many
        "2026-12-16,abc",                   // value not a number
        "2026-12-16,1,5",                   // a decimal comma
        "16.12.2026,1.50",                  // another date form
        "2026-12-16,1.50/",                 // an empty entry
        "2026-12-16,1.50/2026-13-01,2.00",  // one bad entry spoils the list
    };
    for (const char* text : cases) {
        Store().SetString("MyReputationList", text);
        // The log runs on through the loop, so the lines this text causes are found as a
        // difference.
        const size_t before = LinesNaming("MyReputationList");
        EXPECT_EQ(Info().GetReputationList(), (std::vector<Rep>{{kToday, 1.0f}})) << text;
        EXPECT_EQ(OnDisk("MyReputationList"), "2026-12-17,1.00") << text;
        // One line for the whole list, also when a good entry stands in front of the bad one.
        EXPECT_EQ(LinesNaming("MyReputationList") - before, 1u) << text;
        MyInfo::DataClear();
    }
}

// ---- costume and interior lists ---------------------------------------------

TEST_F(MyInfoTest, CostumeListIsFilledUpToTheCharacterAndReadByIndex) {
    int changed = 0;
    engine::Subscription token = Info().m_onCharacterChanged.Subscribe([&changed] { ++changed; });
    // The fresh list has entries 0 to 3. Writing entry 6 pads 4 and 5 with empty texts rather than
    // zeros, so they do not pass for a chosen costume 0.
    Info().AddCharacter(6, 1);
    EXPECT_EQ(OnDisk("CostumeID"), "0,0,0,0,,,1");
    // Remembering a costume for another character is no change of the current one, so the event
    // stays silent.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Info().GetCurrentCostumeID(6), 1);
    EXPECT_EQ(Info().GetCurrentCostumeID(3), 0);

    // The list ends at entry 6, so 9 lies past it. This, the empty entry 4 and the negative index
    // all give -1.
    EXPECT_EQ(Info().GetCurrentCostumeID(9), -1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Current Costume not exists"));
    EXPECT_EQ(Info().GetCurrentCostumeID(4), -1);  // an entry left empty by the filling
    EXPECT_EQ(Info().GetCurrentCostumeID(-1), -1);
    // One warning for each of the three failed reads, none for the two good ones before them.
    EXPECT_EQ(LinesNaming("CostumeID"), 3u);

    // Selects the character and overwrites its own entry in the costume list, leaving the others.
    // Ownership is not checked here; a choice that is not owned is put right when it is loaded.
    Info().ChangeCharacter(3, 2);
    EXPECT_EQ(Info().CurrentCharacterID(), 3);
    EXPECT_EQ(Info().CurrentCostumeID(), 2);
    EXPECT_EQ(OnDisk("CharacterID"), "3");
    EXPECT_EQ(OnDisk("CostumeID"), "0,0,0,2,,,1");
    EXPECT_EQ(changed, 1);
}

TEST_F(MyInfoTest, EmptyCostumeEntryReadsAsNone) {
    // Both characters are owned with costume 0, so the load finds nothing to repair and leaves the
    // planted costume text as it is.
    Store().SetString("CharacterList", R"({"CharacterList":[{"ID":1,"CostumeList":[0]},{"ID":2,"CostumeList":[0]}]})");
    Store().SetString("CharacterID", "2");
    Store().SetString("CostumeID", "0,,0");
    EXPECT_EQ(Info().CurrentCharacterID(), 2);  // owned: no repair
    EXPECT_EQ(Info().GetCurrentCostumeID(1), -1);
    EXPECT_EQ(LinesNaming("CostumeID"), 1u);
    // Answering -1 for the empty entry does not fill it in.
    EXPECT_EQ(Stored("CostumeID"), "0,,0");
}

TEST_F(MyInfoTest, InteriorDesignListWorksLikeTheCostumeList) {
    // The fresh list is "0,0", so entry 2 is padded with an empty text and entry 3 gets the 7.
    Info().AddInteriorProduct(3, 7);
    EXPECT_EQ(OnDisk("InteriorDesignID"), "0,0,,7");
    EXPECT_EQ(Info().GetCurrentInteriorDesignID(3), 7);
    EXPECT_EQ(Info().CurrentInteriorProudctID(), 0);  // remembering a design selects nothing

    // Does both steps at once: it selects product 1 and stores design 4 for it.
    // ChangeCurrentInteriorProductID below selects and leaves the designs alone.
    Info().ChangeInteriorSkin(1, 4);
    EXPECT_EQ(Info().CurrentInteriorProudctID(), 1);
    EXPECT_EQ(OnDisk("InteriorDesignID"), "0,4,,7");
    Info().ChangeCurrentInteriorProductID(3);
    EXPECT_EQ(OnDisk("InteriorProudctID"), "3");

    // Entry 2 was left empty by the padding and entry 4 lies past the end; each gives -1 and one
    // warning.
    EXPECT_EQ(Info().GetCurrentInteriorDesignID(2), -1);
    EXPECT_EQ(Info().GetCurrentInteriorDesignID(4), -1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Current Interior not exists"));
    EXPECT_EQ(LinesNaming("InteriorDesignID"), 2u);
}

// ---- repairs at start ---------------------------------------------------------

TEST_F(MyInfoTest, SavedChoicesThatAreNotOwnedFallBackAtStart) {
    Store().SetString("CharacterID", "3");
    Store().SetString("CostumeID", "0,0,0,2");
    Store().SetString("VehicleID", "5");
    EXPECT_EQ(Info().CurrentCharacterID(), 1);
    // Read from entry 1 of the stored list, since the current character is now 1. The 2 kept for
    // character 3 is not used.
    EXPECT_EQ(Info().CurrentCostumeID(), 0);
    EXPECT_EQ(OnDisk("CostumeID"), "0,0,0,2");  // the other characters' choices stay
    EXPECT_EQ(Info().CurrentVehicleID(), 0);
    EXPECT_EQ(OnDisk("VehicleID"), "0");
}

// ---- one process to the next ------------------------------------------------

TEST_F(MyInfoTest, ProfileSavedInOneProcessIsReadInTheNext) {
    // Character, costume and vehicle have to be owned before they are chosen, or the next start
    // would fall back to the defaults.
    game::CharacterInventory::Instance().AddCostume(3, 2, true, false);
    game::VehicleInventory::Instance().AddVehicle(4, true, false);
    MyInfo& info = Info();
    // 150 pays the 100 of level 1 and leaves 50 at level 2.
    info.AddExp(150);
    info.AddReputation(0.5f);
    info.ChangeCharacter(3, 2);
    info.ChangeInteriorSkin(1, 5);
    info.ChangeVehicle(4);
    info.ChangeDogtoy(31);
    info.SetMyTopScore(12345);
    info.AddTotalScore(12345);
    info.SetSpeedMode(true);
    m_clock->Advance(engine::TimeSpan::FromDays(1));
    // The new day starts from yesterday's 1.5 and ends at 1.75; yesterday's entry keeps its own
    // value.
    info.AddReputation(0.25f);
    // Everything is on disk already, before any flush or quit.
    EXPECT_EQ(OnDisk("Level"), "2");
    EXPECT_EQ(OnDisk("MyReputationList"), "2026-12-17,1.50/2026-12-18,1.75");
    EXPECT_EQ(OnDisk("VehicleID"), "4");

    RestartProcess();
    // Taken anew, because info refers to the instance of the process before. The clock still shows
    // 18 December, so this load adds no third day.
    MyInfo& next = Info();
    EXPECT_EQ(next.CurrentLevel(), 2);
    EXPECT_EQ(next.CurrentExp(), 50.0f);
    EXPECT_EQ(next.GetReputationList(), (std::vector<Rep>{{"2026-12-17", 1.5f}, {"2026-12-18", 1.75f}}));
    EXPECT_EQ(next.CurrentCharacterID(), 3);
    EXPECT_EQ(next.CurrentCostumeID(), 2);
    EXPECT_EQ(next.CurrentInteriorProudctID(), 1);
    EXPECT_EQ(next.GetCurrentInteriorDesignID(1), 5);
    EXPECT_EQ(next.CurrentVehicleID(), 4);
    ASSERT_TRUE(next.CurrentVehicleState());
    EXPECT_EQ(next.CurrentVehicleState()->VehicleID(), 4);
    EXPECT_EQ(next.CurrentDogtoyID(), 31);
    EXPECT_EQ(next.MyTopScore(), 12345);
    EXPECT_EQ(next.MyTotalScore(), 12345);
    EXPECT_TRUE(next.isSpeedMode());
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(MyInfoTest, GarbageUnderEveryProfileKeyStartsWithTheDefaults) {
    // Besides plain garbage there are near misses. The level is 2^32 and the play count 2^63, each
    // too large for its type. "1x" has a good start, "1,5" a decimal comma, "true" is no stored
    // flag, and 13/45 has neither a valid month nor a valid day.
    const std::vector<std::pair<std::string, std::string>> garbage = {
        {"UserID", ""},
        {"Youtube", "x"},
        {"AD_Remove", "1x"},
        {"AdjustExp", "x"},
        {"OpenSummerEventNotice_2021", "x"},
        {"RewardIllustrator1", "x"},
        {"FirstEnterBarber", "x"},
        {"FirstClickHairShop", "x"},
        {"FristZoomIn", "x"},
        {"FirstTouchNPC", "x"},
        {"SpeedMode", "true"},
        {"Level", "4294967296"},
        {"Exp", "1,5"},
        {"CharacterID", "x"},
        {"CostumeID", "garbage"},
        {"InteriorProudctID", "x"},
        {"InteriorDesignID", "garbage"},
        {"MyReputationList", "x"},
        {"MyTopScore", "x"},
        {"MyTotalScore", "x"},
        {"MyTotalCoin", "x"},
        {"MyTotalDia", "x"},
        {"TotalPlayCount", "9223372036854775808"},
        {"TotalDecoCount", "x"},
        {"SuccessDecoCount", "x"},
        {"FailDecoCount", "x"},
        {"DecoWhitedayEvent", "x"},
        {"CollectWhiteDayEvent_Candy", "x"},
        {"CollectWhiteDayEvent_CandyBag", "x"},
        {"WhiteDayEvent_LastTime_Roulette", "garbage"},
        {"EquipBoneID", "x"},
        {"VehicleID", "x"},
        {"LastAdRewardCoinTime", "13/45/2020 00:00:00"},
        {"LastAdRewardDecoTime", "x"},
        {"LastAdRewardMaterialTime", "x"},
        {"LastHiddenCoinRewardTime", "x"},
        {"DailyHiddenCoinCount", "x"},
        {"LastPackageID", "x"},
        {"ActivatePackage", "x"},
        {"LastPackageTime", "x"},
        {"ZeroTicket_Summer_2021", "x"},
        {"TicketCount_Summer_2021", "x"},
    };
    // Guards against a key being dropped by accident. Adding one to the list means raising this
    // number too.
    ASSERT_EQ(garbage.size(), 42u);
    for (const auto& [key, text] : garbage) Store().SetString(key, text);

    MyInfo& info = Info();
    EXPECT_TRUE(IsHex12(info.UserID()));
    EXPECT_EQ(info.CurrentLevel(), 1);
    EXPECT_EQ(info.CurrentExp(), 0.0f);
    EXPECT_EQ(info.CurrentCharacterID(), 1);
    EXPECT_EQ(info.CurrentCostumeID(), 0);
    EXPECT_EQ(info.CurrentVehicleID(), 0);
    EXPECT_EQ(info.CurrentDogtoyID(), 30);
    EXPECT_EQ(info.GetReputationList(), (std::vector<Rep>{{kToday, 1.0f}}));
    EXPECT_EQ(info.LastPackageID(), 2001);
    EXPECT_EQ(info.ppnTicketCnt->Value(), 3);
    EXPECT_EQ(info.TotalPlayRunGameCount(), 0);
    EXPECT_EQ(info.LastADBonusCoinTime(), DateTime(2000, 1, 1));
    EXPECT_EQ(info.LastPackageTime(), DateTime(2026, 12, 17, 10, 30, 0));
    EXPECT_FALSE(info.isSpeedMode() || info.isBlockAD());
    // No design was chosen that can be read.
    EXPECT_EQ(info.GetCurrentInteriorDesignID(0), -1);

    // Exactly one line per key: no bad value may pass silently or be reported twice.
    for (const auto& [key, text] : garbage) EXPECT_EQ(LinesNaming(key), 1u) << key;
    // What was rewritten reads on the next start without a word.
    const std::vector<std::pair<std::string, std::string>> rewritten = {
        {"Level", "1"},
        {"Exp", "0"},
        {"MyReputationList", "2026-12-17,1.00"},
        {"LastAdRewardCoinTime", "Jan 1, 2000"},
        {"LastPackageTime", "12/17/2026 10:30:00"},
        {"WhiteDayEvent_LastTime_Roulette", "12/08/2026 00:00:00"},
        {"TotalPlayCount", "0"},
    };
    for (const auto& [key, text] : rewritten) EXPECT_EQ(OnDisk(key), text) << key;
    // The new id has to be saved as well, or the next start would make yet another one.
    EXPECT_EQ(OnDisk("UserID"), info.UserID());
}

TEST_F(MyInfoTest, LevelBelowOneStartsAgainFromOne) {
    // Zero is a readable number, but levels start at 1, so it is replaced and logged like an
    // unreadable text.
    Store().SetString("Level", "0");
    EXPECT_EQ(Info().CurrentLevel(), 1);
    EXPECT_EQ(OnDisk("Level"), "1");
    EXPECT_EQ(LinesNaming("Level"), 1u);
}

// ---- texts whatever the locale -----------------------------------------------

// A process locale with a decimal comma and a day-first date.
struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The byte value three, not the digit: digits are grouped in threes, so 1234567 would print as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(MyInfoTest, TextsReadBackUnderADecimalCommaLocale) {
    // The locale takes over the facet and deletes it later. Streams created from here on use the
    // decimal comma by default, so a plain stream would write 12,5.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
    Info().AddExp(12.5f);
    Info().AddReputation(0.25f);
    Info().UpdateADBonusCoinTime();
    Info().UpdatePackageTime();
    EXPECT_EQ(OnDisk("Exp"), "12.5");
    // The comma separates date and value here. A decimal comma would make three parts, which the
    // load rejects for the whole list.
    EXPECT_EQ(OnDisk("MyReputationList"), "2026-12-17,1.25");
    EXPECT_EQ(OnDisk("LastAdRewardCoinTime"), "12/17/2026 10:30:00");
    // Loading also runs under the changed locale, so parsing is tested as well as writing.
    RestartProcess();
    EXPECT_EQ(Info().CurrentExp(), 12.5f);
    EXPECT_EQ(Info().CurrentReputation(), 1.25f);
    EXPECT_EQ(Info().LastADBonusCoinTime(), DateTime(2026, 12, 17, 10, 30, 0));
    EXPECT_EQ(Info().LastPackageTime(), DateTime(2026, 12, 17, 10, 30, 0));
    EXPECT_EQ(Info().LastADBonusDecoTime(), DateTime(2000, 1, 1));  // "Jan 1, 2000" parses
    EXPECT_EQ(ErrorCount(), 0u);
    // The global locale belongs to the whole test program, so it is put back for the tests that
    // follow. The checks above are EXPECTs, which go on after a failure and still reach this line.
    std::locale::global(saved);
}

// ---- counters, flags, times -------------------------------------------------

TEST_F(MyInfoTest, EveryChangeIsStoredAtOnce) {
    struct Case {
        const char* what;
        std::function<void(MyInfo&)> change;
        std::vector<std::pair<std::string, std::string>> stored;
    };
    // The cases share one profile and build on each other, so their order counts: the failure
    // raises the total to 2 beside the success before it, and the hidden coin time sets the 2
    // coins counted just before back to 0. Adding the largest 64-bit value to a score of 900 stops
    // at that value.
    const std::vector<Case> cases = {
        {"success",
         [](MyInfo& i) { i.AddDecoCount(true); },
         {{"TotalDecoCount", "1"}, {"SuccessDecoCount", "1"}, {"FailDecoCount", "0"}}},
        {"fail",
         [](MyInfo& i) { i.AddDecoCount(false); },
         {{"TotalDecoCount", "2"}, {"SuccessDecoCount", "1"}, {"FailDecoCount", "1"}}},
        {"score", [](MyInfo& i) { i.AddTotalScore(900); }, {{"MyTotalScore", "900"}}},
        {"score never wraps",
         [](MyInfo& i) { i.AddTotalScore(std::numeric_limits<int64_t>::max()); },
         {{"MyTotalScore", "9223372036854775807"}}},
        {"hidden coin",
         [](MyInfo& i) {
             i.AddHiddenCoinCount();
             i.AddHiddenCoinCount();
         },
         {{"DailyHiddenCoinCount", "2"}}},
        {"hidden coin time",
         [](MyInfo& i) { i.UpdateHiddenCoinTime(); },
         {{"DailyHiddenCoinCount", "0"}, {"LastHiddenCoinRewardTime", "12/17/2026 10:30:00"}}},
        {"ad times",
         [](MyInfo& i) {
             i.UpdateADBonusDecoTime();
             i.UpdateADBonusMaterialTime();
         },
         {{"LastAdRewardDecoTime", "12/17/2026 10:30:00"}, {"LastAdRewardMaterialTime", "12/17/2026 10:30:00"}}},
        {"package",
         [](MyInfo& i) {
             i.SetPackageID(2003);
             i.ActivatePackage();
         },
         {{"LastPackageID", "2003"}, {"ActivatePackage", "1"}}},
        {"package off", [](MyInfo& i) { i.DeactivatePackage(); }, {{"ActivatePackage", "0"}}},
        {"flags",
         [](MyInfo& i) {
             // The method names do not tell the keys: FinishTutorial is kept under
             // FirstEnterBarber, and FristZoomIn is spelled this way in the store. Renaming a key
             // would lose the flag in existing profiles.
             i.OpenYoutube();
             i.RemoveAD();
             i.FinishTutorial();
             i.FinishFirstZoomIn();
             i.FinishFirstTouchNPC();
         },
         {{"Youtube", "1"},
          {"AD_Remove", "1"},
          {"FirstEnterBarber", "1"},
          {"FristZoomIn", "1"},
          {"FirstTouchNPC", "1"}}},
        {"speed",
         [](MyInfo& i) {
             // On and off again, so the stored 0 has to be the result of the second write.
             i.SetSpeedMode(true);
             i.SetSpeedMode(false);
         },
         {{"SpeedMode", "0"}}},
        {"event deco", [](MyInfo& i) { i.SuccessEventDeco(); }, {{"DecoWhitedayEvent", "1"}}},
        {"play count", [](MyInfo& i) { i.AddRunGamePlayCount(); }, {{"TotalPlayCount", "1"}}},
    };
    for (const Case& c : cases) {
        c.change(Info());
        // The disk is read after each case, before the next one changes the same keys.
        for (const auto& [key, text] : c.stored) EXPECT_EQ(OnDisk(key), text) << c.what << ": " << key;
    }
    EXPECT_TRUE(Info().isBlockAD() && Info().isFinishTutorial() && Info().isOpenYoutube());
    EXPECT_EQ(Info().LastHiddenCoinTime(), DateTime(2026, 12, 17, 10, 30, 0));
}

TEST_F(MyInfoTest, TopScoreIsStoredAndReportedOnlyWhenBeaten) {
    // Without a running hub the top-score report would not arrive.
    StartHub();
    EXPECT_TRUE(Info().SetMyTopScore(100));
    // An equal score is not a new record; it returns false just as a lower one does.
    EXPECT_FALSE(Info().SetMyTopScore(100));
    EXPECT_FALSE(Info().SetMyTopScore(50));
    EXPECT_TRUE(Info().SetMyTopScore(150));
    EXPECT_EQ(Info().MyTopScore(), 150);
    EXPECT_EQ(OnDisk("MyTopScore"), "150");
    // The hub passes the top-score event on once per run.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task BREAK_MY_TOP_SCORE 0 1"}));
}

TEST_F(MyInfoTest, VehicleAndToyChangesFireTheirEvents) {
    int vehicle = 0, toy = 0;
    engine::Subscription a = Info().m_onVehicleChanged.Subscribe([&vehicle] { ++vehicle; });
    engine::Subscription b = Info().m_onToyChanged.Subscribe([&toy] { ++toy; });
    Info().ChangeVehicle(2);  // not owned: no state
    EXPECT_EQ(Info().CurrentVehicleID(), 2);
    // The id is kept although the vehicle is not owned, so callers have to expect a null state.
    EXPECT_EQ(Info().CurrentVehicleState(), nullptr);
    game::VehicleInventory::Instance().AddVehicle(2, true, false);
    ASSERT_TRUE(Info().CurrentVehicleState());  // looked up again once owned
    EXPECT_EQ(Info().CurrentVehicleState()->VehicleID(), 2);
    Info().ChangeDogtoy(31);
    EXPECT_EQ(OnDisk("EquipBoneID"), "31");
    // The one event comes from ChangeVehicle; owning the vehicle afterwards fires no second one.
    EXPECT_EQ(vehicle, 1);
    EXPECT_EQ(toy, 1);
}

// ---- seasonal event ----------------------------------------------------------

TEST_F(MyInfoTest, CollectedEventItemsTurnIntoBagsUpToTheMaximum) {
    // Ten items make a bag; three bags at most.
    Store().SetString("CollectWhiteDayEvent_CandyBag", "2");
    // With two bags held there is room for one more. So 35 items pay for a single bag and 25
    // remain, though they would be enough for three.
    Store().SetString("CollectWhiteDayEvent_Candy", "35");
    MyInfo& info = Info();
    // Adding zero with the exchange flag set turns items already collected into bags.
    info.AddEventCollectItem(0, true);
    EXPECT_EQ(info.BagCount_Event(), 3);
    EXPECT_EQ(info.CollectCount_Event(), 25);

    info.AddEventCollectItem(4, false);  // no exchange asked
    EXPECT_EQ(info.CollectCount_Event(), 29);

    // Four bags wanted, three held: the call is refused as a whole and takes none.
    EXPECT_FALSE(info.ConsumeEventBagItem(4));
    EXPECT_EQ(info.BagCount_Event(), 3);
    // 3 - 2 = 1 bag leaves room for two, which cost 20 of the 29 items and leave 9.
    EXPECT_TRUE(info.ConsumeEventBagItem(2));  // pending items refill the bags
    EXPECT_EQ(info.BagCount_Event(), 3);
    EXPECT_EQ(info.CollectCount_Event(), 9);
    EXPECT_EQ(OnDisk("CollectWhiteDayEvent_Candy"), "9");

    // Bags given directly are cut at the same maximum: 3 + 10 stays 3.
    info.AddEventBagItem(10);
    EXPECT_EQ(info.BagCount_Event(), 3);
    EXPECT_EQ(OnDisk("CollectWhiteDayEvent_CandyBag"), "3");
}

TEST_F(MyInfoTest, NoItemsPerBagConfiguredExchangesNothing) {
    // Takes the items-per-bag row out again and keeps the maximum. With ten per bag, 50 items
    // would have made three bags and left 20; here they stay at 50.
    SetConfig(nullptr, "3");
    Info().AddEventCollectItem(50, true);
    EXPECT_EQ(Info().CollectCount_Event(), 50);
    EXPECT_EQ(Info().BagCount_Event(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "collected items are not exchanged"));
}

// ---- the shared play count ---------------------------------------------------

TEST_F(MyInfoTest, AnalyticsAndProfileCountOneFinishedRunOnceBetweenThem) {
    MyInfo& info = Info();
    for (int run = 0; run < 3; ++run) {
        // The third run ends with the gate closed: the profile counts it in memory while the
        // stored count waits.
        if (run == 2) Prefs().Inhibit_UpdatePlayerPrefs();
        // Analytics reports the run before the profile adds it. Both work on the same count, so
        // three runs must give 3 and not 6, and the reports must read 1, 2 and 3.
        game::AnalyticsEvent::EndGame(100, 1, 2, 3, 4, 0);
        info.AddRunGamePlayCount();
    }
    EXPECT_EQ(info.TotalPlayRunGameCount(), 3);
    std::vector<Sent> counts;
    for (const Sent& sent : Analytics()) {
        // Filtered by name, so that other events sent at the end of a game do not disturb the
        // comparison.
        if (sent.name == "game_play_count") counts.push_back(sent);
    }
    EXPECT_EQ(counts, (std::vector<Sent>{{"game_play_count", {{"count", 1}}},
                                         {"game_play_count", {{"count", 2}}},
                                         {"game_play_count", {{"count", 3}}}}));
    EXPECT_EQ(Stored("TotalPlayCount"), "2");  // the closed gate held the last run back
    // Opening the gate writes the waiting value at once, to the store and to the disk, without
    // another change to the profile.
    Prefs().Allow_UpdatePlayerPrefs(true);
    EXPECT_EQ(Stored("TotalPlayCount"), "3");
    EXPECT_EQ(OnDisk("TotalPlayCount"), "3");
}

// ---- soft restart ------------------------------------------------------------

TEST_F(MyInfoTest, SoftRestartRebuildsFromThePreferencesWithOneListenerPerCurrency) {
    int heard = 0;
    engine::Subscription token = Info().m_onExpChanged.Subscribe([&heard] { ++heard; });
    Info().AddExp(30);
    Info().ChangeDogtoy(31);
    EXPECT_EQ(heard, 1);

    MyInfo::DataClear();
    // Asked before the next Info() call, which would build a new instance. The inventory goes
    // together with the profile.
    EXPECT_FALSE(MyInfo::Exists());
    EXPECT_FALSE(game::Inventory::Exists());
    // The 30 was saved by AddExp itself, so the rebuilt profile finds it although nothing was
    // flushed.
    EXPECT_EQ(Info().CurrentExp(), 30.0f);
    EXPECT_EQ(Info().CurrentDogtoyID(), 31);
    Info().AddExp(1);
    EXPECT_EQ(heard, 1);  // the old instance's subscribers are gone with it

    auto& events = game::Inventory::Instance().EventManager();
    // The rebuilt profile has registered with the new inventory once. With a second listener the 5
    // coins below would raise the total by 10.
    EXPECT_EQ(events.ListenerCount(game::InventoryEventType::ADD, game::ToInt(ITEM_PREDEFINED_ID::COIN)), 1u);
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::COIN, 5);
    EXPECT_EQ(Info().MyTotalCoin(), 5);

    MyInfo::DataClear();
    MyInfo::DataClear();  // nothing left to clear
    // Read back from the saved total after both clears.
    EXPECT_EQ(Info().MyTotalCoin(), 5);
}

}  // namespace

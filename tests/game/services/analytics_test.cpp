/*
 * Runs the game's analytics events and its play-time timer against a fake service that records
 * what it is sent, then compares whole event lists, so name, parameter types, parameter order and
 * sending order count together. The fixture hands the fake to AnalyticsEvent through a static
 * setter, and a simulated restart must be followed by a new installation. Running counts live as
 * text in the preference store: tests seed them there and read them back from memory or from disk.
 * The timer is driven by stepping frames, and it moves both a stored total and a count for the
 * present session.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/analytics_timer.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace {

using game::AnalyticsEvent;
using game::AnalyticsTimer;
using platform::AnalyticsParams;
using Sent = platform::AnalyticsEvent;

// One frame is 1/64 s, which binary floating point holds exactly, so summed frame times carry no
// rounding and a test may compare elapsed time with ==.
constexpr int kFramesPerSecond = 64;

class AnalyticsTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        Install();
    }
    // Makes a new recorder each time, so Events() starts empty and covers only what was sent since
    // the last installation.
    void Install() {
        m_analytics = std::make_shared<platform::FakeAnalytics>();
        AnalyticsEvent::SetAnalytics(m_analytics);
    }
    // Restart comes first and the recorder second, so the events of the earlier process are
    // dropped while the stored preferences stay. The second session of the 61-minute test relies
    // on that to reach a total of 122.
    void RestartProcess() {
        Restart();
        Install();
    }

    const std::vector<Sent>& Events() const { return m_analytics->Events(); }
    std::vector<Sent> EventsNamed(const std::string& name) const {
        std::vector<Sent> out;
        for (const Sent& e : Events()) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
    std::string Stored(const std::string& key) { return Store().GetString(key, "<none>"); }

    // The timer where it lives in the game: on the SharedData object.
    AnalyticsTimer& StartTimer() { return *Shared().gameObject().AddComponent<AnalyticsTimer>(); }
    // Counts frames, not scaled time: Seconds(130) is 8320 frames whatever the time scale. The
    // cast drops a fraction of a frame.
    void Seconds(double seconds) { Step(static_cast<int>(seconds * kFramesPerSecond)); }

    std::shared_ptr<platform::FakeAnalytics> m_analytics;
};

// Total and session milestones differ only in the event name, so one helper builds both. The value
// stays an int32_t because the parameter's type is part of the comparison.
Sent Minutes(const char* name, int32_t minutes) { return {name, {{"play_time", minutes}}}; }

// ---- the catalogue -------------------------------------------------------------

TEST_F(AnalyticsTest, EachBuilderSendsItsNameAndTypedParametersInOrder) {
    struct Case {
        std::function<void()> send;
        Sent expected;
    };
    // A costume and a plain item both go out as buy_item; the parameters tell them apart, and the
    // flag turns into the text "real" or "virtual" under paid_by.
    const std::vector<Case> cases{
        {[] { AnalyticsEvent::Evnet("tutorial_start"); }, {"tutorial_start", {}}},
        {[] { AnalyticsEvent::Evnet("interstitial_ad_hair"); }, {"interstitial_ad_hair", {}}},
        {[] { AnalyticsEvent::BuyCostume("3", "12", true); },
         {"buy_item", {{"character_id", "3"}, {"costume_id", "12"}, {"paid_by", "real"}}}},
        {[] { AnalyticsEvent::BuyCostume("3", "12", false); },
         {"buy_item", {{"character_id", "3"}, {"costume_id", "12"}, {"paid_by", "virtual"}}}},
        {[] { AnalyticsEvent::BuyItem("coins_100", true); },
         {"buy_item", {{"item_id", "coins_100"}, {"paid_by", "real"}}}},
        {[] { AnalyticsEvent::BuyItem("coins_100", false); },
         {"buy_item", {{"item_id", "coins_100"}, {"paid_by", "virtual"}}}},
        {[] { AnalyticsEvent::BuyInterior("1", "20", "300"); },
         {"buy_interior", {{"category_id", "1"}, {"product_id", "20"}, {"design_id", "300"}}}},
        {[] { AnalyticsEvent::EndStyling("npc7", 4, 250, true); },
         {"end_styling", {{"npc_id", "npc7"}, {"use_count", 4}, {"earn_money", 250}, {"is_success", true}}}},
        {[] { AnalyticsEvent::GiveUpStyling("npc7", 2); },
         {"give_up_styling", {{"npc_id", "npc7"}, {"matching_count", 2}}}},
        {[] { AnalyticsEvent::LevelUp(9); }, {"level_up", {{"level", 9}}}},
        {[] { AnalyticsEvent::UseResurrection(2); }, {"use_resurrection", {{"use_count", 2}}}},
        {[] { AnalyticsEvent::CheckTotalPlayTime(30); }, Minutes("total_play_time", 30)},
        {[] { AnalyticsEvent::CheckSessionPlayTime(15); }, Minutes("session_play_time", 15)},
    };
    for (const Case& c : cases) {
        // Without this the events of earlier cases would still be in the list and the size check
        // would fail from the second case on.
        m_analytics->Clear();
        c.send();
        EXPECT_EQ(Events().size(), 1u) << c.expected.name;
        // EXPECT_EQ does not stop the test, so this keeps Events()[0] from being read on an empty
        // list and lets the remaining cases run.
        if (Events().size() != 1u) continue;
        EXPECT_EQ(Events()[0], c.expected);
        EXPECT_TRUE(LogContains(engine::LogLevel::Info, "AnalyticsEvent " + c.expected.name));
    }
}

TEST_F(AnalyticsTest, WithoutAServiceAnEventIsOnlyLogged) {
    // Only the static registration is cleared. The fixture still holds the recorder, so the test
    // can ask it whether anything arrived.
    AnalyticsEvent::SetAnalytics(nullptr);
    AnalyticsEvent::LevelUp(2);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "AnalyticsEvent level_up level=2"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTest, RewardedAdCountsOnlySuccessesAndSendsTheNewCount) {
    // Starting from 6, the first success stores and sends 7, the failure sends no count parameter
    // at all, and the second success gives 8.
    Store().SetString("WatchAdCount", "6");
    AnalyticsEvent::WatchRewardAd("lobby", true);
    AnalyticsEvent::WatchRewardAd("result", false);
    AnalyticsEvent::WatchRewardAd("hair_styling_hint", true);
    EXPECT_EQ(Events(), (std::vector<Sent>{{"watch_reward_ad", {{"from", "lobby"}, {"count", 7}}},
                                           {"watch_reward_ad", {{"from", "result"}}},
                                           {"watch_reward_ad", {{"from", "hair_styling_hint"}, {"count", 8}}}}));
    EXPECT_EQ(Stored("WatchAdCount"), "8");
    // The test calls no Save itself, so the number on disk shows that the event code wrote it
    // through.
    EXPECT_EQ(OnDisk("WatchAdCount"), "8");
}

TEST_F(AnalyticsTest, FailedRewardedAdLeavesTheCountAlone) {
    AnalyticsEvent::WatchRewardAd("result", false);
    EXPECT_EQ(Events(), (std::vector<Sent>{{"watch_reward_ad", {{"from", "result"}}}}));
    // A failure does not even create the key; a stored "0" would fail here.
    EXPECT_EQ(Stored("WatchAdCount"), "<none>");
}

TEST_F(AnalyticsTest, EveryFinishedRunSendsEndGameThenTheStoredPlayCountPlusOne) {
    Store().SetString("TotalPlayCount", "4");
    AnalyticsEvent::EndGame(1200, 3, 31, 7, 2, 1);
    AnalyticsEvent::EndGame(80, 1, 11, 7, 0, 0);
    // Each run yields a pair, end_game and then game_play_count. The stored 4 becomes 5 with the
    // first run and 6 with the second.
    EXPECT_EQ(Events(), (std::vector<Sent>{{"end_game",
                                            {{"score", 1200},
                                             {"character_id", 3},
                                             {"costume_id", 31},
                                             {"level", 7},
                                             {"number_of_earning_material", 2},
                                             {"resurrection_count", 1}}},
                                           {"game_play_count", {{"count", 5}}},
                                           {"end_game",
                                            {{"score", 80},
                                             {"character_id", 1},
                                             {"costume_id", 11},
                                             {"level", 7},
                                             {"number_of_earning_material", 0},
                                             {"resurrection_count", 0}}},
                                           {"game_play_count", {{"count", 6}}}}));
    EXPECT_EQ(OnDisk("TotalPlayCount"), "6");
}

TEST_F(AnalyticsTest, PlayCountReadsTheStoreAfreshEachTime) {
    AnalyticsEvent::PlayCount();
    // A counter cached after the first call would send 2 next. Rereading the store gives 41 + 1 =
    // 42.
    Store().SetString("TotalPlayCount", "41");  // written by another owner of the key
    AnalyticsEvent::PlayCount();
    EXPECT_EQ(Events(), (std::vector<Sent>{{"game_play_count", {{"count", 1}}}, {"game_play_count", {{"count", 42}}}}));
}

// ---- the play-time timer -------------------------------------------------------

TEST_F(AnalyticsTest, FirstMinuteCountsAtStartAndTheFifthIsSent240SecondsLater) {
    AnalyticsTimer& timer = StartTimer();
    Step();
    ASSERT_EQ(timer.CurrentSessionPlayTime(), 1);
    EXPECT_EQ(Stored("TotalPlayTime"), "1");
    EXPECT_TRUE(Events().empty());

    // Taken after the first minute has been counted, so the fifth is four intervals away: 4 * 60 =
    // 240 s.
    const double firstMinute = engine::Time::ScaledTimeD();
    // The check before each frame proves that minutes 2 to 4 send nothing; once the count reaches
    // 5 the loop ends and both events must be there.
    while (timer.CurrentSessionPlayTime() < 5) {
        EXPECT_TRUE(Events().empty());
        Step();
    }
    EXPECT_EQ(engine::Time::ScaledTimeD() - firstMinute, 240.0);
    EXPECT_EQ(Events(), (std::vector<Sent>{Minutes("total_play_time", 5), Minutes("session_play_time", 5)}));
}

TEST_F(AnalyticsTest, MilestonesFollowTheTotalCarriedOverAndTheSessionOfThisProcess) {
    struct Case {
        const char* storedTotal;  // nullptr: nothing stored
        int minutes;              // minutes counted in the session
        std::vector<Sent> expected;
    };
    // Stored 7 plus five minutes passes totals 8 to 12, so total 10 goes out in minute 3, ahead of
    // session 5. Stored 58 passes 59 to 62 and hits 60 alone. When both counts hit a milestone in
    // the same minute, the total is sent first. The nullptr case must stay first, because the
    // store outlives RestartProcess and later cases would leave it a total.
    const std::vector<Case> cases{
        {nullptr,
         10,
         {Minutes("total_play_time", 5), Minutes("session_play_time", 5), Minutes("total_play_time", 10),
          Minutes("session_play_time", 10)}},
        // Past 5 already: only the session reaches it.
        {"7", 5, {Minutes("total_play_time", 10), Minutes("session_play_time", 5)}},
        {"58", 4, {Minutes("total_play_time", 60)}},
        {"60", 3, {}},
        {"300", 5, {Minutes("session_play_time", 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedTotal ? c.storedTotal : "none");
        RestartProcess();
        if (c.storedTotal) Store().SetString("TotalPlayTime", c.storedTotal);
        AnalyticsTimer& timer = StartTimer();
        // The first frame counts minute 1 and the second puts the test one frame past it. Adding
        // 60 * (n - 1) seconds then ends just after minute n, well short of n + 1.
        Step(2);
        Seconds(60.0 * (c.minutes - 1));
        EXPECT_EQ(timer.CurrentSessionPlayTime(), c.minutes);
        EXPECT_EQ(Events(), c.expected);
        const int before = c.storedTotal ? std::stoi(c.storedTotal) : 0;
        EXPECT_EQ(OnDisk("TotalPlayTime"), std::to_string(before + c.minutes));
    }
}

TEST_F(AnalyticsTest, SixtiethMinuteOfTotalIsSentOnceAndALaterSessionStartsItsOwnCount) {
    StartTimer();
    Step(2);
    // The hour starts after minute 1 is already counted, hence 61 minutes and not 60.
    Seconds(60.0 * 60);  // minutes 1..61
    EXPECT_EQ(EventsNamed("total_play_time"),
              (std::vector<Sent>{Minutes("total_play_time", 5), Minutes("total_play_time", 10),
                                 Minutes("total_play_time", 15), Minutes("total_play_time", 20),
                                 Minutes("total_play_time", 30), Minutes("total_play_time", 60)}));
    EXPECT_EQ(EventsNamed("session_play_time").size(), 6u);

    RestartProcess();
    AnalyticsTimer& timer = StartTimer();
    Step(2);
    Seconds(60.0 * 60);  // minutes 1..61 of the new session
    EXPECT_EQ(timer.CurrentSessionPlayTime(), 61);
    // The total goes on from 61 to 122 here, beyond the last milestone at 60, while the session
    // count begins again at 1 and passes the milestones anew.
    EXPECT_TRUE(EventsNamed("total_play_time").empty());
    EXPECT_EQ(EventsNamed("session_play_time"),
              (std::vector<Sent>{Minutes("session_play_time", 5), Minutes("session_play_time", 10),
                                 Minutes("session_play_time", 15), Minutes("session_play_time", 20),
                                 Minutes("session_play_time", 30), Minutes("session_play_time", 60)}));
    EXPECT_EQ(OnDisk("TotalPlayTime"), "122");
}

TEST_F(AnalyticsTest, TimeScaleZeroHaltsTheCount) {
    AnalyticsTimer& timer = StartTimer();
    Step(2);
    engine::Time::SetTimeScale(0.0f);
    // These 38400 frames still run, but at scale zero they add no scaled time, so the count stays
    // at 1 until the scale is restored.
    Seconds(600);
    EXPECT_EQ(timer.CurrentSessionPlayTime(), 1);
    engine::Time::SetTimeScale(1.0f);
    Seconds(60);
    EXPECT_EQ(timer.CurrentSessionPlayTime(), 2);
}

TEST_F(AnalyticsTest, TimerKeepsCountingWhenEveryOtherSceneObjectIsDestroyed) {
    Store().SetString("TotalPlayTime", "2");  // the session's 4th minute lands on total 6, no milestone
    engine::GameObject* loader = engine::GameObject::Create("GameLoader");
    engine::GameObject* lobby = engine::GameObject::Create("Lobby");
    AnalyticsTimer& timer = StartTimer();
    Step(1);
    // By now minutes at 0, 60 and 120 s have counted, taking the total from 2 to 5, which is the
    // one event expected below.
    Seconds(130);
    engine::Destroy(loader);
    engine::Destroy(lobby);
    Step(1);
    Seconds(60);
    EXPECT_EQ(timer.CurrentSessionPlayTime(), 4);  // minutes at 0, 60, 120 and 180 s
    EXPECT_EQ(OnDisk("TotalPlayTime"), "6");
    EXPECT_EQ(Events(), (std::vector<Sent>{Minutes("total_play_time", 5)}));

    // The clock reaches about 310 s, adding the minutes at 240 and 300 s. Session minute 5 falls
    // at 240 s; the total ends at 8, below its next milestone of 10.
    Seconds(120);
    EXPECT_EQ(timer.CurrentSessionPlayTime(), 6);
    EXPECT_EQ(EventsNamed("session_play_time"), (std::vector<Sent>{Minutes("session_play_time", 5)}));
}

}  // namespace

/*
 * Checks the scripted ad back end and the desktop one built from a settings file, by the events a
 * recording listener receives. A test queues what the next load or show shall do, makes the
 * request, steps frames, and compares the events those frames brought. Scripts must be queued
 * before the request that uses them, and initialising already starts the first rewarded load.
 * Delays are counted on the stepped clock, where 64 frames make one second, so no test waits in
 * real time.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/desktop_ads.hpp"
#include "platform/ads/fake_ads.hpp"
#include "tests/platform/ads/recording_listener.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using ads_test::RecordingListener;
using platform::AdLoadStep;
using platform::FakeAds;
using platform::InterstitialShowStep;
using platform::RewardedShowStep;
using platform::RewardOrder;
using Events = std::vector<std::string>;

namespace {

class AdsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_listener = std::make_shared<RecordingListener>();
    }
    // The listener is set before Initialize, so it is in place when the first rewarded video
    // loads.
    void Init(FakeAds& ads) {
        ads.SetListener(m_listener);
        ads.Initialize("secret-app-key", {true, {{"do_not_sell", "true"}}});
    }
    // The events of the frames stepped, leaving the earlier ones out.
    Events Run(int frames = 1) {
        // The count is taken before stepping, so an event delivered inside a Show or Load call
        // would be left out. The tests rely on events arriving in a later frame.
        size_t from = m_listener->Count();
        Step(frames);
        Events all = m_listener->Events();
        return Events(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    std::shared_ptr<RecordingListener> m_listener;
};

TEST_F(AdsTest, InitializeRecordsConsentAndMetadataButNeverTheKey) {
    FakeAds ads;
    Init(ads);
    // A second Initialize is recorded, but the key from the first one stays.
    ads.Initialize("another-key", {});
    ads.OnApplicationPause(true);
    ads.OnApplicationPause(false);
    EXPECT_EQ(ads.AppKey(), "secret-app-key");
    EXPECT_EQ(ads.Calls(), (Events{"Initialize(consent=true, do_not_sell=true)", "Initialize(consent=false)",
                                   "OnApplicationPause(true)", "OnApplicationPause(false)"}));
    Step();
    // The frame above gives late log lines a chance to appear before the whole log is searched for
    // the key.
    for (const auto& line : LogLines()) EXPECT_EQ(line.text.find("secret-app-key"), std::string::npos);
}

TEST_F(AdsTest, RewardedShowTable) {
    struct Case {
        const char* name;
        RewardedShowStep step;
        Events events;
    };
    // A shown video is used up, so "unavailable" follows "opened". A failed show sends its failure
    // alone, and the video stays.
    const Case cases[] = {
        {"rewarded then closed",
         RewardedShowStep::Reward(RewardOrder::RewardedThenClosed),
         {"opened", "unavailable", "started", "ended", "rewarded:revive", "closed"}},
        {"closed then rewarded",
         RewardedShowStep::Reward(RewardOrder::ClosedThenRewarded),
         {"opened", "unavailable", "started", "ended", "closed", "rewarded:revive"}},
        {"closed early", RewardedShowStep::CloseEarly(), {"opened", "unavailable", "started", "closed"}},
        {"show fails", RewardedShowStep::Fail({520, "player error"}), {"show-failed:player error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAds ads;
        Init(ads);
        EXPECT_EQ(Run(), Events{"available"});
        EXPECT_TRUE(ads.IsRewardedVideoAvailable());
        // EXPECT does not end the test, and without a video the rest of the row would only report
        // the same failure again.
        if (!ads.IsRewardedVideoAvailable()) continue;
        ads.RewardedShowScript().Then(c.step);
        ads.ShowRewardedVideo("revive");
        EXPECT_EQ(Run(), c.events);
        // Whatever happened, a video is available again afterwards: the
        // same one after a failure, the next one (a frame later) otherwise.
        Run();
        EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    }
}

TEST_F(AdsTest, NoAdWithinTheWaitAndShowingWhatIsNotThere) {
    FakeAds ads;
    ads.SetListener(m_listener);
    // The listener is set but Initialize has not run, so the request is refused for that reason
    // and not for lack of a video.
    ads.ShowRewardedVideo("early");
    EXPECT_EQ(Run(), Events{"show-failed:not initialised"});

    // This has to be queued before Init, which starts the load it applies to.
    ads.RewardedLoadScript().Then(AdLoadStep::Fill().AfterMs(3000));
    Init(ads);
    EXPECT_EQ(Run(64), Events{});  // a one-second wait sees nothing
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("revive");
    EXPECT_EQ(Run(), Events{"show-failed:no rewarded video available"});
    // By the end of this run 64 + 1 + 128 = 193 frames have passed since Init, just over the 192
    // that 3000 ms take.
    EXPECT_EQ(Run(128), Events{"available"});

    // After a show the next video may never come.
    ads.RewardedLoadScript().Then(AdLoadStep::NoFill());
    ads.ShowRewardedVideo("revive");
    Run();
    // A rewarded load without a fill sends no event at all, so a caller cannot wait for a failure
    // and needs its own time limit.
    EXPECT_EQ(Run(200), Events{});
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
}

TEST_F(AdsTest, OneVideoCannotBeShownTwice) {
    FakeAds ads;
    Init(ads);
    Run();
    ads.RewardedShowScript().Then(RewardedShowStep::Reward().AfterFrames(3));
    ads.ShowRewardedVideo("a");
    // The video counts as taken from the moment the show is accepted, three frames before its
    // first event. That is what makes the request for "b" fail.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("b");
    // The refusal has no delay and so comes ahead of the events of "a", although "a" was asked for
    // first.
    EXPECT_EQ(Run(3), (Events{"show-failed:no rewarded video available", "opened", "unavailable", "started", "ended",
                              "rewarded:a", "closed"}));
}

// Unlike the rewarded video, an interstitial is loaded on request, so each row scripts a load and
// a show and checks the events of both.
TEST_F(AdsTest, InterstitialTable) {
    struct Case {
        const char* name;
        AdLoadStep load;
        InterstitialShowStep show;
        Events loaded;
        Events shown;
    };
    const Case cases[] = {
        {"shown",
         AdLoadStep::Fill(),
         InterstitialShowStep::Show(),
         {"interstitial-ready"},
         {"interstitial-opened", "interstitial-shown", "interstitial-closed"}},
        {"clicked",
         AdLoadStep::Fill(),
         InterstitialShowStep::ShowAndClick(),
         {"interstitial-ready"},
         {"interstitial-opened", "interstitial-shown", "interstitial-clicked", "interstitial-closed"}},
        {"show fails",
         AdLoadStep::Fill(),
         InterstitialShowStep::Fail({520, "broken"}),
         {"interstitial-ready"},
         {"interstitial-show-failed:broken"}},
        {"no fill",
         AdLoadStep::NoFill({509, "no fill"}),
         InterstitialShowStep::Show(),
         {"interstitial-load-failed:no fill"},
         {"interstitial-show-failed:no interstitial loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAds ads;
        Init(ads);
        // This frame takes up the "available" of the rewarded video, which would otherwise turn up
        // among the load events.
        Run();
        ads.InterstitialLoadScript().Then(c.load);
        ads.InterstitialShowScript().Then(c.show);
        ads.LoadInterstitial();
        EXPECT_EQ(Run(), c.loaded);
        EXPECT_EQ(ads.IsInterstitialReady(), c.load.fill);
        ads.ShowInterstitial("stage_end");
        EXPECT_EQ(Run(), c.shown);
        // Still ready only if it was loaded and its show failed. In the "show fails" row both are
        // true and it can be shown again; after a normal show it is used up, and without a fill
        // there was none.
        EXPECT_EQ(ads.IsInterstitialReady(), c.load.fill && c.show.fail);
    }
}

TEST_F(AdsTest, EventsWaitForTheirTimingOnTheMainThread) {
    FakeAds ads;
    ads.RewardedLoadScript().Then(AdLoadStep::Fill().AfterFrames(2));
    Init(ads);
    EXPECT_EQ(Run(), Events{});
    EXPECT_EQ(Run(), Events{"available"});
    // A pending step has no time of its own: ten frames bring nothing, and its events come in the
    // frame after ReleaseHeld.
    ads.RewardedShowScript().Then(RewardedShowStep::Reward().Pending());
    ads.ShowRewardedVideo("x");
    EXPECT_EQ(Run(10), Events{});
    ads.Responder().ReleaseHeld();
    // The six are those of a normal rewarded show, from "opened" to "closed".
    EXPECT_EQ(Run().size(), 6u);
    EXPECT_EQ(m_listener->OffMainCalls(), 0);
    Step(2);  // posted during a drain, the copies arrive at the next one
    EXPECT_EQ(m_listener->MainSeen(), m_listener->Events());
}

TEST_F(AdsTest, DesktopGrantsAfterOneSecondByDefault) {
    // The path does not exist, so the options fall back to their defaults: grant the reward after
    // one second.
    auto ads = platform::MakeDesktopAds(platform::LoadDesktopAdsOptions("/nonexistent/desktop.json"));
    Init(*ads);
    Run();
    ads->ShowRewardedVideo("revive");
    // One frame short of the second nothing may come; the 64th frame brings all the events
    // together.
    EXPECT_EQ(Run(63), Events{});  // 63/64 s
    EXPECT_EQ(Run(), (Events{"opened", "unavailable", "started", "ended", "rewarded:revive", "closed"}));
}

TEST_F(AdsTest, DesktopSettingsTable) {
    struct Case {
        const char* name;
        std::string json;
        Events rewarded;  // after showing one
        Events interstitial;
        // A piece of the expected warning, or null where the row makes no check on the log.
        const char* warning;
    };
    const Events granted{"opened", "unavailable", "started", "ended", "rewarded:p", "closed"};
    const Events shown{"interstitial-ready", "interstitial-opened", "interstitial-shown", "interstitial-closed"};
    // In the last three rows the settings cannot be used. A bad value or a broken file leads to a
    // warning and the default behaviour, not to a failure.
    const Case cases[] = {
        {"empty section", R"({"ads":{}})", granted, shown, nullptr},
        {"close early",
         R"({"ads":{"rewarded":"close_early","delay_ms":0}})",
         {"opened", "unavailable", "started", "closed"},
         shown,
         nullptr},
        {"fail",
         R"({"ads":{"rewarded":"fail","interstitial":"fail"}})",
         {"show-failed:show failed"},
         {"interstitial-ready", "interstitial-show-failed:show failed"},
         nullptr},
        {"no ad",
         R"({"ads":{"rewarded":"no_ad","interstitial":"no_fill"}})",
         {"show-failed:no rewarded video available"},
         {"interstitial-load-failed:no ad to show", "interstitial-show-failed:no interstitial loaded"},
         nullptr},
        {"bad delay", R"({"ads":{"delay_ms":-4}})", granted, shown, "ads.delay_ms is not a whole number"},
        {"unknown value", R"({"ads":{"rewarded":"maybe"}})", granted, shown, "is not grant, close_early"},
        {"broken", "{", granted, shown, "is not a JSON object"},
    };
    // The process id keeps test runs going on at the same time from writing to each other's file.
    const fs::path file = fs::temp_directory_path() / ("desktop-ads-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        m_listener = std::make_shared<RecordingListener>();
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the options are loaded from it.
        std::ofstream(file) << c.json;
        auto ads = platform::MakeDesktopAds(platform::LoadDesktopAdsOptions(file));
        Init(*ads);
        Run();
        ads->ShowRewardedVideo("p");
        // The default delay takes 64 frames. The 65th lets the next video load, and its
        // "available" is dropped below because rows that fail or have no ad do not get one.
        Events rewarded = Run(65);
        if (!rewarded.empty() && rewarded.back() == "available") rewarded.pop_back();  // the next one loaded
        EXPECT_EQ(rewarded, c.rewarded);
        // Taken before the load, so the load's own event is compared together with those of the
        // show.
        size_t from = m_listener->Count();
        ads->LoadInterstitial();
        Step();
        ads->ShowInterstitial("p");
        Step(65);
        Events all = m_listener->Events();
        EXPECT_EQ(Events(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()), c.interstitial);
        if (c.warning) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Warning, c.warning));
        }
    }
    fs::remove(file);
}

}  // namespace

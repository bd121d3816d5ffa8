/*
 * Plays scripted ad events through the game's ad components, frame by frame, and checks when a
 * request ends, how often its listeners run and what state is left behind. The usual path is to
 * script the fake SDK, build the ad object, make a request, step frames, then read the fixture's
 * counters, the log and the fake's recorded calls. Where a show is pending, the test fires the
 * SDK's events on the hub itself and so sets the frames between them. An interstitial event can
 * end the ad twice, through a queued main-thread task and through a per-frame flag, so total ends
 * and self-removing runs are counted apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/sound_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/game/services/ads_fixture.hpp"

namespace {

using ads_test::AdsTest;
using game::AdInterstitial;
using game::LoadingIndicatorHost;
using game::PerformMainThread;
using platform::AdLoadStep;
using platform::InterstitialShowStep;
using platform::RewardedShowStep;
using platform::RewardOrder;
using Indicator = LoadingIndicatorHost::IndicatorCall;

// Matches at position 0 only. Callers pass the name with its opening parenthesis, so a longer call
// name that starts the same way is not counted.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Consent is false only for a player in a consent country who has not agreed; elsewhere it is true
// even with nothing agreed. The do-not-sell entry is the same in all three rows.
TEST_F(AdsTest, SdkStartsWithTheStoredConsentAndDoNotSell) {
    struct Case {
        const char* name;
        bool gdprCountry;
        bool agreed;
        bool consent;
    };
    const Case cases[] = {
        {"consent country, nothing agreed", true, false, false},
        {"consent country, agreed", true, true, true},
        {"elsewhere", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared().isGDPRCountry = c.gdprCountry;
        game::SharedData::SetGDPRAgreed(c.agreed);
        m_ads = std::make_shared<platform::FakeAds>();
        game::AdMediationManager::SetAdsService(m_ads);
        // The manager of the previous row still holds this slot. Without clearing it, the new
        // manager would count as a second one and remove itself, and this row's fake would never
        // be started.
        game::AdMediationManager::instance_ = {};
        engine::GameObject::Create("Mediation")->AddComponent<game::AdMediationManager>();
        // No frame has run since the component was added, so the start has to happen as the
        // manager wakes.
        EXPECT_TRUE(m_ads->Initialized());
        if (!m_ads->Initialized()) continue;
        EXPECT_EQ(m_ads->InitOptions().consent, c.consent);
        using Meta = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(m_ads->InitOptions().metadata, (Meta{{"do_not_sell", "true"}}));
        EXPECT_EQ(m_ads->AppKey(), "1a2b3c4d");
    }
}

TEST_F(AdsTest, ASecondMediationManagerRemovesItselfAndTheSdkStartsOnce) {
    MakeAdObject();
    auto* second = engine::GameObject::Create("Mediation2")->AddComponent<game::AdMediationManager>();
    // The raw pointer must not be used once the component has removed itself; the Ref turns false
    // instead, which is what the check after the frame reads.
    engine::Ref<game::AdMediationManager> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(CountCalls(m_ads->Calls(), "Initialize("), 1u);
    // Only the one in use forwards the pause state.
    world().SendApplicationPause(true);
    EXPECT_EQ(CountCalls(m_ads->Calls(), "OnApplicationPause("), 1u);
}

TEST_F(AdsTest, InterstitialIsDueEveryIntervalOnceTheProfileAllows) {
    MakeAdObject();
    AdInterstitial::Profile ok{2, 0, false, true};
    std::vector<bool> due;
    // The check comes before the count goes up, so it sees counters 0 to 6. With the interval at 3
    // it is due at 0, 3 and 6.
    for (int i = 0; i < 7; ++i) {
        due.push_back(Interstitial().CheckConditionToShow(ok));
        Interstitial().AddCount();
    }
    EXPECT_EQ(due, (std::vector<bool>{true, false, false, true, false, false, true}));

    struct Case {
        const char* name;
        AdInterstitial::Profile profile;
        bool due;
    };
    // The profile fields are level, runs, ads removed and tutorial finished. Level 2 is due
    // without any runs, while level 1 needs 10. The last two rows have ample level and runs, so
    // only the flag under test can refuse them.
    const Case cases[] = {
        {"level 1, 9 runs", {1, 9, false, true}, false}, {"level 1, 10 runs", {1, 10, false, true}, true},
        {"level 2, no runs", {2, 0, false, true}, true}, {"level 0, 9 runs", {0, 9, false, true}, false},
        {"ads removed", {5, 50, true, true}, false},     {"tutorial not finished", {5, 50, false, false}, false},
    };
    // The loop left the counter at 7. It has to stand on a multiple of 3 here, or the interval
    // would refuse the rows that expect true. Checking does not move the counter, so one value
    // serves all six rows.
    Interstitial().AddCount();
    Interstitial().AddCount();  // counter 9: due
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Interstitial().CheckConditionToShow(c.profile), c.due);
    }
}

TEST_F(AdsTest, AnIntervalNotAboveZeroIsRefusedAndThreeUsed) {
    MakeAdObject();
    for (int bad : {0, -1}) {
        SCOPED_TRACE(bad);
        // Setting 7 first makes the 3 read below a result of the refusal, not a value left over
        // from the start or from the previous row.
        Interstitial().SetInterval(7);
        size_t before = LogLines().size();
        Interstitial().SetInterval(bad);
        EXPECT_EQ(LogLines().size(), before + 1);
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "interval " + std::to_string(bad) + " refused"));
        EXPECT_EQ(Interstitial().interval(), 3);
        EXPECT_TRUE(Interstitial().CheckConditionToShow({2, 0, false, true}));
    }
}

TEST_F(AdsTest, AShownInterstitialEndsAndASelfRemovingListenerRunsOnce) {
    MakeAdObject();
    CountEnds();
    AddSelfRemovingListener();
    Interstitial().ShowIfPossible();
    EXPECT_EQ(LoadingIndicatorHost::IndicatorCalls().back(), (Indicator{true, false}));
    Step(10);
    // Shown and closed queue one end each, the flag adds at least one more.
    EXPECT_GE(m_endRuns, 3);
    // The listener drops its own subscription during its first run, so the further ends of the
    // same ad no longer find it.
    EXPECT_EQ(m_selfRemovingRuns, 1);
    EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    EXPECT_TRUE(LogContains("Succeed to show intertitial Ad"));
    EXPECT_TRUE(LogContains("InterstitialAd is Closed by deep thread"));
    EXPECT_TRUE(LogContains("Called Closed Event"));
    EXPECT_EQ(CountCalls(m_ads->Calls(), "ShowInterstitial("), 1u);
    EXPECT_TRUE(m_ads->IsInterstitialReady());  // the next one was asked for

    // The next interstitial runs its own new listener once too.
    AddSelfRemovingListener();
    Interstitial().ShowIfPossible();
    Step(10);
    // The count carries on from the first ad: one run then, one run now.
    EXPECT_EQ(m_selfRemovingRuns, 2);
}

TEST_F(AdsTest, ListenersFirstRunWhenTheAdComesOnScreen) {
    MakeAdObject();
    Step(2);
    // A pending show sends no events by itself, so nothing ends the interstitial until the test
    // fires them on the hub.
    m_ads->InterstitialShowScript().Then(InterstitialShowStep::Show().Pending());
    CountEnds();
    AddSelfRemovingListener();
    Interstitial().ShowIfPossible();
    Step(3);
    EXPECT_EQ(m_selfRemovingRuns, 0);
    // The SDK reports the ad on screen; the close is still to come.
    Sdk().OnInterstitialShown();
    Step(2);
    EXPECT_EQ(m_selfRemovingRuns, 1);
    EXPECT_EQ(m_endRuns, 2);  // the queued task and the per-frame flag
    EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    Sdk().OnInterstitialClosed();
    Step(3);
    EXPECT_EQ(m_selfRemovingRuns, 1);
    // The close adds two ends of its own, again the task and the flag, to the two from the shown
    // event. The self-removing listener was gone by then and stays at one.
    EXPECT_EQ(m_endRuns, 4);
}

TEST_F(AdsTest, LoadOrShowFailureEndsTheInterstitialAsIfShown) {
    struct Case {
        const char* name;
        bool failLoad;
        const char* log;
    };
    const Case cases[] = {
        {"load fails", true, "Failed to load interstitial ad : 509 :no fill"},
        {"show fails", false, "Failed to show interstitial ad : 520 :broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before the scripts are set, because it replaces the fake and they would
        // be lost with the old one. It also zeroes the run counter, so the 1 expected below
        // belongs to this row alone.
        Fresh();
        if (c.failLoad) m_ads->InterstitialLoadScript().Always(AdLoadStep::NoFill({509, "no fill"}));
        m_ads->InterstitialShowScript().Then(InterstitialShowStep::Fail({520, "broken"}));
        MakeAdObject();
        AddSelfRemovingListener();
        Interstitial().ShowIfPossible();
        Step(20);
        EXPECT_EQ(m_selfRemovingRuns, 1);
        EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.log));
    }
}

TEST_F(AdsTest, InterstitialWaitGivesUpAfterAboutThirtySecondsOfGameTime) {
    // The load never answers, so neither a ready nor a failed event can end the wait; only the
    // time limit can.
    m_ads->InterstitialLoadScript().Always(AdLoadStep::Fill().Pending());
    MakeAdObject();
    AddSelfRemovingListener();
    double start = world().ScaledTime();
    Interstitial().ShowIfPossible();
    ASSERT_TRUE(world().RunUntil([this] { return m_selfRemovingRuns > 0; }, 60 * 30));
    double waited = world().ScaledTime() - start;
    // 301 polls of one frame (1/30 s) each, 0.1 s apart.
    EXPECT_GT(waited, 29.9);
    EXPECT_LT(waited, 30.5);
    EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    EXPECT_EQ(CountCalls(m_ads->Calls(), "ShowInterstitial("), 0u);
}

TEST_F(AdsTest, RewardedWaitGivesUpAfterAboutFifteenSecondsOfGameTime) {
    m_ads->RewardedLoadScript().Always(AdLoadStep::NoFill());
    MakeAdObject();
    double start = world().ScaledTime();
    RequestReward();
    ASSERT_TRUE(world().RunUntil([this] { return !m_results.empty(); }, 60 * 30));
    double waited = world().ScaledTime() - start;
    EXPECT_GT(waited, 14.9);
    EXPECT_LT(waited, 15.5);
    // Two more seconds of frames, to show that giving up reports false once and nothing follows
    // it.
    Step(60);
    EXPECT_EQ(m_results, std::vector<bool>{false});
}

TEST_F(AdsTest, EveryRewardedRequestEndsWithOneCallback) {
    struct Case {
        const char* name;
        RewardedShowStep show;
        bool result;
    };
    // A close that arrives first must not settle the result as false while the reward may still
    // follow, hence true in the second row.
    const Case cases[] = {
        {"rewarded, then closed", RewardedShowStep::Reward(RewardOrder::RewardedThenClosed), true},
        {"closed, then rewarded", RewardedShowStep::Reward(RewardOrder::ClosedThenRewarded), true},
        {"closed early", RewardedShowStep::CloseEarly(), false},
        {"show fails", RewardedShowStep::Fail(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        m_ads->RewardedShowScript().Then(c.show);
        MakeAdObject();
        Step(2);  // the video loads
        RequestReward();
        // 90 frames are 3 s, enough to outlast the second in which a reward may still follow a
        // close.
        Step(90);
        EXPECT_EQ(m_results, std::vector<bool>{c.result});
        EXPECT_FALSE(Reward().HasRequest());
    }
}

TEST_F(AdsTest, OfflineRewardedRequestIsFalseAtOnce) {
    auto device = std::make_shared<platform::FakeDeviceInfo>();
    device->SetInternetReachability(platform::NetworkReachability::NotReachable);
    Shared().SetDeviceInfo(device);
    MakeAdObject();
    Step(2);
    RequestReward();
    // Read before any further frame, so the callback has to run inside the request itself. The
    // second check, 30 frames later, rules out a repeat.
    EXPECT_EQ(m_results, std::vector<bool>{false});
    Step(30);
    EXPECT_EQ(m_results, std::vector<bool>{false});
    EXPECT_EQ(CountCalls(m_ads->Calls(), "ShowRewardedVideo("), 0u);
}

TEST_F(AdsTest, ARewardUpToOneSecondAfterTheCloseCounts) {
    struct Case {
        const char* name;
        int framesBetween;  // at 1/30 s
        bool result;
    };
    // At 1/30 s a frame, 15 frames are 0.5 s and fall inside the one-second limit, while 45 frames
    // are 1.5 s and fall outside it. In the late row the result stays a single false: the reward
    // neither changes it nor adds a second callback.
    const Case cases[] = {
        {"reward 0.5 s after the close", 15, true},
        {"reward 1.5 s after the close", 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        m_ads->RewardedShowScript().Then(RewardedShowStep::Reward().Pending());
        MakeAdObject();
        Step(2);
        RequestReward();
        Step();
        Sdk().OnRewardedClosed();
        Step(c.framesBetween);
        Sdk().OnRewarded("");
        Step(60);
        EXPECT_EQ(m_results, std::vector<bool>{c.result});
    }
}

TEST_F(AdsTest, QueuedTasksRunOnePerFrameInArrivalOrder) {
    MakeAdObject();
    std::vector<int> ran;
    for (int i = 0; i < 11; ++i) PerformMainThread::OnMainThread([&ran, i] { ran.push_back(i); });
    Step();
    EXPECT_EQ(ran, std::vector<int>{0});
    Step(10);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(AdsTest, ATaskMayQueueAnotherAndAFailingTaskReleasesTheLock) {
    MakeAdObject();
    std::vector<std::string> ran;
    PerformMainThread::OnMainThread([&ran] {
        ran.push_back("outer");
        PerformMainThread::OnMainThread([&ran] { ran.push_back("inner"); });
    });
    PerformMainThread::OnMainThread([] { throw std::runtime_error("broken task"); });
    // One task runs per frame: first the outer one, which queues the inner one behind the failing
    // task, then the failing one, then the inner one. The inner task can only run if the queue
    // survives both a call made from inside a task and an exception.
    Step(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "broken task"));
}

TEST_F(AdsTest, TheHundredAndFirstTaskIsDroppedAndTheFlagStillEndsTheInterstitial) {
    MakeAdObject();
    Step(2);
    m_ads->InterstitialShowScript().Then(InterstitialShowStep::Show().Pending());
    Interstitial().ShowIfPossible();
    Step(5);  // the ready event's task has run
    // The queue must be empty here, so that the 100 tasks below fill it exactly and the next one
    // is the first to be dropped.
    ASSERT_EQ(PerformMainThread::WaitingCount(), 0u);
    std::vector<int> ran;
    for (int i = 0; i < 100; ++i) PerformMainThread::OnMainThread([&ran, i] { ran.push_back(i); });
    PerformMainThread::OnMainThread([&ran] { ran.push_back(100); });
    EXPECT_EQ(PerformMainThread::WaitingCount(), 100u);
    AddSelfRemovingListener();
    CountEnds();
    Sdk().OnInterstitialClosed();  // its task finds the queue full
    Step();
    EXPECT_EQ(m_selfRemovingRuns, 1);
    // Only the flag can have caused this end, since the close event's task was dropped. With room
    // in the queue there would be a second end from the task.
    EXPECT_EQ(m_endRuns, 1);
    EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    // 110 frames are more than the 100 waiting tasks need. The last number is 99, so the dropped
    // task never ran, and the end count is still 1, so neither did the close event's task.
    Step(110);
    EXPECT_EQ(ran.size(), 100u);
    EXPECT_EQ(ran.back(), 99);
    EXPECT_EQ(m_endRuns, 1);
}

TEST_F(AdsTest, EffectsAreSilentWhileAnAdRuns) {
    ASSERT_TRUE(game::SoundManager::Create());
    game::SoundManager& sound = *game::SoundManager::Instance;
    sound.InitOnLoading();
    ASSERT_FALSE(sound.i_aobjEffectSound.empty());
    engine::AudioSource& effect = *sound.i_aobjEffectSound.front();
    const float volume = effect.Volume();
    // With a volume of zero from the start, the silence checks below would pass without proving
    // anything.
    ASSERT_GT(volume, 0.0f);

    m_ads->RewardedShowScript().Then(RewardedShowStep::Reward().Pending());
    m_ads->InterstitialShowScript().Then(InterstitialShowStep::Show().Pending());
    MakeAdObject();
    Step(2);
    RequestReward();
    Step(5);
    EXPECT_EQ(effect.Volume(), 0.0f);
    // Lets the held show answer, which ends the ad. The volume must then return to the exact value
    // read before it, not just to something above zero.
    m_ads->Responder().ReleaseHeld();
    Step(5);
    EXPECT_EQ(m_results, std::vector<bool>{true});
    EXPECT_EQ(effect.Volume(), volume);

    Interstitial().ShowIfPossible();
    Step(5);
    EXPECT_EQ(effect.Volume(), 0.0f);
    m_ads->Responder().ReleaseHeld();
    Step(5);
    EXPECT_EQ(effect.Volume(), volume);
}

}  // namespace

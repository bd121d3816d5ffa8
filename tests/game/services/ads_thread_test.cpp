// SDK callbacks from worker threads; run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/core/loading_indicator_host.hpp"
#include "platform/dispatch/frame_scheduler.hpp"
#include "tests/game/services/ads_fixture.hpp"
#include "tests/support/progress_wait.hpp"

namespace {

using ads_test::AdsTest;
using game::LoadingIndicatorHost;
using game::PerformMainThread;
using platform::RewardedShowStep;
using platform::RewardOrder;
using testing_support::StepUntil;

// Stands between the fake SDK and the game's hub: passes each event on, then
// notes it, so an event noted here has reached every ad object already.
class SdkEventLog : public platform::AdsListener {
public:
    explicit SdkEventLog(std::shared_ptr<platform::AdsListener> hub) : m_hub(std::move(hub)) {}

    // Blocks, no frame running, until `event` has come `count` times in all.
    bool WaitFor(const std::string& event, size_t count = 1) {
        return m_signal.WaitUntil([&] { return Count(event) >= count; });
    }
    size_t Count(const std::string& event) const {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), event));
    }

    void OnInterstitialReady() override {
        Pass([](auto& l) { l.OnInterstitialReady(); }, "interstitial-ready");
    }
    void OnInterstitialLoadFailed(const platform::AdError& e) override {
        Pass([&](auto& l) { l.OnInterstitialLoadFailed(e); }, "interstitial-load-failed");
    }
    void OnInterstitialOpened() override {
        Pass([](auto& l) { l.OnInterstitialOpened(); }, "interstitial-opened");
    }
    void OnInterstitialShown() override {
        Pass([](auto& l) { l.OnInterstitialShown(); }, "interstitial-shown");
    }
    void OnInterstitialShowFailed(const platform::AdError& e) override {
        Pass([&](auto& l) { l.OnInterstitialShowFailed(e); }, "interstitial-show-failed");
    }
    void OnInterstitialClicked() override {
        Pass([](auto& l) { l.OnInterstitialClicked(); }, "interstitial-clicked");
    }
    void OnInterstitialClosed() override {
        Pass([](auto& l) { l.OnInterstitialClosed(); }, "interstitial-closed");
    }
    void OnRewardedAvailabilityChanged(bool available) override {
        Pass([&](auto& l) { l.OnRewardedAvailabilityChanged(available); }, available ? "available" : "unavailable");
    }
    void OnRewardedOpened() override {
        Pass([](auto& l) { l.OnRewardedOpened(); }, "opened");
    }
    void OnRewardedStarted() override {
        Pass([](auto& l) { l.OnRewardedStarted(); }, "started");
    }
    void OnRewardedEnded() override {
        Pass([](auto& l) { l.OnRewardedEnded(); }, "ended");
    }
    void OnRewarded(const std::string& placement) override {
        Pass([&](auto& l) { l.OnRewarded(placement); }, "rewarded");
    }
    void OnRewardedClosed() override {
        Pass([](auto& l) { l.OnRewardedClosed(); }, "closed");
    }
    void OnRewardedShowFailed(const platform::AdError& e) override {
        Pass([&](auto& l) { l.OnRewardedShowFailed(e); }, "show-failed");
    }

private:
    template <class F>
    void Pass(F&& call, const char* event) {
        call(*m_hub);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_events.emplace_back(event);
        }
        m_signal.Notify();
    }

    const std::shared_ptr<platform::AdsListener> m_hub;
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    testing_support::ProgressSignal m_signal;
};

class AdsThreadTest : public AdsTest {
protected:
    // Puts the event log between the current fake SDK and the hub.
    void WatchSdk() {
        m_sdk = std::make_shared<SdkEventLog>(Sdk().shared_from_this());
        m_ads->SetListener(m_sdk);
    }
    // Steps until `call` has been made on the fake and every answer it owes
    // has gone to its worker thread, which may still be running. Frames stop
    // there, so no game-time wait of the ad objects runs out meanwhile.
    bool HandOver(const std::string& call) {
        return StepUntil(world(), [&] {
            const std::vector<std::string> calls = m_ads->Calls();
            const bool made = std::any_of(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(call + "(", 0) == 0; });
            return made && platform::FrameScheduler::Current().Waiting() == 0 && world().Dispatcher()->Pending() == 0;
        });
    }
    // Fires SDK events as the network does: on a thread of its own.
    template <class F>
    void OnWorker(F&& fire) {
        std::thread worker(std::forward<F>(fire));
        worker.join();
    }

    std::shared_ptr<SdkEventLog> m_sdk;
};

// The SDK's reward and close, from a worker, in either order.
class AdsThreadOrderTest : public AdsThreadTest, public testing::WithParamInterface<RewardOrder> {};

TEST_P(AdsThreadOrderTest, RewardedResultFromAWorkerReachesTheCallbackOnce) {
    Fresh();
    m_ads->SetCallbacksOnWorker(true);
    m_ads->RewardedShowScript().Then(RewardedShowStep::Reward(GetParam()).FromWorker());
    WatchSdk();
    MakeAdObject();  // the SDK starts; its first video loads on a worker
    ASSERT_TRUE(m_sdk->WaitFor("available"));
    RequestReward();
    // However late the worker plays the video, no frame runs meanwhile,
    // so a close cannot outwait the reward that follows it.
    ASSERT_TRUE(HandOver("ShowRewardedVideo"));
    ASSERT_TRUE(m_sdk->WaitFor("rewarded"));
    ASSERT_TRUE(m_sdk->WaitFor("closed"));
    ASSERT_TRUE(StepUntil(world(), [this] { return !m_results.empty(); }));
    m_ads->Responder().JoinWorkers();
    Step(60);
    EXPECT_EQ(m_results, std::vector<bool>{true});
    EXPECT_EQ(m_resultOnMain, std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, AdsThreadOrderTest,
                         testing::Values(RewardOrder::RewardedThenClosed, RewardOrder::ClosedThenRewarded),
                         [](const testing::TestParamInfo<RewardOrder>& testCase) {
                             return testCase.param == RewardOrder::RewardedThenClosed ? "RewardedFirst" : "ClosedFirst";
                         });

TEST_F(AdsThreadTest, CloseFromAWorkerThenTheRewardHalfASecondLater) {
    struct Case {
        const char* name;
        int framesBetween;  // at 1/30 s
        bool result;
    };
    const Case cases[] = {
        {"0.5 s later", 15, true},
        {"1.5 s later", 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        m_ads->RewardedShowScript().Then(RewardedShowStep::Reward().Pending());
        MakeAdObject();
        Step(2);
        RequestReward();
        Step();
        game::AdsEventHub& sdk = Sdk();
        OnWorker([&sdk] { sdk.OnRewardedClosed(); });
        Step(c.framesBetween);
        OnWorker([&sdk] { sdk.OnRewarded(""); });
        Step(60);
        EXPECT_EQ(m_results, std::vector<bool>{c.result});
        EXPECT_EQ(m_resultOnMain, std::vector<bool>{true});
    }
}

TEST_F(AdsThreadTest, InterstitialEventsFromAWorkerEndItOnTheMainThread) {
    m_ads->SetCallbacksOnWorker(true);
    WatchSdk();
    MakeAdObject();
    std::vector<bool> onMain;
    engine::Subscription sub = Interstitial().Callback_OnClosed_Ad_.Subscribe(
        [&onMain] { onMain.push_back(engine::World::Current().IsMainThread()); });
    AddSelfRemovingListener();
    Interstitial().ShowIfPossible();
    // The load and the show each answer from a worker. No frame runs while
    // one is out, so the ten seconds of game time the interstitial waits for
    // its load cannot run out, however late the worker comes.
    ASSERT_TRUE(HandOver("LoadInterstitial"));
    ASSERT_TRUE(m_sdk->WaitFor("interstitial-ready"));
    ASSERT_TRUE(HandOver("ShowInterstitial"));
    ASSERT_TRUE(m_sdk->WaitFor("interstitial-closed"));
    ASSERT_TRUE(StepUntil(world(), [this] { return LogContains("InterstitialAd is Closed by deep thread"); }));
    m_ads->Responder().JoinWorkers();
    // A late worker may have queued all its events at once; one runs per frame.
    ASSERT_TRUE(StepUntil(world(), [] { return game::PerformMainThread::WaitingCount() == 0; }));
    Step(5);
    EXPECT_EQ(m_selfRemovingRuns, 1);
    EXPECT_GE(onMain.size(), 3u);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
    EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
}

TEST_F(AdsThreadTest, WorkerTasksRunOnePerFrameInArrivalOrder) {
    MakeAdObject();
    std::vector<int> ran;  // main thread only
    OnWorker([&ran] {
        for (int i = 0; i < 11; ++i) PerformMainThread::OnMainThread([&ran, i] { ran.push_back(i); });
    });
    for (int frame = 1; frame <= 11; ++frame) {
        Step();
        EXPECT_EQ(ran.size(), static_cast<size_t>(frame));
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(AdsThreadTest, SdkEventsAfterTheAdObjectsAreGoneRunNothing) {
    MakeAdObject();
    Step(2);
    RequestReward();
    engine::Destroy(m_object);
    Step();
    ASSERT_FALSE(m_interstitial);
    ASSERT_FALSE(m_reward);
    EXPECT_EQ(Sdk().Count(), 0u);
    size_t logged = LogLines().size();
    game::AdsEventHub& sdk = Sdk();
    OnWorker([&sdk] {
        sdk.OnInterstitialReady();
        sdk.OnInterstitialShown();
        sdk.OnInterstitialClosed();
        sdk.OnInterstitialLoadFailed({1, "x"});
        sdk.OnRewarded("");
        sdk.OnRewardedClosed();
        sdk.OnRewardedShowFailed({2, "y"});
    });
    EXPECT_EQ(PerformMainThread::WaitingCount(), 0u);
    Step(60);
    EXPECT_EQ(LogLines().size(), logged);
    EXPECT_TRUE(m_results.empty());
}

}  // namespace

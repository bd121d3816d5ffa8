// SDK callbacks from worker threads; run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/core/stubs/game_data_loader_indicator.hpp"
#include "tests/game/services/ads_fixture.hpp"

namespace {

using ads_test::AdsTest;
using game::GameDataLoader;
using game::PerformMainThread;
using platform::RewardedShowStep;
using platform::RewardOrder;

class AdsThreadTest : public AdsTest {
protected:
    // Steps frames, letting the workers run, until `done` holds.
    bool StepUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
            std::this_thread::yield();
        }
        return done();
    }
    // Fires SDK events as the network does: on a thread of its own.
    template <class F>
    void OnWorker(F&& fire) {
        std::thread worker(std::forward<F>(fire));
        worker.join();
    }
};

TEST_F(AdsThreadTest, RewardedResultFromAWorkerReachesTheCallbackOnceInEitherOrder) {
    for (RewardOrder order : {RewardOrder::RewardedThenClosed, RewardOrder::ClosedThenRewarded}) {
        SCOPED_TRACE(order == RewardOrder::RewardedThenClosed ? "rewarded first" : "closed first");
        Fresh();
        m_ads->SetCallbacksOnWorker(true);
        m_ads->RewardedShowScript().Then(RewardedShowStep::Reward(order).FromWorker());
        MakeAdObject();
        ASSERT_TRUE(StepUntil([this] { return m_ads->IsRewardedVideoAvailable(); }));
        RequestReward();
        ASSERT_TRUE(StepUntil([this] { return !m_results.empty(); }));
        m_ads->Responder().JoinWorkers();
        Step(60);
        EXPECT_EQ(m_results, std::vector<bool>{true});
        EXPECT_EQ(m_resultOnMain, std::vector<bool>{true});
    }
}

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
    MakeAdObject();
    std::vector<bool> onMain;
    engine::Subscription sub = Interstitial().Callback_OnClosed_Ad_.Subscribe(
        [&onMain] { onMain.push_back(engine::World::Current().IsMainThread()); });
    AddSelfRemovingListener();
    Interstitial().ShowIfPossible();
    ASSERT_TRUE(StepUntil([this] { return LogContains("InterstitialAd is Closed by deep thread"); }));
    m_ads->Responder().JoinWorkers();
    // A late worker may have queued all its events at once; one runs per frame.
    ASSERT_TRUE(StepUntil([] { return game::PerformMainThread::WaitingCount() == 0; }));
    Step(5);
    EXPECT_EQ(m_selfRemovingRuns, 1);
    EXPECT_GE(onMain.size(), 3u);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
    EXPECT_FALSE(GameDataLoader::IndicatorShown());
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

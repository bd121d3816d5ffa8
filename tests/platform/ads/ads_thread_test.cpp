#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/fake_ads.hpp"
#include "tests/platform/ads/recording_listener.hpp"
#include "tests/support/progress_wait.hpp"
#include "tests/support/world_fixture.hpp"

using ads_test::RecordingListener;
using platform::AdLoadStep;
using platform::FakeAds;
using platform::InterstitialShowStep;
using platform::RewardedShowStep;
using platform::RewardOrder;
using Events = std::vector<std::string>;

namespace {

class AdsThreadTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Fresh();
    }
    // New fake and listener, in the current world.
    void Fresh() {
        m_ads.reset();
        m_listener = std::make_shared<RecordingListener>();
        m_ads = std::make_unique<FakeAds>();
        m_ads->SetCallbacksOnWorker(true);
        m_ads->SetListener(m_listener);
    }
    void TearDown() override {
        m_ads.reset();
        WorldTest::TearDown();
    }
    // Steps frames, letting the workers run, until `count` events came; the
    // events after the first `from`. The delays count in frames, and the
    // next video's load goes through the main thread, so frames must run.
    Events WaitFor(size_t from, size_t count) {
        EXPECT_TRUE(testing_support::StepUntil(world(), [&] { return m_listener->Count() >= from + count; }));
        m_ads->Responder().JoinWorkers();
        Events all = m_listener->Events();
        return Events(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    void InitAndWaitForVideo() {
        m_ads->Initialize("key", {});
        ASSERT_EQ(WaitFor(0, 1), Events{"available"});
        ASSERT_TRUE(m_ads->IsRewardedVideoAvailable());
    }

    std::shared_ptr<RecordingListener> m_listener;
    std::unique_ptr<FakeAds> m_ads;
};

TEST_F(AdsThreadTest, RewardedEventsFromAWorkerInEitherOrder) {
    struct Case {
        const char* name;
        RewardOrder order;
        Events events;
    };
    const Case cases[] = {
        {"rewarded before closed",
         RewardOrder::RewardedThenClosed,
         {"opened", "unavailable", "started", "ended", "rewarded:revive", "closed"}},
        {"closed before rewarded",
         RewardOrder::ClosedThenRewarded,
         {"opened", "unavailable", "started", "ended", "closed", "rewarded:revive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ads.reset();
        ResetWorld();
        Fresh();
        InitAndWaitForVideo();
        m_ads->RewardedShowScript().Then(RewardedShowStep::Reward(c.order).AfterFrames(2));
        m_ads->ShowRewardedVideo("revive");
        size_t from = m_listener->Count();
        EXPECT_EQ(WaitFor(from, c.events.size()), c.events);
        // The next video loads through the main thread, then arrives from a worker too.
        EXPECT_EQ(WaitFor(from + c.events.size(), 1), Events{"available"});
        Step(2);  // the posted copies reach the main thread
        EXPECT_EQ(m_listener->OnMainCalls(), 0);
        EXPECT_EQ(m_listener->MainSeen(), m_listener->Events());
    }
}

TEST_F(AdsThreadTest, NoAdWithinTheWaitThenAFailedShowFromAWorker) {
    m_ads->RewardedLoadScript().Then(AdLoadStep::NoFill());
    m_ads->Initialize("key", {});
    Step(64);  // the game's wait runs out
    m_ads->Responder().JoinWorkers();
    EXPECT_FALSE(m_ads->IsRewardedVideoAvailable());
    EXPECT_EQ(m_listener->Count(), 0u);
    m_ads->ShowRewardedVideo("revive");
    EXPECT_EQ(WaitFor(0, 1), Events{"show-failed:no rewarded video available"});
    EXPECT_EQ(m_listener->OnMainCalls(), 0);
}

TEST_F(AdsThreadTest, AShowThatFailsOnAWorkerLeavesTheVideoAvailable) {
    InitAndWaitForVideo();
    m_ads->RewardedShowScript().Then(RewardedShowStep::Fail({520, "player error"}).AfterMs(100));
    m_ads->ShowRewardedVideo("revive");
    EXPECT_EQ(WaitFor(1, 1), Events{"show-failed:player error"});
    EXPECT_TRUE(m_ads->IsRewardedVideoAvailable());
    // Separate requests each get a worker, so their events may interleave
    // as a network's would; each waits for its own here.
    m_ads->ShowInterstitial("end");  // not loaded yet
    EXPECT_EQ(WaitFor(2, 1), Events{"interstitial-show-failed:no interstitial loaded"});
    m_ads->LoadInterstitial();
    EXPECT_EQ(WaitFor(3, 1), Events{"interstitial-ready"});
    m_ads->InterstitialShowScript().Then(InterstitialShowStep::Fail({520, "broken"}));
    m_ads->ShowInterstitial("end");
    EXPECT_EQ(WaitFor(4, 1), Events{"interstitial-show-failed:broken"});
    EXPECT_TRUE(m_ads->IsInterstitialReady());
    EXPECT_EQ(m_listener->OnMainCalls(), 0);
}

TEST_F(AdsThreadTest, TheFakeCanGoWhileItsWorkersAreCallingBack) {
    InitAndWaitForVideo();
    m_ads->ShowRewardedVideo("revive");
    for (int i = 0; i < 20; ++i) {
        m_ads->LoadInterstitial();
        m_ads->ShowInterstitial("x");
    }
    Step();         // the workers start here
    m_ads.reset();  // joins them; the reload they post must not run
    Step(5);
    ResetWorld();
    SUCCEED();
}

}  // namespace

#pragma once
// Ads for tests and the desktop build (see desktop_ads.hpp).
//
// After Initialize a rewarded video "loads" (RewardedLoadScript; default:
// available at the next drain) and loads again after each one shown.
// LoadInterstitial loads one (InterstitialLoadScript). A show plays the
// whole sequence of events from its script step:
//   rewarded:      opened, availability false, started, then either
//                  ended + rewarded + closed in the step's order, or closed
//                  alone (closed early), or show failed;
//   interstitial:  opened, shown, clicked (if asked), closed; or show failed.
// Showing what is not loaded fails with a show-failed event. A load step
// that does not fill (or fills later than the game waits) is "no ad within
// the wait".
//
// Threads: with FromWorker() on a step, or SetCallbacksOnWorker(true),
// the listener is called on a worker thread, as the ad networks do; the
// fake itself then touches only atomics there and posts its own follow-up
// (the next rewarded load) to the main thread. Otherwise events run on the
// main thread at a drain. Within one request the order is the one above;
// on workers, the events of separate requests may interleave, as a
// network's would. A second Initialize is recorded and ignored. Every call
// is recorded; the app key never is.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "platform/ads/ads.hpp"
#include "platform/dispatch/fake_script.hpp"

namespace platform {

struct AdLoadStep : Timed<AdLoadStep> {
    bool fill = true;
    AdError error;  // when not filled

    static AdLoadStep Fill() { return AdLoadStep(); }
    static AdLoadStep NoFill(AdError error = {509, "no ad to show"}) {
        AdLoadStep s;
        s.fill = false;
        s.error = std::move(error);
        return s;
    }
};

enum class RewardOrder { RewardedThenClosed, ClosedThenRewarded };

struct RewardedShowStep : Timed<RewardedShowStep> {
    enum class Kind { Reward, CloseEarly, Fail };
    Kind kind = Kind::Reward;
    RewardOrder order = RewardOrder::RewardedThenClosed;
    AdError error;  // for Fail

    static RewardedShowStep Reward(RewardOrder order = RewardOrder::RewardedThenClosed) {
        RewardedShowStep s;
        s.order = order;
        return s;
    }
    // The player closes it before the end: no reward.
    static RewardedShowStep CloseEarly() { return With(Kind::CloseEarly); }
    static RewardedShowStep Fail(AdError error = {520, "show failed"}) {
        RewardedShowStep s = With(Kind::Fail);
        s.error = std::move(error);
        return s;
    }

private:
    static RewardedShowStep With(Kind kind) {
        RewardedShowStep s;
        s.kind = kind;
        return s;
    }
};

struct InterstitialShowStep : Timed<InterstitialShowStep> {
    bool fail = false;
    bool click = false;
    AdError error;  // for a failure

    static InterstitialShowStep Show() { return InterstitialShowStep(); }
    static InterstitialShowStep ShowAndClick() {
        InterstitialShowStep s;
        s.click = true;
        return s;
    }
    static InterstitialShowStep Fail(AdError error = {520, "show failed"}) {
        InterstitialShowStep s;
        s.fail = true;
        s.error = std::move(error);
        return s;
    }
};

class FakeAds : public AdsService {
public:
    FakeAds() = default;
    FakeAds(const FakeAds&) = delete;
    FakeAds& operator=(const FakeAds&) = delete;

    FakeScript<AdLoadStep>& RewardedLoadScript() { return m_rewardedLoad; }
    FakeScript<AdLoadStep>& InterstitialLoadScript() { return m_interstitialLoad; }
    FakeScript<RewardedShowStep>& RewardedShowScript() { return m_rewardedShow; }
    FakeScript<InterstitialShowStep>& InterstitialShowScript() { return m_interstitialShow; }
    void SetCallbacksOnWorker(bool onWorker) { m_callbacksOnWorker = onWorker; }

    void SetListener(std::shared_ptr<AdsListener> listener) override { m_listener = std::move(listener); }
    void Initialize(std::string_view appKey, const AdsInitOptions& options) override;
    bool IsInterstitialReady() const override;
    void LoadInterstitial() override;
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(std::string_view placement) override;
    void OnApplicationPause(bool paused) override;

    bool Initialized() const { return m_initialized; }
    const std::string& AppKey() const { return m_appKey; }
    const AdsInitOptions& InitOptions() const { return m_options; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    // Runs `events` as `timing` says, on a worker or at a main-thread drain.
    void Emit(const FakeTiming& timing, std::function<void(AdsListener*)> events);
    void StartRewardedLoad();

    std::shared_ptr<AdsListener> m_listener;
    std::atomic<bool> m_interstitialReady{false};
    std::atomic<bool> m_rewardedAvailable{false};
    bool m_initialized = false;
    bool m_callbacksOnWorker = false;
    std::string m_appKey;
    AdsInitOptions m_options;
    FakeScript<AdLoadStep> m_rewardedLoad;
    FakeScript<AdLoadStep> m_interstitialLoad;
    FakeScript<RewardedShowStep> m_rewardedShow;
    FakeScript<InterstitialShowStep> m_interstitialShow;
    mutable CallLog m_calls;
    engine::Lifetime m_life;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform

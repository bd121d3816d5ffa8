/*
 * Plays scripted ad loads and shows to the listener. Each accepted request takes the next step of
 * its script, or a default success when there is none, and hands a closure to Emit, which runs it
 * on a worker or the main thread. Two atomic flags hold what is loaded: a load sets one, a show
 * claims it with exchange, and a scripted show failure puts it back. Rewarded loads start from
 * Initialize and after each played video; interstitials load only on request.
 */
#include "platform/ads/fake_ads.hpp"

#include "platform/dispatch/main_thread.hpp"

namespace platform {
namespace {

const AdError kNotInitialized{508, "not initialised"};
const AdError kNoRewarded{509, "no rewarded video available"};
const AdError kNoInterstitial{509, "no interstitial loaded"};

}  // namespace

// One call carries all the events of a request, which keeps them in order. Either the step's
// timing or the fake-wide switch is enough to move them to a worker. Without a listener the
// closure still runs and gets null, because it may have flags to change or a load to start.
void FakeAds::Emit(const FakeTiming& timing, std::function<void(AdsListener*)> events) {
    // Taken now, so a later SetListener cannot race with a running worker.
    std::shared_ptr<AdsListener> listener = m_listener;
    auto run = [listener, events = std::move(events)]() { events(listener.get()); };
    if (timing.fromWorker || m_callbacksOnWorker) {
        m_responder.AnswerOnWorker(timing, std::move(run));
    } else {
        m_responder.Answer(timing, std::move(run));
    }
}

void FakeAds::Initialize(std::string_view appKey, const AdsInitOptions& options) {
    std::vector<std::string> args{std::string("consent=") + (options.consent ? "true" : "false")};
    for (const auto& [key, value] : options.metadata) args.push_back(key + "=" + value);
    m_calls.Record(FormatCall("Initialize", args));
    if (m_initialized) return;
    m_initialized = true;
    m_appKey = std::string(appKey);
    m_options = options;
    StartRewardedLoad();
}

void FakeAds::StartRewardedLoad() {
    AdLoadStep step = m_rewardedLoad.Next().value_or(AdLoadStep::Fill());
    if (!step.fill) return;  // stays unavailable: no ad within any wait
    Emit(step.timing, [this](AdsListener* listener) {
        // Set before the listener hears of it, so a show made in answer to the event finds the
        // video.
        m_rewardedAvailable.store(true);
        if (listener) listener->OnRewardedAvailabilityChanged(true);
    });
}

bool FakeAds::IsRewardedVideoAvailable() const {
    m_calls.Record("IsRewardedVideoAvailable", {});
    return m_rewardedAvailable.load();
}

void FakeAds::ShowRewardedVideo(std::string_view placement) {
    m_calls.Record("ShowRewardedVideo", {placement});
    // Taken at once, so a second show cannot play the same video.
    if (!m_initialized || !m_rewardedAvailable.exchange(false)) {
        AdError error = m_initialized ? kNoRewarded : kNotInitialized;
        // Even a refusal goes through Emit, so the listener hears of it at a drain or on a worker
        // and not from inside this call.
        Emit({}, [error](AdsListener* listener) {
            if (listener) listener->OnRewardedShowFailed(error);
        });
        return;
    }
    RewardedShowStep step = m_rewardedShow.Next().value_or(RewardedShowStep::Reward());
    if (step.kind == RewardedShowStep::Kind::Fail) {
        // No new load starts on this path, so without this the video would stay unavailable for
        // good.
        m_rewardedAvailable.store(true);  // nothing was played; it is still there
        Emit(step.timing, [error = step.error](AdsListener* listener) {
            if (listener) listener->OnRewardedShowFailed(error);
        });
        return;
    }
    // The next load starts on the main thread once this one is over.
    MainThreadPoster poster = MainThreadPoster::ForCurrentWorld();
    engine::Receiver self(m_life);
    // The same test as in Emit, and the two must agree. It is made now because
    // SetCallbacksOnWorker may be called again before a delayed step runs.
    const bool onWorker = step.timing.fromWorker || m_callbacksOnWorker;
    // The placement is only a view and the caller's text may be gone when the step runs, so the
    // closure keeps its own string.
    Emit(step.timing, [this, step, onWorker, poster, self, where = std::string(placement)](AdsListener* l) {
        if (l) {
            l->OnRewardedOpened();
            l->OnRewardedAvailabilityChanged(false);
            l->OnRewardedStarted();
            if (step.kind == RewardedShowStep::Kind::Reward) {
                l->OnRewardedEnded();
                if (step.order == RewardOrder::RewardedThenClosed) {
                    l->OnRewarded(where);
                    l->OnRewardedClosed();
                } else {
                    l->OnRewardedClosed();
                    l->OnRewarded(where);
                }
            } else {
                l->OnRewardedClosed();
            }
        }
        if (onWorker) {
            // StartRewardedLoad takes a script step and reads m_listener, neither of which is
            // atomic state, so a worker posts it to the main thread. It stands outside the
            // listener check, so loads go on without a listener.
            poster.Post(self, [this] { StartRewardedLoad(); });
        } else {
            StartRewardedLoad();
        }
    });
}

bool FakeAds::IsInterstitialReady() const {
    m_calls.Record("IsInterstitialReady", {});
    return m_interstitialReady.load();
}

void FakeAds::LoadInterstitial() {
    m_calls.Record("LoadInterstitial", {});
    if (!m_initialized) {
        Emit({}, [](AdsListener* listener) {
            if (listener) listener->OnInterstitialLoadFailed(kNotInitialized);
        });
        return;
    }
    AdLoadStep step = m_interstitialLoad.Next().value_or(AdLoadStep::Fill());
    Emit(step.timing, [this, step](AdsListener* listener) {
        // A step without a fill leaves the flag alone, so an interstitial loaded earlier stays
        // ready.
        if (step.fill) {
            m_interstitialReady.store(true);
            if (listener) listener->OnInterstitialReady();
        } else if (listener) {
            listener->OnInterstitialLoadFailed(step.error);
        }
    });
}

void FakeAds::ShowInterstitial(std::string_view placement) {
    m_calls.Record("ShowInterstitial", {placement});
    // Needs no test of m_initialized: only a load after Initialize sets the flag, so an earlier
    // show ends here with kNoInterstitial.
    if (!m_interstitialReady.exchange(false)) {
        Emit({}, [](AdsListener* listener) {
            if (listener) listener->OnInterstitialShowFailed(kNoInterstitial);
        });
        return;
    }
    InterstitialShowStep step = m_interstitialShow.Next().value_or(InterstitialShowStep::Show());
    if (step.fail) m_interstitialReady.store(true);  // nothing was shown; it is still loaded
    Emit(step.timing, [step](AdsListener* l) {
        if (!l) return;
        if (step.fail) {
            l->OnInterstitialShowFailed(step.error);
            return;
        }
        l->OnInterstitialOpened();
        l->OnInterstitialShown();
        if (step.click) l->OnInterstitialClicked();
        l->OnInterstitialClosed();
    });
}

void FakeAds::OnApplicationPause(bool paused) { m_calls.Record("OnApplicationPause", {paused ? "true" : "false"}); }

}  // namespace platform

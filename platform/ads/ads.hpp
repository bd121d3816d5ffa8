#pragma once
// Advertisements: interstitials (load, then show) and rewarded videos
// (loaded by the network on its own; show when available).
//
// Threads: the ad network calls the listener on a thread of its own, often
// not the main one, and in an order of its own: "closed" and "rewarded" of
// one rewarded video come either way round. A listener may therefore touch
// only atomics and the main-thread posting queue (platform::MainThreadPoster,
// or a captured World::Dispatcher()), never an engine object; the game's
// wrapper turns what it saw into exactly one result per request on the main
// thread. Every other call is main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct AdError {
    int code = 0;
    std::string message;

    bool operator==(const AdError& other) const = default;
};

struct AdsInitOptions {
    bool consent = false;  // the player agreed to personalised ads
    // Passed on as given, in order, e.g. {"do_not_sell", "true"}.
    std::vector<std::pair<std::string, std::string>> metadata;
};

// Every method may be called on any thread; see above.
class AdsListener {
public:
    virtual ~AdsListener() = default;

    virtual void OnInterstitialReady() {}
    virtual void OnInterstitialLoadFailed(const AdError&) {}
    virtual void OnInterstitialOpened() {}
    virtual void OnInterstitialShown() {}
    virtual void OnInterstitialShowFailed(const AdError&) {}
    virtual void OnInterstitialClicked() {}
    virtual void OnInterstitialClosed() {}

    virtual void OnRewardedAvailabilityChanged(bool) {}
    virtual void OnRewardedOpened() {}
    virtual void OnRewardedStarted() {}
    virtual void OnRewardedEnded() {}
    virtual void OnRewarded(const std::string& /*placement*/) {}
    virtual void OnRewardedClosed() {}
    virtual void OnRewardedShowFailed(const AdError&) {}
};

class AdsService {
public:
    virtual ~AdsService() = default;

    // Set before Initialize. The service keeps the listener alive for as
    // long as it may still call it.
    virtual void SetListener(std::shared_ptr<AdsListener> listener) = 0;
    // The application key comes from the program configuration; it is
    // never logged.
    virtual void Initialize(std::string_view appKey, const AdsInitOptions& options) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    // The game forwards its pause and resume.
    virtual void OnApplicationPause(bool paused) = 0;
};

}  // namespace platform

#pragma once
// The ad-mediation SDK for the game: AdMediationManager starts it once with
// the consent flags and forwards the application's pause state; AdsEventHub
// fans the SDK's one listener out to the ad objects.
//
// The SDK calls its listener on threads of its own. The hub may therefore be
// called on any thread; what it calls may touch only atomics and the
// main-thread task queue. A subscriber holds a token; once the token is gone
// no later SDK event reaches it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "platform/ads/ads.hpp"

namespace game {

class AdsEventHub : public platform::AdsListener, public std::enable_shared_from_this<AdsEventHub> {
public:
    class Token {
    public:
        Token() = default;
        Token(std::weak_ptr<AdsEventHub> hub, uint64_t id) : m_hub(std::move(hub)), m_id(id) {}
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        Token(Token&& o) noexcept : m_hub(std::move(o.m_hub)), m_id(std::exchange(o.m_id, 0)) {}
        Token& operator=(Token&& o) noexcept {
            if (this != &o) {
                Reset();
                m_hub = std::move(o.m_hub);
                m_id = std::exchange(o.m_id, 0);
            }
            return *this;
        }
        ~Token() { Reset(); }
        void Reset();
        bool Active() const { return m_id != 0 && !m_hub.expired(); }

    private:
        std::weak_ptr<AdsEventHub> m_hub;
        uint64_t m_id = 0;
    };

    // Any thread.
    [[nodiscard]] Token Subscribe(std::shared_ptr<platform::AdsListener> listener);
    size_t Count() const;

    void OnInterstitialReady() override;
    void OnInterstitialLoadFailed(const platform::AdError& error) override;
    void OnInterstitialOpened() override;
    void OnInterstitialShown() override;
    void OnInterstitialShowFailed(const platform::AdError& error) override;
    void OnInterstitialClicked() override;
    void OnInterstitialClosed() override;

    void OnRewardedAvailabilityChanged(bool available) override;
    void OnRewardedOpened() override;
    void OnRewardedStarted() override;
    void OnRewardedEnded() override;
    void OnRewarded(const std::string& placement) override;
    void OnRewardedClosed() override;
    void OnRewardedShowFailed(const platform::AdError& error) override;

private:
    template <class F>
    void ForEach(F&& call) const;
    void Remove(uint64_t id);

    mutable std::mutex m_lock;
    uint64_t m_nextId = 1;
    std::vector<std::pair<uint64_t, std::shared_ptr<platform::AdsListener>>> m_listeners;
};

class AdMediationManager : public engine::Behaviour {
public:
    // The component that started the SDK.
    static inline engine::Ref<AdMediationManager> instance_;

    // Set-up of this world's SDK, before the scene's ad objects wake: the
    // service gets the hub as its listener at once.
    static void SetAdsService(std::shared_ptr<platform::AdsService> service);
    // The application key from the program configuration; never logged.
    static void SetAppKey(std::string appKey);

    // None until a service is set. Main thread only.
    static platform::AdsService* Sdk();
    static AdsEventHub& Events();

    // The consent the SDK is started with: the stored agreement inside the
    // consent countries, else true.
    static bool ConsentForSdk();

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    struct Setup {
        std::shared_ptr<platform::AdsService> service;
        std::shared_ptr<AdsEventHub> hub = std::make_shared<AdsEventHub>();
        std::string appKey;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game

/*
 * Connects the game to one ad service and spreads its events to many listeners. SetAdsService
 * installs the hub as the service's listener, and each event the hub receives goes through ForEach
 * to whoever has subscribed, on the thread that raised it. Subscribing yields a token whose Reset
 * removes the listener again. The service and app key must be set before
 * AdMediationManager::Awake, which reads both and initializes the SDK.
 */
#include "game/services/ad_mediation_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/core/shared_data.hpp"

namespace game {

// Id 0 marks an empty token, so a second Reset does nothing. The hub is held weakly and may
// already be gone; then there is nothing to remove.
void AdsEventHub::Token::Reset() {
    if (m_id != 0) {
        if (auto hub = m_hub.lock()) hub->Remove(m_id);
    }
    m_hub.reset();
    m_id = 0;
}

AdsEventHub::Token AdsEventHub::Subscribe(std::shared_ptr<platform::AdsListener> listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    uint64_t id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    // weak_from_this needs the hub to be owned by a shared_ptr; otherwise the token would hold an
    // empty pointer and could not unsubscribe.
    return Token(weak_from_this(), id);
}

size_t AdsEventHub::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_listeners.size();
}

void AdsEventHub::Remove(uint64_t id) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

// The snapshot shares ownership, so a listener removed during delivery stays alive and still gets
// this event, while one added during it waits for the next.
template <class F>
void AdsEventHub::ForEach(F&& call) const {
    // Called without the lock held, so a listener may subscribe or leave.
    std::vector<std::shared_ptr<platform::AdsListener>> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        snapshot.reserve(m_listeners.size());
        for (const auto& entry : m_listeners) snapshot.push_back(entry.second);
    }
    for (const auto& listener : snapshot) call(*listener);
}

void AdsEventHub::OnInterstitialReady() {
    ForEach([](platform::AdsListener& l) { l.OnInterstitialReady(); });
}
void AdsEventHub::OnInterstitialLoadFailed(const platform::AdError& error) {
    ForEach([&](platform::AdsListener& l) { l.OnInterstitialLoadFailed(error); });
}
void AdsEventHub::OnInterstitialOpened() {
    ForEach([](platform::AdsListener& l) { l.OnInterstitialOpened(); });
}
void AdsEventHub::OnInterstitialShown() {
    ForEach([](platform::AdsListener& l) { l.OnInterstitialShown(); });
}
void AdsEventHub::OnInterstitialShowFailed(const platform::AdError& error) {
    ForEach([&](platform::AdsListener& l) { l.OnInterstitialShowFailed(error); });
}
void AdsEventHub::OnInterstitialClicked() {
    ForEach([](platform::AdsListener& l) { l.OnInterstitialClicked(); });
}
void AdsEventHub::OnInterstitialClosed() {
    ForEach([](platform::AdsListener& l) { l.OnInterstitialClosed(); });
}
void AdsEventHub::OnRewardedAvailabilityChanged(bool available) {
    ForEach([&](platform::AdsListener& l) { l.OnRewardedAvailabilityChanged(available); });
}
void AdsEventHub::OnRewardedOpened() {
    ForEach([](platform::AdsListener& l) { l.OnRewardedOpened(); });
}
void AdsEventHub::OnRewardedStarted() {
    ForEach([](platform::AdsListener& l) { l.OnRewardedStarted(); });
}
void AdsEventHub::OnRewardedEnded() {
    ForEach([](platform::AdsListener& l) { l.OnRewardedEnded(); });
}
void AdsEventHub::OnRewarded(const std::string& placement) {
    ForEach([&](platform::AdsListener& l) { l.OnRewarded(placement); });
}
void AdsEventHub::OnRewardedClosed() {
    ForEach([](platform::AdsListener& l) { l.OnRewardedClosed(); });
}
void AdsEventHub::OnRewardedShowFailed(const platform::AdError& error) {
    ForEach([&](platform::AdsListener& l) { l.OnRewardedShowFailed(error); });
}

void AdMediationManager::SetAdsService(std::shared_ptr<platform::AdsService> service) {
    Setup& setup = *s_setup;
    setup.service = std::move(service);
    // Each service gets the same hub, so listeners subscribed before a change of service stay
    // connected.
    if (setup.service) setup.service->SetListener(setup.hub);
}

void AdMediationManager::SetAppKey(std::string appKey) { s_setup->appKey = std::move(appKey); }

platform::AdsService* AdMediationManager::Sdk() { return s_setup->service.get(); }

AdsEventHub& AdMediationManager::Events() { return *s_setup->hub; }

// The stored agreement counts only in a country flagged as GDPR; elsewhere the result is true.
bool AdMediationManager::ConsentForSdk() {
    const bool gdprCountry = SharedData::Instance && SharedData::Instance->isGDPRCountry;
    return gdprCountry ? SharedData::isGDPRAgreed() : true;
}

void AdMediationManager::Awake() {
    // A second instance removes itself and returns before Initialize, so it does not set up the
    // SDK again.
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(this);
        return;
    }
    instance_ = engine::Ref<AdMediationManager>(this);
    platform::AdsService* sdk = Sdk();
    if (!sdk) {
        engine::Log::Warning("AdMediationManager: no ad service set");
        return;
    }
    platform::AdsInitOptions options;
    options.consent = ConsentForSdk();
    options.metadata.emplace_back("do_not_sell", "true");
    sdk->Initialize(s_setup->appKey, options);
}

void AdMediationManager::OnApplicationPause(bool paused) {
    // A duplicate still waiting to be destroyed must not forward the pause a second time.
    if (instance_.Get() != this) return;
    if (platform::AdsService* sdk = Sdk()) sdk->OnApplicationPause(paused);
}

}  // namespace game

/*
 * Requests a full-screen ad, waits for it and brings the game back afterwards. ShowIfPossible puts
 * up the loading indicator, starts a load if needed, begins the wait and mutes the sound; OnClosed
 * undoes this and starts loading the next ad. SdkListener hears the SDK on its own thread and
 * reaches the component in two ways: an atomic flag that Update polls, and tasks queued for the
 * main thread. Both sides share State, which the component owns and the listener holds weakly.
 */
#include "game/services/ad_interstitial.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/profile/my_info.hpp"
#include "game/services/ad_wait.hpp"
#include "game/services/perform_main_thread.hpp"

namespace game {

namespace {

std::string ErrorText(const platform::AdError& error) { return std::to_string(error.code) + " :" + error.message; }

}  // namespace

// Runs on the SDK's thread: flags and queued tasks only.
class AdInterstitial::SdkListener : public platform::AdsListener {
public:
    explicit SdkListener(std::weak_ptr<State> state) : m_state(std::move(state)) {}

    void OnInterstitialReady() override {
        // The lock keeps State alive until the handler returns, even if the component is destroyed
        // meanwhile.
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Info("InterstitialAd is Ready");
        engine::Ref<AdInterstitial> owner = state->owner;
        PerformMainThread::OnMainThread([owner] {
            if (owner) engine::Log::Info("InterstitialAd is Ready by deep thread");
        });
    }
    void OnInterstitialLoadFailed(const platform::AdError& error) override {
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Error("Failed to load interstitial ad : " + ErrorText(error));
        // No task is queued on failure; the flag alone makes the next Update call OnClosed.
        state->need_to_close_indicator_ = true;
    }
    void OnInterstitialShown() override {
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Info("Succeed to show intertitial Ad");
        state->need_to_close_indicator_ = true;
        engine::Ref<AdInterstitial> owner = state->owner;
        PerformMainThread::OnMainThread([owner] {
            if (AdInterstitial* ad = owner.Get()) ad->OnClosed();
        });
    }
    void OnInterstitialShowFailed(const platform::AdError& error) override {
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Error("Failed to show interstitial ad : " + ErrorText(error));
        state->need_to_close_indicator_ = true;
    }
    void OnInterstitialClicked() override {
        if (m_state.lock()) engine::Log::Info("InterstitialAd is Clicked");
    }
    void OnInterstitialOpened() override {
        if (m_state.lock()) engine::Log::Info("InterstitialAd is Opened");
    }
    void OnInterstitialClosed() override {
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Info("InterstitialAd is Closed");
        state->need_to_close_indicator_ = true;
        engine::Ref<AdInterstitial> owner = state->owner;
        PerformMainThread::OnMainThread([owner] {
            AdInterstitial* ad = owner.Get();
            if (!ad) return;
            engine::Log::Info("InterstitialAd is Closed by deep thread");
            ad->OnClosed();
        });
    }

private:
    std::weak_ptr<State> m_state;
};

AdInterstitial::Profile AdInterstitial::Profile::FromMyInfo() {
    const MyInfo& info = MyInfo::Instance();
    Profile p;
    p.level = info.CurrentLevel();
    p.totalRunPlays = info.TotalPlayRunGameCount();
    p.blockAD = info.isBlockAD();
    p.finishTutorial = info.isFinishTutorial();
    return p;
}

void AdInterstitial::Awake() {
    // Has to exist before OnEnable, which passes it to the listener, and before Update and
    // ShowIfPossible, which use it unchecked.
    m_state = std::make_shared<State>(engine::Ref<AdInterstitial>(this));
    if (!Instance) Instance = engine::Ref<AdInterstitial>(this);
}

void AdInterstitial::OnEnable() {
    // Nothing here clears the flag on disable, so enabling the component again adds no second
    // listener.
    if (m_subscribed) return;
    m_subscribed = true;
    m_sdkEvents = AdMediationManager::Events().Subscribe(std::make_shared<SdkListener>(m_state));
}

bool AdInterstitial::CheckConditionToShow() const { return CheckConditionToShow(Profile::FromMyInfo()); }

bool AdInterstitial::CheckConditionToShow(const Profile& profile) const {
    // Both parts must hold to refuse: level 1 with 9 runs gets no ad, while level 1 with 10 runs
    // or level 2 with none goes on to the next rule.
    if (profile.level <= 1 && profile.totalRunPlays < 10) return false;
    if (profile.blockAD) return false;
    if (!profile.finishTutorial) return false;
    // With an interval of 3, counts 0, 3 and 6 pass while 1 and 2 do not. The check does not
    // advance the counter; AddCount does.
    return counter_ % interval_ == 0;
}

void AdInterstitial::SetInterval(int32_t interval) {
    if (interval <= 0) {
        engine::Log::Warning("AdInterstitial: interval " + std::to_string(interval) + " refused, using " +
                             std::to_string(kDefaultInterval));
        interval_ = kDefaultInterval;
        return;
    }
    interval_ = interval;
}

void AdInterstitial::ShowIfPossible() {
    // Cleared first, so a flag left by an earlier ad does not end this request on the next Update.
    m_state->need_to_close_indicator_ = false;
    LoadingIndicatorHost::ShowLoadingIndicator(true, false);
    if (!IsLoaded()) Prepare();
    engine::StartRoutine(*this, WaitForAd(this, kMaxWait, kPollSeconds));
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->Mute();
}

void AdInterstitial::GiveUpWaiting() { OnClosed(); }

bool AdInterstitial::IsLoaded() const {
    platform::AdsService* sdk = AdMediationManager::Sdk();
    return sdk && sdk->IsInterstitialReady();
}

void AdInterstitial::Prepare() {
    TLog::Log("InterstitialAd.Prepare");
    if (platform::AdsService* sdk = AdMediationManager::Sdk()) sdk->LoadInterstitial();
}

void AdInterstitial::Show() {
    platform::AdsService* sdk = AdMediationManager::Sdk();
    if (Instance && sdk && sdk->IsInterstitialReady()) sdk->ShowInterstitial("");
}

void AdInterstitial::OnClosed() {
    // Listeners run with the sound back on and the indicator still up; the indicator goes only
    // after they return.
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->UnMute();
    Callback_OnClosed_Ad_.Raise();
    LoadingIndicatorHost::ShowLoadingIndicator(false, false);
    Prepare();
}

void AdInterstitial::Update() {
    // Read and cleared in one atomic step, so a set from the SDK's thread is not lost in between.
    // Several sets before one frame give a single OnClosed from here.
    if (!m_state->need_to_close_indicator_.exchange(false)) return;
    engine::Log::Info("Called Closed Event");
    OnClosed();
}

}  // namespace game

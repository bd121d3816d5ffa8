/*
 * Runs one rewarded-video request at a time and turns the SDK's events into a single answer for
 * the caller. ShowIfPossible clears old flags, stores the callback, mutes the sound and starts the
 * polling routine, which ends in Show or GiveUpWaiting. After that the listener sets atomics in
 * the shared State and Update reads them on the main thread. Failure, reward, late close and
 * give-up all meet in OnClosed, which restores the sound and calls back.
 */
#include "game/services/ad_reward_video.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/services/ad_wait.hpp"

namespace game {

// Runs on the SDK's thread: flags only. Holds the flags weakly, so nothing
// is touched once the component is gone.
class AdRewardVideo::SdkListener : public platform::AdsListener {
public:
    explicit SdkListener(std::weak_ptr<State> state) : m_state(std::move(state)) {}

    void OnRewarded(const std::string&) override {
        if (auto state = m_state.lock()) {
            // Set before need_to_process_reward_, which is the signal Update acts on. In the other
            // order a frame could take the signal, miss the reward and answer false.
            state->need_to_reward_ = true;
            state->need_to_process_reward_ = true;
        }
    }
    void OnRewardedClosed() override {
        if (auto state = m_state.lock()) state->closed_ = true;
    }
    void OnRewardedShowFailed(const platform::AdError& error) override {
        auto state = m_state.lock();
        if (!state) return;
        engine::Log::Info("Failed to load RewardedAds: " + error.message);
        state->show_failed_ = true;
    }

private:
    std::weak_ptr<State> m_state;
};

void AdRewardVideo::Awake() {
    if (!Instance) Instance = engine::Ref<AdRewardVideo>(this);
}

void AdRewardVideo::Start() {
    m_sdkEvents = AdMediationManager::Events().Subscribe(std::make_shared<SdkListener>(m_state));
}

void AdRewardVideo::ClearPending() {
    m_state->need_to_process_reward_ = false;
    m_state->need_to_reward_ = false;
    m_state->closed_ = false;
    m_state->show_failed_ = false;
    m_closedAt.reset();
}

void AdRewardVideo::ShowIfPossible(engine::Callback<bool> callback) {
    // What an earlier request left behind does not count for this one.
    ClearPending();
    isReward = false;
    m_CallBack = std::move(callback);
    // Offline is answered before the routine and the mute, so there is no sound to restore.
    if (SharedData::Instance && !SharedData::Instance->isOnline()) {
        engine::Callback<bool> done = std::move(m_CallBack);
        m_CallBack.Reset();
        done.Invoke(false);
        return;
    }
    // The wait sums one frame's time per poll. At 30 frames a second each poll adds about 0.033,
    // so passing 5.0 takes some 150 polls, or about 15 seconds.
    engine::StartRoutine(*this, WaitForAd(this, kMaxWait, kPollSeconds));
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->Mute();
}

void AdRewardVideo::GiveUpWaiting() {
    isReward = false;
    OnClosed();
}

bool AdRewardVideo::IsLoaded() const {
    platform::AdsService* sdk = AdMediationManager::Sdk();
    return sdk && sdk->IsRewardedVideoAvailable();
}

void AdRewardVideo::Show() {
    platform::AdsService* sdk = AdMediationManager::Sdk();
    if (Instance && sdk && sdk->IsRewardedVideoAvailable()) sdk->ShowRewardedVideo("");
}

void AdRewardVideo::OnClosed() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->UnMute();
    m_closedAt.reset();
    m_state->closed_ = false;
    // The field is emptied before the call, so a callback that starts a new request keeps the one
    // it stores.
    engine::Callback<bool> done = std::move(m_CallBack);
    m_CallBack.Reset();
    done.Invoke(isReward);
}

void AdRewardVideo::Update() {
    if (m_state->show_failed_.exchange(false)) {
        engine::StopAllRoutines(*this);
        isReward = false;
        OnClosed();
        return;
    }
    // Tested before the close, so a reward that is already in ends the request with true and no
    // grace wait.
    if (m_state->need_to_process_reward_.exchange(false)) {
        const bool rewarded = m_state->need_to_reward_.exchange(false);
        if (rewarded) isReward = true;
        engine::Log::Info(std::string("Ads finished with result: ") + (rewarded ? "True" : "False"));
        OnClosed();
        return;
    }
    if (!m_state->closed_.load()) return;
    // Closed without the reward so far: it may still be on its way.
    const double now = engine::Time::UnscaledTimeD();
    // The first frame that sees the close starts the clock. Seen at 20.0, a reward still counts up
    // to 21.0; the first frame past that answers false.
    if (!m_closedAt) m_closedAt = now;
    if (now - *m_closedAt > kRewardGraceSeconds) {
        isReward = false;
        OnClosed();
    }
}

}  // namespace game

#pragma once
// AdInterstitial: the interstitial between screens. Callers check whether
// one is due, count the opportunity, add a listener to
// Callback_OnClosed_Ad_ and show it if possible. The end (OnClosed) comes
// from the SDK's events, which may arrive on any thread, or from the wait
// giving up; every path runs the listeners.
//
// The end may run several times for one interstitial (the shown and closed
// events each queue one, and the per-frame flag adds one), so a listener
// removes itself when it runs.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "game/services/ad_mediation_manager.hpp"

namespace game {

class AdInterstitial : public engine::Behaviour {
public:
    // The first one made.
    static inline engine::Ref<AdInterstitial> Instance;

    static constexpr int32_t kDefaultInterval = 3;
    // No ad ready after this much waiting (see WaitForAd) ends the request.
    static constexpr float kMaxWait = 10.0f;
    static constexpr float kPollSeconds = 0.1f;

    // What the show rules read of the player's profile.
    struct Profile {
        int32_t level = 1;
        int64_t totalRunPlays = 0;
        bool blockAD = false;
        bool finishTutorial = false;
        // Reads MyInfo; only after the tables are loaded.
        static Profile FromMyInfo();
    };

    engine::Event<> Callback_OnClosed_Ad_;

    bool CheckConditionToShow() const;
    bool CheckConditionToShow(const Profile& profile) const;
    void AddCount() { ++counter_; }
    void ShowIfPossible();

    bool IsLoaded() const;
    void Prepare();
    void Show();

    void OnClosed();

    // Scene set-up. A value that is not above 0 would make every check
    // divide by zero: it is refused, with a log line, and the default kept.
    void SetInterval(int32_t interval);
    int32_t interval() const { return interval_; }
    int32_t counter() const { return counter_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct State;
    class SdkListener;

    // The end of a wait for an ad that never loaded.
    void GiveUpWaiting();
    template <class Ad>
    friend engine::Routine WaitForAd(Ad* ad, float maxWait, float pollSeconds);

    int32_t counter_ = 0;
    int32_t interval_ = kDefaultInterval;
    bool m_subscribed = false;
    std::shared_ptr<State> m_state;
    AdsEventHub::Token m_sdkEvents;
};

// Shared between the component and its SDK listener; the listener holds it
// weakly, so once the component is gone an SDK event finds nothing.
struct AdInterstitial::State {
    explicit State(engine::Ref<AdInterstitial> o) : owner(o) {}
    const engine::Ref<AdInterstitial> owner;  // read on the main thread only
    std::atomic<bool> need_to_close_indicator_{false};
};

}  // namespace game

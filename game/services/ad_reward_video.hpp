#pragma once
// AdRewardVideo: a rewarded video behind one call. ShowIfPossible(callback)
// ends with exactly one callback on the main thread: true when the reward
// was earned, false when it was not (offline, no video within the wait, a
// failed show, a close without reward).
//
// The SDK's events come on any thread and in either order: "closed" may come
// before "rewarded". Its listener only sets atomic flags that the per-frame
// handler reads. A close waits up to kRewardGraceSeconds (unscaled) for the
// reward before it ends the request with false.

#include <atomic>
#include <memory>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "game/services/ad_mediation_manager.hpp"

namespace game {

class AdRewardVideo : public engine::Behaviour {
public:
    // The first one made.
    static inline engine::Ref<AdRewardVideo> Instance;

    static constexpr float kMaxWait = 5.0f;
    static constexpr float kPollSeconds = 0.1f;
    static constexpr double kRewardGraceSeconds = 1.0;

    void ShowIfPossible(engine::Callback<bool> callback);

    bool IsLoaded() const;
    void Show();

    void OnClosed();

    bool isReward = false;
    bool HasRequest() const { return m_CallBack.IsSet(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    class SdkListener;
    // Written by the SDK's thread, read and cleared here.
    struct State {
        std::atomic<bool> need_to_process_reward_{false};
        std::atomic<bool> need_to_reward_{false};
        std::atomic<bool> closed_{false};
        std::atomic<bool> show_failed_{false};
    };

    // The end of a wait for an ad that never loaded.
    void GiveUpWaiting();
    template <class Ad>
    friend engine::Routine WaitForAd(Ad* ad, float maxWait, float pollSeconds);
    void ClearPending();

    engine::CallbackField<bool> m_CallBack;
    std::optional<double> m_closedAt;  // unscaled time the close was seen
    std::shared_ptr<State> m_state = std::make_shared<State>();
    AdsEventHub::Token m_sdkEvents;
};

}  // namespace game

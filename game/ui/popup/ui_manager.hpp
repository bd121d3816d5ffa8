#pragma once
// UIManager: per-scene popup services, above all the wait around a rewarded
// video (loading overlay, music off and back on), plus the review prompt and
// the lobby hero's preview poses.

#include <memory>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"

namespace game {

class UIManager : public engine::Behaviour {
    ENGINE_HANDLERS(UIManager, engine::Behaviour, table) {
        table.Add("D_HeyJux_ReadyToRun", &UIManager::D_HeyJux_ReadyToRun);
        table.Add("D_HeyJux_Pause", &UIManager::D_HeyJux_Pause);
        table.Add("D_HeyJux_Resume", &UIManager::D_HeyJux_Resume);
        table.Add("D_HeyJux_StopAndLookAtMe", &UIManager::D_HeyJux_StopAndLookAtMe);
        table.Add("OnClick_InAppStoreRefundInfo", &UIManager::OnClick_InAppStoreRefundInfo);
    }

public:
    static constexpr const char* kNetworkPhrase = "NOTIFY_NETWORK_CONNECT";
    static constexpr const char* kReviewPhrase = "NOTIFY_REVIEW";
    static constexpr const char* kReviewConfigKey = "ReviewOpen_GamePlayCount";

    // The newest one made.
    static inline engine::Ref<UIManager> Instance;

    // Scene data.
    engine::Ref<engine::Transform> i_tfmJux;  // the hero preview model
    engine::Ref<engine::GameObject> i_cvsPopup;

    // Starts AdRewardVideoWait on this manager.
    void ShowAdRewardVideo(engine::Callback<bool> callBack, bool isSound);
    // Offline: the network notice and false, with no overlay, video or music
    // change. Online: music off (isSound), the loading overlay, the video;
    // the result goes to callBack first, and at the next end of frame the
    // overlay closes and the music comes back.
    engine::Routine AdRewardVideoWait(engine::Callback<bool> callBack, bool isSound);

    void CheckReviewPopup();
    // The store review is offered once per installation: true, with the
    // offer marked as made, when it was not made yet and the play count has
    // reached "ReviewOpen_GamePlayCount". A missing or bad count offers
    // nothing (one error line naming `caller`).
    static bool TakeReviewOffer(std::string_view caller);

    void D_HeyJux_ReadyToRun();
    void D_HeyJux_Pause();
    void D_HeyJux_Resume();
    void D_HeyJux_StopAndLookAtMe();

    // The refund-information page.
    void OnClick_InAppStoreRefundInfo();

    void DataClear();

protected:
    void Awake() override;
    void Start() override;

private:
    void SetJuxRotationY(float y);
    void SetJuxSpeed(float speed);
};

}  // namespace game

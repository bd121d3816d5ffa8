/*
 * Wraps a rewarded video in a routine that stops the music, covers the screen and polls a shared
 * flag until the result handler has set it. The review offer is decided by a static check, so it
 * can be taken without a manager. The preview pose handlers come down to a rotation and an
 * animator speed on one transform.
 */
#include "game/ui/popup/ui_manager.hpp"

#include <optional>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/text/number.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/web_links.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/popup/popup_manager.hpp"

namespace game {

namespace {

bool IsOnline() {
    // No object kept across scenes: nothing reports the device offline.
    const SharedData* shared = SharedData::Instance.Get();
    return !shared || shared->isOnline();
}

void OpenNotice(std::string_view phraseKey) {
    ConfirmPopup* confirm = ConfirmPopup::Instance.Get();
    if (!confirm) {
        engine::Log::Warning("UIManager: no confirm dialog for " + std::string(phraseKey));
        return;
    }
    confirm->Open("", ConfirmText::Phrase(phraseKey), nullptr, ConfirmPopup::BUTTON_TYPE::OK, false, false);
}

// Looked up afresh for opening and for closing, so an overlay or manager that went away during the
// video is skipped.
popup::LoadingIndicator* PopupLoadingIndicator() {
    PopupManager* manager = PopupManager::Instance.Get();
    return manager ? manager->i_objLoadingIndicator.Get() : nullptr;
}

}  // namespace

void UIManager::Awake() { Instance = engine::Ref<UIManager>(this); }

void UIManager::Start() {
    if (engine::GameObject* canvas = i_cvsPopup.Get()) canvas->SetActive(true);
}

// Clears the shared reference whichever manager it points to, even a newer one than this.
void UIManager::DataClear() { Instance.Reset(); }

void UIManager::ShowAdRewardVideo(engine::Callback<bool> callBack, bool isSound) {
    engine::StartRoutine(*this, AdRewardVideoWait(std::move(callBack), isSound));
}

// The callback is taken by value, so it lives in the routine's frame across the waits.
engine::Routine UIManager::AdRewardVideoWait(engine::Callback<bool> callBack, bool isSound) {
    if (!IsOnline()) {
        OpenNotice(kNetworkPhrase);
        callBack.Invoke(false);
        co_await engine::NextFrame();
        co_return;
    }
    AdRewardVideo* video = AdRewardVideo::Instance.Get();
    if (!video) {
        // Nothing could ever answer: the caller hears "no reward" now
        // rather than wait behind the overlay for good.
        engine::Log::Error("UIManager.AdRewardVideoWait: no AdRewardVideo in this scene");
        callBack.Invoke(false);
        co_return;
    }
    // Shared with the result handler, which may outlive this routine.
    auto done = std::make_shared<bool>(false);
    if (isSound) {
        if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopBGM();
    }
    if (popup::LoadingIndicator* overlay = PopupLoadingIndicator()) {
        overlay->Open();
    } else {
        engine::Log::Warning("UIManager.AdRewardVideoWait: no loading overlay");
    }
    // The handler holds the flag and its own copy of the callback, not this manager, so it does
    // not depend on the manager outliving the video. Should it run before ShowIfPossible returns,
    // the flag is already true at the first check below.
    video->ShowIfPossible(engine::Callback<bool>::Free([done, callBack](bool result) {
        *done = true;
        callBack.Invoke(result);
    }));
    // Waits for one end of frame before the first check, so even an immediate result leaves the
    // overlay up until then.
    while (true) {
        co_await engine::WaitForEndOfFrame();
        if (!*done) continue;
        if (popup::LoadingIndicator* overlay = PopupLoadingIndicator()) overlay->Close();
        if (isSound) {
            if (SoundManager* sound = SoundManager::Instance.Get()) sound->StartBGM();
        }
        co_return;
    }
}

void UIManager::CheckReviewPopup() {
    if (TakeReviewOffer("UIManager.CheckReviewPopup")) OpenNotice(kReviewPhrase);
}

bool UIManager::TakeReviewOffer(std::string_view caller) {
    const std::optional<std::string> text = EtcConfigManager::Instance().Find(kReviewConfigKey);
    // A missing entry and an unreadable number both end as an empty optional, so one test covers
    // both.
    const std::optional<int32_t> needed = text ? engine::ParseInt32(*text) : std::nullopt;
    if (!needed) {
        // A count of 0 would ask at once; no offer without a valid count.
        engine::Log::Error(std::string(caller) + ": config \"" + kReviewConfigKey +
                           "\" is missing or not an integer; no review offer");
        return false;
    }
    // With a needed count of 10, a play count of 9 gives no offer and 10 does.
    if (SharedData::isReviewOpen() || SharedData::reviewGamePlayCount() < *needed) return false;
    // Marked before the caller shows anything, so the offer counts as made even when no confirm
    // dialog is there to show it.
    SharedData::SetReviewOpen(true);
    return true;
}

void UIManager::SetJuxRotationY(float y) {
    engine::Transform* jux = i_tfmJux.Get();
    if (!jux) return;
    engine::Quaternion q = jux->Rotation();
    // The value goes into the quaternion's y component and is not an angle in degrees. From no
    // rotation (0, 0, 0, 1), 180 normalizes to about (0, 1, 0, 0.006), almost a half turn; writing
    // 0 after that normalizes back to (0, 0, 0, 1). Without the normalizing step neither result
    // would be a unit rotation.
    q.y = y;
    jux->SetRotation(q.Normalized());
}

void UIManager::SetJuxSpeed(float speed) {
    engine::Transform* jux = i_tfmJux.Get();
    if (!jux) return;
    if (engine::Animator* animator = jux->gameObject().GetComponent<engine::Animator>()) animator->SetSpeed(speed);
}

// Both pose handlers leave the animator stopped; D_HeyJux_Resume sets it going again.
void UIManager::D_HeyJux_ReadyToRun() {
    SetJuxRotationY(0.0f);
    D_HeyJux_Pause();
}

void UIManager::D_HeyJux_StopAndLookAtMe() {
    SetJuxRotationY(180.0f);
    D_HeyJux_Pause();
}

void UIManager::D_HeyJux_Pause() { SetJuxSpeed(0.0f); }

void UIManager::D_HeyJux_Resume() { SetJuxSpeed(1.0f); }

void UIManager::OnClick_InAppStoreRefundInfo() { WebLinks::Open(WebLink::RefundInfo); }

}  // namespace game

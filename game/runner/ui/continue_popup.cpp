/*
 * Runs the continue offer after a death, from opening to a single yes or no answer. Init stores
 * the callback, opens the popup and starts a countdown; a button, the back key or the timeout
 * leads to Close, which plays the hide motion and ends in CloseAction, where the callback gets the
 * answer. Side trips to the shortage notice, the store or a video leave the popup open, and the
 * first two come back through Reset. m_bOpened and m_bClosing guard the entry points, while
 * m_bViewAD and isPause hold the countdown.
 */
#include "game/runner/ui/continue_popup.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/text/format.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/ui/item_reward_config.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/ui/popup/popup_animation.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_manager.hpp"
#include "game/ui/tab/tab_manager.hpp"

namespace game {

namespace {

int64_t HeldPeanut() { return Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT); }

// Without a run the price is 0, which any holding of 0 or more covers.
int64_t Price() {
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    return run ? run->KeyForContinue() : 0;
}

}  // namespace

// Open sets m_bOpened before it activates the object, so an Awake triggered by that activation
// leaves the popup visible.
void Continue::Awake() {
    if (!m_bOpened) gameObject().SetActive(false);
}

void Continue::Init(OnClose fnOnClose, int64_t lRemainKey, int32_t lKeyForContinue, float fInhibitBackButtonTime) {
    m_fnOnClose = std::move(fnOnClose);
    m_fInhibitBackButtonTime = fInhibitBackButtonTime;
    isRemainDia = lRemainKey >= lKeyForContinue;
    // Written only when the player is short: holding 3 against a price of 10 gives 7. Otherwise
    // the previous value stays.
    if (!isRemainDia) m_lShortageDia = lKeyForContinue - lRemainKey;
    if (engine::Button* button = i_btnContinue.Get()) button->SetInteractable(true);
    // Skipped when already open, so the popup isn't pushed onto the back button handler a second
    // time and its opening time is kept.
    if (!m_bOpened) Open();
    SetCost(lKeyForContinue);
    StartCountdown();
    SetRemainKey(lRemainKey);
    SetAdLabel();
}

// Puts an open offer back in play after a side trip: the button works again, the price is redrawn
// and the countdown restarts from 10. The callback, the back button entry and the opening time
// stay as Init and Open left them.
void Continue::Reset(int64_t lRemainKey, int64_t lKeyForContinue, float fInhibitBackButtonTime) {
    if (!m_bOpened || m_bClosing) {
        // The popup closed while the store or the notice was up.
        engine::Log::Info("Continue.Reset: the popup is not open; nothing to re-arm");
        return;
    }
    m_fInhibitBackButtonTime = fInhibitBackButtonTime;
    isRemainDia = lRemainKey >= lKeyForContinue;
    if (!isRemainDia) {
        m_lShortageDia = lKeyForContinue - lRemainKey;
        engine::Log::Info("shortage " + std::to_string(m_lShortageDia));
    }
    if (engine::Button* button = i_btnContinue.Get()) button->SetInteractable(true);
    SetRemainKey(lRemainKey);
    SetCost(lKeyForContinue);
    StartCountdown();
}

void Continue::Open() {
    m_bOpened = true;
    m_bClosing = false;
    gameObject().SetActive(true);
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Push(this, false);
    m_fOpenTime = engine::Time::ScaledTime();
}

void Continue::Close(bool bContinue) {
    // One answer per opening: a second close (the countdown running out
    // during the "Hide" of a continue) must not replace the first.
    if (!m_bOpened || m_bClosing) return;
    // From here until CloseAction the popup still counts as open, but clicks and further closes
    // are refused.
    m_bClosing = true;
    StopCountdown();
    PopupAnimation* motion = GetComponent<PopupAnimation>();
    if (!motion) {
        // With no animation to wait for, the answer is delivered within this call.
        CloseAction(bContinue);
        return;
    }
    motion->PlayPopupMotion(PopupAnimation::kHide,
                            engine::Callback<>(engine::Receiver(this), [this, bContinue] { CloseAction(bContinue); }),
                            true);
}

void Continue::CloseAction(bool bContinue) {
    m_bOpened = false;
    m_bClosing = false;
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Pop(this);
    gameObject().SetActive(false);
    // The callback is moved out and cleared before it runs, so it can fire only once. A callback
    // that calls Init again finds the popup closed, and the new callback it sets isn't wiped
    // afterwards.
    OnClose callback = std::move(m_fnOnClose);
    m_fnOnClose = nullptr;
    if (callback) callback(bContinue);
}

void Continue::SetCost(int64_t lKey) {
    if (engine::Text* text = i_txtCost.Get()) text->text = "x" + std::to_string(lKey);
}

void Continue::SetRemainKey(int64_t lRemainKey) {
    (void)lRemainKey;
    if (engine::Text* text = i_txtSaveMe.Get()) text->text = LocalizationManager::Instance().GetUIText("CONTINUE_TEXT");
}

void Continue::SetAdLabel() {
    const AdInterstitial* interstitial = AdInterstitial::Instance.Get();
    if (engine::GameObject* label = i_objAdLabel.Get()) {
        label->SetActive(interstitial && interstitial->CheckConditionToShow());
    }
}

void Continue::StartCountdown() {
    // A re-arm starts over: two countdowns would run out twice as fast.
    StopCountdown();
    // Started by its name in the handler table, the same name StopCountdown uses to stop it.
    m_countdown = engine::StartRoutine(*this, kCountdownRoutine);
}

void Continue::StopCountdown() { engine::StopRoutine(*this, kCountdownRoutine); }

// Counts in unscaled time, so slowing or freezing the game clock doesn't stretch the offer. The
// label rounds up: 9.2 seconds left shows 10 and 0.3 shows 1, so 0 is never displayed while the
// offer runs.
engine::Routine Continue::PlayCountdown() {
    float remaining = kCountdownSeconds;
    float soundTimer = 0.0f;
    while (remaining > 0.0f) {
        if (engine::Text* text = i_txtRemainTime.Get()) {
            text->text = std::to_string(static_cast<int64_t>(std::ceil(remaining)));
        }
        if (m_bViewAD) {
            // Refilled each frame while the video or its reward popup is up, so the player gets
            // the full 10 seconds afterwards.
            remaining = kCountdownSeconds;
        } else if (!isPause) {
            const float dt = engine::Time::UnscaledDeltaTime();
            remaining -= dt;
            soundTimer += dt;
            // Sounds about once per second of counted time; held frames add nothing. With 3
            // seconds or less left, the hurry sound replaces the normal one.
            if (soundTimer >= 1.0f) {
                if (SoundManager* sound = SoundManager::Instance.Get()) {
                    sound->PlayEffect(remaining <= kHurrySeconds ? SoundManager::EFFECT::IG_COUNTDOWN_HURRY
                                                                 : SoundManager::EFFECT::IG_COUNTDOWN);
                }
                soundTimer = 0.0f;
            }
        }
        co_await engine::NextFrame();
    }
    // Running out of time counts as giving up.
    Close(false);
}

void Continue::OnClick_SaveMe() {
    if (!m_bOpened || m_bClosing) return;
    // Holding and price are read again, since a video reward or a purchase may have changed the
    // holding since the popup was armed. No PEANUT is deducted here; the callback only learns that
    // the answer is yes.
    const int64_t held = HeldPeanut();
    const int64_t price = Price();
    isRemainDia = held >= price;
    if (isRemainDia) {
        Close(true);
        return;
    }
    // Time stands still while the notice and the store are up. Every branch that follows must end
    // in Reset, or the offer would stay open with no countdown.
    StopCountdown();
    ConfirmPopup* confirm = ConfirmPopup::Instance.Get();
    if (!confirm) {
        engine::Log::Warning("Continue: no confirm dialog for the PEANUT shortage; the offer goes on");
        Reset(held, price, kStoreBackKeyLock);
        return;
    }
    const std::string text =
        engine::Format(LocalizationManager::Instance().GetUIText("NOTIFY_NOT_ENOUGH_DIA"), m_lShortageDia);
    confirm->Open("", ConfirmText::Phrase("NOTIFY_NOT_ENOUGH_DIA", text),
                  ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &Continue::OnClose_NotEnoughDia),
                  ConfirmPopup::BUTTON_TYPE::CANCEL_OK, false, false);
}

void Continue::OnClose_NotEnoughDia(ConfirmPopup::RESULT result) {
    const int64_t held = HeldPeanut();
    const int64_t price = Price();
    // Anything but OK returns to the offer; it doesn't give up the run.
    if (result != ConfirmPopup::RESULT::OK) {
        Reset(held, price, kStoreBackKeyLock);
        return;
    }
    PopupManager* popups = PopupManager::Instance.Get();
    engine::GameObject* holder = popups ? popups->i_objStorePopup.Get() : nullptr;
    TabManager* store = holder ? holder->GetComponent<TabManager>() : nullptr;
    if (!store) {
        engine::Log::Warning("Continue: no store window in this scene; the offer goes on");
        Reset(held, price, kStoreBackKeyLock);
        return;
    }
    store->Open(
        TabManager::closeEvent(engine::Receiver(this), [this, held, price] { Reset(held, price, kStoreBackKeyLock); }),
        false);
}

// Also serves the back button, through OnClick_BackButton.
void Continue::OnClick_Blank() {
    if (!m_bOpened || m_bClosing) return;
    // Keeps a tap meant for the game from dismissing the offer. Opened at 12.0 with a delay of
    // 1.5, a press at 13.0 is ignored and one at 13.5 closes.
    if (engine::Time::ScaledTime() - m_fOpenTime < m_fInhibitBackButtonTime) return;
    Close(false);
}

void Continue::OnClick_AdRewardVideo() {
    if (!m_bOpened || m_bClosing || m_bViewAD) return;
    // Set before the video is requested, so a second tap is refused and a callback arriving during
    // the call can still clear the flag.
    m_bViewAD = true;
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) {
        engine::Log::Warning("Continue: no UIManager to show the video");
        m_bViewAD = false;
        return;
    }
    ui->ShowAdRewardVideo(engine::Callback<bool>(this, &Continue::OnFinishedAd), true);
}

// A failed video releases the countdown at once. After a success the hold lasts until the reward
// popup closes and OnCloseAdReward clears it.
void Continue::OnFinishedAd(bool success) {
    if (!success) {
        m_bViewAD = false;
        return;
    }
    // The reward popup's close ends the hold; without it, end it here.
    if (!GrantItemRewardConfig(configKeyADContinue, configValues, "Continue",
                               RewardPopupBase::ONCLOSE(this, &Continue::OnCloseAdReward))) {
        m_bViewAD = false;
    }
}

void Continue::OnApplicationPause(bool paused) {
    if (!paused) {
        isPause = false;
        return;
    }
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    // Leaving the application holds the countdown only if the run is in the DEAD state; coming
    // back always releases it.
    isPause = run && run->CurrentState() == RunningData::State::DEAD;
}

void Continue::SetAdUI() {
    const std::optional<ItemReward> reward = ReadItemRewardConfig(configKeyADContinue, configValues);
    // Without a readable reward the widgets keep what they show, and configValues[1] below isn't
    // touched.
    if (!reward) return;
    if (engine::Image* icon = i_imgAd.Get()) {
        const ItemDataPtr item = ItemDataManager::Instance().GetById(reward->item);
        const auto sprite = item ? item->IconSprite() : nullptr;
        icon->sprite = sprite ? sprite->name : std::string();
    }
    if (engine::Text* text = i_txtAdCount.Get()) text->text = engine::Format("x{0}", configValues[1]);
    if (engine::Text* text = i_txtAdInfo.Get())
        text->text = LocalizationManager::Instance().GetUIText("RESULT_ADS_TEXT");
}

void Continue::AdjustTextUIWidth(engine::RectTransform& rect, float fDefault, float fPerDigit, int64_t lValue) {
    int digits = 1;
    // Counts digits by dividing by 10: 250 gives 3, so the width is fDefault plus twice fPerDigit.
    // Testing both signs avoids negating the value, which would overflow for the smallest int64_t;
    // a minus sign adds no width.
    for (int64_t v = lValue; v >= 10 || v <= -10; v /= 10) ++digits;
    rect.sizeDelta.x = fDefault + fPerDigit * static_cast<float>(digits - 1);
}

}  // namespace game

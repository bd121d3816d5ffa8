#pragma once
// Continue: the offer after the hero's death. For 10 seconds of unscaled
// time it offers to continue the run for a price in PEANUT; too few PEANUT
// brings a notice and, on OK, the store, after which the offer is re-armed.
// A rewarded video grants the items of "AdReward_Countinue" (the player
// still presses continue). When it closes it tells the hub once: true to
// continue, false to give up.
//
// The countdown holds at 10 while a video is in progress and while the
// application is in the background after the death.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"

namespace game {

class Continue : public engine::Behaviour, public IContinueUI, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(Continue, engine::Behaviour, table) {
        table.Add("OnClick_SaveMe", &Continue::OnClick_SaveMe);
        table.Add("OnClick_Blank", &Continue::OnClick_Blank);
        table.Add("OnClick_BackButton", &Continue::OnClick_BackButton);
        table.Add("OnClick_AdRewardVideo", &Continue::OnClick_AdRewardVideo);
        table.Add("SetAdUI", &Continue::SetAdUI);
        table.Add("PlayCountdown", &Continue::PlayCountdown);
    }

public:
    static constexpr const char* configKeyADContinue = "AdReward_Countinue";
    static constexpr const char* kCountdownRoutine = "PlayCountdown";
    static constexpr float kCountdownSeconds = 10.0f;
    static constexpr float kHurrySeconds = 3.0f;
    static constexpr float kStoreBackKeyLock = 0.5f;

    // Scene data.
    engine::Ref<engine::Text> i_txtRemainTime;
    engine::Ref<engine::Text> i_txtCost;
    engine::Ref<engine::Button> i_btnContinue;
    engine::Ref<engine::Text> i_txtSaveMe;
    engine::Ref<engine::GameObject> i_objAdLabel;
    engine::Ref<engine::Image> i_imgAd;
    engine::Ref<engine::Text> i_txtAdCount;
    engine::Ref<engine::Text> i_txtAdInfo;
    // The last parsed prize.
    std::vector<std::string> configValues;

    void Init(OnClose fnOnClose, int64_t lRemainKey, int32_t lKeyForContinue, float fInhibitBackButtonTime) override;
    void Reset(int64_t lRemainKey, int64_t lKeyForContinue, float fInhibitBackButtonTime);
    void Open();
    void Close(bool bContinue);

    void OnClick_SaveMe();
    void OnClick_Blank();
    void OnClick_BackButton() override { OnClick_Blank(); }
    void OnClick_AdRewardVideo();

    void SetCost(int64_t lKey);
    void SetRemainKey(int64_t lRemainKey);
    void SetAdLabel();
    void StartCountdown();
    void SetAdUI();
    static void AdjustTextUIWidth(engine::RectTransform& rect, float fDefault, float fPerDigit, int64_t lValue);

    bool IsOpened() const { return m_bOpened; }
    bool IsViewingAd() const { return m_bViewAD; }
    bool IsRemainDia() const { return isRemainDia; }
    int64_t ShortageDia() const { return m_lShortageDia; }
    bool IsCounting() const { return m_countdown.IsRunning(); }
    bool IsHeldInBackground() const { return isPause; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine PlayCountdown();
    void StopCountdown();
    void Rearm(int64_t lRemainKey, int64_t lKeyForContinue, float fInhibitBackButtonTime);
    void CloseAction(bool bContinue);
    void OnClose_NotEnoughDia(ConfirmPopup::RESULT result);
    void OnFinishedAd(bool success);
    void OnCloseAdReward() { m_bViewAD = false; }

    OnClose m_fnOnClose;
    bool m_bOpened = false;
    bool m_bClosing = false;
    float m_fInhibitBackButtonTime = 0.0f;
    float m_fOpenTime = 0.0f;
    bool isRemainDia = false;
    int64_t m_lShortageDia = 0;
    bool isPause = false;
    bool m_bViewAD = false;
    engine::RoutineHandle m_countdown;
};

}  // namespace game

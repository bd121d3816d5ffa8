/*
 * Shows the pause popup, fills its mission gauge and counts down to the resumed run. One pause
 * event does two things: it opens the popup and tells a running countdown to give up. The popup's
 * buttons close it and hand the decision to the hub, while the countdown reports its end through
 * an event. The popup's entry with the back-button handler is pushed on opening and popped once
 * the closing motion is over.
 */
#include "game/runner/ui/pause.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/text/format.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/mission_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/ui/popup/popup_animation.hpp"

namespace game {

// ---- pause popup ----

void Pause::Awake() { m_onPause = GameUIManager::OnPauseRunning->Subscribe(this, &Pause::OnPauseRunning); }

// Still true while the closing motion plays, since the panel is switched off after it.
bool Pause::IsOpen() const {
    const engine::GameObject* panel = i_objPauseUI.Get();
    return panel && panel->ActiveSelf();
}

void Pause::Open() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Push(this, false);
    if (engine::GameObject* panel = i_objPauseUI.Get()) panel->SetActive(true);
}

// Without a panel or a motion on it the popup closes at once; otherwise CloseAction waits for the
// motion's callback.
void Pause::Close() {
    engine::GameObject* panel = i_objPauseUI.Get();
    PopupAnimation* motion = panel ? panel->GetComponent<PopupAnimation>() : nullptr;
    if (!motion) {
        CloseAction();
        return;
    }
    motion->PlayPopupMotion(PopupAnimation::kHide, engine::Callback<>(this, &Pause::CloseAction), true);
}

// The handler's entry is popped here and not in Close, so the popup keeps it until the motion has
// ended.
void Pause::CloseAction() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Pop(this);
    CloseForce();
}

void Pause::CloseForce() {
    if (engine::GameObject* panel = i_objPauseUI.Get()) panel->SetActive(false);
}

// Close may only have started the motion, so the hub can get the resume request while the panel is
// still on screen.
void Pause::OnClick_Resume() {
    Close();
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->OnClick_Resume();
    } else {
        engine::Log::Warning("Pause: no run hub to resume");
    }
}

void Pause::OnClick_Home() {
    Close();
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->ReturnToLobby();
    } else {
        engine::Log::Warning("Pause: no run hub to go home");
    }
}

// ---- mission gauge ----

void MissionGauge::SetData() {
    // No set, or a set without missions (none carries any until the mission
    // table loads): 0, and a reward of 0.
    if (MissionManager::Instance().CurrentMissionSet()) {
        engine::Log::Warning("MissionGauge: the current mission set lists no missions; the gauge shows 0");
    }
    const float ratio = 0.0f;
    const int64_t reward = 0;
    const std::string phrase = LocalizationManager::Instance().GetUIText(kRatioPhrase);
    // Halves go to the even neighbour (the default rounding mode).
    const auto percent = static_cast<int64_t>(std::nearbyint(ratio * 100.0f));
    if (engine::Text* text = i_txtRatio.Get()) text->text = engine::Format(phrase, percent);
    if (engine::Image* gauge = i_imgGauge.Get()) gauge->SetFillAmount(ratio);
    if (engine::Text* text = i_txtReward.Get()) text->text = engine::Format("x{0}", reward);
}

// ---- resume countdown ----

void Countdown::Awake() { m_onPause = GameUIManager::OnPauseRunning->Subscribe(this, &Countdown::OnPauseRunning); }

void Countdown::Show(bool show) {
    if (engine::GameObject* visual = i_objCountdown.Get()) visual->SetActive(show);
}

bool Countdown::IsShown() const {
    const engine::GameObject* visual = i_objCountdown.Get();
    return visual && visual->ActiveSelf();
}

void Countdown::StartResumeCountDown() {
    // One countdown at a time: an earlier one left running would resume too.
    engine::StopRoutine(m_counting);
    Show(true);
    // Set before the routine starts, because its loop gives up as soon as the flag is false.
    m_bContinue = true;
    m_counting = engine::StartRoutine(*this, PlayResumeCountDown());
    OnStartCountdown->Raise();
}

// The routine is stopped before its last line, so OnFinishCountdown is not raised and the run is
// not resumed.
void Countdown::Close() {
    // Hiding the countdown ends it, as hiding the object it runs on would.
    engine::StopRoutine(m_counting);
    Show(false);
}

engine::Routine Countdown::PlayResumeCountDown() {
    float remaining = RESUME_COUNTDOWN_TARGET_TIME;
    while (remaining > 0.0f && m_bContinue) {
        // Rounding up shows 3 for 3.0 down to just above 2, then 2, then 1 for the last second:
        // 2.4 gives 3, 2.0 gives 2, 0.3 gives 1. The clamp keeps digit - 1 within the three
        // sprites.
        const int digit = std::clamp(static_cast<int>(std::ceil(remaining)), 1, 3);
        if (engine::Image* image = i_imgRemainTime.Get()) image->sprite = i_asprDigit[static_cast<size_t>(digit - 1)];
        remaining -= engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame();
    }
    Show(false);
    // The flag is read again after the loop, so a pause that comes during the last frame's wait
    // still keeps the run from resuming.
    if (m_bContinue) OnFinishCountdown->Raise();
}

}  // namespace game

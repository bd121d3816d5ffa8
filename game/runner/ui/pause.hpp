#pragma once
// The pause popup, its mission gauge and the 3-2-1 resume countdown.
//
// Pause opens on every pause of the run and offers resume (through the
// countdown) and home. It closes with its "Hide" motion, which runs on
// unscaled time, so it ends while the game's time stands still.
//
// Countdown runs its 3 seconds on unscaled time and, unless a pause came in
// between, raises OnFinishCountdown, on which the hub resumes the run. The
// component stays on an active holder; only its visual (i_objCountdown) is
// shown and hidden.

#include <array>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class Pause : public engine::Behaviour, public IPauseUI, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(Pause, engine::Behaviour, table) {
        table.Add("OnClick_Resume", &Pause::OnClick_Resume);
        table.Add("OnClick_Home", &Pause::OnClick_Home);
        table.Add("OnClick_BackButton", &Pause::OnClick_BackButton);
    }

public:
    // Scene data.
    engine::Ref<engine::GameObject> i_objPauseUI;
    engine::Ref<engine::Text> i_txtTitle;
    engine::Ref<engine::Text> i_txtExit;
    engine::Ref<engine::Text> i_txtContinue;

    void Open();
    void Close();
    void CloseForce() override;
    void OnClick_Resume();
    void OnClick_Home();
    void OnClick_BackButton() override { OnClick_Resume(); }
    void OnPauseRunning() { Open(); }

    bool IsOpen() const;

protected:
    void Awake() override;

private:
    void CloseAction();

    engine::Subscription m_onPause;
};

class MissionGauge : public engine::Behaviour {
public:
    static constexpr const char* kRatioPhrase = "MISSION_COMPLETE_RATIO";

    // Scene data.
    engine::Ref<engine::Text> i_txtRatio;
    engine::Ref<engine::Image> i_imgGauge;
    engine::Ref<engine::Text> i_txtReward;

    void SetData();

protected:
    void OnEnable() override { SetData(); }
};

class Countdown : public engine::Behaviour, public ICountdownUI {
public:
    static constexpr float RESUME_COUNTDOWN_TARGET_TIME = 3.0f;

    // Raised when a countdown starts.
    static constinit inline engine::StaticEvent<> OnStartCountdown{};

    // Scene data: the digit sprites for 1, 2 and 3; the visual shown while
    // counting and the image that shows the digit.
    std::array<std::string, 3> i_asprDigit{};
    engine::Ref<engine::GameObject> i_objCountdown;
    engine::Ref<engine::Image> i_imgRemainTime;

    void StartResumeCountDown() override;
    void Close() override;
    void Stop() { m_bContinue = false; }
    void OnPauseRunning() { m_bContinue = false; }

    bool IsShown() const;
    bool IsCounting() const { return m_counting.IsRunning(); }

protected:
    void Awake() override;

private:
    engine::Routine PlayResumeCountDown();
    void Show(bool show);

    bool m_bContinue = false;
    engine::RoutineHandle m_counting;
    engine::Subscription m_onPause;
};

}  // namespace game

#pragma once
// GameUIManager: the run-flow hub of the run scene "InGame". It starts the
// first run once the game data is in, starts replays, pauses and resumes,
// takes the hero's death to the continue offer, continues or finishes the
// run, opens the result screen and goes back to the lobby. Its seven static
// run events let the run manager, the HUD, input, sound and others follow
// the run; subscribers hold tokens, so only live ones are called.
//
// It also routes the hero's pickups to the run's ledger, the inventory and
// the task hub, runs the two rewarded videos of the result screen and makes
// the store-review offer once.
//
// The panels it drives are optional scene references (see ui/run_panels.hpp):
// a missing one is skipped, logged once per hub. Without a continue popup a
// death is taken as a decline, so a run always reaches its end.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/runner/ui/boss_warning.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "game/ui/popup/confirm_popup.hpp"

namespace game {

class GameUIManager : public engine::Behaviour {
    ENGINE_HANDLERS(GameUIManager, engine::Behaviour, table) {
        table.Add("OnClick_Pause", &GameUIManager::OnClick_Pause);
        table.Add("OnClick_Resume", &GameUIManager::OnClick_Resume);
        table.Add("OnRewardAdsButtonClicked", &GameUIManager::OnRewardAdsButtonClicked);
        table.Add("OnClickADRewardCoin", &GameUIManager::OnClickADRewardCoin);
        table.Add("OpenGameUI", &GameUIManager::OpenGameUI);
        table.Add("CloseGameUI", &GameUIManager::CloseGameUI);
        table.Add("ReturnToLobby", &GameUIManager::ReturnToLobby);
    }

public:
    static constexpr const char* configKey = "AdReward_Result";
    static constexpr int kFirstRunDelayFrames = 4;
    static constexpr float kContinueBackKeyLock = 0.5f;
    static constexpr int32_t kInterstitialDeclineCoins = 5;

    // Set when the hub is made; cleared by DataClear and by the lobby's start.
    static inline engine::Ref<GameUIManager> Instance;

    // The run events, raised in subscription order.
    static constinit inline engine::StaticEvent<> OnStartRunning{};
    static constinit inline engine::StaticEvent<> OnStartPlaying{};
    static constinit inline engine::StaticEvent<> OnContinueRunning{};
    static constinit inline engine::StaticEvent<> OnResumeRunning{};
    static constinit inline engine::StaticEvent<> OnPauseRunning{};
    static constinit inline engine::StaticEvent<> OnFinishRunning{};
    static constinit inline engine::StaticEvent<int32_t> OnExpireRunningItem{};

    // Scene data; every one may be missing.
    engine::Ref<engine::GameObject> i_cvsGame;
    engine::Ref<IRunningUI> i_objRunningUI;
    engine::Ref<IContinueUI> i_objContinue;
    engine::Ref<IPauseUI> i_objPauseUI;
    engine::Ref<ICountdownUI> i_objCountdown;
    engine::Ref<IResultUI> i_objResultUI;
    // Read by the boss.
    engine::Ref<BossWarning> i_objBossWarning;
    // The last parsed prize of the result video.
    std::vector<std::string> configValues;

    // ---- run flow ----
    void StartTheFirstGame();
    void StartGame(bool bRestart);
    void StartRunning();
    void StartPlaying();
    void Pause();
    void OnClick_Pause() { Pause(); }
    void OnClick_Resume();
    void OnFinish_ResumeCountdown() { Resume(); }
    void Resume();
    void OnJuxDead();
    void OpenContinueUI();
    void OnClose_Continue(bool bContinue);
    void TryContinue();
    void FinishRunning();
    void StartGameResult() { FinishRunning(); }
    void ReturnToLobby();
    void CheckReviewPopup();
    // Empties the run events (all but OnStartPlaying) and clears Instance.
    static void DataClear();

    // ---- pickups ----
    void ObtainItem(int32_t nID);
    void ObtainItem(ITEM_PREDEFINED_ID id) { ObtainItem(ToInt(id)); }
    void CancelRunningItem(int32_t nID);
    void ExpireRunningItem(int32_t nID);
    void FinishInhibitItem(int32_t nID);
    void ObtainCoin();
    void ObtainGoldPocketCoin(int32_t nAddGoldPocketCoin);
    void ObtainSpecialCoin();
    void ObtainLetter();
    void OnNearMiss() {}

    // ---- UI switches ----
    void OpenGameUI();
    void CloseGameUI();

    // ---- rewarded videos ----
    void OnRewardAdsButtonClicked();
    void OnClickADRewardCoin();
    void WatchRewardAD(engine::Callback<bool> callback);
    void OnFinishedRewardAd(bool success);
    void OnFinishedRewardAd_TripleCoin(bool success);

    // Whether the first run's routine still waits (for tests and scripts).
    bool WaitingToStart() const { return m_bWaitingToStart; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum Panel { kRunning, kContinue, kPause, kCountdown, kResult, kPanelCount };

    engine::Routine WaitAndStartRunning(bool bRestart);
    // The panel, or null with one warning per hub naming it.
    template <class T>
    T* PanelOf(const engine::Ref<T>& ref, Panel panel, const char* name);
    IRunningUI* Running() { return PanelOf(i_objRunningUI, kRunning, "Running"); }
    IContinueUI* Continue() { return PanelOf(i_objContinue, kContinue, "Continue"); }
    IPauseUI* PauseUI() { return PanelOf(i_objPauseUI, kPause, "Pause"); }
    ICountdownUI* Countdown() { return PanelOf(i_objCountdown, kCountdown, "Countdown"); }
    IResultUI* Result() { return PanelOf(i_objResultUI, kResult, "Result"); }
    void OnClose_ReviewPopup(ConfirmPopup::RESULT result);
    void OnClose_ADRewardCoin(ConfirmPopup::RESULT result);

    std::array<bool, kPanelCount> m_missingLogged{};
    bool m_bWaitingToStart = false;
    engine::Subscription m_countdownFinished;
    engine::Subscription m_useVehicleListener;
};

}  // namespace game

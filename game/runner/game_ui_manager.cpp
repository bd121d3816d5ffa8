/*
 * Leads a run through its screens: most steps first have GameDataManager change the run, then move
 * the UI panels and raise a static event. StartTheFirstGame makes the run and enters StartGame,
 * whose routine raises OnStartRunning; death opens the continue prompt, which either pays and
 * carries on or ends in FinishRunning and the result panel. Pickups are routed by id to the run,
 * the inventory or another manager. Panels, dialogs and the video player may be absent, so they
 * are looked up at each use and the flow goes on without them. ReturnToLobby clears the shared
 * events and loads the lobby scene.
 */
#include "game/runner/game_ui_manager.hpp"

#include <limits>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/profile/daily_mission_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/profile/weekly_event_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/standin/mystery_box_manager.hpp"
#include "game/runner/ui/item_reward_config.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/web_links.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_manager.hpp"

namespace game {

namespace {

constexpr const char* kLobbyScene = "Main";

// Returned as a shared pointer, so the caller's run stays alive even if a call in between starts
// another one.
std::shared_ptr<RunningData> Run() { return GameDataManager::Instance().GetRunningData(); }

// For 32-bit receivers such as the analytics call and the continue popup: larger values stop at
// the limit instead of turning negative.
int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A null item means none held and counts as 0.
int64_t Held(ITEM_PREDEFINED_ID id) {
    const Inventory::ItemPtr item = Inventory::Instance().GetItem(id);
    return item ? item->Count() : 0;
}

// Without SharedData the answer is online, so its absence does not block the videos.
bool IsOnline() { return !SharedData::Instance || SharedData::Instance->isOnline(); }

// May return null, having logged it with the purpose given in what; callers then just skip the
// dialog.
ConfirmPopup* Confirm(const char* what) {
    ConfirmPopup* confirm = ConfirmPopup::Instance.Get();
    if (!confirm) engine::Log::Warning(std::string("GameUIManager: no confirm dialog for ") + what);
    return confirm;
}

}  // namespace

template <class T>
T* GameUIManager::PanelOf(const engine::Ref<T>& ref, Panel panel, const char* name) {
    // Looked up on each call, so a panel that turns up later is found. The flag limits the warning
    // to one per panel, as the same panel is asked for at many steps.
    T* found = ref.Get();
    if (!found && !m_missingLogged[panel]) {
        m_missingLogged[panel] = true;
        engine::Log::Warning(std::string("GameUIManager: no ") + name + " panel in this scene; its steps are skipped");
    }
    return found;
}

// ---- scene life ----

void GameUIManager::Awake() {
    Instance = engine::Ref<GameUIManager>(this);
    // OnClick_Resume only starts the countdown; its end is reported back through this
    // subscription.
    m_countdownFinished = ICountdownUI::OnFinishCountdown->Subscribe(this, &GameUIManager::OnFinish_ResumeCountdown);
}

void GameUIManager::Start() {
    // The kept loader has the data in: a run from the lobby. On a direct
    // start the loader calls StartTheFirstGame itself once it has loaded.
    if (GameDataLoaderFlags::Current().is_data_loaded_) StartTheFirstGame();
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        // Hands over the run events. WaitAndStartRunning delays the first OnStartRunning by some
        // frames, which leaves room for this call although StartTheFirstGame comes before it.
        sound->OnEnterInGameScene(*OnStartRunning, *OnResumeRunning, *OnFinishRunning);
        sound->PlayBGMRUN();
    }
}

void GameUIManager::OnDestroy() {
    // Both subscriptions sit on things that outlive the scene, a static event and the inventory,
    // so they have to be released with this object.
    m_countdownFinished.Reset();
    m_useVehicleListener.Reset();
}

void GameUIManager::DataClear() {
    // These events are static: subscribers left on them would carry over from this scene into the
    // next run's.
    OnStartRunning->Clear();
    OnContinueRunning->Clear();
    OnResumeRunning->Clear();
    OnPauseRunning->Clear();
    OnFinishRunning->Clear();
    OnExpireRunningItem->Clear();
    Instance.Reset();
}

// ---- run flow ----

void GameUIManager::StartTheFirstGame() {
    // Made here because StartGame(false) creates no run, and before Init so that the run manager
    // finds the new one.
    GameDataManager::Instance().NewGame();
    if (JuxInGameManager* manager = JuxInGameManager::Current()) {
        manager->Init();
    } else {
        engine::Log::Warning("GameUIManager: no run manager in this scene");
    }
    // The inventory outlives the scene: the HUD's listener goes with this hub.
    m_useVehicleListener = Inventory::Instance().EventManager().AddListener(
        InventoryEventType::CONSUME, ITEM_PREDEFINED_ID::T_USE_RIDE,
        ON_ITEM_EVENT_DELEGATE([hud = i_objRunningUI](Item& item, int64_t count) {
            // The listener holds its own reference to the HUD, not to this object, and resolves it
            // at each event; a HUD that is gone is skipped. The ride item consumed in
            // GameDataManager::TryRide is what triggers it.
            if (IRunningUI* running = hud.Get()) running->OnUseVehicle(item, count);
        }));
    StartGame(false);
}

void GameUIManager::StartGame(bool bRestart) {
    engine::Log::Trace(bRestart ? "run replay" : "run start");
    // Preference updates stay inhibited while the run is played: OnJuxDead allows them again, and
    // TryContinue inhibits them once more.
    PlayerPrefsManager::Instance().Inhibit_UpdatePlayerPrefs();
    // On a replay the HUD closes while the old run is still current, and only then does NewGame
    // replace it. A first start skips this, its run having just been made.
    if (bRestart) {
        if (IRunningUI* running = Running()) running->Close();
        GameDataManager::Instance().NewGame();
    }
    if (IRunningUI* running = Running()) running->Open();
    if (IPauseUI* pause = PauseUI()) pause->CloseForce();
    if (ICountdownUI* countdown = Countdown()) countdown->Close();
    if (IResultUI* result = Result()) result->CloseForce();
    UserTaskManager::Instance().OnStartRunning();
    // Comes last because on a replay the routine reaches StartRunning without waiting a frame; the
    // run, the panels and the tasks must be ready by then.
    engine::StartRoutine(*this, WaitAndStartRunning(bRestart));
}

engine::Routine GameUIManager::WaitAndStartRunning(bool bRestart) {
    if (bRestart) {
        StartRunning();
        co_await engine::NextFrame();
        co_return;
    }
    // True only during the delay of a first start; a replay leaves it untouched.
    m_bWaitingToStart = true;
    for (int i = 0; i < kFirstRunDelayFrames; ++i) co_await engine::NextFrame();
    m_bWaitingToStart = false;
    StartRunning();
}

void GameUIManager::StartRunning() {
    // Without subscribers the whole step is skipped, the tutorial analytics included.
    if (OnStartRunning->Count() == 0) return;
    if (GameDataLoaderFlags::Current().is_launched_first_time_) AnalyticsEvent::Evnet("tutorial_start");
    OnStartRunning->Raise();
}

void GameUIManager::StartPlaying() { OnStartPlaying->Raise(); }

void GameUIManager::Pause() {
    // The state changes before the event, so listeners already find the run paused. Resume keeps
    // the same order.
    GameDataManager::Instance().PauseRunning();
    OnPauseRunning->Raise();
}

void GameUIManager::OnClick_Resume() {
    if (ICountdownUI* countdown = Countdown()) {
        // The run stays in PAUSE during the countdown; nothing is resumed here.
        countdown->StartResumeCountDown();
        return;
    }
    // Nothing would ever count down: resume now rather than stay paused.
    Resume();
}

void GameUIManager::Resume() {
    GameDataManager::Instance().ResumeRunning();
    OnResumeRunning->Raise();
}

void GameUIManager::OnJuxDead() {
    PlayerPrefsManager::Instance().Allow_UpdatePlayerPrefs(true);
    // The run is marked DEAD before the HUD and the continue prompt react. A paid continue sets it
    // back to RUNNING; otherwise FinishRunning follows.
    GameDataManager::Instance().JuxDead();
    if (IRunningUI* running = Running()) running->OnJuxDead();
    OpenContinueUI();
}

void GameUIManager::OpenContinueUI() {
    const std::shared_ptr<RunningData> run = Run();
    // Taken from the run for display and clamped when passed to the popup. The charge itself is
    // made by ContinueRunning from the run's own figure, not from this value.
    const int64_t price = run ? run->KeyForContinue() : 0;
    IContinueUI* popup = Continue();
    if (!popup) {
        // With no popup nobody could answer, so the run proceeds as if the continue had been
        // declined.
        OnClose_Continue(false);
        return;
    }
    popup->Init(
        [hub = engine::Ref<GameUIManager>(this)](bool bContinue) {
            // The popup may answer after this object is gone; the reference then resolves to null
            // and the answer is dropped.
            if (GameUIManager* self = hub.Get()) self->OnClose_Continue(bContinue);
        },
        Held(ITEM_PREDEFINED_ID::PEANUT), Saturate(price), kContinueBackKeyLock);
}

void GameUIManager::OnClose_Continue(bool bContinue) {
    if (bContinue) {
        TryContinue();
        return;
    }
    const AdInterstitial* interstitial = AdInterstitial::Instance.Get();
    if (interstitial && interstitial->CheckConditionToShow()) {
        // Has to come before FinishRunning, which credits the run's coins to the inventory; coins
        // added later would miss that credit. They pass through AddCoin, so the doubling item
        // applies to them too.
        GameDataManager::Instance().AddCoin(kInterstitialDeclineCoins);
    }
    FinishRunning();
}

void GameUIManager::TryContinue() {
    // Whether enough PEANUT is held is decided by the consume itself, not by the balance the popup
    // showed. On failure the run finishes directly, without the coins OnClose_Continue may add.
    if (!GameDataManager::Instance().ContinueRunning()) {
        engine::Log::Info("not enough keys for continue");
        FinishRunning();
        return;
    }
    PlayerPrefsManager::Instance().Inhibit_UpdatePlayerPrefs();
    if (IRunningUI* running = Running()) running->ContinueRunning();
    OnContinueRunning->Raise();
}

void GameUIManager::FinishRunning() {
    // Raised before the credit, so its listeners still see the old profile and balances.
    // GameDataManager's Event_OnFinishRunning is the one raised after it.
    OnFinishRunning->Raise();
    GameDataManager::Instance().FinishGame();
    // Fetched after FinishGame, which leaves the run's figures in place for the analytics, the
    // result panel and the tasks below.
    const std::shared_ptr<RunningData> run = Run();
    MyInfo& profile = MyInfo::Instance();
    const int64_t score = run ? run->Score() : 0;
    // The material figure is the number of different ids, not of pieces: 3 of one and 2 of another
    // are reported as 2.
    AnalyticsEvent::EndGame(Saturate(score), profile.CurrentCharacterID(), profile.CurrentCostumeID(),
                            profile.CurrentLevel(), run ? static_cast<int32_t>(run->DicMaterialsCount().Size()) : 0,
                            run ? run->use_ressuraction_count_ : 0);
    if (IResultUI* result = Result()) result->Open();
    UserTaskManager& tasks = UserTaskManager::Instance();
    tasks.OnEndRunning(run ? run->Coin() : 0);
    tasks.OnObtainScore(profile.CurrentCharacterID(), score);
}

void GameUIManager::ReturnToLobby() {
    GameDataManager::Instance().CloseGame();
    UIManager::Instance.Reset();
    // From here on code that looks for this object through Instance finds none, while the
    // remaining steps still run on it. DataClear resets it again, which changes nothing.
    Instance.Reset();
    LoadingIndicatorHost::ShowLoadingIndicator(true, false);
    InGameTimeManager::Resume();
    if (JuxInGameManager* manager = JuxInGameManager::Current()) manager->ReleaseInGameModels();
    // Clears this class's events only; those of GameDataManager are left to its own DataClear.
    DataClear();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->OnLeaveInGameScene();
    engine::Log::Trace("run return to lobby");
    engine::SceneManager::LoadSceneAsync(kLobbyScene);
    // The scene load above is asynchronous, so this object can still open the dialog after asking
    // for it.
    CheckReviewPopup();
}

void GameUIManager::CheckReviewPopup() {
    if (!UIManager::TakeReviewOffer("GameUIManager.CheckReviewPopup")) return;
    if (ConfirmPopup* confirm = Confirm("the review offer")) {
        confirm->Open("", ConfirmText::Phrase(UIManager::kReviewPhrase),
                      ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &GameUIManager::OnClose_ReviewPopup),
                      ConfirmPopup::BUTTON_TYPE::CANCEL_OK, false, false);
    }
}

void GameUIManager::OnClose_ReviewPopup(ConfirmPopup::RESULT result) {
    if (result == ConfirmPopup::RESULT::OK) WebLinks::Open(WebLink::StorePage);
}

// ---- pickups ----

void GameUIManager::ObtainItem(int32_t nID) {
    engine::Log::Info("Obtain Running Item : " + std::to_string(nID));
    const auto id = static_cast<ITEM_PREDEFINED_ID>(nID);
    switch (id) {
        case ITEM_PREDEFINED_ID::PEANUT:
        case ITEM_PREDEFINED_ID::T_MEGA_HEAD_START:
        // These only join the stock. The base multiplier, for instance, doubles when a
        // T_2X_OBTAIN_START is consumed, not when it is picked up.
        case ITEM_PREDEFINED_ID::T_2X_OBTAIN_START: Inventory::Instance().AddItem(nID); break;
        case ITEM_PREDEFINED_ID::T_RANDOM_BOX:
            MysteryBoxManager::Instance().PushMysteryBox(MysteryBoxManager::MysteryBoxType::COMMON);
            break;
        case ITEM_PREDEFINED_ID::II_BOOSTER:
        case ITEM_PREDEFINED_ID::II_SHOES:
        case ITEM_PREDEFINED_ID::II_VACUUM_CLEANER:
        case ITEM_PREDEFINED_ID::ITEM_01:
        case ITEM_PREDEFINED_ID::ITEM_02:
        case ITEM_PREDEFINED_ID::II_2X_OBTAIN: GameDataManager::Instance().ObtainRunningItem(nID); break;
        case ITEM_PREDEFINED_ID::WEEKLY_EVENT_ITEM: WeeklyEventManager::Instance().ObtainItem(); break;
        // An id not listed has no effect of its own but is still reported to the user tasks below.
        default: break;
    }
    UserTaskManager::Instance().OnObtainItem(nID, 1);
}

void GameUIManager::CancelRunningItem(int32_t nID) {
    engine::Log::Info("Cancel Running Item : " + std::to_string(nID));
    // No event is raised here, unlike in ExpireRunningItem, because GameDataManager raises its own
    // OnCancelRunningItem.
    GameDataManager::Instance().CancelRunningItem(nID);
}

void GameUIManager::ExpireRunningItem(int32_t nID) {
    engine::Log::Info("Expire Running Item : " + std::to_string(nID));
    // The run is updated first, so listeners of the event below no longer find the item VALID.
    GameDataManager::Instance().ExpireRunningItem(nID);
    OnExpireRunningItem->Raise(nID);
}

void GameUIManager::FinishInhibitItem(int32_t nID) { GameDataManager::Instance().FinishInhibitItem(nID); }

void GameUIManager::ObtainCoin() { GameDataManager::Instance().AddCoin(1); }

void GameUIManager::ObtainGoldPocketCoin(int32_t nAddGoldPocketCoin) {
    GameDataManager::Instance().AddGoldPocketCoin(nAddGoldPocketCoin);
}

void GameUIManager::ObtainSpecialCoin() { GameDataManager::Instance().AddSpecialCoin(1); }

void GameUIManager::ObtainLetter() { DailyMissionDataManager::Instance().ObtainOneLetter(); }

// ---- UI switches ----

void GameUIManager::OpenGameUI() {
    if (engine::GameObject* canvas = i_cvsGame.Get()) canvas->SetActive(true);
}

void GameUIManager::CloseGameUI() {
    // The HUD is closed through its own method while its canvas is still active, and only if it is
    // shown.
    if (IRunningUI* running = Running(); running && running->IsShown()) running->Close();
    if (engine::GameObject* canvas = i_cvsGame.Get()) canvas->SetActive(false);
}

// ---- rewarded videos ----

void GameUIManager::OnRewardAdsButtonClicked() {
    WatchRewardAD(engine::Callback<bool>(this, &GameUIManager::OnFinishedRewardAd));
}

void GameUIManager::OnClickADRewardCoin() {
    if (ConfirmPopup* confirm = Confirm("the coin video")) {
        confirm->Open("", ConfirmText::Phrase("NOTIFY_REWARD_AD_COIN"),
                      ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &GameUIManager::OnClose_ADRewardCoin),
                      ConfirmPopup::BUTTON_TYPE::CANCEL_OK, false, false);
    }
}

void GameUIManager::OnClose_ADRewardCoin(ConfirmPopup::RESULT result) {
    if (result != ConfirmPopup::RESULT::OK) return;
    // Anything but OK has already returned, so the video starts only after the player agrees.
    WatchRewardAD(engine::Callback<bool>(this, &GameUIManager::OnFinishedRewardAd_TripleCoin));
}

// The callback is not called on every path: offline shows a notice and drops it, a missing player
// answers false at once, and otherwise it is handed to the video.
void GameUIManager::WatchRewardAD(engine::Callback<bool> callback) {
    if (!IsOnline()) {
        if (ConfirmPopup* confirm = Confirm("the network notice")) {
            confirm->Open("", ConfirmText::Phrase("NOTIFY_NETWORK_CONNECT"), nullptr, ConfirmPopup::BUTTON_TYPE::OK,
                          false, false);
        }
        return;
    }
    AdRewardVideo* video = AdRewardVideo::Instance.Get();
    if (!video) {
        // Nothing could answer: no reward, and no overlay left up.
        engine::Log::Error("GameUIManager.WatchRewardAD: no AdRewardVideo in this scene");
        callback.Invoke(false);
        return;
    }
    // Shown before the video is asked for and not hidden here: each callback passed to this method
    // has to take the overlay down itself.
    LoadingIndicatorHost::ShowLoadingIndicator(true, true);
    video->ShowIfPossible(std::move(callback));
}

void GameUIManager::OnFinishedRewardAd(bool success) {
    // Hidden before success is looked at, so a failed or aborted video does not leave the overlay
    // up.
    LoadingIndicatorHost::ShowLoadingIndicator(false, true);
    AnalyticsEvent::WatchRewardAd("result", success);
    if (!success) return;
    GrantItemRewardConfig(configKey, configValues, "GameUIManager");
}

void GameUIManager::OnFinishedRewardAd_TripleCoin(bool success) {
    LoadingIndicatorHost::ShowLoadingIndicator(false, true);
    if (!success) return;
    const std::shared_ptr<RunningData> run = Run();
    // The run's coins were credited once at the finish: twice more triples them.
    const int64_t added = run ? run->Coin() * 2 : 0;
    // With 120 coins in the run, FinishGame credited 120 and this adds 240, making 360 in all.
    // Without a run the amount is 0.
    Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::COIN, added);
    if (IResultUI* result = Result()) {
        result->AddADRewardTripleCoin(added);
        // Turned off once the coins are paid, so the button cannot claim the same run's coins
        // again.
        result->DisableCoinAdButton();
    }
}

}  // namespace game

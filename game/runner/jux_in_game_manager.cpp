/*
 * Runs the flow of a game from lobby to end by passing hub events on to the hero, the boss, the
 * camera and the data managers. Awake publishes the manager and subscribes to the hub, StartGame
 * resets the run and prepares the hero, and Update counts play time, ends the mega head-start and
 * shakes the camera. The boost and shield flags are shared state: they decide the time scale and
 * the boost animation whenever either effect starts or ends, or the run resumes. The scene objects
 * it drives are checked before use, so one that is missing just skips its part.
 */
#include "game/runner/jux_in_game_manager.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/random/random.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/user_task_types.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/look_at_controller.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

namespace {

// Obstacle types that count for the task reports; both are reported as AT_HURDLE, and other types
// are ignored.
constexpr int32_t kHurdle = 2;
constexpr int32_t kWideHurdle = 4;

}  // namespace

void JuxInGameManager::SetLobbyEventsHook(LobbyEventsHook hook) { *s_lobbyEventsHook = std::move(hook); }

// Null when there is no manager, and also when the live one is of another type.
JuxInGameManager* JuxInGameManager::Current() { return dynamic_cast<JuxInGameManager*>(Instance.Get()); }

// ---- scene life ----

void JuxInGameManager::Awake() {
    Instance = engine::Ref<InGameManager>(this);
    // The back key asks the live manager only; none once it is gone.
    BackButtonHandler::SetRunStateQuery([]() -> std::optional<int32_t> {
        // The state is read anew at each query, and the lambda captures nothing, so it cannot hold
        // on to a manager that has been destroyed.
        if (const auto state = InGameManager::CurrentState()) return static_cast<int32_t>(*state);
        return std::nullopt;
    });
    m_runEvents += GameUIManager::OnStartRunning->Subscribe(engine::Receiver(engine::Ref<JuxInGameManager>(this)),
                                                            [this] { StartGame(); });
    m_runEvents += GameUIManager::OnResumeRunning->Subscribe(this, &JuxInGameManager::OnResumeRunning);
    m_runEvents += GameUIManager::OnPauseRunning->Subscribe(this, &JuxInGameManager::OnPauseRunning);
    m_runEvents += GameUIManager::OnExpireRunningItem->Subscribe(this, &JuxInGameManager::OnExpireRunningItem);
    m_runEvents += GameUIManager::OnContinueRunning->Subscribe(this, &JuxInGameManager::OnContinueRunning);
    // The hook's result is kept as a member so that OnDestroy can drop the lobby subscriptions
    // together with the run's. An unset hook leaves them empty.
    if (const LobbyEventsHook& hook = *s_lobbyEventsHook) m_lobbyEvents = hook(*this);
}

void JuxInGameManager::Start() {
    // A state set before Start runs is kept; only an untouched manager moves to INITIALIZED.
    if (m_state == STATE::UNINIT) SetState(STATE::INITIALIZED);
}

void JuxInGameManager::OnDestroy() {
    m_runEvents.Clear();
    m_lobbyEvents.Clear();
    m_megaHeadStartListener.Reset();
}

void JuxInGameManager::OnStateChanged(STATE state) {
    switch (state) {
        case STATE::INITIALIZED:
        case STATE::LOBBY: engine::Application::SetTargetFrameRate(kFrameRateMenu); break;
        case STATE::START_INGAME:
            engine::Application::SetTargetFrameRate(kFrameRateDefault);
            LoadingIndicatorHost::ShowLoadingIndicator(false, false);
            PlayAnimation("CameraLobby", 0.0f);
            SoundManager::Play(SoundManager::EFFECT::Start);
            break;
        default: break;
    }
}

void JuxInGameManager::Init() {
    // The returned listener is stored so that OnDestroy can release it. From here on, consuming a
    // mega head-start item leads to OnMegaHeadStart.
    m_megaHeadStartListener = Inventory::Instance().EventManager().AddListener(
        InventoryEventType::CONSUME, ITEM_PREDEFINED_ID::T_MEGA_HEAD_START,
        ON_ITEM_EVENT_DELEGATE(this, &JuxInGameManager::OnMegaHeadStart));
    if (RunnerController* runner = m_runner.Get()) runner->SetEnabled(true);
}

// ---- run flow ----

void JuxInGameManager::StartGame() {
    // An end time of zero means no head-start is running. Clearing it here keeps one left from the
    // last run from expiring in the new one.
    m_megaHeadStartItemStartTime = 0.0f;
    m_megaHeadStartItemEndTime = 0.0f;
    m_megaHeadUseCount = 0;
    m_StartGameTime = 0.0f;
    m_vehicleCanSuperJump = false;
    m_vehicleCanDoubleJujmp = false;
    m_vehicleCanGlide = false;
    m_vehicleTrailType = 0;
    // The hero gets its model and board before the state changes, so whatever reacts to
    // START_INGAME finds them in place.
    InitRunner();
    SetState(STATE::START_INGAME);
    gameObject().SetActive(true);
}

void JuxInGameManager::EndGame() { SetState(STATE::GAME_END); }

void JuxInGameManager::Pause(bool pause) {
    if (pause) {
        InGameTimeManager::Pause();
    } else {
        InGameTimeManager::Resume();
    }
}

void JuxInGameManager::AddScore(float s) { GameDataManager::Instance().AddRunningScore(s); }

void JuxInGameManager::OnResumeRunning() {
    // Resume comes before the scales, so a boost or shield that was active at the pause is applied
    // on top of it.
    InGameTimeManager::Resume();
    if (is_under_item_01) InGameTimeManager::SetTimeScale(TEST_BOOST_TIME_SCALE);
    // With both active the shield's scale is the one that stays.
    if (is_under_item_02) InGameTimeManager::SetTimeScale(RED_BULL_TIME_SCALE);
}

void JuxInGameManager::OnPauseRunning() { InGameTimeManager::Pause(); }

void JuxInGameManager::OnContinueRunning() {
    // PLAYING is set first, so the hero and the boss are revived in a run that already counts as
    // going on.
    SetState(STATE::PLAYING);
    if (RunnerController* runner = m_runner.Get()) runner->Revival();
    if (BossController* boss = m_boss.Get()) boss->BossRevival();
}

void JuxInGameManager::OnCharacterDead(RunnerController* runner) {
    // A companion's death opens nothing.
    if (!runner || runner != m_runner.Get()) return;
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->OnJuxDead();
    // The boost ends first. If the shield is active too, that step falls back to the shield's
    // scale, and ending the shield then brings it to 1. The flags must be cleared here, or a later
    // resume would bring back the faster scale.
    if (is_under_item_01) OnExpiredItem_01();
    if (is_under_item_02) OnExpiredItem_02();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->ChangePitch(1.0f);
    InGameTimeManager::SetTimeScale(1.0f);
}

// ---- boost, shield, mega head-start ----

void JuxInGameManager::UseItem01() {
    // The flag is set before anything else because OnResumeRunning, UseItem02 and the expiry of
    // the shield all read it to choose the scale.
    is_under_item_01 = true;
    item_01_line_count_ = 20;
    InGameTimeManager::SetTimeScale(TEST_BOOST_TIME_SCALE);
    if (DynamicPlatform* platform = DynamicPlatform::Instance.Get()) {
        const RunnerController* runner = m_runner.Get();
        const engine::Vector3 at = runner ? runner->transform().Position() : engine::Vector3{};
        // The blast is centred 15 units along z from the hero, or from the world origin when there
        // is no hero.
        platform->Blowup(at + engine::Vector3{0.0f, 0.0f, 15.0f}, 100.0f, 10000.0f, 2.0f);
    }
    PlayBoostAnimation(true);
    PlayAnimation("Effect_JetpackStart", 0.0f);
    if (RunnerController* runner = m_runner.Get()) runner->ShowBoostEffect(true);
    SoundManager::Play(SoundManager::EFFECT::IG_Item_01);
}

void JuxInGameManager::UseItem02() {
    is_under_item_02 = true;
    // An active boost keeps its scale.
    if (!is_under_item_01) InGameTimeManager::SetTimeScale(RED_BULL_TIME_SCALE);
    // The shield alone passes false; the boost animation runs only while the boost is active too.
    PlayBoostAnimation(is_under_item_01);
    if (RunnerController* runner = m_runner.Get()) runner->ShowShieldEffect(true);
    SoundManager::Play(SoundManager::EFFECT::IG_Item_02);
}

void JuxInGameManager::OnExpiredItem_01() {
    is_under_item_01 = false;
    PlayBoostAnimation(false);
    // The scale falls back to the effect that is still active. With the shield on it becomes
    // RED_BULL_TIME_SCALE, otherwise normal speed.
    InGameTimeManager::SetTimeScale(is_under_item_02 ? RED_BULL_TIME_SCALE : 1.0f);
    if (RunnerController* runner = m_runner.Get()) runner->ShowBoostEffect(false);
    PlayAnimation("Effect_JetpackEnd", 0.0f);
}

void JuxInGameManager::OnExpiredItem_02() {
    is_under_item_02 = false;
    // The boost may outlast the shield, so its animation is set from its flag and not simply
    // switched off.
    PlayBoostAnimation(is_under_item_01);
    InGameTimeManager::SetTimeScale(is_under_item_01 ? TEST_BOOST_TIME_SCALE : 1.0f);
    if (RunnerController* runner = m_runner.Get()) runner->ShowShieldEffect(false);
}

void JuxInGameManager::OnMegaHeadStart(Item&, int64_t) {
    const float now = engine::Time::ScaledTime();
    // Only the first use of a series sets the start; later uses extend the end from that same
    // moment.
    if (m_megaHeadUseCount == 0) m_megaHeadStartItemStartTime = now;
    ++m_megaHeadUseCount;
    const EtcConfigManager& config = EtcConfigManager::Instance();
    float duration = config.GetFloat("MegaHeadStartDuration_Base");
    if (m_megaHeadUseCount > 1) {
        // The base counts once and each further use adds one delta. If the base were 5 and the
        // delta 2, three uses would last 5 + 2 * 2 = 9 seconds in total.
        duration += config.GetFloat("MegaHeadStartDuration_Delta") * static_cast<float>(m_megaHeadUseCount - 1);
    }
    m_megaHeadStartItemEndTime = m_megaHeadStartItemStartTime + duration;
    // The hero is given the time left from now, not the whole duration. With a base of 5 and a
    // delta of 2, a first use at 100 and a second at 102 end at 107, so the second call passes 5.
    if (RunnerController* runner = m_runner.Get()) runner->OnMegaHeadStart(m_megaHeadStartItemEndTime - now);
}

void JuxInGameManager::OnExpireRunningItem(int32_t nID) {
    if (RunnerController* runner = m_runner.Get()) runner->OnExpireRunningItem(nID);
}

// ---- models and animations ----

void JuxInGameManager::InitRunner() {
    RunnerController* runner = m_runner.Get();
    if (!runner) return;
    MyInfo& profile = MyInfo::Instance();
    const int32_t character = profile.CurrentCharacterID();
    const int32_t costume = profile.CurrentCostumeID();
    ResourceManager& models = ResourceManager::Instance();
    // A hero that already has a model keeps it, so a changed character or costume shows only after
    // ReleaseInGameModels. The board is fetched again on every call.
    if (!runner->HasModel()) {
        engine::GameObject* model = models.CopyGameCharacterModel(character, costume);
        // Character 0 in costume 0 stands in when the chosen model cannot be copied. The hero is
        // still given the chosen ids.
        if (!model) model = models.CopyGameCharacterModel(0, 0);
        runner->InitModel(model, character, costume);
    }
    runner->InitBoard(models.AcquireGameVehicleModel(runner, profile.CurrentVehicleID(), 0));
}

void JuxInGameManager::ReleaseInGameModels() {
    if (RunnerController* runner = m_runner.Get()) runner->ReleaseModel();
}

void JuxInGameManager::ReleaseToyModel(engine::GameObject* model) {
    ResourceManager::Instance().ReleaseToyModel(this, model);
}

void JuxInGameManager::PlayAnimation(const std::string& anim, float transitionDuration) {
    if (JuxInGameCamera* camera = m_camera.Get()) camera->PlayAnimation(anim, transitionDuration);
}

void JuxInGameManager::PlayBoostAnimation(bool isRun) {
    // The boss and the hero are switched together, so their run animations stay in step.
    if (BossController* boss = m_boss.Get()) boss->PlayBoostRunAnimation(isRun);
    if (RunnerController* runner = m_runner.Get()) runner->PlayBoostRunAnimation(isRun);
}

// ---- pickups and queries ----

void JuxInGameManager::OnGettingCoin() {
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->ObtainCoin();
}

float JuxInGameManager::OnGettingItem(int32_t type) {
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->ObtainItem(type);
    } else {
        engine::Log::Warning("JuxInGameManager: item " + std::to_string(type) + " picked up without a hub");
    }
    // Only the booster returns a duration to the caller; for other types the hub has been told,
    // and 0 is returned.
    if (type != ToInt(ITEM_PREDEFINED_ID::II_BOOSTER)) return 0.0f;
    return GameDataManager::Instance().GetInstantItemDuration(type);
}

void JuxInGameManager::OnGettingRocket() {
    if (BossController* boss = m_boss.Get()) boss->OnRocketHit();
}

float JuxInGameManager::RunningItemDuration(int32_t nID) {
    return GameDataManager::Instance().GetInstantItemDuration(nID);
}

bool JuxInGameManager::RunningItemValidity(int32_t nID) { return GameDataManager::Instance().RunningItemValidity(nID); }

void JuxInGameManager::CancelRide() {
    if (GameUIManager* hub = GameUIManager::Instance.Get())
        hub->CancelRunningItem(ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE));
}

// ---- task reports ----

int32_t JuxInGameManager::ConvertLane(float x) {
    // Splits the track at -0.5 and 0.5, and a border belongs to the lane on its right: -0.5 is the
    // centre and 0.5 is the right lane.
    if (x < -0.5f) return static_cast<int32_t>(USERTASK_RUNNING_LANE_TYPE::AT_LANE_LEFT);
    if (x < 0.5f) return static_cast<int32_t>(USERTASK_RUNNING_LANE_TYPE::AT_LANE_CENTER);
    return static_cast<int32_t>(USERTASK_RUNNING_LANE_TYPE::AT_LANE_RIGHT);
}

void JuxInGameManager::NotifyTaskManager_OnJump(float x) { UserTaskManager::Instance().OnJump(ConvertLane(x)); }

void JuxInGameManager::NotifyTaskManager_OnRoll(float x) { UserTaskManager::Instance().OnRoll(ConvertLane(x)); }

void JuxInGameManager::NotifyTaskManager_OnJumpOver(int32_t type) {
    if (type != kHurdle && type != kWideHurdle) return;
    UserTaskManager::Instance().OnJumpOver(static_cast<int32_t>(USERTASK_ACTION_TARGET_TYPE::AT_HURDLE));
}

void JuxInGameManager::NotifyTaskManager_OnBump(float x, int32_t type) {
    // Bumps against other obstacle types are not reported, by the same test as for jumping over.
    if (type != kHurdle && type != kWideHurdle) return;
    UserTaskManager::Instance().OnBump(ConvertLane(x), static_cast<int32_t>(USERTASK_ACTION_TARGET_TYPE::AT_HURDLE));
}

// ---- lobby ----

void JuxInGameManager::Event_OnLobbyMainShow() {
    m_lobbyIsShowing = true;
    LookAtController::SetInteractionEnable(true);
}

void JuxInGameManager::Event_OnLobbyMainHide() {
    m_lobbyIsShowing = false;
    LookAtController::SetInteractionEnable(false);
}

void JuxInGameManager::ShakeCamera(float time, engine::Vector3 amount) {
    // Only stores the request; Update does the shaking. A new call replaces a shake still running,
    // even a longer or stronger one.
    shakingTime = time;
    shakingAmount = amount;
}

void JuxInGameManager::OnStartLobby() {
    // Time is resumed before the change of state, so a lobby reached from a paused run does not
    // stay frozen.
    InGameTimeManager::Resume();
    SetState(STATE::LOBBY);
}

// ---- frame ----

void JuxInGameManager::Update() {
    if (m_state == STATE::PLAYING) {
        // Checked only while PLAYING, so a head-start that runs out in another state expires on
        // the first PLAYING frame after it.
        if (m_megaHeadStartItemEndTime != 0.0f && engine::Time::ScaledTime() >= m_megaHeadStartItemEndTime) {
            m_megaHeadStartItemEndTime = 0.0f;
            // With the count back at zero, the next use starts a new series with its own start
            // time and the base duration. Both fields are cleared before the hero is told of the
            // expiry.
            m_megaHeadUseCount = 0;
            OnExpireRunningItem(ToInt(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START));
        }
        // Adds up scaled time in PLAYING only, so despite its name the field holds the time played
        // and not a moment.
        m_StartGameTime += engine::Time::DeltaTime();
    }
    engine::Transform* shaker = m_cameraShaker.Get();
    if (!InGameTimeManager::IsPaused() && shakingTime > 0.0f) {
        // The time runs down even when there is no shaker, so a request cannot linger.
        shakingTime -= engine::Time::DeltaTime();
        if (shaker) {
            engine::Random& random = engine::SharedRandom::Generator();
            // Each frame picks a fresh offset around the rest position instead of adding to the
            // last one, so the camera cannot drift. An amount of 0.2 on x keeps it within 0.2 to
            // either side.
            shaker->SetLocalPosition({random.Range(-shakingAmount.x, shakingAmount.x),
                                      random.Range(-shakingAmount.y, shakingAmount.y),
                                      random.Range(-shakingAmount.z, shakingAmount.z)});
        }
        return;
    }
    // Puts the camera back at rest once the shake is over, and also while paused; a shake cut off
    // by a pause goes on with its remaining time afterwards.
    if (shaker) shaker->SetLocalPosition({});
}

// ---- chase mode and the scene script ----

bool JuxChaseModeManager::DequeueNextChasingMode() {
    // Successive calls alternate between the two modes. The result tells whether the mode just
    // entered is the chase: from NORMAL the first call gives true and the second false.
    if (m_currentGameMode == GAME_MODE::NORMAL) {
        m_currentGameMode = GAME_MODE::CHASING;
        return true;
    }
    m_currentGameMode = GAME_MODE::NORMAL;
    return false;
}

void InGame::Start() { engine::StartRoutine(*this, GoToLobby()); }

engine::Routine InGame::GoToLobby() {
    co_await engine::WaitForSeconds(1.0f);
    // The load is polled once per frame. A null operation ends the routine at once instead of
    // being dereferenced.
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync("Main");
    while (load && !load->IsDone()) co_await engine::NextFrame();
}

}  // namespace game

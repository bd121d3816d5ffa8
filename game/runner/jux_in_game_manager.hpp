#pragma once
// JuxInGameManager: the run manager of the run scene (and of the lobby,
// where it only follows the lobby's show and hide). It holds the run's
// state (InGameManager), caps the frame rate by state, starts and revives
// the hero and the boss, applies the boost and the shield with their time
// scales, times the mega head-start, shakes the camera and passes the
// hero's pickups and actions on to the hub, the run's ledger and the task
// hub.
//
// Its subscriptions (the hub's run events, the lobby's show and hide, the
// inventory's mega head-start) are tokens it owns: once it is destroyed
// nothing reaches it.
//
// JuxChaseModeManager: a two-mode toggle nothing uses yet.
// InGame: a scene script that goes back to the lobby scene.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/jux_in_game_camera.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/runner_controller.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

class Item;

class JuxInGameManager : public InGameManager {
    ENGINE_HANDLERS(JuxInGameManager, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxInGameManager::OnStateChanged);
    }

public:
    // The lobby installs this: it subscribes a new manager to the lobby's
    // show and hide events and hands back the tokens (the runner stands
    // below the lobby and cannot reach its events itself).
    using LobbyEventsHook = std::function<engine::Subscriptions(JuxInGameManager& manager)>;
    static void SetLobbyEventsHook(LobbyEventsHook hook);

    static constexpr float TEST_ROTATION = 10.0f;
    static constexpr float TEST_BOOST_TIME_SCALE = 2.0f;
    static constexpr float RED_BULL_TIME_SCALE = 1.2f;
    static constexpr int kFrameRateMenu = 30;
    static constexpr int kFrameRateDefault = -1;

    // Scene data; every one may be missing.
    engine::Ref<JuxInGameCamera> m_camera;
    engine::Ref<RunnerController> m_runner;
    engine::Ref<BossController> m_boss;
    engine::Ref<engine::Transform> m_cameraShaker;

    bool is_under_item_01 = false;
    bool is_under_item_02 = false;
    int item_01_line_count_ = 0;
    float m_StartGameTime = 0.0f;
    float m_megaHeadStartItemStartTime = 0.0f;
    float m_megaHeadStartItemEndTime = 0.0f;
    int m_megaHeadUseCount = 0;
    // The current vehicle's abilities: cleared for every run, set by nothing.
    bool m_vehicleCanSuperJump = false;
    bool m_vehicleCanDoubleJujmp = false;
    bool m_vehicleCanGlide = false;
    int32_t m_vehicleTrailType = 0;
    bool m_lobbyIsShowing = false;
    float shakingTime = 0.0f;
    engine::Vector3 shakingAmount{};

    // The manager of the loaded scene as this type; null without one.
    static JuxInGameManager* Current();

    void OnStateChanged(STATE state);

    void Init();
    void StartGame() override;
    void EndGame() override;
    void Pause(bool pause) override;
    void AddScore(float s) override;

    void OnResumeRunning();
    void OnPauseRunning();
    void OnContinueRunning();
    void OnCharacterDead(RunnerController* runner);

    void UseItem01();
    void UseItem02();
    void OnExpiredItem_01();
    void OnExpiredItem_02();
    void OnMegaHeadStart(Item& objItem, int64_t lUseCount);
    void OnExpireRunningItem(int32_t nID);

    void InitRunner();
    void ReleaseInGameModels();
    // A companion's model back to the model cache.
    void ReleaseToyModel(engine::GameObject* model);
    void PlayAnimation(const std::string& anim, float transitionDuration);
    void PlayBoostAnimation(bool isRun);

    void OnGettingCoin();
    // The duration of the booster when `type` is II_BOOSTER, else 0.
    float OnGettingItem(int32_t type);
    void OnGettingRocket();
    float RunningItemDuration(int32_t nID);
    bool RunningItemValidity(int32_t nID);
    void CancelRide();

    void NotifyTaskManager_OnJump(float x);
    void NotifyTaskManager_OnRoll(float x);
    // `type` is the track object's type number (Hurdle 2, WideHurdle 4).
    void NotifyTaskManager_OnJumpOver(int32_t type);
    void NotifyTaskManager_OnBump(float x, int32_t type);

    void Event_OnLobbyMainShow();
    void Event_OnLobbyMainHide();

    // Scene bindings only.
    void ShakeCamera(float time, engine::Vector3 amount);
    void OnStartLobby();
    void OnUIEndUsingCharacterModels() { InitRunner(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static int32_t ConvertLane(float x);

    engine::Subscriptions m_runEvents;
    engine::Subscriptions m_lobbyEvents;
    engine::Subscription m_megaHeadStartListener;

    static constinit inline engine::WorldLocal<LobbyEventsHook> s_lobbyEventsHook{};
};

class JuxChaseModeManager : public engine::Behaviour {
    ENGINE_HANDLERS(JuxChaseModeManager, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxChaseModeManager::OnStateChanged);
    }

public:
    enum class GAME_MODE : int32_t { NORMAL = 0, CHASING = 1 };

    GAME_MODE m_currentGameMode = GAME_MODE::NORMAL;
    float m_currentStartingPlatformNodeZ = 0.0f;

    void OnStateChanged(InGameManager::STATE state) {
        if (state == InGameManager::STATE::START_INGAME) m_currentStartingPlatformNodeZ = 0.0f;
    }
    // NORMAL -> CHASING gives true, CHASING -> NORMAL false.
    bool DequeueNextChasingMode();
};

// Goes back to the lobby: one second of game time after the scene starts it
// loads "Main" in place of this scene.
class InGame : public engine::Behaviour {
protected:
    void Start() override;

private:
    engine::Routine GoToLobby();
};

}  // namespace game

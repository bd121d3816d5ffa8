/*
 * Drives the opening as a chain of steps. OnStateChanged enters Start and launches the UpdateState
 * routine, which checks the current step's end condition on each frame, either a z distance or a
 * countdown, and calls Step to enter the next one. Step holds the one-time actions of entering a
 * step and arms the countdown that UpdateState then runs down. The End step hands over to
 * EndAnimation, a second routine, which puts the run into PLAYING. The manager, camera and boss
 * are looked up afresh after every wait, so no pointer to them is kept across a suspension.
 */
#include "game/runner/opening_controller.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/jux_in_game_camera.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game {

namespace {

using Mode = Util::Transistor::Mode;
using OpeningState = OpeningContorller::OpeningState;

constexpr float kCrossFade = 0.2f;
constexpr float kHeroCatchUpSpeed = 3.0f;
constexpr float kCameraAtHero = 0.2f;

// The factor stays with the hero until the next call: RunnerFromBoss sets 3 and Runner must set 1
// again. Without a manager or hero nothing happens.
void SetOpeningSpeed(JuxInGameManager* manager, float factor) {
    if (!manager) return;
    if (RunnerController* hero = manager->m_runner.Get()) hero->SetOpeningSpeed(factor);
}

}  // namespace

void OpeningContorller::OnStateChanged(InGameManager::STATE state) {
    if (state != InGameManager::STATE::START_INGAME) return;
    Step(OpeningState::Start);
    // A replay during the opening starts it over.
    engine::StopAllRoutines(*this);
    // Started after the stop, or it would be stopped too. The stop also ends an EndAnimation still
    // waiting, which would otherwise put the restarted run into PLAYING early.
    engine::StartRoutine(*this, UpdateState());
}

// The state is stored before the entry actions run. Calling this again with the same state repeats
// those actions, so a second End would start a second EndAnimation.
void OpeningContorller::Step(OpeningState state) {
    m_openingState = state;
    JuxInGameManager* manager = JuxInGameManager::Current();
    JuxInGameCamera* camera = manager ? manager->m_camera.Get() : nullptr;
    BossController* boss = manager ? manager->m_boss.Get() : nullptr;
    switch (state) {
        case OpeningState::Start:
            if (boss) {
                boss->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
                boss->SetMove(bossInDistanceGap, 1.0f, Mode::LINEAR);
                boss->PlayAnimation(BossController::AnimatorType::Robot, BossController::robot_frontRun, kCrossFade);
                boss->PlayAnimation(BossController::AnimatorType::Pot, BossController::pot_run, kCrossFade);
            }
            if (camera) camera->PlayAnimation("OpeningStart", 0.0f);
            break;
        case OpeningState::Boss:
            if (camera) camera->SetFollowTargetType(JuxInGameCamera::TargetType::Boss);
            // Arms the countdown; TimerTick ignores a time that is not above 0, so without this
            // the step would never end.
            bossFollowTime = 1.0f;
            break;
        case OpeningState::RunnerFromBoss:
            if (camera) camera->SetFollowTargetType(JuxInGameCamera::TargetType::RunnerFromBoss);
            SetOpeningSpeed(manager, kHeroCatchUpSpeed);
            break;
        case OpeningState::Runner:
            if (camera) camera->SetFollowTargetType(JuxInGameCamera::TargetType::Runner);
            runnerFollowTime = 1.0f;
            SetOpeningSpeed(manager, 1.0f);
            break;
        case OpeningState::End:
            if (boss) boss->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
            if (camera) camera->PlayAnimation("CameraRotation", 0.0f);
            engine::StartRoutine(*this, EndAnimation());
            break;
        case OpeningState::None: break;
    }
}

// True just on the call that brings the time to 0 or below. With 0.01 left and a frame of 0.016 it
// becomes -0.006 and returns true; the next call finds it spent and returns false. The initial -1
// therefore means idle.
bool OpeningContorller::TimerTick(float& time) {
    if (!(time > 0.0f)) return false;
    time -= engine::Time::DeltaTime();
    return time <= 0.0f;
}

engine::Routine OpeningContorller::UpdateState() {
    co_await engine::WaitFrames(3);
    while (m_openingState != OpeningState::End) {
        JuxInGameManager* manager = JuxInGameManager::Current();
        JuxInGameCamera* camera = manager ? manager->m_camera.Get() : nullptr;
        BossController* boss = manager ? manager->m_boss.Get() : nullptr;
        const RunnerController* runner = manager ? manager->m_runner.Get() : nullptr;
        switch (m_openingState) {
            case OpeningState::Start: {
                const engine::Transform* base = camera ? camera->m_cameraBase.Get() : nullptr;
                // Without a camera or a boss there is nothing to reach: the opening goes on.
                if (!base || !boss || base->Position().z - boss->transform().Position().z <= 0.0f) {
                    if (!base || !boss) engine::Log::Warning("OpeningContorller: no camera or boss to meet");
                    Step(OpeningState::Boss);
                }
                break;
            }
            case OpeningState::Boss:
                // The callback runs before Step, within this same call, so the captured boss
                // pointer is not used in a later frame.
                Timer(bossFollowTime, OpeningState::RunnerFromBoss, [this, boss] {
                    if (boss) boss->SetMove(bossOutDistanceGap, 0.5f, Mode::LINEAR);
                });
                break;
            case OpeningState::RunnerFromBoss:
                // A missing camera or hero counts as arrived, so the opening cannot hang here.
                // With the centre at z 30, a hero at 29.7 is still 0.3 short, while one at 29.85
                // is within 0.2.
                if (!camera || !runner || camera->GetInGameCenter().z - runner->TrackPosition().z <= kCameraAtHero) {
                    Step(OpeningState::Runner);
                }
                break;
            case OpeningState::Runner: Timer(runnerFollowTime, OpeningState::End); break;
            case OpeningState::None:
            case OpeningState::End: break;
        }
        // Tested again because Step may have changed the state during this pass. End leaves the
        // rest to EndAnimation.
        if (m_openingState == OpeningState::End || m_openingState == OpeningState::None) break;
        co_await engine::NextFrame{};
    }
}

engine::Routine OpeningContorller::EndAnimation() {
    co_await engine::WaitForSeconds(1.0f);
    if (JuxInGameManager* manager = JuxInGameManager::Current()) {
        if (BossController* boss = manager->m_boss.Get()) {
            boss->PlayAnimation(BossController::AnimatorType::Robot, BossController::robot_backTurn, kCrossFade);
            boss->PlayAnimation(BossController::AnimatorType::Pot, BossController::pot_backTurn, kCrossFade);
        }
    }
    co_await engine::WaitForSeconds(1.5f);
    JuxInGameManager* manager = JuxInGameManager::Current();
    if (!manager) {
        engine::Log::Warning("OpeningContorller: no run manager; the opening ends without play");
        co_return;
    }
    // PLAYING comes 2.5 s after the End step, and before the hub is told, so whoever the hub
    // reaches already finds the run in that state.
    manager->SetState(InGameManager::STATE::PLAYING);
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->StartPlaying();
}

}  // namespace game

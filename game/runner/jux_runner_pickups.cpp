// The hero's pickups, timed items and vehicles: the sweep over the live
// pickups, the chained-coin pitch, the magnet's look, the moving types and
// what the end of each running item does to the hero.

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game {

namespace {

void PlayCamera(const std::string& name) {
    if (JuxInGameManager* manager = JuxInGameManager::Current()) manager->PlayAnimation(name, 0.0f);
}

constexpr size_t Index(JuxRunnerController::MOVING_TYPE type) { return static_cast<size_t>(type); }

}  // namespace

float JuxRunnerController::ChainedCoinPitch(float now) {
    // A floor of 1.5, not a cap: each further chained coin adds 0.01.
    const float pitch = now - coinPitchTimer < kCoinChainSeconds ? std::fmax(coinPitch + 0.01f, 1.5f) : 1.0f;
    coinPitchTimer = now;
    coinPitch = pitch;
    return pitch;
}

void JuxRunnerController::CheckItems(engine::Vector3, engine::Vector3, float) {}

void JuxRunnerController::SetMagnet(bool on) {
    isMagnetOn = on;
    if (on) {
        AttachEffect("FX_Magnet", 0.0f, (engine::Vector3::Forward() + engine::Vector3::Up()) * 0.6f);
    } else {
        DetachEffect("FX_Magnet");
    }
}

void JuxRunnerController::SetMovingType(MOVING_TYPE type, bool on, float) {
    if (type == MOVING_TYPE::FOOT || type == MOVING_TYPE::MAX) {
        engine::Log::Warning("JuxRunnerController: moving type " + std::to_string(static_cast<int>(type)) +
                             " has no switch");
        return;
    }
    if (type == MOVING_TYPE::JETPACK) PlayCamera(on ? "Effect_JetpackStart" : "Effect_JetpackEnd");
    const MOVING_TYPE previous = movingType();
    m_movingTypeOn[Index(type)] = on;
    const MOVING_TYPE current = movingType();
    if (previous == MOVING_TYPE::BOARD && current != MOVING_TYPE::BOARD) {
        DetachBoard();
    } else if (previous == MOVING_TYPE::JETPACK && current != MOVING_TYPE::JETPACK) {
        Detach("JetpackForAttachment");
    }
    if (current == MOVING_TYPE::JETPACK) {
        m_jumpType = JUMPTYPE::NONE;
        Attach("JetpackForAttachment", "Point_Jetpack");
    } else if (current == MOVING_TYPE::BOARD) {
        AttachBoard();
    }
    if (on) {
        PlayRunAnimationWithCondition();
        return;
    }
    if (isGrounded()) {
        // Played again so that the jetpack's prefix is added or dropped.
        if (!curAniState.empty()) PlayAnimation(curAniState, 0.2f, engine::Animator::kKeepTime);
    } else if (previous == MOVING_TYPE::BOARD && current == MOVING_TYPE::FOOT) {
        SetJump(JUMPTYPE::FREEFALL);
    }
}

void JuxRunnerController::OnMegaHeadStart(float remains) {
    (void)remains;
    if (!isJetpackOn()) SetMovingType(MOVING_TYPE::JETPACK, true);
}

void JuxRunnerController::OnExpireRunningItem(int32_t nID) {
    JuxInGameManager* manager = JuxInGameManager::Current();
    switch (static_cast<ITEM_PREDEFINED_ID>(nID)) {
        case ITEM_PREDEFINED_ID::T_USE_RIDE: SetMovingType(MOVING_TYPE::BOARD, false); break;
        case ITEM_PREDEFINED_ID::T_MEGA_HEAD_START: SetMovingType(MOVING_TYPE::JETPACK, false); break;
        case ITEM_PREDEFINED_ID::II_BOOSTER:
            SetInvicible(3.0f, true);
            SetMovingType(MOVING_TYPE::JETPACK, false);
            break;
        case ITEM_PREDEFINED_ID::II_SHOES: SetMovingType(MOVING_TYPE::SHOES, false); break;
        case ITEM_PREDEFINED_ID::II_VACUUM_CLEANER: SetMagnet(false); break;
        case ITEM_PREDEFINED_ID::ITEM_01:
            if (manager) manager->OnExpiredItem_01();
            break;
        case ITEM_PREDEFINED_ID::ITEM_02:
            if (manager) manager->OnExpiredItem_02();
            break;
        default: break;
    }
}

}  // namespace game

/*
 * Runs the companion as a runner of its own kind: run states arrive through OnStateChanged and
 * pick the toy's animation, while three actions start it, send it away and shake it. Movement
 * itself is left to the base runner.
 */
#include "game/runner/jux_friend_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"

namespace game {

void JuxFriendController::VisitReferences(engine::ReferenceVisitor& visitor) {
    JuxRunnerController::VisitReferences(visitor);
    visitor(m_toyAnimator);
}

void JuxFriendController::PlayToy(std::string_view state) {
    if (engine::Animator* toy = m_toyAnimator.Get()) toy->Play(state, -1, 0.0f);
}

void JuxFriendController::OnStateChanged(InGameManager::STATE state) {
    switch (state) {
        case InGameManager::STATE::INITIALIZED:
        case InGameManager::STATE::LOBBY: PlayToy("ToyIdle"); break;
        case InGameManager::STATE::START_INGAME: PlayToy("ToyStartGame"); break;
        default: break;
    }
}

void JuxFriendController::SetFriendAndStartRunning(float startZ) {
    distanceGapUpdater.Move(maxDistance, 1.0f, Util::Transistor::Mode::LINEAR);
    distanceGap = maxDistance;
    Init();
    // Set after Init and before StartRun, so the run begins at startZ whatever Init leaves there.
    platformPos.z = startZ;
    StartRun();
    PlayToy("ToyFly");
    isRunning = true;
}

void JuxFriendController::RunAway() {
    distanceGapUpdater.Move(50.0f, 1.0f, Util::Transistor::Mode::LINEAR);
    // The wait of 1 second matches the length of the move above; change both together.
    engine::StartRoutine(*this, DeactivateLater());
}

engine::Routine JuxFriendController::DeactivateLater() {
    co_await engine::WaitForSeconds(1.0f);
    gameObject().SetActive(false);
}

void JuxFriendController::Shaked() {
    // A gap of 10 aims at 3; a gap of 5 would give -2, so the floor of 0.2 applies and the
    // companion stays ahead.
    distanceGapUpdater.Move(engine::Mathf::Max(0.2f, distanceGap - 7.0f), 0.1f, Util::Transistor::Mode::X2);
    // Played only for the player, so nothing shows on the companion.
    PlayAnimation("Shaked");
}

}  // namespace game

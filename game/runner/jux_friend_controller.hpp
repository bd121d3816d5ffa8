#pragma once
// JuxFriendController: the flying companion that runs ahead of the hero.
// It moves as the hero's non-player copy does (it settles `distanceGap`
// units ahead of the player, takes no pickups, adds no score and ignores
// frontal hits) and plays its toy's states on the run's states. Its three
// actions are for scene bindings; none of the run's code calls them. The
// eased gap they start is kept in `distanceGapUpdater` only: the companion
// keeps its gap.

#include "engine/anim/animator.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/core/util.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game {

class JuxFriendController : public JuxRunnerController {
    ENGINE_HANDLERS(JuxFriendController, JuxRunnerController, table) {
        table.Add("OnStateChanged", &JuxFriendController::OnStateChanged);
    }

public:
    engine::Ref<engine::Animator> m_toyAnimator;
    bool isRunning = false;
    float maxDistance = 10.0f;
    Util::Transistor distanceGapUpdater;

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    void OnStateChanged(InGameManager::STATE state);
    void SetFriendAndStartRunning(float startZ);
    void RunAway();
    void Shaked();

protected:
    void OnEnable() override { Init(); }
    void OnDisable() override { isRunning = false; }

private:
    void PlayToy(std::string_view state);
    engine::Routine DeactivateLater();
};

}  // namespace game

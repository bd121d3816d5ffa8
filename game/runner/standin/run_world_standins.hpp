#pragma once
// Stand-ins for parts of the run that come later, each doing the least the
// run's flow needs of it:
// - BossController: the boss; every call is accepted and does nothing but
//   keep its battle state and throw point for the builder.
// - OpeningContorller: the opening; once the run has entered START_INGAME it
//   waits one frame of running time, points the camera at the hero, enters
//   PLAYING and tells the hub the play has started.
// - TutorialController: the runner tutorial; never runs, so instance_ stays none.
// Callers hold them as optional references: a missing one is skipped.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class BossController : public engine::Behaviour {
    ENGINE_HANDLERS(BossController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &BossController::OnStateChanged);
    }

public:
    enum class BattleState : int32_t { Ready = 0, Playing = 1, End = 2 };
    BattleState b_state = BattleState::Ready;
    engine::Ref<engine::Transform> objectPoint;
    bool isBossBattle() const { return b_state == BattleState::Playing; }
    // End is not kept: it goes on as Ready.
    void SetBattleState(BattleState state) { b_state = state == BattleState::End ? BattleState::Ready : state; }

    void OnStateChanged(InGameManager::STATE) {}
    void BossRevival() { ++m_revivals; }
    void PlayBoostRunAnimation(bool isRun) { m_boostRun = isRun; }
    void OnRocketHit() {}
    int Revivals() const { return m_revivals; }
    void VisitReferences(engine::ReferenceVisitor& visitor) override { visitor(objectPoint); }
    bool BoostRun() const { return m_boostRun; }

private:
    int m_revivals = 0;
    bool m_boostRun = false;
};

class OpeningContorller : public engine::Behaviour {
    ENGINE_HANDLERS(OpeningContorller, engine::Behaviour, table) {
        table.Add("OnStateChanged", &OpeningContorller::OnStateChanged);
    }

public:
    void OnStateChanged(InGameManager::STATE state);
    bool IsRunning() const { return m_bRunning; }

protected:
    void Update() override;

private:
    bool m_bRunning = false;
};

class TutorialController : public engine::Behaviour {
public:
    // Set only while the runner tutorial runs: never, for now.
    static inline engine::Ref<TutorialController> instance_;
};

}  // namespace game

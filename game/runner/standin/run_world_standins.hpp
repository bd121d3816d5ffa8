#pragma once
// Stand-ins for parts of the run that come later, each doing the least the
// run's flow needs of it:
// - DynamicPlatform: the track holder; builds no segments (its segment list
//   and track-space queries are the real ones), a blow-up does nothing (a
//   delayed one after its delay); `obj_boss_` is the boss, when set.
// - BossController: the boss; every call is accepted and does nothing.
// - OpeningContorller: the opening; once the run has entered START_INGAME it
//   waits one frame of running time, points the camera at the hero, enters
//   PLAYING and tells the hub the play has started.
// - LookAtController: the hero preview's look-at; keeps its switch.
// - TutorialController: the runner tutorial; never runs, so instance_ stays none.
// Callers hold them as optional references: a missing one is skipped.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/track_space.hpp"

namespace game {

class BossController : public engine::Behaviour {
    ENGINE_HANDLERS(BossController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &BossController::OnStateChanged);
    }

public:
    void OnStateChanged(InGameManager::STATE) {}
    void BossRevival() { ++m_revivals; }
    void PlayBoostRunAnimation(bool isRun) { m_boostRun = isRun; }
    void OnRocketHit() {}
    int Revivals() const { return m_revivals; }
    bool BoostRun() const { return m_boostRun; }

private:
    int m_revivals = 0;
    bool m_boostRun = false;
};

class DynamicPlatform : public engine::Behaviour, public TrackSpace {
    ENGINE_HANDLERS(DynamicPlatform, engine::Behaviour, table) {
        table.Add("OnStateChanged", &DynamicPlatform::OnStateChanged);
    }

public:
    static inline engine::Ref<DynamicPlatform> Instance;

    void OnStateChanged(InGameManager::STATE) {}
    // Every track object within `radius` of `center` would be blown away
    // with `force` and despawned after `despawnDelay`; there are none.
    void Blowup(engine::Vector3 center, float radius, float force, float despawnDelay);
    // The same after `delay` seconds of game time.
    void BlowupWithDelay(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    int BlowupCount() const { return m_blowups; }

    engine::Ref<BossController> obj_boss_;

protected:
    void Awake() override { Instance = engine::Ref<DynamicPlatform>(this); }

private:
    engine::Routine DelayedBlowup(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    int m_blowups = 0;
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

class LookAtController : public engine::Behaviour {
public:
    static inline engine::Ref<LookAtController> Instance;
    void SetInteractionEnable(bool enable) { m_bInteraction = enable; }
    bool InteractionEnabled() const { return m_bInteraction; }

protected:
    void Awake() override { Instance = engine::Ref<LookAtController>(this); }

private:
    bool m_bInteraction = false;
};

class TutorialController : public engine::Behaviour {
public:
    // Set only while the runner tutorial runs: never, for now.
    static inline engine::Ref<TutorialController> instance_;
};

}  // namespace game

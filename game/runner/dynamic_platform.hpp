#pragma once
// DynamicPlatform: the run scene's track holder. It keeps the live segments
// (TrackSpace), streams them as the runner reports its position, answers
// when the runner reaches a point and whether a point fell off the back of
// the track, and blows track objects away.
//
// Streaming is not here yet: the runner's position is only recorded and a
// blow-up only counts.

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/track_space.hpp"

namespace game {

class BossController;

class DynamicPlatform : public engine::Behaviour, public TrackSpace {
    ENGINE_HANDLERS(DynamicPlatform, engine::Behaviour, table) {
        table.Add("OnStateChanged", &DynamicPlatform::OnStateChanged);
    }

public:
    static inline engine::Ref<DynamicPlatform> Instance;

    float cameraFar = 130.0f;
    float cameraFogStart = 70.0f;
    engine::Ref<BossController> obj_boss_;

    void OnStateChanged(InGameManager::STATE) {}
    // The runner's track position, once per frame while it runs.
    void UpdatePlayerPosition(engine::Vector3 pos) { m_playerPos = pos; }
    engine::Vector3 PlayerPosition() const { return m_playerPos; }

    // Every track object within `radius` of `center` is blown away with
    // `force` and despawned after `despawnDelay`.
    void Blowup(engine::Vector3 center, float radius, float force, float despawnDelay);
    // The same after `delay` seconds of game time.
    void BlowupWithDelay(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    int BlowupCount() const { return m_blowups; }

    // Raised after every blow-up with its centre and force.
    engine::Event<engine::Vector3, float> blowUpEvent;

protected:
    void Awake() override { Instance = engine::Ref<DynamicPlatform>(this); }

private:
    engine::Routine DelayedBlowup(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    engine::Vector3 m_playerPos{};
    int m_blowups = 0;
};

}  // namespace game

/*
 * Stops a box's routines even when the pool does not hold it as spawned; only a spawned box is
 * then despawned.
 */
#include "game/runner/standin/track_object_standins.hpp"

#include "engine/pool/pool.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

void MaterialPoolManager::Despawn(JuxInGameObject& go, float time) {
    engine::StopAllRoutines(go);
    engine::Pool& pool = engine::Pools::Get(POOL_NAME);
    if (pool.IsSpawned(go.gameObject())) pool.Despawn(go.gameObject(), time);
}

}  // namespace game

#include "game/runner/dynamic_platform.hpp"

namespace game {

void DynamicPlatform::Blowup(engine::Vector3, float, float, float) { ++m_blowups; }

void DynamicPlatform::BlowupWithDelay(float delay, engine::Vector3 center, float radius, float force,
                                      float despawnDelay) {
    engine::StartRoutine(*this, DelayedBlowup(delay, center, radius, force, despawnDelay));
}

engine::Routine DynamicPlatform::DelayedBlowup(float delay, engine::Vector3 center, float radius, float force,
                                               float despawnDelay) {
    co_await engine::WaitForSeconds(delay);
    Blowup(center, radius, force, despawnDelay);
}

}  // namespace game

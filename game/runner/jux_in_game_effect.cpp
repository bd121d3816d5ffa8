/*
 * Copies the followed transform's rotation, and its position shifted by an offset in its local
 * space, onto the effect; without a live target, the last pose stays.
 */
#include "game/runner/jux_in_game_effect.hpp"

namespace game {

void JuxInGameEffect::SetTarget(engine::Transform* newTarget, engine::Vector3 newOffset) {
    target = engine::Ref<engine::Transform>(newTarget);
    offset = newOffset;
    UpdateTransform();
}

void JuxInGameEffect::UpdateTransform() {
    const engine::Transform* followed = target.Get();
    if (!followed) return;
    transform().SetPosition(followed->TransformPoint(offset));
    transform().SetRotation(followed->Rotation());
}

}  // namespace game

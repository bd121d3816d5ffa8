#pragma once
// Position shake: jiggles an object's local position around where it was
// when the shake began, by a fresh uniform offset within ±amount (per axis)
// every frame, for a duration of scaled seconds. At time scale 0 the shake
// holds still and its time does not run. When the time is up, or on
// StopShake, the object goes back to its start position.
//
// Starting a shake on an object that is already shaking replaces the running
// one but keeps the original start position, so repeated calls never make the
// object drift. A shake whose object is destroyed, deactivated or returned to
// a pool ends without touching the object again.
//
// Offsets come from the shared engine random (SharedRandom), three draws
// (x, y, z) per shaking object per frame, in the order the shakes began.

#include "engine/core/game_object.hpp"
#include "engine/math/vector.hpp"

namespace engine {

void ShakePosition(GameObject& target, Vector3 amount, float duration);
// Ends a running shake and puts the object back at its start position.
void StopShake(GameObject& target);
bool IsShaking(const GameObject& target);

}  // namespace engine

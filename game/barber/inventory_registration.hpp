#pragma once
// Hands the shop's ownership collections to the profile (the task hub's
// interior count, the profile's and the soft restart's clears). Called once
// at start-up, before the profile or the task hub is first used.

namespace game {

void RegisterBarberInventories();

}  // namespace game

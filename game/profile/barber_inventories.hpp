#pragma once
// The profile's way into the shop's ownership collections (interiors and
// the collection book). They live in the shop's library, which sits above
// the profile, so the shop hands its calls over at start-up instead of the
// profile linking to it.
//
// Before anything is registered the designs count as 0 (logged) and the
// clears have nothing to drop.
#include <cstdint>

namespace game {

struct BarberInventories {
    // Owned interior designs, the free design 0 of every product included.
    int32_t (*GetHasInteriorCount)() = nullptr;
    // Each clear builds its collection when there is none yet, then drops
    // it, so the next use reloads it from the saved text.
    void (*ClearInteriorInventory)() = nullptr;
    void (*ClearIllustratedBookInventory)() = nullptr;
};

// Replaces the registered calls; an empty set unregisters them.
void SetBarberInventories(const BarberInventories& calls);

namespace barber_inventories {
int32_t GetHasInteriorCount();
void ClearInteriorInventory();
void ClearIllustratedBookInventory();
}  // namespace barber_inventories

}  // namespace game

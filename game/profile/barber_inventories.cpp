#include "game/profile/barber_inventories.hpp"

#include "engine/core/log.hpp"

namespace game {
namespace {

// Plain function pointers: nothing to destroy at exit, and the calls are
// the same in every world.
BarberInventories g_calls;

}  // namespace

void SetBarberInventories(const BarberInventories& calls) { g_calls = calls; }

namespace barber_inventories {

int32_t GetHasInteriorCount() {
    if (!g_calls.GetHasInteriorCount) {
        engine::Log::Error("no interior inventory is registered; counting 0 owned interior designs");
        return 0;
    }
    return g_calls.GetHasInteriorCount();
}

void ClearInteriorInventory() {
    if (!g_calls.ClearInteriorInventory) {
        engine::Log::Warning("no interior inventory is registered; nothing to clear");
        return;
    }
    g_calls.ClearInteriorInventory();
}

void ClearIllustratedBookInventory() {
    if (!g_calls.ClearIllustratedBookInventory) {
        engine::Log::Warning("no collection-book inventory is registered; nothing to clear");
        return;
    }
    g_calls.ClearIllustratedBookInventory();
}

}  // namespace barber_inventories
}  // namespace game

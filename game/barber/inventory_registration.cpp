/*
 * Fills a table of captureless lambdas that look up the inventories only when called, then passes
 * it to the profile side.
 */
#include "game/barber/inventory_registration.hpp"

#include "game/barber/book/illustrated_book_inventory.hpp"
#include "game/barber/interior/interior_inventory.hpp"
#include "game/profile/barber_inventories.hpp"

namespace game {

void RegisterBarberInventories() {
    BarberInventories calls;
    calls.GetHasInteriorCount = [] { return InteriorInventory::Instance().GetHasInteriorCount(); };
    calls.ClearInteriorInventory = [] {
        // Builds the inventory if none is live, which loads its saved text, before the drop.
        InteriorInventory::Instance();
        InteriorInventory::DataClear();
    };
    calls.ClearIllustratedBookInventory = [] {
        IllustratedBookInventory::Instance();
        IllustratedBookInventory::DataClear();
    };
    SetBarberInventories(calls);
}

}  // namespace game

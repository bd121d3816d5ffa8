#pragma once
// Stand-in for the shop's interior ownership collection until it lands. The
// profile's clear on the soft restart calls DataClear; there is nothing to
// drop yet.

namespace game {

class InteriorInventory {
public:
    static void DataClear() {}
};

}  // namespace game

#pragma once
// The runner's themes. The theme table manager takes this enum over as its
// nested ThemaType when it lands; until then this header holds it alone.

#include <cstdint>

namespace game {

enum class ThemaType : int32_t {
    None = 0,
    Turnel = 1,  // the tunnel kind of track segment, not a playable theme
    Bakeshop = 2,
    BakeryTown = 3,
    HumBakery = 4,
    Bathroom = 5,
    Harlem = 6,
    Castle = 7,
    Beach = 8,
};

}  // namespace game

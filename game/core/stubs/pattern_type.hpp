#pragma once
// The run's difficulty and pattern group. The pattern state takes this enum
// over as its nested PatternType when it lands.

#include <cstdint>

namespace game {

enum class PatternType : int32_t {
    None = 0,
    Start = 1,
    VeryEasy = 2,
    Easy = 3,
    Normal = 4,
    Hard = 5,
    Tutorial = 6,
};

}  // namespace game

#pragma once
// The run's difficulty and pattern group. The pattern state takes this enum
// over as its nested PatternType when it lands. The score-bonus table
// already selects its rows by these names.

#include <array>
#include <cstdint>
#include <span>

#include "engine/text/enum_names.hpp"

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

inline constexpr engine::EnumEntry<PatternType> kPatternTypeNames[] = {
    {PatternType::None, "None"},         {PatternType::Start, "Start"},   {PatternType::VeryEasy, "VeryEasy"},
    {PatternType::Easy, "Easy"},         {PatternType::Normal, "Normal"}, {PatternType::Hard, "Hard"},
    {PatternType::Tutorial, "Tutorial"},
};
constexpr std::span<const engine::EnumEntry<PatternType>> EnumNamesOf(PatternType) { return kPatternTypeNames; }

// The difficulties the world map's buttons start a run at, easiest first;
// the content check asks each theme's patterns for these groups.
inline constexpr std::array<PatternType, 4> kWorldMapDifficulties = {PatternType::VeryEasy, PatternType::Easy,
                                                                     PatternType::Normal, PatternType::Hard};

}  // namespace game

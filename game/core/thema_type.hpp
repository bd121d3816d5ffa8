#pragma once
// The runner's themes. ThemaDataManager (game/data) names this enum as its
// nested ThemaType; it lives down here because SharedData holds the current
// theme and the core library sits below the tables.

#include <cstdint>
#include <span>

#include "engine/text/enum_names.hpp"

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

inline constexpr engine::EnumEntry<ThemaType> kThemaTypeNames[] = {
    {ThemaType::None, "None"},           {ThemaType::Turnel, "Turnel"},
    {ThemaType::Bakeshop, "Bakeshop"},   {ThemaType::BakeryTown, "BakeryTown"},
    {ThemaType::HumBakery, "HumBakery"}, {ThemaType::Bathroom, "Bathroom"},
    {ThemaType::Harlem, "Harlem"},       {ThemaType::Castle, "Castle"},
    {ThemaType::Beach, "Beach"},
};
constexpr std::span<const engine::EnumEntry<ThemaType>> EnumNamesOf(ThemaType) { return kThemaTypeNames; }

}  // namespace game

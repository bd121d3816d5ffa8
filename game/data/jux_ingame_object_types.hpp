#pragma once
// The kinds of track objects and how the pattern builder places them. The
// pattern-item table names both by member name. The track object base of
// the runner takes them over as JuxInGameObject::TYPE and
// JuxInGameObject::BATCH_TYPE by deriving from JuxInGameObjectTypes.
#include <cstdint>
#include <span>

#include "engine/text/enum_names.hpp"

namespace game {

// Every throw of the boss peaks at this height above the track; a start or
// an end at or above it has no arc (the load's check reports thrown items
// authored there).
inline constexpr float kThrowApexHeight = 10.0f;

struct JuxInGameObjectTypes {
    // The values are what collisions, pickups and blow-ups test.
    enum class TYPE : int32_t {
        None = 0,  // segments, runners
        Block = 1,
        Hurdle = 2,
        LongBlock = 3,
        WideHurdle = 4,  // across all five lanes; the boss throws it with its five-lane throw
        Ball = 5,
        Material = 6,
        LongBlock_M = 7,  // gets a coin on its roof
        ITEM_01 = 8,      // the boost
        ITEM_02 = 9,      // the shield
        Slope = 10,
        Coin = 11,
        Magnet = 12,
        Coin_J = 13,  // a coin at each child point
        CHOCOBOX = 14,
        CANDYBOX = 15,
        Straight = 16,
        Shift = 17,
        Across_L = 18,
        Across_R = 19,
        SideSlide_L = 20,
        SideSlide_R = 21,
        Shovel = 22,
        EventBox = 23,
        Rocket = 24,
    };

    enum class BATCH_TYPE : int32_t {
        None = 0,    // placed as GROUND
        THROW = 1,   // thrown by the boss
        GROUND = 2,  // set on the track ahead
    };
};

inline constexpr engine::EnumEntry<JuxInGameObjectTypes::TYPE> kJuxInGameObjectTypeNames[] = {
    {JuxInGameObjectTypes::TYPE::None, "None"},
    {JuxInGameObjectTypes::TYPE::Block, "Block"},
    {JuxInGameObjectTypes::TYPE::Hurdle, "Hurdle"},
    {JuxInGameObjectTypes::TYPE::LongBlock, "LongBlock"},
    {JuxInGameObjectTypes::TYPE::WideHurdle, "WideHurdle"},
    {JuxInGameObjectTypes::TYPE::Ball, "Ball"},
    {JuxInGameObjectTypes::TYPE::Material, "Material"},
    {JuxInGameObjectTypes::TYPE::LongBlock_M, "LongBlock_M"},
    {JuxInGameObjectTypes::TYPE::ITEM_01, "ITEM_01"},
    {JuxInGameObjectTypes::TYPE::ITEM_02, "ITEM_02"},
    {JuxInGameObjectTypes::TYPE::Slope, "Slope"},
    {JuxInGameObjectTypes::TYPE::Coin, "Coin"},
    {JuxInGameObjectTypes::TYPE::Magnet, "Magnet"},
    {JuxInGameObjectTypes::TYPE::Coin_J, "Coin_J"},
    {JuxInGameObjectTypes::TYPE::CHOCOBOX, "CHOCOBOX"},
    {JuxInGameObjectTypes::TYPE::CANDYBOX, "CANDYBOX"},
    {JuxInGameObjectTypes::TYPE::Straight, "Straight"},
    {JuxInGameObjectTypes::TYPE::Shift, "Shift"},
    {JuxInGameObjectTypes::TYPE::Across_L, "Across_L"},
    {JuxInGameObjectTypes::TYPE::Across_R, "Across_R"},
    {JuxInGameObjectTypes::TYPE::SideSlide_L, "SideSlide_L"},
    {JuxInGameObjectTypes::TYPE::SideSlide_R, "SideSlide_R"},
    {JuxInGameObjectTypes::TYPE::Shovel, "Shovel"},
    {JuxInGameObjectTypes::TYPE::EventBox, "EventBox"},
    {JuxInGameObjectTypes::TYPE::Rocket, "Rocket"},
};
constexpr std::span<const engine::EnumEntry<JuxInGameObjectTypes::TYPE>> EnumNamesOf(JuxInGameObjectTypes::TYPE) {
    return kJuxInGameObjectTypeNames;
}

inline constexpr engine::EnumEntry<JuxInGameObjectTypes::BATCH_TYPE> kJuxInGameObjectBatchTypeNames[] = {
    {JuxInGameObjectTypes::BATCH_TYPE::None, "None"},
    {JuxInGameObjectTypes::BATCH_TYPE::THROW, "THROW"},
    {JuxInGameObjectTypes::BATCH_TYPE::GROUND, "GROUND"},
};
constexpr std::span<const engine::EnumEntry<JuxInGameObjectTypes::BATCH_TYPE>> EnumNamesOf(
    JuxInGameObjectTypes::BATCH_TYPE) {
    return kJuxInGameObjectBatchTypeNames;
}

}  // namespace game

#pragma once
// The seasonal events. Costume rows name one; the object kept across scenes
// holds the current one (SharedData::EventType, which takes this enum over
// as its nested type: same members, same values).
#include <cstdint>
#include <span>

#include "engine/text/enum_names.hpp"

namespace game {

enum class EventType : int32_t {
    None = 0,
    ValentineDay = 1,
    WhiteDay = 2,
    ChildrenDay = 3,
    Halloween = 4,
    Christmas = 5,
    NewYear = 6,
    MAX = 7,
};

inline constexpr engine::EnumEntry<EventType> kEventTypeNames[] = {
    {EventType::None, "None"},           {EventType::ValentineDay, "ValentineDay"},
    {EventType::WhiteDay, "WhiteDay"},   {EventType::ChildrenDay, "ChildrenDay"},
    {EventType::Halloween, "Halloween"}, {EventType::Christmas, "Christmas"},
    {EventType::NewYear, "NewYear"},     {EventType::MAX, "MAX"},
};
constexpr std::span<const engine::EnumEntry<EventType>> EnumNamesOf(EventType) { return kEventTypeNames; }

}  // namespace game

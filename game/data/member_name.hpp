#pragma once
// Enumeration cells of the tables name their member exactly, case included:
// no number and no surrounding white space (engine::ParseEnum allows both).
#include <optional>
#include <string_view>

#include "engine/text/enum_names.hpp"

namespace game {

template <engine::NamedEnum E>
std::optional<E> MemberNamed(std::string_view text) {
    for (const engine::EnumEntry<E>& entry : engine::EnumTable<E>()) {
        if (entry.name == text) return entry.value;
    }
    return std::nullopt;
}

}  // namespace game

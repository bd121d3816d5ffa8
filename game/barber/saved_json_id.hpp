#pragma once
// Ids in the shop's saved JSON texts: an integer that fits an int, nothing
// else (no fraction, no text, no out-of-range value).
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/json/json.hpp"

namespace game {

inline std::optional<int32_t> ReadSavedJsonId(const engine::JsonValue& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()) {
        const uint64_t id = value.get<uint64_t>();
        if (!std::in_range<int32_t>(id)) return std::nullopt;
        return static_cast<int32_t>(id);
    }
    const int64_t id = value.get<int64_t>();
    if (!std::in_range<int32_t>(id)) return std::nullopt;
    return static_cast<int32_t>(id);
}

}  // namespace game

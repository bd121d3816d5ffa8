#pragma once
// Item ids as the tables write them: an item member name (exact case) or a
// decimal number. The level and costume tables read their item cells
// through this one function, so they follow the item catalogue's reading.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The id of a member name or a decimal 32-bit number (surrounding blanks
// ignored); none for anything else. Quiet: callers log with their context.
std::optional<int32_t> ItemIdByNameOrNumber(std::string_view text);

}  // namespace game

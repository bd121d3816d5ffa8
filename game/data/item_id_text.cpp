/*
 * Reads an item cell by trimming blanks, trying the rest as an item member name, and only then as
 * a number.
 */
#include "game/data/item_id_text.hpp"

#include <string_view>

#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

std::optional<int32_t> ItemIdByNameOrNumber(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    const std::string_view name = text.substr(b, e - b);
    if (std::optional<ITEM_PREDEFINED_ID> member = engine::ParseEnum<ITEM_PREDEFINED_ID>(name)) {
        return static_cast<int32_t>(*member);
    }
    // Text that starts with neither a digit nor a sign, empty text included, ends here and never
    // reaches the number parser.
    if (name.empty() || !((name[0] >= '0' && name[0] <= '9') || name[0] == '-' || name[0] == '+')) {
        return std::nullopt;
    }
    return engine::ParseInt32(name);
}

}  // namespace game

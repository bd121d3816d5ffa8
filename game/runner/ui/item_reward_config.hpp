#pragma once
// An item prize written in the configuration table as "NAME:count": an
// item's exact member name, ':', a whole count above 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ItemReward {
    int32_t item = 0;
    int64_t count = 0;
};

// The prize under `key`; `fields` gets the text's pieces. None, with one
// error line naming the key and its text, when the key is missing or the
// text is not a prize.
std::optional<ItemReward> ReadItemRewardConfig(std::string_view key, std::vector<std::string>& fields);

}  // namespace game

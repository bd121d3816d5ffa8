#pragma once
// An item prize written in the configuration table as "NAME:count": an
// item's exact member name, ':', a whole count above 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/popup/reward_popups.hpp"

namespace game {

struct ItemReward {
    int32_t item = 0;
    int64_t count = 0;
};

// The prize under `key`; `fields` gets the text's pieces. None, with one
// error line naming the key and its text, when the key is missing or the
// text is not a prize.
std::optional<ItemReward> ReadItemRewardConfig(std::string_view key, std::vector<std::string>& fields);

// A rewarded video's prize: the prize under `key` is added to the inventory
// and shown in the scene's reward popup (description "ADS_REWARD_TEXT", its
// timer on). True when the popup opened, so `onClose` comes when it closes;
// false when nothing was granted, or when there is no popup to show the
// credited prize in (logged, naming `who`).
bool GrantItemRewardConfig(std::string_view key, std::vector<std::string>& fields, std::string_view who,
                           RewardPopupBase::ONCLOSE onClose = {});

}  // namespace game

/*
 * Turns a configuration text such as "NAME:5" into an item id with a count, and pays that prize
 * out. Granting credits the inventory first and looks for the popup afterwards, so a scene without
 * the popup still pays.
 */
#include "game/runner/ui/item_reward_config.hpp"

#include "engine/core/log.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/ui/popup/popup_manager.hpp"

namespace game {

std::optional<ItemReward> ReadItemRewardConfig(std::string_view key, std::vector<std::string>& fields) {
    const std::optional<std::string> text = EtcConfigManager::Instance().Find(key);
    fields = text ? engine::Split(*text, ':') : std::vector<std::string>{};
    std::optional<ITEM_PREDEFINED_ID> item;
    std::optional<int64_t> count;
    // Exactly two pieces are accepted: "NAME" and "NAME:5:1" both leave item and count empty. The
    // caller's fields keep the pieces even when the text is refused.
    if (fields.size() == 2) {
        for (const auto& entry : engine::EnumTable<ITEM_PREDEFINED_ID>()) {
            if (entry.name == fields[0]) item = entry.value;
        }
        count = engine::ParseInt64(fields[1]);
    }
    // One test catches each failure: a missing key, a wrong number of pieces, an unknown name, the
    // NULL_ item, a count that does not parse, and a count of 0 or less.
    if (!item || *item == ITEM_PREDEFINED_ID::NULL_ || !count || *count <= 0) {
        engine::Log::Error("config " + std::string(key) +
                           (text ? " = \"" + *text + "\" is not <item>:<count>; nothing granted"
                                 : " is missing from the configuration table; nothing granted"));
        return std::nullopt;
    }
    return ItemReward{ToInt(*item), *count};
}

bool GrantItemRewardConfig(std::string_view key, std::vector<std::string>& fields, std::string_view who,
                           RewardPopupBase::ONCLOSE onClose) {
    const std::optional<ItemReward> reward = ReadItemRewardConfig(key, fields);
    if (!reward) return false;
    Inventory::Instance().AddItem(reward->item, reward->count);
    PopupManager* popups = PopupManager::Instance.Get();
    engine::GameObject* holder = popups ? popups->i_objADRewardPopup.Get() : nullptr;
    ADRewardPopup* popup = holder ? holder->GetComponent<ADRewardPopup>() : nullptr;
    // The item is already in the inventory here, so a caller that tried again on false would grant
    // it twice. onClose is not run on this path.
    if (!popup) {
        engine::Log::Warning(std::string(who) + ": no reward popup; the video's prize is credited without it");
        return false;
    }
    popup->Open(static_cast<ITEM_PREDEFINED_ID>(reward->item), reward->count, "ADS_REWARD_TEXT", std::move(onClose),
                true);
    return true;
}

}  // namespace game

#include "game/runner/ui/item_reward_config.hpp"

#include "engine/core/log.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

std::optional<ItemReward> ReadItemRewardConfig(std::string_view key, std::vector<std::string>& fields) {
    const std::optional<std::string> text = EtcConfigManager::Instance().Find(key);
    fields = text ? engine::Split(*text, ':') : std::vector<std::string>{};
    std::optional<ITEM_PREDEFINED_ID> item;
    std::optional<int64_t> count;
    if (fields.size() == 2) {
        for (const auto& entry : engine::EnumTable<ITEM_PREDEFINED_ID>()) {
            if (entry.name == fields[0]) item = entry.value;
        }
        count = engine::ParseInt64(fields[1]);
    }
    if (!item || *item == ITEM_PREDEFINED_ID::NULL_ || !count || *count <= 0) {
        engine::Log::Error("config " + std::string(key) +
                           (text ? " = \"" + *text + "\" is not <item>:<count>; nothing granted"
                                 : " is missing from the configuration table; nothing granted"));
        return std::nullopt;
    }
    return ItemReward{ToInt(*item), *count};
}

}  // namespace game

#include "game/data/etc_config_manager.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"

namespace game {

std::optional<std::string> EtcConfigManager::Find(std::string_view key) const {
    if (!m_aConfigData) return std::nullopt;
    for (const EtcConfigData& row : *m_aConfigData) {
        if (row.Key && *row.Key == key) return row.Value.value_or(std::string());
    }
    return std::nullopt;
}

namespace {

void LogMissing(std::string_view key, bool loaded) {
    engine::Log::Error(std::string("config key \"") + engine::EscapeForLog(key) + "\" " +
                       (loaded ? "is not in " : "asked before the load of ") + std::string(EtcConfigManager::TABLE_PATH));
}

void LogUnparsable(std::string_view key, std::string_view value, std::string_view form) {
    engine::Log::Error(std::string("config key \"") + engine::EscapeForLog(key) + "\" holds \"" +
                       engine::EscapeForLog(value) + "\", not " + std::string(form) + "; 0 is used");
}

}  // namespace

std::string EtcConfigManager::GetValue(std::string_view key) const {
    std::optional<std::string> value = Find(key);
    if (!value) {
        LogMissing(key, HasData());
        return {};
    }
    return *value;
}

int32_t EtcConfigManager::GetInteger(std::string_view key) const {
    std::optional<std::string> value = Find(key);
    if (!value) {
        LogMissing(key, HasData());
        return 0;
    }
    std::optional<int32_t> number = engine::ParseInt32(*value);
    if (!number) {
        LogUnparsable(key, *value, "an integer");
        return 0;
    }
    return *number;
}

float EtcConfigManager::GetFloat(std::string_view key) const {
    std::optional<std::string> value = Find(key);
    if (!value) {
        LogMissing(key, HasData());
        return 0.0f;
    }
    std::optional<float> number = engine::ParseFloat(*value);
    if (!number) {
        LogUnparsable(key, *value, "a number");
        return 0.0f;
    }
    return *number;
}

void EtcConfigDataLoader::SetData(std::string_view text) {
    engine::Log::Info(std::string("ETC_CONFIG Data Loaded : ") + std::string(text));
    CSV2Class<EtcConfigData> reader{std::string(EtcConfigManager::TABLE_PATH)};
    reader.Load(text);
    EtcConfigManager::Instance().SetData(reader.TakeAll());
}

void EtcConfigDataLoader::DataClear() { EtcConfigManager::Instance().SetData(std::nullopt); }

namespace {

enum class ConfigForm { Int32, Float, Int64, WholeNumber, ItemCount32, ItemCount64, AnyCount32 };

struct ConfigKey {
    std::string_view key;
    ConfigForm form;
};

// Every key the game reads, in the form its readers parse it.
constexpr std::array<ConfigKey, 37> kReadKeys{{
    {"ADBonus_ActiveMinutes_DecoTime", ConfigForm::Int32},
    {"ADReward_DecoSeconds", ConfigForm::Int32},
    {"ADBonus_ActiveMinutes_Material", ConfigForm::Int32},
    {"ADBonus_CoolMinutes_Coin", ConfigForm::Int32},
    {"ADReward_MultiplyMaterials", ConfigForm::WholeNumber},
    {"SpeedMode_MultiplyMaterials", ConfigForm::Float},
    {"ADReward_Coin", ConfigForm::Int32},
    {"AdReward_Lobby", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Coin", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Material", ConfigForm::AnyCount32},
    {"AdReward_Result", ConfigForm::ItemCount64},
    {"AdReward_Countinue", ConfigForm::ItemCount32},
    {"AdReward_Youtube", ConfigForm::ItemCount32},
    {"Reward_Hidden_Coin", ConfigForm::ItemCount32},
    {"Hidden_Coin_DailyLimit", ConfigForm::Int64},
    {"Hidden_Coin_MinTime", ConfigForm::Float},
    {"Hidden_Coin_MaxTime", ConfigForm::Float},
    {"Walker_AD_MinTime", ConfigForm::Float},
    {"Walker_AD_MaxTime", ConfigForm::Float},
    {"Reputation_DecoSuccess", ConfigForm::Float},
    {"Reputation_DecoOk", ConfigForm::Float},
    {"Reputation_DecoFail", ConfigForm::Float},
    {"Soboro_Game_LimitTime", ConfigForm::Float},
    {"RewardCoin_Soboro", ConfigForm::Int32},
    {"Soboro_NeedGuest_Min", ConfigForm::Int32},
    {"Soboro_NeedGuest_Max", ConfigForm::Int32},
    {"SpecialPackage_Popup_LimitTime", ConfigForm::Int32},
    {"StarterPackage_Popup_Level", ConfigForm::Int32},
    {"MegaHeadStartDuration_Base", ConfigForm::Float},
    {"MegaHeadStartDuration_Delta", ConfigForm::Float},
    {"Game_Countinue_First", ConfigForm::Int32},
    {"ReviewOpen_GamePlayCount", ConfigForm::Int32},
    {"Christmas_Event_CollectCount", ConfigForm::Int32},
    {"NewYear_Event_CollectCount", ConfigForm::Int32},
    {"NewYear_Event_MaxBagCount", ConfigForm::Int32},
    {"Whiteday_Event_DecoCount", ConfigForm::Int32},
    {"Whiteday_Event_CollectCount", ConfigForm::Int32},
}};

// An empty text when the value has the form, else what is wrong with it.
std::string FormProblem(const std::string& value, ConfigForm form) {
    switch (form) {
        case ConfigForm::Int32:
            return engine::ParseInt32(value) ? "" : "not an integer";
        case ConfigForm::Int64:
            return engine::ParseInt64(value) ? "" : "not an integer";
        case ConfigForm::Float:
            return engine::ParseFloat(value) ? "" : "not a number";
        case ConfigForm::WholeNumber:
            // Read as integer by some callers and as float by others.
            return engine::ParseInt32(value) && engine::ParseFloat(value) ? "" : "not a whole number";
        case ConfigForm::ItemCount32:
        case ConfigForm::ItemCount64:
        case ConfigForm::AnyCount32: {
            const std::vector<std::string> parts = engine::Split(value, ':');
            if (parts.size() != 2) return "not \"ITEM:count\"";
            if (form != ConfigForm::AnyCount32 && parts[0].empty()) return "no item before ':'";
            const bool count =
                form == ConfigForm::ItemCount64 ? engine::ParseInt64(parts[1]).has_value() : engine::ParseInt32(parts[1]).has_value();
            return count ? "" : "no whole count after ':'";
        }
    }
    return "";
}

}  // namespace

int ValidateEtcConfig() {
    const EtcConfigManager& config = EtcConfigManager::Instance();
    int breaches = 0;
    for (const ConfigKey& entry : kReadKeys) {
        std::optional<std::string> value = config.Find(entry.key);
        if (!value) {
            LogMissing(entry.key, config.HasData());
            ++breaches;
            continue;
        }
        const std::string problem = FormProblem(*value, entry.form);
        if (!problem.empty()) {
            engine::Log::Error(std::string(EtcConfigManager::TABLE_PATH) + ": key \"" + std::string(entry.key) +
                               "\" holds \"" + engine::EscapeForLog(*value) + "\", " + problem);
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game

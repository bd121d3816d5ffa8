/*
 * Answers lookups in the key/value configuration table and loads it. The loader hands the parsed
 * rows to the manager as one list that replaces the former one, and the typed getters all go
 * through Find, then convert the text on each call. Having no table is kept apart from having an
 * empty one, which decides the wording of the error.
 */
#include "game/data/etc_config_manager.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"

namespace game {

// Scans from the top, skipping rows without a key. A row that has the key but no value gives the
// empty text, not none, so the getters don't report it as missing.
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
                       (loaded ? "is not in " : "asked before the load of ") +
                       std::string(EtcConfigManager::TABLE_PATH));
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

// A missing key and an unreadable value both return 0, as does a stored "0"; a caller that must
// tell them apart has to use Find.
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

void EtcConfigDataLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void EtcConfigDataLoader::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info(std::string("ETC_CONFIG Data Loaded : ") + std::string(text));
    CSV2Class<EtcConfigData> reader{std::string(EtcConfigManager::TABLE_PATH)};
    reader.Load(table);
    EtcConfigManager::Instance().SetData(reader.TakeAll());
}

// Stores none rather than an empty list, so HasData turns false and later lookups log "asked
// before the load of".
void EtcConfigDataLoader::DataClear() { EtcConfigManager::Instance().SetData(std::nullopt); }

}  // namespace game

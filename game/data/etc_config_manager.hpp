#pragma once
// The key/value configuration table: tuning values the designers change
// without a new build. Values are kept as written; callers parse them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/data_loader.hpp"

namespace game {

struct EtcConfigData : CSV2ClassBase<EtcConfigData> {
    std::optional<std::string> Key;
    std::optional<std::string> Value;

    static std::span<const CsvField<EtcConfigData>> Fields() {
        static const CsvField<EtcConfigData> fields[] = {
            {"Key", &EtcConfigData::Key},
            {"Value", &EtcConfigData::Value},
        };
        return fields;
    }
};

class EtcConfigManager : public engine::LazySingleton<EtcConfigManager> {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/1683585220";

    void SetData(std::optional<std::vector<EtcConfigData>> rows) { m_aConfigData = std::move(rows); }
    bool HasData() const { return m_aConfigData.has_value(); }

    // The first row with this exact key wins. A missing key (or no table)
    // logs an error naming the key and gives the empty text, or 0.
    std::string GetValue(std::string_view key) const;
    std::string GetString(std::string_view key) const { return GetValue(key); }
    int32_t GetInteger(std::string_view key) const;
    float GetFloat(std::string_view key) const;

    // The value without logging; none when the key is not there.
    std::optional<std::string> Find(std::string_view key) const;

private:
    friend class engine::LazySingleton<EtcConfigManager>;
    EtcConfigManager() = default;

    std::optional<std::vector<EtcConfigData>> m_aConfigData;
};

class EtcConfigDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;
};

}  // namespace game

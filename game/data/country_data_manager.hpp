#pragma once
// The country table (one display name per country, for the settings'
// country list) and the phone network's country code, which the consent
// step of the loading scene compares with its EU list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/tables/name_tables.hpp"

namespace platform {
class DeviceInfo;
}  // namespace platform

namespace game {

class CountryDataManager : public engine::LazySingleton<CountryDataManager> {
public:
    static constexpr std::string_view TABLE_PATH = "StringData/110851459";

    // The rows in table order; none before the table loads and after a clear.
    const std::optional<std::vector<CountryData>>& CountryDataArray() const { return m_aCountryData; }
    void SetCountryDataArray(std::optional<std::vector<CountryData>> list) { m_aCountryData = std::move(list); }

    // The first row whose Code equals the upper-cased argument exactly.
    std::optional<CountryData> GetCountryDataByCode(std::string_view code) const;
    std::optional<CountryData> GetCountryDataByID(int32_t id) const;

    // The network country code as the device gives it (empty without one,
    // or without a device), also kept in SharedData::currentMCC.
    std::string GetSystemCountryCode();
    // The id of the row matching the network country code; none without one.
    std::optional<int32_t> GetSystemCountryID();
    // Reads the code for the consent step; the result is dropped.
    void GetMCC() { GetSystemCountryCode(); }

    // The device asked for the network country code.
    void SetDeviceInfo(std::shared_ptr<const platform::DeviceInfo> device) { m_device = std::move(device); }

private:
    friend class engine::LazySingleton<CountryDataManager>;
    CountryDataManager() = default;

    std::optional<std::vector<CountryData>> m_aCountryData;
    std::shared_ptr<const platform::DeviceInfo> m_device;
};

// A new one per load: hands the rows to the manager, logs nothing.
class CountryDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { CountryDataManager::Instance().SetCountryDataArray(std::nullopt); }
};

std::shared_ptr<data::DataLoader> MakeCountryDataLoader();

// Every code is two upper-case letters (a code written otherwise is never
// found). One error line per breach; returns the count.
int ValidateCountryData();

}  // namespace game

/*
 * Looks up country rows by code or id, and links the device's network country code to a row.
 * CountryDataLoader parses the table and hands the rows to the manager, replacing the previous
 * ones. The device is set separately through SetDeviceInfo, and reading its code also writes
 * SharedData.
 */
#include "game/data/country_data_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/strings.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/csv2class.hpp"
#include "platform/device/device_info.hpp"

namespace game {

std::optional<CountryData> CountryDataManager::GetCountryDataByCode(std::string_view code) const {
    if (!m_aCountryData) return std::nullopt;
    // Only the argument is upper-cased: "kr" finds a row with "KR", but no argument finds a row
    // stored as "Kr".
    const std::string upper = engine::ToUpperInvariant(code);
    for (const CountryData& row : *m_aCountryData) {
        if (row.Code && *row.Code == upper) return row;
    }
    return std::nullopt;
}

std::optional<CountryData> CountryDataManager::GetCountryDataByID(int32_t id) const {
    if (!m_aCountryData) return std::nullopt;
    for (const CountryData& row : *m_aCountryData) {
        if (row.ID == id) return row;
    }
    return std::nullopt;
}

std::string CountryDataManager::GetSystemCountryCode() {
    std::string code;
    if (m_device) {
        code = m_device->NetworkCountryCode();
    } else {
        engine::Log::Warning("no device to ask for the network country code; it is taken as empty");
    }
    // An empty code is stored too, replacing whatever currentMCC held before.
    if (SharedData* shared = SharedData::Instance.Get()) {
        shared->currentMCC = code;
    } else {
        engine::Log::Warning("network country code read before SharedData exists; it is not kept");
    }
    return code;
}

// Asks the device anew on each call, so it also updates SharedData::currentMCC. None can mean an
// unloaded table as well as an unmatched code.
std::optional<int32_t> CountryDataManager::GetSystemCountryID() {
    std::optional<CountryData> row = GetCountryDataByCode(GetSystemCountryCode());
    if (!row) return std::nullopt;
    return row->ID;
}

void CountryDataLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CountryDataLoader::SetTable(const CsvTable& table) {
    CSV2Class<CountryData> reader{std::string(CountryDataManager::TABLE_PATH)};
    reader.Load(table);
    CountryDataManager::Instance().SetCountryDataArray(reader.TakeAll());
}

std::shared_ptr<data::DataLoader> MakeCountryDataLoader() { return std::make_shared<CountryDataLoader>(); }

int ValidateCountryData() {
    const std::optional<std::vector<CountryData>>& rows = CountryDataManager::Instance().CountryDataArray();
    // A table that is not loaded counts as no breach.
    if (!rows) return 0;
    int breaches = 0;
    for (const CountryData& row : *rows) {
        const std::string code = row.Code.value_or("");
        // The size test comes first so that the letters are read only from a two-character code.
        // "KR" passes; "Kr", "KOR" and a missing code, taken as empty, are reported.
        const bool upperPair = code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
        if (!upperPair) {
            engine::Log::Error(std::string(CountryDataManager::TABLE_PATH) + ": country " + std::to_string(row.ID) +
                               " has code \"" + engine::EscapeForLog(code) + "\"; codes are two upper-case letters");
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game

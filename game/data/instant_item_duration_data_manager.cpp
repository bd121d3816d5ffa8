/*
 * Keeps the run-item duration rows in one flat vector and answers lookups by scanning it for an
 * item and level pair. The loader object holds no data: it forwards its calls to the singleton
 * manager, and SetData wraps its text in a CsvTable so that both kinds of input take the SetTable
 * path. Loads append, so DataClear has to run before a reload if the old rows are to go.
 */
#include "game/data/instant_item_duration_data_manager.hpp"

#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/tables/stage_tables.hpp"

namespace game {
namespace {

class InstantItemDurationDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { InstantItemDurationDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { InstantItemDurationDataManager::Instance().SetTable(table); }
    void DataClear() override { InstantItemDurationDataManager::Instance().DataClear(); }
};

}  // namespace

void InstantItemDurationDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void InstantItemDurationDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Instant-Item Duration Data Loaded : " + std::string(text));
    CSV2Class<InstantItemDurationDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line and skips it
    std::optional<std::vector<InstantItemDurationDataFromCSV>> rows = reader.TakeAll();
    for (const InstantItemDurationDataFromCSV& row : rows.value_or(std::vector<InstantItemDurationDataFromCSV>{})) {
        // An absent or empty ID cell converts to 0 instead of failing, so such a row is kept under
        // id 0.
        std::optional<int32_t> id = TryConvertItemId(row.ID.value_or(std::string()));
        if (!id) {
            engine::Log::Error(std::string(TABLE_PATH) + ": ID \"" +
                               engine::EscapeForLog(row.ID.value_or(std::string())) + "\" (level " +
                               std::to_string(row.Upgrade) + ") is neither an item name nor a number; row left out");
            continue;
        }
        m_aInstantItemDurationData.push_back({*id, row.Upgrade, row.Duration});
    }
}

float InstantItemDurationDataManager::GetDuration(int32_t id, int64_t upgrade) const {
    // Rows are tried in load order: with (15, 2, 8.0) stored before (15, 2, 10.0), asking for item
    // 15 at level 2 gives 8.0. The same holds for rows of an earlier load that was not cleared.
    for (const InstantItemDurationData& data : m_aInstantItemDurationData) {
        if (data.ID == id && data.Upgrade == upgrade) return data.Duration;
    }
    engine::Log::Error("No Duration Data : " + std::to_string(id) + ", " + std::to_string(upgrade));
    return 0.0f;
}

std::shared_ptr<data::DataLoader> MakeInstantItemDurationDataLoader() {
    return std::make_shared<InstantItemDurationDataLoader>();
}

}  // namespace game

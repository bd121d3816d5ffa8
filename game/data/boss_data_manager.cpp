/*
 * Turns the boss table into shared records keyed by boss id and finds them by theme. The loader
 * object handed out by the factory holds no rows: it forwards each call to the singleton, where
 * the data lives. Text and parsed tables take the same path through SetTable.
 */
#include "game/data/boss_data_manager.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/tables/stage_tables.hpp"

namespace game {
namespace {

class BossDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { BossDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { BossDataManager::Instance().SetTable(table); }
    void DataClear() override { BossDataManager::Instance().DataClear(); }
};

}  // namespace

void BossDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void BossDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Boss Data Loaded : " + std::string(text));
    CSV2Class<BossDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line and skips it
    std::optional<std::vector<BossDataCSV>> rows = reader.TakeAll();
    for (const BossDataCSV& row : rows.value_or(std::vector<BossDataCSV>{})) {
        // The map is not emptied before a load, so without a DataClear in between, rows from an
        // earlier load also count as first and win over new ones.
        if (m_dicBossData.Contains(row.BossID)) {
            engine::Log::Warning(std::string(TABLE_PATH) + ": boss " + std::to_string(row.BossID) +
                                 " has a second row; the first one is kept");
            continue;
        }
        auto data = std::make_shared<BossData>();
        data->bossId = row.BossID;
        data->templateName = row.TemplateGameModelFile.value_or(std::string());
        data->themaId = row.ThemaID;
        m_dicBossData.Insert(row.BossID, std::move(data));
    }
}

// Drops the map's share only; a record a caller still holds stays alive through its own pointer.
void BossDataManager::DataClear() { m_dicBossData.Clear(); }

BossDataManager::BossDataPtr BossDataManager::GetBossDataByThemaId(int32_t themaId) const {
    // A linear scan, since the map is keyed by boss id and not by theme. Entries are never null
    // because SetTable inserts only records it has just made.
    for (const auto& [id, data] : m_dicBossData) {
        if (data->themaId == themaId) return data;
    }
    return nullptr;
}

std::shared_ptr<data::DataLoader> MakeBossDataLoader() { return std::make_shared<BossDataLoader>(); }

}  // namespace game

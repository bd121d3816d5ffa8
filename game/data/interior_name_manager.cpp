/*
 * Holds the interior design names of one language and finds a name by scanning for its exact key.
 * SetTable picks the text column once per load and replaces the whole list, so a change of
 * language shows only after the table is loaded again. The optional around the list separates
 * "never loaded", which logs a warning when a name is asked for, from "loaded but empty", which
 * does not.
 */
#include "game/data/interior_name_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/name_column.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {
namespace {

class InteriorNameLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { InteriorNameManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { InteriorNameManager::Instance().SetTable(table); }
    void DataClear() override { InteriorNameManager::Instance().DataClear(); }
};

}  // namespace

void InteriorNameManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void InteriorNameManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Interior Name Loaded : " + std::string(text));
    CSV2Class<InteriorNameDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<InteriorNameDataFromCSV>> rows = reader.TakeAll();
    const size_t column = CurrentNameColumn();
    std::vector<InteriorNameData> names;
    // If the reader gives no rows, the loop does nothing and an empty list is stored, which still
    // counts as loaded.
    for (const InteriorNameDataFromCSV& row : rows.value_or(std::vector<InteriorNameDataFromCSV>{})) {
        names.push_back(InteriorNameData{row.InteriorID, *LanguageTexts(row)[column]});
    }
    m_listInteriorNameData = std::move(names);
}

void InteriorNameManager::DataClear() {
    // Empties the list but leaves the optional set, so lookups after a clear return none without
    // the warning.
    if (m_listInteriorNameData) m_listInteriorNameData->clear();
}

std::optional<std::string> InteriorNameManager::GetNameByID(std::string_view strID) const {
    if (!m_listInteriorNameData) {
        engine::Log::Warning("interior name \"" + engine::EscapeForLog(strID) + "\" asked before " +
                             std::string(TABLE_PATH) + " has loaded");
        return std::nullopt;
    }
    for (const InteriorNameData& data : *m_listInteriorNameData) {
        // Rows without a key are passed over. The first matching row decides even if its Name is
        // none; later rows with the same key are not tried.
        if (data.InteriorID && *data.InteriorID == strID) return data.Name;
    }
    return std::nullopt;
}

std::shared_ptr<data::DataLoader> MakeInteriorNameLoader() { return std::make_shared<InteriorNameLoader>(); }

}  // namespace game

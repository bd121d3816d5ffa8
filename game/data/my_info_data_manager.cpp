/*
 * Turns the profile label table into pairs of id and text, taking the text from the one language
 * column that is current while the table is set. Raw text and parsed tables both end in SetTable,
 * which replaces the whole list; GetNameByID then scans that list, and ValidateMyInfoData checks
 * it against LABEL_IDS. A change of language shows in the labels only after the table has been set
 * again.
 */
#include "game/data/my_info_data_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/name_column.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {

void MyInfoDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void MyInfoDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("MyInfo Data Loaded : " + std::string(text));
    CSV2Class<MyinfoDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<MyinfoDataFromCSV>> rows = reader.TakeAll();
    const size_t column = CurrentNameColumn();
    std::vector<MyinfoData> labels;
    // With no rows the loop is skipped, yet an empty list is still stored below, so HasData turns
    // true.
    for (const MyinfoDataFromCSV& row : rows.value_or(std::vector<MyinfoDataFromCSV>{})) {
        labels.push_back(MyinfoData{row.ID, *LanguageTexts(row)[column]});
    }
    m_listMyInfoData = std::move(labels);
}

void MyInfoDataManager::DataClear() {
    // The list is emptied but stays present: HasData remains true, and later lookups return none
    // without the warning about asking too early.
    if (m_listMyInfoData) m_listMyInfoData->clear();
}

std::optional<std::string> MyInfoDataManager::GetNameByID(std::string_view id) const {
    if (!m_listMyInfoData) {
        engine::Log::Warning("profile label \"" + engine::EscapeForLog(id) + "\" asked before " +
                             std::string(TABLE_PATH) + " has loaded");
        return std::nullopt;
    }
    for (const MyinfoData& data : *m_listMyInfoData) {
        if (data.ID && *data.ID == id) return data.Name;
    }
    return std::nullopt;
}

std::shared_ptr<data::DataLoader> MakeMyInfoDataLoader() { return std::make_shared<MyInfoDataLoader>(); }

int ValidateMyInfoData() {
    const MyInfoDataManager& labels = MyInfoDataManager::Instance();
    int breaches = 0;
    for (std::string_view id : MyInfoDataManager::LABEL_IDS) {
        // HasData is tested first so that an unloaded table does not add GetNameByID's warning for
        // each id. A row whose Name is none counts as a breach too.
        if (!labels.HasData() || !labels.GetNameByID(id)) {
            engine::Log::Error(std::string(MyInfoDataManager::TABLE_PATH) + " has no label \"" + std::string(id) +
                               "\"");
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game

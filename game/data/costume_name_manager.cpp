/*
 * Keeps one display name per costume row, picked from the language columns at load time, and
 * checks that each loaded costume has one. SetTable replaces the whole list, and GetNameByID
 * searches it by the key that CostumeDataManager::CostumeIDString builds. ValidateCostumeNames
 * walks the costume manager's records, so it needs both tables loaded.
 */
#include "game/data/costume_name_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/name_column.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {

void CostumeNameManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CostumeNameManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Costume Name Loaded : " + std::string(text));
    CSV2Class<CostumeNameDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<CostumeNameDataFromCSV>> rows = reader.TakeAll();
    // Chosen once per load, so a later language change shows only after the table is loaded again.
    const size_t column = CurrentNameColumn();
    std::vector<CostumeNameData> names;
    for (const CostumeNameDataFromCSV& row : rows.value_or(std::vector<CostumeNameDataFromCSV>{})) {
        names.push_back(CostumeNameData{row.CostumeID, *LanguageTexts(row)[column]});
    }
    m_listCostumeNameData = std::move(names);
}

// Empties the list but leaves it present: HasData stays true, and later lookups return none
// without the warning about loading.
void CostumeNameManager::DataClear() {
    if (m_listCostumeNameData) m_listCostumeNameData->clear();
}

std::optional<std::string> CostumeNameManager::GetNameByID(std::string_view id) const {
    if (!m_listCostumeNameData) {
        engine::Log::Warning("costume name \"" + engine::EscapeForLog(id) + "\" asked before " +
                             std::string(TABLE_PATH) + " has loaded");
        return std::nullopt;
    }
    for (const CostumeNameData& data : *m_listCostumeNameData) {
        // A row without a key never matches. A matching row may still return none, when its name
        // column is missing.
        if (data.CostumeID && *data.CostumeID == id) return data.Name;
    }
    return std::nullopt;
}

std::shared_ptr<data::DataLoader> MakeCostumeNameLoader() { return std::make_shared<CostumeNameLoader>(); }

int ValidateCostumeNames() {
    const CostumeNameManager& names = CostumeNameManager::Instance();
    const CostumeDataManager& costumes = CostumeDataManager::Instance();
    int breaches = 0;
    for (int32_t character : costumes.CharacterIDList()) {
        for (const CostumeDataManager::CostumeDataPtr& costume : *costumes.GetCostumeDataByCharacterID(character)) {
            const std::string key = CostumeDataManager::CostumeIDString(character, costume->CostumeID());
            // HasData is tested first so that an unloaded table does not add GetNameByID's warning
            // to the error for each costume.
            if (!names.HasData() || !names.GetNameByID(key)) {
                engine::Log::Error(std::string(CostumeNameManager::TABLE_PATH) + " has no name for costume " + key);
                ++breaches;
            }
        }
    }
    return breaches;
}

}  // namespace game

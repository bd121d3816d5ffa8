/*
 * Loads the character rows into the singleton's list and checks them afterwards as a separate
 * step. Loading accepts a faulty table and just counts the failure; ValidateCharacterData then
 * adds that count to its own findings, so it has to run after the load.
 */
#include "game/data/character_data_manager.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/data/csv2class.hpp"

namespace game {
namespace {

// The game is built for the characters 0 to 7 (collider table, score tasks).
constexpr int32_t kCharacterCount = 8;

}  // namespace

void CharacterDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CharacterDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Character Data Loaded : " + std::string(text));
    // Broken rows stay in the list with defaults, because a row's position has to match its
    // character id and dropping one would shift all later rows.
    CSV2Class<CharacterData> reader{std::string(TABLE_PATH), CsvBadRow::KeepWithDefaults};
    // Adds one per failed load, however many lines were broken, and keeps adding until DataClear.
    if (!reader.Load(table)) ++m_nLoadProblems;  // the reader logged each line
    m_aCharacterData = reader.TakeAll().value_or(std::vector<CharacterData>{});
}

void CharacterDataManager::DataClear() {
    m_aCharacterData.clear();
    m_nLoadProblems = 0;
}

std::shared_ptr<data::DataLoader> MakeCharacterDataLoader() { return std::make_shared<CharacterDataLoader>(); }

// Returns the number of breaches, 0 when the table passes, and changes nothing. Rows holding 0, 1,
// 3 after a clean load give 2: the third row should hold 2, and there are three rows instead of
// eight.
int ValidateCharacterData() {
    const CharacterDataManager& manager = CharacterDataManager::Instance();
    int breaches = manager.LoadProblemCount();
    const std::vector<CharacterData>& rows = manager.CharacterDataArray();
    const std::string table(CharacterDataManager::TABLE_PATH);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].CharacterID != static_cast<int32_t>(i)) {
            engine::Log::Error(table + " row " + std::to_string(i + 1) + " holds character " +
                               std::to_string(rows[i].CharacterID) + "; row " + std::to_string(i + 1) +
                               " must be character " + std::to_string(i));
            ++breaches;
        }
    }
    // Catches rows missing at the end, which the position check cannot notice.
    if (rows.size() != static_cast<size_t>(kCharacterCount)) {
        engine::Log::Error(table + " has " + std::to_string(rows.size()) + " rows; the characters are 0 to " +
                           std::to_string(kCharacterCount - 1));
        ++breaches;
    }
    return breaches;
}

}  // namespace game

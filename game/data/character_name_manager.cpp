/*
 * Fills a map from character id to name out of the name table and answers lookups from it. A
 * loader hands its text or table to the singleton, and SetTable reads the rows, picks the column
 * of the current language and swaps the finished map in. The validation asks for a name per row of
 * the character table, so both tables must have loaded before it runs.
 */
#include "game/data/character_name_manager.hpp"

#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/name_column.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {

void CharacterNameManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CharacterNameManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Character Name Loaded : " + std::string(text));
    CSV2Class<CharacterNameDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<CharacterNameDataCSV>> rows = reader.TakeAll();
    if (!rows || rows->empty()) return;
    // Chosen once per load, so the names in one map share a language.
    const size_t column = CurrentNameColumn();
    engine::OrderedMap<int32_t, CharacterNameData> names;
    for (const CharacterNameDataCSV& row : *rows) {
        names.Set(row.CharacterID, CharacterNameData{row.CharacterID, *LanguageTexts(row)[column]});
    }
    // The map is replaced whole: an id absent from the new rows loses its old name.
    m_CharacterNameDatas = std::move(names);
}

void CharacterNameManager::DataClear() {
    // The map is emptied but stays present, so HasData remains true and later lookups return none
    // without a warning.
    if (m_CharacterNameDatas) m_CharacterNameDatas->Clear();
}

std::optional<std::string> CharacterNameManager::GetCharacterName(int32_t nCharacterID) const {
    if (!m_CharacterNameDatas) {
        engine::Log::Warning("character name " + std::to_string(nCharacterID) + " asked before " +
                             std::string(TABLE_PATH) + " has loaded");
        return std::nullopt;
    }
    const CharacterNameData* data = m_CharacterNameDatas->Find(nCharacterID);
    if (!data) return std::nullopt;
    return data->Name;
}

std::shared_ptr<data::DataLoader> MakeCharacterNameLoader() { return std::make_shared<CharacterNameLoader>(); }

int ValidateCharacterNames() {
    const CharacterNameManager& names = CharacterNameManager::Instance();
    int breaches = 0;
    for (const CharacterData& character : CharacterDataManager::Instance().CharacterDataArray()) {
        // HasData goes first so that an unloaded table doesn't log a warning per character. A row
        // whose name is none counts as a breach too.
        if (!names.HasData() || !names.GetCharacterName(character.CharacterID)) {
            engine::Log::Error(std::string(CharacterNameManager::TABLE_PATH) + " has no name for character " +
                               std::to_string(character.CharacterID));
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game

#pragma once
// The character table: the playable characters in display order. The row
// position is the character id everywhere (staff models, portraits).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/tables/progression_tables.hpp"

namespace game {

class CharacterDataManager : public engine::LazySingleton<CharacterDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/0";

    // The rows replace the list whole. A row with a bad cell keeps its
    // place with that cell 0 (logged), so the positions stay ids.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    const std::vector<CharacterData>& CharacterDataArray() const { return m_aCharacterData; }

    // Faults found while reading the table; each was logged then.
    int LoadProblemCount() const { return m_nLoadProblems; }

private:
    friend class engine::LazySingleton<CharacterDataManager>;
    CharacterDataManager() = default;

    std::vector<CharacterData> m_aCharacterData;
    int m_nLoadProblems = 0;
};

class CharacterDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { CharacterDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { CharacterDataManager::Instance().SetTable(table); }
    void DataClear() override { CharacterDataManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeCharacterDataLoader();

// Exactly the ids 0..7, in that order (row index = id). One error line per
// breach; returns the count.
int ValidateCharacterData();

}  // namespace game

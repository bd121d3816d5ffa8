#pragma once
// Character names in the language current when the table loaded; a
// language change reaches them through the soft restart, which loads the
// table again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"

namespace game {

struct CharacterNameData {
    int32_t CharacterID = 0;
    std::optional<std::string> Name;  // none when the table lacks the column
};

class CharacterNameManager : public engine::LazySingleton<CharacterNameManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "StringData/0";
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";

    // A later row of an id replaces an earlier one. A table without rows
    // leaves the names as they were.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // None when the id has no row, or before the table has loaded.
    std::optional<std::string> GetCharacterName(int32_t nCharacterID) const;
    bool HasData() const { return m_CharacterNameDatas.has_value(); }

private:
    friend class engine::LazySingleton<CharacterNameManager>;
    CharacterNameManager() = default;

    std::optional<engine::OrderedMap<int32_t, CharacterNameData>> m_CharacterNameDatas;
};

class CharacterNameLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { CharacterNameManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { CharacterNameManager::Instance().SetTable(table); }
    void DataClear() override { CharacterNameManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeCharacterNameLoader();

// A name row for every character of the character table. One error line
// per breach; returns the count.
int ValidateCharacterNames();

}  // namespace game

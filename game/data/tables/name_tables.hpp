#pragma once
// Rows of the name tables: a key column and one text column per language
// (character, costume and interior design names, profile labels), and the
// country table.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/data/csv2class.hpp"

namespace game {

// The twelve language columns, in the order the tables write them.
inline constexpr std::array<std::string_view, 12> kLanguageColumns = {
    "Korean", "English",    "Japanese", "ChineseSimplified", "ChineseTraditional", "German", "Italian", "Spanish",
    "French", "Portuguese", "Turkish",  "Russian",
};

// The key column followed by the twelve language columns of a row type
// that names its text fields after the languages.
template <class Row, class Key>
std::array<CsvField<Row>, 13> KeyAndLanguageFields(std::string_view key, Key Row::*keyMember) {
    return {{
        {key, keyMember},
        {"Korean", &Row::Korean},
        {"English", &Row::English},
        {"Japanese", &Row::Japanese},
        {"ChineseSimplified", &Row::ChineseSimplified},
        {"ChineseTraditional", &Row::ChineseTraditional},
        {"German", &Row::German},
        {"Italian", &Row::Italian},
        {"Spanish", &Row::Spanish},
        {"French", &Row::French},
        {"Portuguese", &Row::Portuguese},
        {"Turkish", &Row::Turkish},
        {"Russian", &Row::Russian},
    }};
}

// The language texts of a row in the order of kLanguageColumns.
template <class Row>
std::array<const std::optional<std::string>*, 12> LanguageTexts(const Row& row) {
    return {&row.Korean,
            &row.English,
            &row.Japanese,
            &row.ChineseSimplified,
            &row.ChineseTraditional,
            &row.German,
            &row.Italian,
            &row.Spanish,
            &row.French,
            &row.Portuguese,
            &row.Turkish,
            &row.Russian};
}

struct LanguageColumns {
    std::optional<std::string> Korean;
    std::optional<std::string> English;
    std::optional<std::string> Japanese;
    std::optional<std::string> ChineseSimplified;
    std::optional<std::string> ChineseTraditional;
    std::optional<std::string> German;
    std::optional<std::string> Italian;
    std::optional<std::string> Spanish;
    std::optional<std::string> French;
    std::optional<std::string> Portuguese;
    std::optional<std::string> Turkish;
    std::optional<std::string> Russian;
};

struct CharacterNameDataCSV : CSV2ClassBase<CharacterNameDataCSV>, LanguageColumns {
    int32_t CharacterID = 0;

    static std::span<const CsvField<CharacterNameDataCSV>> Fields() {
        static const auto fields = KeyAndLanguageFields("CharacterID", &CharacterNameDataCSV::CharacterID);
        return fields;
    }
};

struct CostumeNameDataFromCSV : CSV2ClassBase<CostumeNameDataFromCSV>, LanguageColumns {
    std::optional<std::string> CostumeID;  // character id, '_', costume id

    static std::span<const CsvField<CostumeNameDataFromCSV>> Fields() {
        static const auto fields = KeyAndLanguageFields("CostumeID", &CostumeNameDataFromCSV::CostumeID);
        return fields;
    }
};

struct InteriorNameDataFromCSV : CSV2ClassBase<InteriorNameDataFromCSV>, LanguageColumns {
    std::optional<std::string> InteriorID;  // product id, '_', design id

    static std::span<const CsvField<InteriorNameDataFromCSV>> Fields() {
        static const auto fields = KeyAndLanguageFields("InteriorID", &InteriorNameDataFromCSV::InteriorID);
        return fields;
    }
};

struct MyinfoDataFromCSV : CSV2ClassBase<MyinfoDataFromCSV>, LanguageColumns {
    std::optional<std::string> ID;

    static std::span<const CsvField<MyinfoDataFromCSV>> Fields() {
        static const auto fields = KeyAndLanguageFields("ID", &MyinfoDataFromCSV::ID);
        return fields;
    }
};

// One name per country, in one language only.
struct CountryData : CSV2ClassBase<CountryData> {
    int32_t ID = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Code;  // upper-case two-letter code

    static std::span<const CsvField<CountryData>> Fields() {
        static const CsvField<CountryData> fields[] = {
            {"ID", &CountryData::ID},
            {"Name", &CountryData::Name},
            {"Code", &CountryData::Code},
        };
        return fields;
    }
};

}  // namespace game

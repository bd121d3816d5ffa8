#pragma once
// Display-string tables (a phrase id and one text column per language) and
// the start-up of the phrase store from them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/data_gid.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {

using StringDataGID = DataGID::StringDataGID;

// "StringData/" followed by the table id.
std::string StringDataPath(StringDataGID gid);

struct DisplayStringCSV : CSV2ClassBase<DisplayStringCSV>, LanguageColumns {
    std::optional<std::string> ID;

    // The column of that language; any other value gives English. A column
    // the table lacks gives the empty text.
    std::string GetStringByLanguage(SUPPORTED_LANGUAGE_TYPE language) const;
    // The same text, viewed in the row.
    std::string_view TextByLanguage(SUPPORTED_LANGUAGE_TYPE language) const;

    static std::span<const CsvField<DisplayStringCSV>> Fields();
};

class DisplayStringDataLoader : public data::DataLoader {
public:
    DisplayStringDataLoader(StringDataGID gid, DISPLAYSTRING_CATEGORY_TYPE category)
        : DataGid(gid), CategoryType(category) {}

    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override {}

    StringDataGID DataGid;
    DISPLAYSTRING_CATEGORY_TYPE CategoryType;
};

class DisplayStringManager : public engine::LazySingleton<DisplayStringManager>, public CSV2Class<DisplayStringCSV> {
public:
    // Clears the store, adds the languages, makes the target current and
    // loads the two early tables. A target that is not a language name
    // falls back to English (logged).
    void Setup(std::string_view targetLanguage, bool loadAllLanguage);
    // Loads one table into the store under the category's name, for every
    // language of the last Setup; that category is emptied first.
    void SetDataFromCSVString(DISPLAYSTRING_CATEGORY_TYPE category, std::string_view text);
    void SetDataFromCSVTable(DISPLAYSTRING_CATEGORY_TYPE category, const CsvTable& table);

    const std::array<DisplayStringDataLoader, 2>& EarlyLoaderList() const { return m_earlyLoaderList; }
    const std::vector<SUPPORTED_LANGUAGE_TYPE>& LanguageListToLoad() const { return m_languageListToLoad; }

private:
    friend class engine::LazySingleton<DisplayStringManager>;
    DisplayStringManager();

    std::array<DisplayStringDataLoader, 2> m_earlyLoaderList;
    std::vector<SUPPORTED_LANGUAGE_TYPE> m_languageListToLoad;
};

}  // namespace game

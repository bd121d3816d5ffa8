/*
 * Reads the item name rows, picks each row's text for the current language and hands the id and
 * name pairs to ItemDataManager in one call, which is why the item table has to be loaded first.
 */
#include "game/data/item_string_loader.hpp"

#include <optional>
#include <string>
#include <vector>

#include "game/data/csv2class.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace game {

void ItemStringLoader::SetData(std::string_view text) {
    const CsvTable table{std::string(text)};
    SetTable(table);
}

void ItemStringLoader::SetTable(const CsvTable& table) {
    CSV2Class<DisplayStringCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<DisplayStringCSV>> rows = reader.TakeAll();
    // Without a row list the names already applied stay untouched.
    if (!rows) return;

    // A language setting that ParseLanguage does not know falls back to English.
    const SUPPORTED_LANGUAGE_TYPE language =
        ParseLanguage(LocalizationManager::Instance().Language()).value_or(SUPPORTED_LANGUAGE_TYPE::English);
    std::vector<ItemDisplayString> names;
    names.reserve(rows->size());
    for (const DisplayStringCSV& row : *rows) names.push_back({row.ID, row.GetStringByLanguage(language)});
    ItemDataManager::Instance().ApplyDisplayString(names);
}

std::shared_ptr<data::DataLoader> MakeItemStringLoader() { return std::make_shared<ItemStringLoader>(); }

}  // namespace game

/*
 * Finds the current language's position in kLanguageColumns by an exact, case-sensitive scan, and
 * falls back to the default language's column with a warning when the scan finds nothing.
 */
#include "game/data/name_column.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/tables/name_tables.hpp"

namespace game {
namespace {

size_t ColumnOf(std::string_view language) {
    for (size_t i = 0; i < kLanguageColumns.size(); ++i) {
        if (kLanguageColumns[i] == language) return i;
    }
    // The size stands for "not found"; CurrentNameColumn has to test for it before the result can
    // serve as an index.
    return kLanguageColumns.size();
}

}  // namespace

size_t CurrentNameColumn() {
    const std::string language = LocalizationManager::Instance().Language();
    const size_t column = ColumnOf(language);
    if (column < kLanguageColumns.size()) return column;
    engine::Log::Warning("There's no available string data for system language : " + engine::EscapeForLog(language));
    // Every name row type has the English column.
    return ColumnOf(LocalizationManager::LANGUAGE_DEFAULT);
}

}  // namespace game

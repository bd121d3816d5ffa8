/*
 * Moves text tables into the phrase store. Setup empties the store, registers the languages to
 * load, selects the current one and then reads two early tables from resources. Later tables
 * arrive through a loader's SetData or SetTable, and both paths end in SetDataFromCSVTable, which
 * parses the rows and writes one phrase per row and loaded language. Setup has to run before such
 * a table, because it fills the language list that this loop goes through.
 */
#include "game/data/localization/display_string_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/resource/resources.hpp"

namespace game {

std::string StringDataPath(StringDataGID gid) { return TablePath(gid); }

// The span points into the static, which is built on the first call and stays alive after the
// return.
std::span<const CsvField<DisplayStringCSV>> DisplayStringCSV::Fields() {
    static const auto fields = KeyAndLanguageFields("ID", &DisplayStringCSV::ID);
    return fields;
}

std::string DisplayStringCSV::GetStringByLanguage(SUPPORTED_LANGUAGE_TYPE language) const {
    return std::string(TextByLanguage(language));
}

std::string_view DisplayStringCSV::TextByLanguage(SUPPORTED_LANGUAGE_TYPE language) const {
    // The languages are numbered 1 to 12 in the order of the columns.
    const int32_t index = static_cast<int32_t>(language) - 1;
    // LanguageTexts gives pointers to this row's columns. Japanese is 3, so index 2 picks the
    // third; a value of 0 gives index -1 and falls to English. The returned view reads the row
    // itself and ends with it.
    const auto texts = LanguageTexts(*this);
    const std::optional<std::string>* column =
        index >= 0 && index < static_cast<int32_t>(texts.size()) ? texts[static_cast<size_t>(index)] : &English;
    return *column ? std::string_view(**column) : std::string_view();
}

void DisplayStringDataLoader::SetData(std::string_view text) {
    DisplayStringManager::Instance().SetDataFromCSVString(CategoryType, text);
}

void DisplayStringDataLoader::SetTable(const CsvTable& table) {
    DisplayStringManager::Instance().SetDataFromCSVTable(CategoryType, table);
}

DisplayStringManager::DisplayStringManager()
    : CSV2Class<DisplayStringCSV>("StringData"),
      m_earlyLoaderList{DisplayStringDataLoader(StringDataGID::TIP, DISPLAYSTRING_CATEGORY_TYPE::TIP),
                        DisplayStringDataLoader(StringDataGID::EARLY_UI, DISPLAYSTRING_CATEGORY_TYPE::EARLY_UI)} {}

void DisplayStringManager::Setup(std::string_view targetLanguage, bool loadAllLanguage) {
    LocalizationManager& store = LocalizationManager::Instance();
    store.Clear();

    std::optional<SUPPORTED_LANGUAGE_TYPE> target = ParseLanguage(targetLanguage);
    if (!target) {
        engine::Log::Error("language \"" + engine::EscapeForLog(targetLanguage) +
                           "\" is not a supported language; English is used");
        target = SUPPORTED_LANGUAGE_TYPE::English;
    }

    if (loadAllLanguage) {
        m_languageListToLoad = AllSupportedLanguages();
    } else {
        m_languageListToLoad = {*target};
    }
    for (SUPPORTED_LANGUAGE_TYPE language : m_languageListToLoad) store.AddLanguage(LanguageName(language));

    // This comes after AddLanguage because SetLanguage accepts a loaded name; before it, no name
    // would match and there would be no current language. OnLanguageChanged listeners run here,
    // ahead of the early tables.
    store.SetLanguage(LanguageName(*target));

    for (const DisplayStringDataLoader& loader : m_earlyLoaderList) {
        const std::string path = StringDataPath(loader.DataGid);
        std::shared_ptr<const engine::TextAsset> text = engine::Resources::LoadText(path);
        if (!text) {
            // The category still exists, empty, so lookups simply find nothing.
            engine::Log::Error("text table " + path + " is missing; category " +
                               std::string(CategoryName(loader.CategoryType)) + " stays empty");
            SetDataFromCSVString(loader.CategoryType, "");
            continue;
        }
        SetDataFromCSVString(loader.CategoryType, text->text);
    }
}

void DisplayStringManager::SetDataFromCSVString(DISPLAYSTRING_CATEGORY_TYPE category, std::string_view text) {
    const CsvTable table{std::string(text)};
    SetDataFromCSVTable(category, table);
}

void DisplayStringManager::SetDataFromCSVTable(DISPLAYSTRING_CATEGORY_TYPE category, const CsvTable& table) {
    const std::string_view categoryName = CategoryName(category);
    engine::Log::Info(std::string(categoryName) + " Data Loaded : " + table.Text());
    LocalizationManager& store = LocalizationManager::Instance();
    // Added before any phrase, since AddTextPhrase drops text for an unknown category. It also
    // discards the phrases of an earlier load, so a reload leaves no stale ids.
    store.AddCategory(categoryName);
    Load(table);
    if (!All()) return;
    for (const DisplayStringCSV& row : *All()) {
        const std::string_view id = row.ID ? std::string_view(*row.ID) : std::string_view();
        for (SUPPORTED_LANGUAGE_TYPE language : m_languageListToLoad) {
            store.AddTextPhrase(LanguageName(language), categoryName, id, row.TextByLanguage(language));
        }
    }
}

}  // namespace game

/*
 * Keeps phrases in nested maps, language to category to phrase id, and looks them up for the
 * current language. Categories are also listed on their own, so that a language added later starts
 * with the same ones. Languages and categories go in first and phrases last, as AddTextPhrase
 * skips a missing parent. Lookups answer null when a step of the path is absent, and GetText turns
 * that null into the phrase id, logged once. Phrases are shared pointers, so one a caller holds
 * outlives Clear.
 */
#include "game/data/localization/localization_manager.hpp"

#include <iterator>

#include "engine/core/log.hpp"
#include "engine/random/random.hpp"
#include "engine/resource/resource_path.hpp"

namespace game {

namespace {

// The order must match the enum: the name of value n sits at n - 1, so German, 6, is entry 5.
// LanguageName and ParseLanguage both rely on it.
constexpr std::string_view kLanguageNames[] = {"Korean",
                                               "English",
                                               "Japanese",
                                               "ChineseSimplified",
                                               "ChineseTraditional",
                                               "German",
                                               "Italian",
                                               "Spanish",
                                               "French",
                                               "Portuguese",
                                               "Turkish",
                                               "Russian"};

}  // namespace

const std::vector<SUPPORTED_LANGUAGE_TYPE>& AllSupportedLanguages() {
    static const std::vector<SUPPORTED_LANGUAGE_TYPE> all = [] {
        std::vector<SUPPORTED_LANGUAGE_TYPE> v;
        for (int32_t i = 1; i <= 12; ++i) v.push_back(static_cast<SUPPORTED_LANGUAGE_TYPE>(i));
        return v;
    }();
    return all;
}

std::string_view LanguageName(SUPPORTED_LANGUAGE_TYPE language) {
    const int32_t value = static_cast<int32_t>(language);
    if (value < 1 || value > 12) return LocalizationManager::LANGUAGE_DEFAULT;
    return kLanguageNames[value - 1];
}

std::optional<SUPPORTED_LANGUAGE_TYPE> ParseLanguage(std::string_view name) {
    for (int32_t i = 0; i < 12; ++i) {
        if (kLanguageNames[i] == name) return static_cast<SUPPORTED_LANGUAGE_TYPE>(i + 1);
    }
    return std::nullopt;
}

std::string_view CategoryName(DISPLAYSTRING_CATEGORY_TYPE category) {
    switch (category) {
        case DISPLAYSTRING_CATEGORY_TYPE::EARLY_UI: return "EARLY_UI";
        case DISPLAYSTRING_CATEGORY_TYPE::TIP: return "TIP";
        case DISPLAYSTRING_CATEGORY_TYPE::UI: return "UI";
    }
    // The switch covers the three named values; any other number cast to the enum lands in UI.
    return "UI";
}

LocalizationPhrase::LocalizationPhrase(std::string_view text, Attached obj) : m_obj(std::move(obj)) {
    // Looks for the two characters backslash and n. Text without them is copied as it stands.
    const size_t first = text.find("\\n");
    if (first == std::string_view::npos) {
        m_text = text;
        return;
    }
    m_text.reserve(text.size());
    m_text.append(text.substr(0, first));
    // For a, backslash, n, b the loop starts at 1, writes a newline, moves on to 3 and copies b:
    // four characters become three. The i + 1 check keeps a backslash at the very end as plain
    // text and the read within bounds.
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            m_text.push_back('\n');
            ++i;
        } else {
            m_text.push_back(text[i]);
        }
    }
}

// m_loggedMissing is kept, so an id reported before is not logged again after a reload.
// OnLanguageChanged is not raised; until SetLanguage runs, Language() answers English while
// GetPhrase finds nothing.
void LocalizationManager::Clear() {
    m_languageList.Clear();
    m_categoryList.Clear();
    m_currentLanguage.reset();
}

void LocalizationManager::AddLanguage(std::string_view name) {
    LocalizationLanguage language;
    language.m_name = std::string(name);
    for (const auto& [id, unused] : m_categoryList) {
        language.m_categoryList.Set(id, LocalizationLanguage::LocalizationCategory{id, {}});
    }
    m_languageList.Set(std::string(name), std::move(language));
}

void LocalizationManager::AddCategory(std::string_view id) {
    // The map serves as a set of ids; its bool is not read.
    m_categoryList.Set(std::string(id), true);
    for (auto& [name, language] : m_languageList) {
        language.m_categoryList.Set(std::string(id), LocalizationLanguage::LocalizationCategory{std::string(id), {}});
    }
}

void LocalizationManager::AddTextPhrase(std::string_view language, std::string_view category, std::string_view phraseId,
                                        std::string_view text) {
    LocalizationLanguage* found = m_languageList.Find(language);
    if (!found) return;
    LocalizationLanguage::LocalizationCategory* cat = found->m_categoryList.Find(category);
    if (!cat) return;
    cat->m_phraseList.Set(std::string(phraseId), std::make_shared<const LocalizationPhrase>(text));
}

// With Korean alone loaded, a request for German finds neither German nor English and leaves no
// current language. The event is raised in all three cases, even when the language stays the same.
void LocalizationManager::SetLanguage(std::string_view name) {
    if (m_languageList.Contains(name)) {
        m_currentLanguage = std::string(name);
    } else if (m_languageList.Contains(LANGUAGE_DEFAULT)) {
        m_currentLanguage = std::string(LANGUAGE_DEFAULT);
    } else {
        m_currentLanguage.reset();
    }
    OnLanguageChanged.Raise();
}

std::string LocalizationManager::Language() const {
    return m_currentLanguage ? *m_currentLanguage : std::string(LANGUAGE_DEFAULT);
}

std::vector<std::string> LocalizationManager::GetLanguageList() const { return m_languageList.Keys(); }

const LocalizationManager::LocalizationLanguage* LocalizationManager::GetLanguageInfo(std::string_view name) const {
    return m_languageList.Find(name);
}

PhrasePtr LocalizationManager::Find(const LocalizationLanguage& language, std::string_view category,
                                    std::string_view phraseId) {
    const LocalizationLanguage::LocalizationCategory* cat = language.m_categoryList.Find(category);
    if (!cat) return nullptr;
    const PhrasePtr* phrase = cat->m_phraseList.Find(phraseId);
    return phrase ? *phrase : nullptr;
}

PhrasePtr LocalizationManager::GetPhrase(std::string_view category, std::string_view phraseId) const {
    if (category.empty() || phraseId.empty() || !m_currentLanguage) return nullptr;
    // Tested before the map lookup, so a table row with this id is not reachable by id here.
    // GetPhrase_Language has no such test and treats it as an ordinary id.
    if (phraseId == PHRASE_ID_RANDOM) return GetRandomPhrase(category);
    const LocalizationLanguage* language = m_languageList.Find(*m_currentLanguage);
    return language ? Find(*language, category, phraseId) : nullptr;
}

PhrasePtr LocalizationManager::GetPhrase_Language(std::string_view category, std::string_view phraseId,
                                                  std::string_view language) const {
    if (category.empty() || phraseId.empty() || language.empty()) return nullptr;
    const LocalizationLanguage* found = m_languageList.Find(language);
    return found ? Find(*found, category, phraseId) : nullptr;
}

PhrasePtr LocalizationManager::GetRandomPhrase(std::string_view category) const {
    if (category.empty() || !m_currentLanguage) return nullptr;
    const LocalizationLanguage* language = m_languageList.Find(*m_currentLanguage);
    if (!language) return nullptr;
    const LocalizationLanguage::LocalizationCategory* cat = language->m_categoryList.Find(category);
    // An empty category has to stop here: there is no phrase to draw, and begin() would equal
    // end(), which must not be dereferenced.
    if (!cat || cat->m_phraseList.Empty()) return nullptr;
    const int count = static_cast<int>(cat->m_phraseList.Size());
    const int index = engine::SharedRandom::Range(0, count);
    return std::next(cat->m_phraseList.begin(), index)->second;
}

std::string LocalizationManager::GetUIText(std::string_view phraseId) {
    return GetText(CategoryName(DISPLAYSTRING_CATEGORY_TYPE::UI), phraseId);
}

std::string LocalizationManager::GetText(std::string_view category, std::string_view phraseId) {
    // A phrase with empty text still counts as found, so a column the table lacks shows as blank,
    // not as the id.
    if (PhrasePtr phrase = GetPhrase(category, phraseId)) return phrase->Text();
    // The language is not part of the key: UI/abc logged as missing in Korean is not logged again
    // when German lacks it too.
    const std::string key = std::string(category) + "/" + std::string(phraseId);
    if (m_loggedMissing.insert(key).second) {
        engine::Log::Error("phrase \"" + engine::EscapeForLog(phraseId) + "\" of category \"" +
                           engine::EscapeForLog(category) + "\" is missing in " + Language() +
                           "; its id is shown instead");
    }
    return std::string(phraseId);
}

std::optional<std::vector<std::string>> LocalizationManager::GetCategoryIdList() const {
    if (!m_currentLanguage) return std::nullopt;
    const LocalizationLanguage* language = m_languageList.Find(*m_currentLanguage);
    if (!language) return std::nullopt;
    return language->m_categoryList.Keys();
}

// No value means no current language or an unknown category; a known but empty category still
// gives a list holding just "[Random]".
std::optional<std::vector<std::string>> LocalizationManager::GetPhraseIdList(std::string_view category) const {
    if (!m_currentLanguage) return std::nullopt;
    const LocalizationLanguage* language = m_languageList.Find(*m_currentLanguage);
    if (!language) return std::nullopt;
    const LocalizationLanguage::LocalizationCategory* cat = language->m_categoryList.Find(category);
    if (!cat) return std::nullopt;
    std::vector<std::string> ids{std::string(PHRASE_ID_RANDOM)};
    for (const auto& [id, unused] : cat->m_phraseList) ids.push_back(id);
    return ids;
}

}  // namespace game

#pragma once
// The phrase store: every text the player reads, per language and category,
// by phrase id. All languages are held at once so that a text can be shown
// in a language other than the current one (the language list names each
// language in its own words).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/event/event.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/ordered_map.hpp"

namespace game {

// The member name is the language name used everywhere (and the column of
// the text tables); the number selects the column.
enum class SUPPORTED_LANGUAGE_TYPE : int32_t {
    Korean = 1,
    English = 2,
    Japanese = 3,
    ChineseSimplified = 4,
    ChineseTraditional = 5,
    German = 6,
    Italian = 7,
    Spanish = 8,
    French = 9,
    Portuguese = 10,
    Turkish = 11,
    Russian = 12,
};

// The member name is the category id in the store.
enum class DISPLAYSTRING_CATEGORY_TYPE : int32_t { EARLY_UI = 1, TIP = 2, UI = 3 };

// Every language in value order, Korean first.
const std::vector<SUPPORTED_LANGUAGE_TYPE>& AllSupportedLanguages();
// The member name; "English" for a value outside the list.
std::string_view LanguageName(SUPPORTED_LANGUAGE_TYPE language);
// Exact, case-sensitive member name; none otherwise.
std::optional<SUPPORTED_LANGUAGE_TYPE> ParseLanguage(std::string_view name);
std::string_view CategoryName(DISPLAYSTRING_CATEGORY_TYPE category);

class LocalizationPhrase {
public:
    // What an image or audio phrase carries; phrases from tables carry none.
    using Attached =
        std::variant<std::monostate, std::shared_ptr<const engine::Sprite>, std::shared_ptr<const engine::AudioClip>>;

    // Tables write a line break as a backslash followed by "n".
    explicit LocalizationPhrase(std::string_view text, Attached obj = {});

    const std::string& Text() const { return m_text; }
    const Attached& Object() const { return m_obj; }

private:
    std::string m_text;
    Attached m_obj;
};

using PhrasePtr = std::shared_ptr<const LocalizationPhrase>;

class LocalizationManager : public engine::LazySingleton<LocalizationManager> {
public:
    static constexpr std::string_view LANGUAGE_DEFAULT = "English";
    static constexpr std::string_view PHRASE_ID_RANDOM = "[Random]";
    static constexpr std::string_view LANGUAGE_ID_SYSTEM = "[System Language]";

    struct LocalizationLanguage {
        struct LocalizationCategory {
            std::string m_id;
            engine::OrderedMap<std::string, PhrasePtr> m_phraseList;
        };
        std::string m_name;
        engine::OrderedMap<std::string, LocalizationCategory> m_categoryList;
    };

    // Raised by SetLanguage.
    engine::Event<> OnLanguageChanged;

    void Clear();
    // A new empty language with an empty category for every known category
    // id; replaces a language of the same name.
    void AddLanguage(std::string_view name);
    // Gives every loaded language a new empty category of that id,
    // replacing one of the same id.
    void AddCategory(std::string_view id);
    // Ignored when the language or its category is not there.
    void AddTextPhrase(std::string_view language, std::string_view category, std::string_view phraseId,
                       std::string_view text);

    // The loaded language of that name, else English, else none.
    void SetLanguage(std::string_view name);
    // The current language's name; "English" without one.
    std::string Language() const;
    std::vector<std::string> GetLanguageList() const;
    const LocalizationLanguage* GetLanguageInfo(std::string_view name) const;

    // "[Random]" asks for a random phrase of the category.
    PhrasePtr GetPhrase(std::string_view category, std::string_view phraseId) const;
    PhrasePtr GetPhrase_Language(std::string_view category, std::string_view phraseId, std::string_view language) const;
    // Drawn from the world's seeded generator, so runs repeat.
    PhrasePtr GetRandomPhrase(std::string_view category) const;

    // The text of a phrase the code asks for. A missing phrase shows its id
    // instead, and is logged once per id.
    std::string GetText(std::string_view category, std::string_view phraseId);
    // The same in the category "UI", where the screens' texts are.
    std::string GetUIText(std::string_view phraseId);

    std::optional<std::vector<std::string>> GetCategoryIdList() const;
    // "[Random]" first, then the phrase ids in insertion order.
    std::optional<std::vector<std::string>> GetPhraseIdList(std::string_view category) const;

private:
    friend class engine::LazySingleton<LocalizationManager>;
    LocalizationManager() = default;

    static PhrasePtr Find(const LocalizationLanguage& language, std::string_view category, std::string_view phraseId);

    engine::OrderedMap<std::string, LocalizationLanguage> m_languageList;
    std::optional<std::string> m_currentLanguage;
    engine::OrderedMap<std::string, bool> m_categoryList;
    std::set<std::string> m_loggedMissing;
};

}  // namespace game

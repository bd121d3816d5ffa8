/*
 * Exercises the path from a saved language or a device locale code to texts that can be read on
 * screen. LocalizeInitializer picks the language, DisplayStringManager fills the store with
 * languages and the two early tables, and LocalizationManager answers the look-ups. The UI table
 * is loaded separately and has to come after the start-up, because another setup drops it.
 * Managers, preferences and content root are reached through global access points, so the fixture
 * points preferences at a temporary folder and content at the shipped tables. Some tests feed
 * hand-written tables instead, and the last ones check the rows themselves.
 */
#include "game/data/localization/display_string_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resources.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/localization/localize_initializer.hpp"
#include "game/data/localization/localized_components.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::DISPLAYSTRING_CATEGORY_TYPE;
using game::DisplayStringManager;
using game::LocalizationManager;
using game::LocalizeInitializer;

// A row appended to this header needs thirteen cells: the ID, then one per language in this order.
// The trailing newline lets rows be joined on directly.
constexpr const char* kHeader =
    "ID,Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,"
    "Turkish,Russian\n";

class DisplayStringTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test goes on without its own
        // preference file.
        ASSERT_TRUE(engine::PreferenceStore::Current().Open(m_dir.Path() / "prefs.json"));
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        m_device = std::make_shared<platform::FakeDeviceInfo>();
    }

    LocalizationManager& Store() { return LocalizationManager::Instance(); }
    DisplayStringManager& Strings() { return DisplayStringManager::Instance(); }
    game::PlayerPrefsManager& Prefs() { return game::PlayerPrefsManager::Instance(); }

    std::string Text(const std::string& category, const std::string& id, const std::string& language) {
        game::PhrasePtr phrase = Store().GetPhrase_Language(category, id, language);
        return phrase ? phrase->Text() : "<none>";
    }
    int LocaleQueries() const {
        // Kept in one variable so that begin and end belong to the same list.
        const auto calls = m_device->Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("DefaultLocaleLanguage") != std::string::npos;
        }));
    }

    // A content folder of our own: a manifest naming only the given tables.
    void UseContent(const std::vector<std::pair<std::string, std::string>>& tables) {
        // For a single table named "A" this builds { "resources": {"A": { "kind": "text", "file":
        // "t0.csv" }} }. Names go in unescaped, so they must not hold quotes or backslashes.
        std::string manifest = "{ \"resources\": {";
        for (size_t i = 0; i < tables.size(); ++i) {
            const std::string file = "t" + std::to_string(i) + ".csv";
            // The unnamed stream closes at the end of the statement, so the table is fully written
            // before anything reads it.
            std::ofstream(m_dir.Path() / file) << tables[i].second;
            manifest += (i ? ", " : "") + std::string("\"") + tables[i].first +
                        "\": { \"kind\": \"text\", \"file\": \"" + file + "\" }";
        }
        manifest += "} }";
        std::ofstream(m_dir.Path() / "manifest.json") << manifest;
        // Set last, when the tables and the manifest are already on disk. This replaces the
        // shipped content root chosen in SetUp.
        engine::Resources::SetContentRoot(m_dir.Path());
    }

    // Holds both the preference file and the tables written by UseContent.
    testing_support::TempDir m_dir{"game-localization"};
    std::shared_ptr<platform::FakeDeviceInfo> m_device;
};

// No language is saved here, so the device decides. Letter case does not matter, a region suffix
// is ignored ("pt-BR" gives Portuguese), and bare "zh" means Simplified while "zh-Hant-TW" gives
// Traditional. An unsupported, empty or failed code ends in English.
TEST_F(DisplayStringTest, DeviceLocaleCodesMapToLanguages) {
    struct Case {
        std::optional<std::string> code;
        std::string language;
    };
    const Case cases[] = {
        {"pt", "Portuguese"},
        {"zh", "ChineseSimplified"},
        {"nl", "English"},
        {std::nullopt, "English"},
        {"KO", "Korean"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh-HANS", "ChineseSimplified"},
        {"pt-BR", "Portuguese"},
        {"ru", "Russian"},
        {"", "English"},
    };
    // The cases share one preference store, so the loop also relies on StartUp not saving its
    // choice: a saved "Portuguese" from the first case would win over "zh" in the second.
    for (const Case& c : cases) {
        m_device->SetDefaultLocaleLanguage(c.code);
        EXPECT_EQ(LocalizeInitializer::StartUp(m_device.get()), c.language) << c.code.value_or("<failed>");
        EXPECT_EQ(Store().Language(), c.language);
    }
    // The device reported "KO"; the log shows the code after lowercasing.
    EXPECT_TRUE(LogContains("langCode : ko"));
    EXPECT_EQ(LocalizeInitializer::StartUp(nullptr), "English");
}

// The device offers Korean, so German can only have come from the preference. The query count
// shows that the device is not even consulted when a language is saved.
TEST_F(DisplayStringTest, SavedLanguageWinsAndTheDeviceIsNotAsked) {
    m_device->SetDefaultLocaleLanguage("ko");
    Prefs().SetString("SelectLanguage", "German");
    EXPECT_EQ(LocalizeInitializer::StartUp(m_device.get()), "German");
    EXPECT_EQ(LocaleQueries(), 0);
    EXPECT_EQ(Store().GetPhrase("EARLY_UI", "LOADING")->Text(), "Wird geladen...");
}

// A bad saved name changes only the language chosen: the twelve languages and the tips are still
// set up, and the UI table can be loaded on top as usual.
TEST_F(DisplayStringTest, UnknownSavedLanguageStartsInEnglishAndIsLogged) {
    Prefs().SetString("SelectLanguage", "Klingon");
    EXPECT_EQ(LocalizeInitializer::StartUp(m_device.get()), "English");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Klingon"));
    EXPECT_EQ(Store().GetLanguageList().size(), 12u);
    ASSERT_NE(Store().GetRandomPhrase("TIP"), nullptr);
    game::DisplayStringDataLoader ui(game::StringDataGID::UI, DISPLAYSTRING_CATEGORY_TYPE::UI);
    ui.SetData(engine::Resources::LoadText(game::StringDataPath(game::StringDataGID::UI))->text);
    EXPECT_EQ(Store().GetText("UI", "EXIT_CANCEL"), "Cancel");
}

TEST_F(DisplayStringTest, StartUpFillsTwelveLanguagesWithEarlyCategoriesThenUi) {
    m_device->SetDefaultLocaleLanguage("ja");
    LocalizeInitializer::StartUp(m_device.get());
    const std::vector<std::string> expected{"Korean",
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
    // The list keeps the order in which languages were added, so this compares order as well as
    // content.
    EXPECT_EQ(Store().GetLanguageList(), expected);
    for (const auto& name : expected) {
        EXPECT_EQ(Store().GetLanguageInfo(name)->m_categoryList.Keys(), (std::vector<std::string>{"TIP", "EARLY_UI"}))
            << name;
    }
    game::DisplayStringDataLoader ui(game::StringDataGID::UI, DISPLAYSTRING_CATEGORY_TYPE::UI);
    ui.SetData(engine::Resources::LoadText("StringData/1787357625")->text);
    for (const auto& name : expected) {
        EXPECT_EQ(Store().GetLanguageInfo(name)->m_categoryList.Keys(),
                  (std::vector<std::string>{"TIP", "EARLY_UI", "UI"}))
            << name;
    }
    // GetText reads the current language, Japanese here, while Text names its language and leaves
    // the current one alone.
    EXPECT_EQ(Store().GetText("UI", "SETTING_LANGUAGE"), "日本語");
    EXPECT_EQ(Text("UI", "SETTING_LANGUAGE", "Turkish"), "Türkçe");

    // Running the start-up again drops the UI table: it must come before the load list.
    DisplayStringManager::Instance().Setup("Japanese", true);
    EXPECT_EQ(Store().GetPhrase("UI", "SETTING_LANGUAGE"), nullptr);
}

// The Japanese cell of GREET is empty and stays so, without borrowing the English text. The
// doubled backslash puts a backslash and an "n" in the cell, which become a line break. BYE
// appears twice: the later row wins, and the id is listed once, after the "[Random]" entry that
// heads the list.
TEST_F(DisplayStringTest, TableCellsBecomePhrasesAsWritten) {
    Strings().Setup("English", true);
    const std::string table = std::string(kHeader) +
                              "GREET,안녕,Hello\\nthere,,你好,你好,Hallo,Ciao,Hola,Salut,Olá,Merhaba,Привет\n"
                              "BYE,a,first,b,c,d,e,f,g,h,i,j,k\n"
                              "BYE,A,second,B,C,D,E,F,G,H,I,J,K\n";
    Strings().SetDataFromCSVString(DISPLAYSTRING_CATEGORY_TYPE::UI, table);
    EXPECT_EQ(Text("UI", "GREET", "English"), "Hello\nthere");
    EXPECT_EQ(Text("UI", "GREET", "Japanese"), "");  // empty, not the English text
    EXPECT_EQ(Text("UI", "GREET", "Russian"), "Привет");
    EXPECT_EQ(Text("UI", "BYE", "English"), "second");
    EXPECT_EQ(Text("UI", "BYE", "Korean"), "A");
    EXPECT_EQ(Store().GetPhraseIdList("UI"), (std::vector<std::string>{"[Random]", "GREET", "BYE"}));
}

TEST_F(DisplayStringTest, MissingLanguageColumnGivesEmptyTextForThatLanguage) {
    Strings().Setup("German", true);
    Strings().SetDataFromCSVString(DISPLAYSTRING_CATEGORY_TYPE::UI, "ID,English,German\nOK,OK,Gut\n");
    EXPECT_EQ(Store().GetText("UI", "OK"), "Gut");
    EXPECT_EQ(Text("UI", "OK", "French"), "");
}

// With false as second argument, the other eleven languages never enter the store, though the
// early tables carry columns for them.
TEST_F(DisplayStringTest, SingleLanguageSetupAddsOnlyTheTarget) {
    Strings().Setup("French", false);
    EXPECT_EQ(Store().GetLanguageList(), (std::vector<std::string>{"French"}));
    EXPECT_EQ(Strings().LanguageListToLoad(),
              (std::vector<game::SUPPORTED_LANGUAGE_TYPE>{game::SUPPORTED_LANGUAGE_TYPE::French}));
    EXPECT_EQ(Store().GetPhrase("EARLY_UI", "LOADING")->Text(), "Chargement...");
}

TEST_F(DisplayStringTest, MissingEarlyTableIsLoggedAndLeavesItsCategoryEmpty) {
    // Only the EARLY_UI table is provided. The TIP table is absent from the manifest, and its
    // failure must not stop the other one from loading.
    UseContent({{"StringData/1908812550", std::string(kHeader) + "LOADING,a,Loading,b,c,d,e,f,g,h,i,j,k\n"}});
    Strings().Setup("English", true);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "StringData/1210375186"));
    EXPECT_EQ(Store().GetRandomPhrase("TIP"), nullptr);
    EXPECT_EQ(Store().GetPhrase("EARLY_UI", "LOADING")->Text(), "Loading");
}

TEST_F(DisplayStringTest, ChangeEventFiresBeforeTheEarlyTablesAreIn) {
    // The change event fires inside Setup; by then the early tables are not in yet.
    int raised = 0;
    // Starts as true so that the final check can pass only if the handler ran and found no tips.
    bool hadTips = true;
    engine::Subscription token = Store().OnLanguageChanged.Subscribe([&] {
        ++raised;
        hadTips = Store().GetRandomPhrase("TIP") != nullptr;
    });
    Strings().Setup("English", true);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(hadTips);
    EXPECT_NE(Store().GetRandomPhrase("TIP"), nullptr);
}

// The first frame passes with an empty store and the second does the start-up. The device must
// therefore be handed over before stepping.
TEST_F(DisplayStringTest, InitializerComponentWaitsAFrameThenStartsUp) {
    m_device->SetDefaultLocaleLanguage("es");
    engine::GameObject* go = engine::GameObject::Create("Localize");
    auto* init = go->AddComponent<LocalizeInitializer>();
    init->SetDeviceInfo(m_device);
    Step();
    EXPECT_TRUE(Store().GetLanguageList().empty());
    Step();
    EXPECT_EQ(init->language, "Spanish");
    EXPECT_EQ(Store().Language(), "Spanish");
    EXPECT_EQ(LocaleQueries(), 1);
}

// The label is created before any text exists. The start-up happens in the second frame, and the
// third leaves the label a frame to react to the language change; by then the early tables are in,
// although the event itself fires before them.
TEST_F(DisplayStringTest, LoadingLabelShowsItsEarlyTextAfterTheStartUp) {
    engine::GameObject* label = engine::GameObject::Create("LoadingLabel");
    auto* text = label->AddComponent<engine::Text>();
    auto* localized = label->AddComponent<game::LocalizedTextComponent>();
    localized->CategoryId = "EARLY_UI";
    localized->PhraseId = "LOADING";
    // With a saved language the start-up does not ask the device, so the initializer gets none
    // here.
    Prefs().SetString("SelectLanguage", "Italian");
    engine::GameObject::Create("Localize")->AddComponent<LocalizeInitializer>();
    Step(3);
    EXPECT_EQ(text->text, "Caricamento...");
}

// Guards the shipped data: a row with an empty cell in any supported language fails, and the
// message names the table, the row ID and the language.
TEST_F(DisplayStringTest, ShippedTextTablesAreComplete) {
    const std::string ids[] = {"StringData/1787357625", "StringData/1210375186", "StringData/1908812550"};
    for (const auto& id : ids) {
        auto asset = engine::Resources::LoadText(id);
        ASSERT_TRUE(asset) << id;
        game::CSV2Class<game::DisplayStringCSV> reader{id};
        EXPECT_TRUE(reader.Load(asset->text)) << id;
        // Must be a fatal check, since the lines below dereference the result.
        ASSERT_TRUE(reader.All());
        EXPECT_FALSE(reader.All()->empty()) << id;
        for (const auto& row : *reader.All()) {
            for (auto language : game::AllSupportedLanguages()) {
                EXPECT_FALSE(row.GetStringByLanguage(language).empty())
                    << id << " " << row.ID.value_or("?") << " " << game::LanguageName(language);
            }
        }
    }
}

// Needs no world or store, so it uses a plain TEST. The row reads "X" followed by the column
// names, so a language wired to the wrong column returns another language's name.
TEST(DisplayStringRow, EachLanguageReadsItsOwnColumnAndAnyOtherValueEnglish) {
    // Each column holds its own name.
    std::string header = "ID";
    std::string line = "X";
    for (std::string_view column : game::kLanguageColumns) {
        header += "," + std::string(column);
        line += "," + std::string(column);
    }
    game::CSV2Class<game::DisplayStringCSV> reader{"test"};
    ASSERT_TRUE(reader.Load(header + "\n" + line + "\n"));
    ASSERT_TRUE(reader.All() && reader.All()->size() == 1u);
    const game::DisplayStringCSV& row = reader.All()->front();
    for (auto language : game::AllSupportedLanguages()) {
        EXPECT_EQ(row.GetStringByLanguage(language), game::LanguageName(language));
    }
    // None of these values stands for a language; 0 and 13 lie just outside a range of twelve
    // counted from one.
    for (int32_t other : {0, 13, -1}) {
        EXPECT_EQ(row.GetStringByLanguage(static_cast<game::SUPPORTED_LANGUAGE_TYPE>(other)), "English") << other;
    }
}

}  // namespace

/*
 * Follows the country popup from its table to the rows on screen. The fixture fills the flag
 * sprites and the shared country table, then builds the popup around a panel that records what it
 * is asked to do. The first Open makes the list clear that panel and add one item per country, and
 * the tests read the rows back from the recording. The table therefore has to be set before the
 * popup is opened.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/services/settings/settings_popup_factory.hpp"
#include "game/ui/popup/sprite_tables.hpp"
#include "tests/game/services/settings/settings_fixture.hpp"

namespace {

using game::CountryItem;

// The scroll panel as the list sees it: what it was asked to do.
class RecordingPanel : public game::ICountryPanel {
public:
    // Drops the items but keeps the call record, so a test can still see that clearing came before
    // adding.
    void RemoveAll() override {
        calls.push_back("RemoveAll");
        items.clear();
    }
    // Items are kept in the order they were added, which lets a test match them to table rows by
    // index.
    void AddItem(engine::GameObject& item) override {
        calls.push_back("AddItem");
        items.emplace_back(&item);
    }
    std::vector<std::string> calls;
    std::vector<engine::Ref<engine::GameObject>> items;
};

game::CountryData Country(int id, std::string name, std::string code) {
    game::CountryData c;
    c.ID = id;
    c.Name = std::move(name);
    c.Code = std::move(code);
    return c;
}

// Turns a colour into a vector that gtest can compare and print. The comparison is exact, with no
// tolerance.
std::vector<float> Rgba(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

class CountryTest : public settings_test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        auto* flags = engine::GameObject::Create("FlagSprite")->AddComponent<game::FlagSprite>();
        for (const char* code : {"DE", "FR", "KR", "US"}) {
            // The sprite's name is the country code, and that name is what a row's flag is checked
            // against.
            flags->i_asprFlag.push_back(std::make_shared<engine::Sprite>(engine::Sprite{.name = code}));
        }
        // Atlantis has a code without a sprite, so the table also covers a row with no flag.
        game::CountryDataManager::Instance().SetCountryDataArray(std::vector<game::CountryData>{
            Country(1, "Germany", "DE"), Country(2, "France", "FR"), Country(3, "Atlantis", "AT"),
            Country(4, "Korea", "KR"), Country(5, "USA", "US")});
        parts = game::BuildCountryPopup(Canvas(), panel);
    }

    // Created along with the fixture object, before SetUp runs and passes it to the popup.
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
    game::CountryParts parts;
};

TEST_F(CountryTest, RowsFollowTheTableWithAlternatingColoursAndFlagsByCode) {
    parts.popup->Open();
    EXPECT_TRUE(parts.popup->gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Top(), parts.popup.Get());
    // Fatal, because the loop below uses the item index to read an expected table of five entries.
    ASSERT_EQ(panel->items.size(), 5u);
    EXPECT_EQ(panel->calls.front(), "RemoveAll");

    struct Row {
        std::string name, flag;
        engine::Color background;
    };
    // Colours go by position, counted from zero: even rows are cyan, odd rows white. Atlantis at
    // index 2 is cyan, so a missing flag does not upset the pattern.
    const Row expected[] = {
        {"Germany", "DE", CountryItem::kCyan}, {"France", "FR", CountryItem::kWhite},
        {"Atlantis", "", CountryItem::kCyan},  // no flag sprite for its code
        {"Korea", "KR", CountryItem::kWhite},  {"USA", "US", CountryItem::kCyan},
    };
    for (size_t i = 0; i < panel->items.size(); ++i) {
        SCOPED_TRACE(i);
        const CountryItem* item = panel->items[i]->GetComponent<CountryItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->i_txtCountryName->text, expected[i].name);
        EXPECT_EQ(item->i_imgFlag->sprite, expected[i].flag);
        EXPECT_EQ(Rgba(item->i_imgBackground->color), Rgba(expected[i].background));
    }
    // The rows above are compared with the constants themselves and would still match if those
    // changed, so their values are pinned here.
    EXPECT_EQ(Rgba(CountryItem::kCyan), Rgba(engine::Color(186.0f / 255.0f, 244.0f / 255.0f, 244.0f / 255.0f, 1.0f)));
    EXPECT_EQ(Rgba(CountryItem::kWhite), Rgba(engine::Color(1.0f, 1.0f, 1.0f, 1.0f)));

    // Index 3 is the fourth row, Korea. The click is observed through the log.
    panel->items[3]->GetComponent<CountryItem>()->OnClick();
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Korea"));
}

TEST_F(CountryTest, RowsAreBuiltOncePerPopupObject) {
    parts.popup->Open();
    PressBack();
    EXPECT_FALSE(parts.popup->gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Count(), 0u);
    parts.popup->Open();
    // Init is called directly as well, so the guard has to sit in the list and not just in the way
    // the popup opens.
    parts.list->Init();
    // 1 + 5 = 6 calls from the first Open. A single rebuild would bring the count to 12.
    EXPECT_EQ(panel->calls.size(), 6u);  // one RemoveAll, five rows
    EXPECT_TRUE(parts.list->IsInit());
}

TEST_F(CountryTest, WithoutAPanelOrTableTheListStaysEmptyAndSaysSo) {
    game::CountryParts bare = game::BuildCountryPopup(Canvas(), nullptr);
    bare.popup->Open();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no scroll panel"));

    // No table at all, which is not the same as a table with no countries.
    game::CountryDataManager::Instance().SetCountryDataArray(std::nullopt);
    game::CountryParts unloaded = game::BuildCountryPopup(Canvas(), panel);
    // The panel is the one from SetUp, so its record is emptied to leave just what the next Open
    // does.
    panel->calls.clear();
    unloaded.popup->Open();
    // The panel is cleared even when there is no table, so old rows do not stay visible.
    EXPECT_EQ(panel->calls, std::vector<std::string>{"RemoveAll"});
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "country table is not loaded"));
}

}  // namespace

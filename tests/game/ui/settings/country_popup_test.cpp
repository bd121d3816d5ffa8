/*
 * Opens the country popup on a small table and checks the rows it builds: their order, texts,
 * flags, colours and place on screen. The fixture supplies flag sprites and the table before the
 * popup is built; opening it then fills the scroll panel. Rows are read back from the panel's
 * grid, so the tests see what would be drawn. The later tests cover reopening, a destroyed panel
 * and a table that was not loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/ui/popup/sprite_tables.hpp"
#include "game/ui/settings/settings_popup_factory.hpp"
#include "tests/game/ui/settings/settings_fixture.hpp"

namespace {

using game::CountryItem;

game::CountryData Country(int id, std::string name, std::string code) {
    game::CountryData c;
    c.ID = id;
    c.Name = std::move(name);
    c.Code = std::move(code);
    return c;
}

// As a vector the four channels compare in one go, and a failed check prints their values.
std::vector<float> Rgba(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Without a screen frame the result is an empty rectangle, which then fails the height check
// instead of reading an empty optional.
engine::Rect ScreenRect(const engine::GameObject& go) {
    const std::optional<engine::UiFrame> frame = engine::ScreenFrameOf(go);
    return frame ? frame->Screen() : engine::Rect();
}

class CountryTest : public settings_test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        auto* flags = engine::GameObject::Create("FlagSprite")->AddComponent<game::FlagSprite>();
        // Four sprites for five countries: the code "AT" in the table below has none, which gives
        // the missing-flag case.
        for (const char* code : {"DE", "FR", "KR", "US"}) {
            flags->i_asprFlag.push_back(std::make_shared<engine::Sprite>(engine::Sprite{.name = code}));
        }
        game::CountryDataManager::Instance().SetCountryDataArray(std::vector<game::CountryData>{
            Country(1, "Germany", "DE"), Country(2, "France", "FR"), Country(3, "Atlantis", "AT"),
            Country(4, "Korea", "KR"), Country(5, "USA", "US")});
        parts = game::BuildCountryPopup(Canvas());
    }

    // The rows as the panel holds them, in order.
    std::vector<engine::GameObject*> Rows() const {
        // The pointers are good as long as the grid keeps its rows, so tests that expect a change
        // ask again.
        std::vector<engine::GameObject*> rows;
        const engine::Transform& grid = parts.panel->GRID->transform();
        for (size_t i = 0; i < grid.ChildCount(); ++i) rows.push_back(&grid.GetChild(i)->gameObject());
        return rows;
    }

    // Counts lines, where LogContains tells just whether one exists; needed to show that a message
    // is not repeated.
    size_t LogCount(const std::string& fragment) const {
        const std::vector<engine::LogLine> lines = LogLines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
            return line.text.find(fragment) != std::string::npos;
        }));
    }

    game::CountryParts parts;
};

TEST_F(CountryTest, RowsFillTheScrollPanelInTableOrderWithAlternatingColours) {
    ASSERT_TRUE(parts.panel);
    parts.popup->Open();
    EXPECT_TRUE(parts.popup->gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Top(), parts.popup.Get());

    const std::vector<engine::GameObject*> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(parts.panel->ItemCount(), 5);
    struct Row {
        std::string name, flag;
        engine::Color background;
    };
    // Colours alternate by position, even rows cyan and odd rows white. Atlantis at index 2 stays
    // cyan, so a missing flag does not upset the pattern.
    const Row expected[] = {
        {"Germany", "DE", CountryItem::kCyan}, {"France", "FR", CountryItem::kWhite},
        {"Atlantis", "", CountryItem::kCyan},  // no flag sprite for its code
        {"Korea", "KR", CountryItem::kWhite},  {"USA", "US", CountryItem::kCyan},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rows[i]->ActiveSelf());
        const CountryItem* item = rows[i]->GetComponent<CountryItem>();
        // A row without the component is reported and skipped, so the remaining rows are still
        // checked.
        EXPECT_NE(item, nullptr);
        if (!item) continue;
        EXPECT_EQ(item->i_txtCountryName->text, expected[i].name);
        EXPECT_EQ(item->i_imgFlag->sprite, expected[i].flag);
        EXPECT_EQ(Rgba(item->i_imgBackground->color), Rgba(expected[i].background));
    }
    // The loop above compares rows with these constants, so their values are pinned here as well.
    EXPECT_EQ(Rgba(CountryItem::kCyan), Rgba(engine::Color(186.0f / 255.0f, 244.0f / 255.0f, 244.0f / 255.0f, 1.0f)));
    EXPECT_EQ(Rgba(CountryItem::kWhite), Rgba(engine::Color(1.0f, 1.0f, 1.0f, 1.0f)));

    // The content is as tall as its rows, which the grid stacks top down
    // inside it once the layout has run.
    const engine::GridLayoutGroup& grid = *parts.panel->GRID;
    // Five rows have four gaps between them.
    EXPECT_FLOAT_EQ(parts.panel->ITEM_HOLDER_RECT->sizeDelta.y, 5 * grid.cellSize.y + 4 * grid.spacing.y);
    // Positions on screen are valid after a frame, while the height above is already right when
    // Open returns.
    Step();
    const engine::Rect content = ScreenRect(parts.panel->ITEM_HOLDER_RECT->gameObject());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Rect row = ScreenRect(*rows[i]);
        EXPECT_GT(row.height, 0.0f);
        // The small margin absorbs float rounding in the layout.
        EXPECT_GE(row.YMin(), content.YMin() - 0.01f);
        EXPECT_LE(row.YMax(), content.YMax() + 0.01f);
        if (i > 0) {
            // Screen y grows upwards, so the top of row 1 must not be above the bottom of row 0.
            EXPECT_LE(row.YMax(), ScreenRect(*rows[i - 1]).YMin() + 0.01f);
        }
    }

    // Index 3 is Korea; the name in the log shows that the click reached that row's own data.
    rows[3]->GetComponent<CountryItem>()->OnClick();
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Korea"));
}

TEST_F(CountryTest, RowsAreBuiltOncePerPopupObject) {
    parts.popup->Open();
    // Keeps the first rows as Ref, so a row destroyed and built again would compare as different
    // below.
    std::vector<engine::Ref<engine::GameObject>> first;
    for (engine::GameObject* row : Rows()) first.emplace_back(row);
    PressBack();
    EXPECT_FALSE(parts.popup->gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Count(), 0u);

    parts.popup->Open();
    // Calls the setup again on top of the second opening. If either one added rows, the count
    // would be 10 or more instead of 5.
    parts.list->Init();
    Step();
    EXPECT_TRUE(parts.list->IsInit());
    const std::vector<engine::GameObject*> rows = Rows();
    ASSERT_EQ(rows.size(), first.size());
    // Compares the objects themselves, since rebuilt rows would have the same texts and pass a
    // comparison by content.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], first[i].Get()) << i;
    EXPECT_EQ(parts.panel->ItemCount(), 5);
}

TEST_F(CountryTest, ADestroyedPanelLeavesTheListEmptyWithOneLine) {
    // Destroys the panel's object at once and leaves the popup, which must still open and close.
    engine::DestroyImmediate(&parts.panel->gameObject());
    ASSERT_FALSE(parts.panel);
    parts.popup->Open();
    PressBack();
    parts.popup->Open();
    Step();
    EXPECT_TRUE(parts.popup->gameObject().ActiveSelf());
    // The popup was opened twice, yet the message stands in the log once.
    EXPECT_EQ(LogCount("no scroll panel"), 1u);
}

TEST_F(CountryTest, AnUnloadedTableLeavesThePanelEmptyAndSaysSo) {
    // An empty optional means that no table was loaded, and the popup then warns and adds no rows.
    game::CountryDataManager::Instance().SetCountryDataArray(std::nullopt);
    parts.popup->Open();
    EXPECT_EQ(parts.panel->ItemCount(), 0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "country table is not loaded"));
}

}  // namespace

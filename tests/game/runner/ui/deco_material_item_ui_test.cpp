/*
 * Checks what a material tile shows after each of its result-screen and world-map setup calls. The
 * fixture copies the world map's own tile template and clears the log, so a test starts from a
 * wired tile and counts just the lines it causes. Most tests call one setup after another on the
 * same tile, because a tile keeps whatever the latest call doesn't set; the assertions therefore
 * cover both the parts that change and those that must stay. The last test uses a component with
 * no parts assigned.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/transform.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/ui/deco_material_item_ui.hpp"
#include "tests/game/runner/ui/world_map_fixture.hpp"

namespace runner_ui_test {
namespace {

using game::DecoMaterialItem_UI;

// The world map's tile template, copied loose, as the result screen copies its own.
class MaterialTileTest : public WorldMapTest {
protected:
    void SetUp() override {
        WorldMapTest::SetUp();
        // The map is opened before its template is read through Info().
        map->Open();
        tile = engine::Instantiate(*Info().i_itemMaterial, nullptr);
        ASSERT_NE(tile, nullptr);
        tile->gameObject().SetActive(true);
        // Drops what opening the map and copying the tile may have logged, so later counts belong
        // to the test alone.
        ClearLog();
    }

    // A fresh record each time, with a fixed id; the tests vary just the sprite name.
    static std::shared_ptr<const game::MaterialData> Material(const std::string& sprite) {
        auto data = std::make_shared<game::MaterialData>();
        data->id_ = 21;
        data->sprite_img_name_ = sprite;
        return data;
    }

    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go->ActiveSelf(); }
    bool BonusTextShown() const { return tile->txt_amount_bonus->gameObject().ActiveSelf(); }

    DecoMaterialItem_UI* tile = nullptr;
};

// The bonus is the count times the share with the fraction dropped: 5 x 0.5 = 2.5 gives "+2", and
// 4 x 1.9999 = 7.9996 gives "+7". The text is hidden when that whole number is 0, as with 1 x 0.5.
// The badge goes by the percent argument, from 200 up.
TEST_F(MaterialTileTest, AResultTileShowsTheCountTheBonusAndTheBadges) {
    struct Row {
        const char* name;
        int count;
        bool isGetNew;
        float bonus;
        double percent;
        std::string bonusText;
        bool bonusShown;
        bool badge;
    };
    // Passed both as the share and as the percent; the tile must come out as if there were no
    // bonus, with "+0" and no badge.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"half of five", 5, true, 0.5f, 50.0, "+2", true, false},
        {"half of one", 1, false, 0.5f, 50.0, "+0", false, false},
        {"no bonus", 3, false, 0.0f, 0.0, "+0", false, false},
        {"just below 200 percent", 4, false, 1.9999f, 199.99, "+7", true, false},
        {"200 percent", 4, true, 2.0f, 200.0, "+8", true, true},
        {"above 200 percent", 2, false, 2.5f, 250.0, "+5", true, true},
        {"not a number", 2, false, nan, static_cast<double>(nan), "+0", false, false},
    };
    // One tile serves all the rows, so a flag left on by the row before would fail here: "half of
    // one" follows a row that showed both the New mark and the bonus text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tile->InitializeOnResult(Material("Deco_Cherry"), row.count, row.isGetNew, row.bonus, row.percent);
        EXPECT_EQ(tile->i_img_icon_->sprite, "Deco_Cherry");
        EXPECT_EQ(tile->i_txt_amount_->text, std::to_string(row.count));
        EXPECT_EQ(Shown(tile->i_objNew), row.isGetNew);
        EXPECT_EQ(tile->txt_amount_bonus->text, row.bonusText);
        EXPECT_EQ(BonusTextShown(), row.bonusShown);
        EXPECT_EQ(Shown(tile->objBonus), row.badge);
    }
}

// Without the bonus given, the tile takes the run's: the speed mode's share
// counts on every theme but Beach.
TEST_F(MaterialTileTest, AResultTileTakesTheRunsMaterialBonus) {
    // A share of 2 on a count of 3 gives 3 x 2 = 6, and it counts as 200 percent, which is enough
    // for the badge.
    game::EtcConfigData share;
    share.Key = "SpeedMode_MultiplyMaterials";
    share.Value = "2";
    game::EtcConfigManager::Instance().SetData(std::vector<game::EtcConfigData>{share});
    game::MyInfo::Instance().SetSpeedMode(true);
    struct Row {
        game::ThemaType theme;
        std::string bonusText;
        bool badge;
    };
    for (const Row& row : {Row{game::ThemaType::Bakeshop, "+6", true}, Row{game::ThemaType::Beach, "+0", false}}) {
        SCOPED_TRACE(engine::EnumName(row.theme));
        // The theme is set before NewGame, so the run starts on it; the second row then shows that
        // Beach drops the share even though speed mode is still on.
        Shared().currentThemeType = row.theme;
        game::GameDataManager::Instance().NewGame();
        tile->InitializeOnResult(Material("Deco_Cherry"), 3, false);
        EXPECT_EQ(tile->txt_amount_bonus->text, row.bonusText);
        EXPECT_EQ(Shown(tile->objBonus), row.badge);
    }
}

TEST_F(MaterialTileTest, TheEventAndScoreBonusTilesShowOnlyTheirParts) {
    // Starts with the New mark, bonus text and badge all showing, so the checks below prove that
    // the event call hides them.
    tile->InitializeOnResult(Material("Deco_Cherry"), 5, true, 2.0f, 200.0);
    ASSERT_TRUE(BonusTextShown());

    tile->InitializeOnResult_Event(3, false);
    EXPECT_EQ(tile->i_txt_amount_->text, "3");
    EXPECT_FALSE(Shown(tile->i_objNew));
    EXPECT_FALSE(BonusTextShown());
    EXPECT_FALSE(Shown(tile->objBonus));
    EXPECT_EQ(tile->i_img_icon_->sprite, "Deco_Cherry");  // the caller's icon

    tile->InitializeOnResult_Event(1, true);
    EXPECT_TRUE(Shown(tile->i_objNew));

    // The New mark was turned on by the event call just before; this call changes the count and
    // leaves the mark and icon as they were.
    tile->InitializeOnResult_ScoreBonus(120);
    EXPECT_EQ(tile->i_txt_amount_->text, "120");
    EXPECT_TRUE(Shown(tile->i_objNew));  // untouched
    EXPECT_EQ(tile->i_img_icon_->sprite, "Deco_Cherry");
}

TEST_F(MaterialTileTest, TheWorldMapTileSetsOnlyTheIcon) {
    // Leaves a count of 9 and the New mark behind, which must both survive the world-map call.
    tile->InitializeOnResult_Event(9, true);
    tile->InitializeOnResult_WorldMap(Material("Deco_Cookie"));
    EXPECT_EQ(tile->i_img_icon_->sprite, "Deco_Cookie");
    EXPECT_EQ(tile->i_txt_amount_->text, "9");
    EXPECT_TRUE(Shown(tile->i_objNew));
    EXPECT_EQ(tile->data_->sprite_img_name_, "Deco_Cookie");
}

// Icons that cannot be shown leave the icon empty: a name that is not a
// plain file name loads nothing (one error line), a missing sprite says so.
TEST_F(MaterialTileTest, AnIconThatCannotBeShownLeavesTheIconEmpty) {
    struct Row {
        const char* name;
        std::string sprite;
        engine::LogLevel level;
        const char* line;
    };
    const Row rows[] = {
        {"up and out", "../../x", engine::LogLevel::Error, "is not a plain file name"},
        {"a sub-folder", "Sub/Deco_Cherry", engine::LogLevel::Error, "is not a plain file name"},
        {"absolute", "/etc/passwd", engine::LogLevel::Error, "is not a plain file name"},
        {"empty", "", engine::LogLevel::Error, "is not a plain file name"},
        {"missing", "Deco_Nowhere", engine::LogLevel::Warning, "no sprite Sprite/HairStyling/Deco/Deco_Nowhere"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A good icon goes in first, so an empty sprite afterwards means it was cleared and not
        // just never set. The log is emptied after this call and before the one under test.
        tile->InitializeOnResult_WorldMap(Material("Deco_Cherry"));
        ClearLog();
        tile->InitializeOnResult_WorldMap(Material(row.sprite));
        EXPECT_EQ(tile->i_img_icon_->sprite, "");
        EXPECT_EQ(LinesContaining(row.level, row.line), 1u);
        // The total is checked as well as the matching line, so a bad name can't also cause a
        // second message, such as a missing-sprite warning.
        EXPECT_EQ(LogLines().size(), 1u);
    }
}

TEST_F(MaterialTileTest, ATileWithoutItsPartsIsHarmless) {
    // Added to a plain object, so none of its image, text or badge references is assigned; each
    // setup call must cope with that.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<DecoMaterialItem_UI>();
    bare->InitializeOnResult(Material("Deco_Cherry"), 5, true, 0.5f, 300.0);
    bare->InitializeOnResult_Event(1, true);
    bare->InitializeOnResult_ScoreBonus(1);
    // A null material is accepted: it leaves data_ null and logs one warning. The earlier call had
    // a material, so it adds none to that count.
    bare->InitializeOnResult_WorldMap(nullptr);
    EXPECT_EQ(bare->data_, nullptr);
    EXPECT_EQ(LinesContaining(engine::LogLevel::Warning, "no material"), 1u);
}

}  // namespace
}  // namespace runner_ui_test

/*
 * Works the world map the way a player does, by opening, clicking and closing it, and then
 * compares what it shows with what it has stored. Clicks go through the event system to the real
 * buttons, and their effects are read from the shared data, the profile, the saved settings and
 * the log. Much of what the map shows is worked out when it opens, so many tests set a value first
 * and open or reopen the map afterwards. Where a leftover value could pass for a result, the test
 * first sets a different one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/ui/world_map_ui.hpp"
#include "tests/game/runner/ui/world_map_fixture.hpp"

namespace runner_ui_test {
namespace {

using game::PatternType;
using game::ThemaType;

// Counts how often its object is switched on and off.
class SwitchCounter : public engine::Behaviour {
public:
    // Counts both directions together, so off and on again makes 2.
    int switches = 0;

protected:
    void OnEnable() override { ++switches; }
    void OnDisable() override { ++switches; }
    bool WantsFrameHooks() const override { return false; }
};

// The comparison is exact and includes alpha, so a half transparent white does not count as white.
bool IsWhite(const engine::Color& c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f; }
bool Same(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Finds objects that are switched off too, and gives null when the path leads nowhere.
engine::GameObject* Child(engine::Component& of, const char* path) {
    engine::Transform* found = engine::FindIncludingInactive(of.transform(), path);
    return found ? &found->gameObject() : nullptr;
}

// The path has to name an object that carries a Button.
engine::Button& ButtonAt(engine::Component& of, const char* path) {
    engine::GameObject* go = Child(of, path);
    EXPECT_NE(go, nullptr) << path;
    return *go->GetComponent<engine::Button>();
}

TEST_F(WorldMapTest, ALockedCardShowsNoPlayButtonUntilTheMapOpensAtItsLevel) {
    map->Open();
    EXPECT_TRUE(map->gameObject().ActiveSelf());
    EXPECT_EQ(Card(ThemaType::HumBakery).i_txtLv->text, "Lv. 2");
    // A new profile is at level 1, which meets the limit of 1 on these two cards but not the 2 and
    // 3 of the next two.
    EXPECT_TRUE(PlayShown(ThemaType::Bakeshop));
    EXPECT_TRUE(PlayShown(ThemaType::BakeryTown));
    EXPECT_FALSE(PlayShown(ThemaType::HumBakery));
    EXPECT_FALSE(PlayShown(ThemaType::Bathroom));

    // Reaching the level changes nothing until the next opening.
    ReachLevel(2);
    EXPECT_FALSE(PlayShown(ThemaType::HumBakery));
    // The lock is worked out on opening, so the map has to be closed and opened again to take in
    // the new level.
    map->Close();
    map->Open();
    EXPECT_TRUE(PlayShown(ThemaType::HumBakery));
    // Level 2 is still below this card's limit of 3.
    EXPECT_FALSE(PlayShown(ThemaType::Bathroom));
}

TEST_F(WorldMapTest, ACardWhoseThemeHasNoRowStaysLockedAndSaysSoOnce) {
    // Level 3 meets the highest limit in the table, so a low level cannot be the reason why Castle
    // stays locked.
    ReachLevel(3);
    map->Open();
    map->Close();
    map->Open();
    game::ThemeItem_UI& castle = Card(ThemaType::Castle);
    EXPECT_FALSE(castle.levelLimit.has_value());
    EXPECT_FALSE(PlayShown(ThemaType::Castle));
    EXPECT_EQ(castle.i_txtLv->text, "");
    // The map was opened twice by now, yet the line may stand in the log only once.
    EXPECT_EQ(LinesContaining(engine::LogLevel::Error, "theme Castle has no row"), 1u);
    // The other cards are not touched by it.
    EXPECT_TRUE(PlayShown(ThemaType::Bathroom));
}

// Every difficulty button, pressed: the choice is kept and all buttons and
// both decorations show it at once.
TEST_F(WorldMapTest, SelectingADifficultyRedrawsEveryButtonAndBothDecorations) {
    map->Open();
    struct Row {
        PatternType type;
        bool normalEffect;
        bool hardEffect;
    };
    // The decorations do not follow the names of the difficulties: Easy lights i_effectNormal,
    // Normal lights i_effectHard, and the other two light neither.
    const Row rows[] = {
        {PatternType::VeryEasy, false, false},
        {PatternType::Easy, true, false},
        {PatternType::Normal, false, true},
        {PatternType::Hard, false, false},
    };
    for (const Row& row : rows) {
        const std::string name = engine::EnumName(row.type);
        SCOPED_TRACE(name);
        // The object's name is built from the enumerator, for example Pattern_VeryEasy, so the two
        // have to change together.
        EXPECT_TRUE(engine::EventSystem::Click(ButtonAt(*map, ("Pattern_" + name).c_str())));
        EXPECT_EQ(Shared().currentPatternType, row.type);
        // All the buttons are looked at after each click, because the one chosen before has to
        // fall back to its own colorDeselect.
        for (const auto& item : map->i_patternItems) {
            const bool selected = item->PatternType() == row.type;
            EXPECT_TRUE(Same(item->i_imgBtn->color, selected ? engine::Color::White() : item->colorDeselect))
                << engine::EnumName(item->PatternType());
        }
        EXPECT_EQ(map->i_effectNormal->ActiveSelf(), row.normalEffect);
        EXPECT_EQ(map->i_effectHard->ActiveSelf(), row.hardEffect);
    }
}

TEST_F(WorldMapTest, OpeningDrawsTheKeptDifficulty) {
    // Set directly and before opening, with no button pressed, so the map can only have it from
    // the shared data.
    Shared().currentPatternType = PatternType::Normal;
    map->Open();
    for (const auto& item : map->i_patternItems) {
        // Comparing the two truth values checks both directions: the kept difficulty is white and
        // no other is.
        EXPECT_EQ(IsWhite(item->i_imgBtn->color), item->PatternType() == PatternType::Normal)
            << engine::EnumName(item->PatternType());
    }
    EXPECT_FALSE(map->i_effectNormal->ActiveSelf());
    EXPECT_TRUE(map->i_effectHard->ActiveSelf());
}

TEST_F(WorldMapTest, OpeningAndEveryRedrawScrollToTheBottom) {
    map->Open();
    engine::ScrollRect& scroll = *map->i_scrollRect;
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);

    // 0 is the bottom of the list and 1 the top. The list is moved away first, as otherwise a
    // position that was simply left at 0 would pass.
    scroll.SetVerticalNormalizedPosition(1.0f);
    ASSERT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    map->Close();
    map->Open();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);

    scroll.SetVerticalNormalizedPosition(0.5f);
    // The map stays open here, so it is the redraw and not an opening that has to bring the list
    // back down.
    map->ToggleSpeedMode();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);
}

// The hints follow the list each frame and are switched only on a change.
TEST_F(WorldMapTest, TheScrollHintsFollowTheListAndSwitchOnlyOnAChange) {
    map->Open();
    // The counters are added after the opening, so what the opening itself switched is not
    // counted.
    auto* up = map->i_objUp->AddComponent<SwitchCounter>();
    auto* down = map->i_objDown->AddComponent<SwitchCounter>();
    engine::ScrollRect& scroll = *map->i_scrollRect;
    struct Row {
        float position;
        bool up;
        bool down;
    };
    // Both ends have some margin: 0.04 still counts as the bottom and 0.96 as the top. The last
    // row jumps from top to bottom, so both hints change in the same step.
    const Row rows[] = {
        {0.0f, true, false},  {0.04f, true, false}, {0.5f, true, true},
        {0.96f, false, true}, {1.0f, false, true},  {0.0f, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        scroll.SetVerticalNormalizedPosition(row.position);
        // Counts and states are noted before the frames run, and only the difference is judged,
        // since being added to an active object may already have counted.
        const int upBefore = up->switches;
        const int downBefore = down->switches;
        const bool upWas = map->i_objUp->ActiveSelf();
        const bool downWas = map->i_objDown->ActiveSelf();
        // Several frames pass at one position, so a hint that was switched anew in each of them
        // would be counted more than once.
        Step(3);
        EXPECT_EQ(map->i_objUp->ActiveSelf(), row.up);
        EXPECT_EQ(map->i_objDown->ActiveSelf(), row.down);
        // From 0.04 to 0.5 the up hint stays on and adds 0, while the down hint comes on and adds
        // 1.
        EXPECT_EQ(up->switches - upBefore, upWas != row.up ? 1 : 0);
        EXPECT_EQ(down->switches - downBefore, downWas != row.down ? 1 : 0);
    }
}

TEST_F(WorldMapTest, TheSpeedModeSwitchFlipsTheProfileAndItsFaces) {
    map->Open();
    engine::Button& button = ButtonAt(*map, "Button_SpeedMode");
    // The second click has to undo the first, which shows that the button flips the mode and does
    // not merely turn it on.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_TRUE(engine::EventSystem::Click(button));
        EXPECT_EQ(game::MyInfo::Instance().isSpeedMode(), on);
        // The click alone has to have saved the setting; the test asks for no save of its own.
        EXPECT_EQ(OnDisk("SpeedMode"), on ? "1" : "0");
        // Item 0 is the face for off and item 1 the face for on, so exactly one of them shows.
        EXPECT_EQ(map->i_speedModeItems[0]->ActiveSelf(), !on);
        EXPECT_EQ(map->i_speedModeItems[1]->ActiveSelf(), on);
    }
}

TEST_F(WorldMapTest, APlayButtonStoresTheThemeAndThenCallsTheStartAction) {
    std::vector<ThemaType> started;
    // The action notes the theme stored at the moment it is called. If it ran before the theme was
    // stored, it would note None.
    game::WorldMap_UI::SetStartGameAction([&] { started.push_back(Shared().currentThemeType); });
    Shared().currentThemeType = ThemaType::None;
    map->Open();

    EXPECT_TRUE(engine::EventSystem::Click(*Card(ThemaType::Bakeshop).i_btnPlay));
    EXPECT_EQ(started, std::vector<ThemaType>{ThemaType::Bakeshop});
    EXPECT_EQ(Shared().currentThemeType, ThemaType::Bakeshop);
}

TEST_F(WorldMapTest, WithoutAStartActionThePlayButtonKeepsTheThemeAndSaysSo) {
    map->Open();
    EXPECT_TRUE(engine::EventSystem::Click(*Card(ThemaType::BakeryTown).i_btnPlay));
    // The choice is stored even though there is nothing to start, and the map stays open.
    EXPECT_EQ(Shared().currentThemeType, ThemaType::BakeryTown);
    EXPECT_EQ(LinesContaining(engine::LogLevel::Warning, "no start-game action installed"), 1u);
    EXPECT_TRUE(map->gameObject().ActiveSelf());
}

TEST_F(WorldMapTest, TheCloseCallbackRunsOnceAndIsForgotten) {
    int closed = 0;
    map->Open(engine::Callback<>::Free([&] { ++closed; }));
    EXPECT_TRUE(engine::EventSystem::Click(ButtonAt(*map, "Button_Close")));
    EXPECT_FALSE(map->gameObject().ActiveSelf());
    EXPECT_EQ(closed, 1);
    // This opening passes no callback, so one kept from the first would raise the count to 2 on
    // closing.
    map->Open();
    map->Close();
    EXPECT_EQ(closed, 1);
}

// The tiles under the holder, in order, as their icons.
std::vector<std::string> Tiles(const game::ThemeInfoPopup& popup) {
    std::vector<std::string> icons;
    const engine::Transform& holder = popup.i_objMaterialsHolder->transform();
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
        const engine::GameObject& tile = holder.GetChild(i)->gameObject();
        const auto* item = tile.GetComponent<game::DecoMaterialItem_UI>();
        // Folds visibility and kind into the string, so one comparison of lists covers them along
        // with the order. A switched-off cherry tile reads "hidden Deco_Cherry", an active tile
        // without an icon reads as empty, and an object that is no material tile ends in a
        // question mark.
        icons.push_back((tile.ActiveSelf() ? "" : "hidden ") + (item ? item->i_img_icon_->sprite : "?"));
    }
    return icons;
}

TEST_F(WorldMapTest, TheInfoPopupShowsOneTilePerMaterialItemOfTheTheme) {
    map->Open();
    EXPECT_FALSE(Info().gameObject().ActiveSelf());
    // A value set by the test, so the popup can only have taken its picture from the card.
    Card(ThemaType::Bakeshop).i_themaBG->sprite = "Thema_Bakeshop";

    EXPECT_TRUE(engine::EventSystem::Click(*Card(ThemaType::Bakeshop).i_btnInfo));
    EXPECT_TRUE(Info().gameObject().ActiveSelf());
    EXPECT_EQ(Info().currentThema, ThemaType::Bakeshop);
    EXPECT_EQ(Info().i_imgThema->sprite, "Thema_Bakeshop");
    // The true includes inactive children in the search for the text.
    EXPECT_EQ(Info().i_txtReward->GetComponentInChildren<engine::Text>(true)->text, "Reward");
    // Bakeshop has three rows but two items: 21 and 22 share item 601 and give one tile with the
    // icon of row 21.
    EXPECT_EQ(Tiles(Info()), (std::vector<std::string>{"Deco_Cherry", "Deco_Cookie"}));
    EXPECT_FALSE(Info().i_itemMaterial->gameObject().ActiveSelf());
    // Half the height of the holder's parent.
    EXPECT_FLOAT_EQ(Info().i_objMaterialsHolder->anchoredPosition.y, 300.0f);

    // A second opening replaces the tiles; opening the map closes the popup.
    Info().Open(engine::Ref<game::ThemeItem_UI>(&Card(ThemaType::BakeryTown)));
    // The popup was not closed in between, so the two Bakeshop tiles would still be here if
    // opening only added new ones.
    EXPECT_EQ(Tiles(Info()), (std::vector<std::string>{"Deco_Strawberry"}));
    map->Open();
    EXPECT_FALSE(Info().gameObject().ActiveSelf());
}

TEST_F(WorldMapTest, TheInfoPopupOfAThemeWithoutMaterialsHasAnEmptyTileArea) {
    map->Open();
    Info().Open(engine::Ref<game::ThemeItem_UI>(&Card(ThemaType::Bakeshop)));
    // The popup is filled first, so the empty area below means that tiles were removed and not
    // that none were ever made.
    ASSERT_EQ(Tiles(Info()).size(), 2u);

    EXPECT_TRUE(engine::EventSystem::Click(*Card(ThemaType::HumBakery).i_btnInfo));
    EXPECT_TRUE(Info().gameObject().ActiveSelf());
    EXPECT_EQ(Info().currentThema, ThemaType::HumBakery);
    EXPECT_TRUE(Tiles(Info()).empty());

    // This is the popup's own close button, looked up below the popup; the map behind it stays
    // open.
    EXPECT_TRUE(engine::EventSystem::Click(ButtonAt(Info(), "Button_Close")));
    EXPECT_FALSE(Info().gameObject().ActiveSelf());
    EXPECT_TRUE(map->gameObject().ActiveSelf());
}

// A table whose sprite cell is a path: that tile loads nothing, says so once,
// and the others still show.
TEST_F(WorldMapTest, AMaterialWhoseSpriteNameIsAPathShowsNoIcon) {
    // The fixture has already loaded kMaterials. Its rows are cleared first, so that Bakeshop has
    // just the two given here.
    game::MaterialDataManager::Instance().DataClear();
    game::MakeMaterialDataLoader()->SetData(
        "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
        "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
        "21,cherry,hair_21,CENTER,NONE,NONE,COIN,10,5,1,../../x,601,Bakeshop\n"
        "23,cookie,hair_23,OUTER,NONE,NONE,COIN,10,5,1,Deco_Cookie,602,Bakeshop\n");
    map->Open();
    // Opening the map logs the error about Castle's missing row. It is cleared away so that the
    // total at the end counts only the popup's lines.
    ClearLog();

    Info().Open(engine::Ref<game::ThemeItem_UI>(&Card(ThemaType::Bakeshop)));

    // The empty string is a tile that is there and switched on but has no icon; one bad name does
    // not cost the player the tile or its neighbour.
    EXPECT_EQ(Tiles(Info()), (std::vector<std::string>{"", "Deco_Cookie"}));
    EXPECT_EQ(LinesContaining(engine::LogLevel::Error, "\"../../x\" is not a plain file name"), 1u);
    // The total is checked too, so the rejected name may not cause a second message of another
    // kind.
    EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace
}  // namespace runner_ui_test

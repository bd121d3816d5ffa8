/*
 * Prepares the state the world map tests start from and gives them short ways to the map's parts.
 * SetUp runs the base fixture, points the resources at a temporary folder, fills the level, theme
 * and material tables and only then builds the map from them. The log is emptied last, so a test
 * that counts lines sees only what came after the setup. The tables depend on one another: the
 * level limits stay within the three levels, and the materials drop in themes that have a row.
 */
#pragma once
// A world for the world map: the store and SharedData, three levels, a
// theme table without Castle, a few materials with their sprites, the
// "REWARD" phrase, and the map built on a screen canvas, closed.

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/ui/world_map_factory.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/ui/popup/ui_test_helpers.hpp"
#include "tests/support/temp_dir.hpp"

namespace runner_ui_test {

// Three levels suffice, because the highest LevelLimit in kThemes is 3.
constexpr const char* kLevels =
    "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n"
    "1,100,100,,\n"
    "2,200,100,,\n"
    "3,300,100,,\n";

// Castle has no row.
constexpr const char* kThemes =
    "ThemaID,ThemaType,BackgroundName,LevelLimit\n"
    "2,Bakeshop,Track_A,1\n"
    "3,BakeryTown,Track_A,1\n"
    "4,HumBakery,Track_A,2\n"
    "5,Bathroom,Track_A,3\n";

// Bakeshop drops two items (two rows share item 601); BakeryTown one; the
// other themes none.
constexpr const char* kMaterials =
    "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
    "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
    "21,cherry,hair_21,CENTER,NONE,NONE,COIN,10,5,1,Deco_Cherry,601,Bakeshop\n"
    "22,cherry big,hair_22,CENTER,NONE,NONE,COIN,10,5,1,Deco_Cherry_Big,601,Bakeshop\n"
    "23,cookie,hair_23,OUTER,NONE,NONE,COIN,10,5,1,Deco_Cookie,602,Bakeshop\n"
    "24,strawberry,hair_24,CENTER,NONE,NONE,COIN,10,5,1,Deco_Strawberry,603,BakeryTown\n";

// Castle is listed although kThemes has no row for it, so the map gets one card whose level limit
// cannot be found.
inline constexpr game::ThemaType kTestThemes[] = {game::ThemaType::Bakeshop, game::ThemaType::BakeryTown,
                                                  game::ThemaType::HumBakery, game::ThemaType::Bathroom,
                                                  game::ThemaType::Castle};

class WorldMapTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Deco_Cherry_Big has no entry: row 22 shares item 601 with row 21, and the single tile
        // for that item shows Deco_Cherry.
        m_content.Write("manifest.json", R"({ "resources": {
            "Sprite/HairStyling/Deco/Deco_Cherry": { "kind": "sprite", "width": 128, "height": 128 },
            "Sprite/HairStyling/Deco/Deco_Cookie": { "kind": "sprite", "width": 128, "height": 128 },
            "Sprite/HairStyling/Deco/Deco_Strawberry": { "kind": "sprite", "width": 128, "height": 128 } } })");
        engine::Resources::SetContentRoot(m_content.Path());
        game::LevelDataManager::Instance().SetData(kLevels);
        game::ThemaDataManager::Instance().SetData(kThemes);
        game::MakeMaterialDataLoader()->SetData(kMaterials);
        static constexpr ui_test::Phrase kPhrases[] = {{"REWARD", "Reward"}};
        ui_test::LoadEnglishUI(kPhrases);

        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        map = game::BuildWorldMap(canvas->transform(), kTestThemes).Get();
        ClearLog();
    }

    void ClearLog() {
        if (engine::LogCapture* capture = world().Capture()) capture->Clear();
    }

    // Needs at least one card in the map. For an unknown theme it records a failure and returns
    // the first card, only because a reference has to refer to something.
    game::ThemeItem_UI& Card(game::ThemaType theme) {
        for (const auto& item : map->i_themeItems) {
            if (item && item->Theme() == theme) return *item;
        }
        ADD_FAILURE() << "no card for theme " << static_cast<int>(theme);
        return *map->i_themeItems.front();
    }
    // True only while the card and the map are switched on as well, so on a closed map it is false
    // for each theme.
    bool PlayShown(game::ThemaType theme) { return Card(theme).i_btnPlay->gameObject().ActiveInHierarchy(); }
    game::ThemeInfoPopup& Info() { return *map->i_objInfoPopup; }
    // Adds experience in steps of 50, half the smallest requirement, and reads the level again
    // after each. It does nothing if the level is already reached. Ask for no more than level 3,
    // since reaching the level is the loop's only end.
    void ReachLevel(int level) {
        while (game::MyInfo::Instance().CurrentLevel() < level) game::MyInfo::Instance().AddExp(50.0f);
    }

    // Counts lines of exactly this level, not of more severe ones. Each comparison adds 0 or 1.
    size_t LinesContaining(engine::LogLevel level, const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : LogLines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
        return n;
    }

    // Set by SetUp, and used unchecked by the helpers above.
    game::WorldMap_UI* map = nullptr;

private:
    testing_support::TempDir m_content{"world-map"};
};

}  // namespace runner_ui_test

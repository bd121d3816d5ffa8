/*
 * Pins the literal texts and numbers of the game's constants and checks the filter for resource
 * names. Saved keys and defaults are compared with their exact values, because data stored earlier
 * is looked up by them. The model folders are checked as prefixes to which a file name is added.
 * The last tests cover names taken from tables: a name must pass the filter before it becomes part
 * of a path, and a refused one gives no path and one log line.
 */
#include "game/data/constants.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/world_fixture.hpp"

namespace {

using game::PlayerPrefsKey;

// Saved data of earlier runs is found only under these exact texts.
TEST(PlayerPrefsKeyTest, SavedKeyTextsKeepTheirSpelling) {
    // Several texts differ from their constant's name, such as "FristZoomIn" under FIRST_ZOOM_IN.
    // Correcting the spelling would make the game look under another key.
    EXPECT_EQ(PlayerPrefsKey::FIRST_ZOOM_IN, "FristZoomIn");
    EXPECT_EQ(PlayerPrefsKey::INTERIOR_Product_ID, "InteriorProudctID");
    EXPECT_EQ(PlayerPrefsKey::ACHIEVEMENT_PROGRESS, "Achievement_Progress");
    EXPECT_EQ(PlayerPrefsKey::GDPG_AGREED, "GDPRAgreed");
    EXPECT_EQ(PlayerPrefsKey::COMPLETE_CUSTOMER_LIST, "CollectedCustomer");
    EXPECT_EQ(PlayerPrefsKey::KEY, "Key");
}

// Two names share one text, so a value written through either is read back through the other.
TEST(PlayerPrefsKeyTest, BothPlayCountConstantsNameOneStoredValue) {
    EXPECT_EQ(PlayerPrefsKey::TOTAL_PLAYCOUNT, PlayerPrefsKey::TOTAL_PLAY_COUNT);
    EXPECT_EQ(PlayerPrefsKey::TOTAL_PLAY_COUNT, "TotalPlayCount");
}

TEST(PlayerPrefsValueTest, DefaultsThatOtherDataDependsOn) {
    EXPECT_EQ(game::PlayerPrefsValue::DEFAULT_DEVICE_KEY, std::string(32, '0'));
    EXPECT_EQ(game::PlayerPrefsValue::DEFAULT_ADBONUS_COINTIME, "Jan 1, 2000");
    EXPECT_EQ(game::PlayerPrefsValue::DEFAULT_PACKAGE_ID, 2001);
    EXPECT_EQ(game::PlayerPrefsValue::DEFAULT_WEEKLY_EVENT_CURRENT_WEEK_NUMBER, -1);
}

// The closing slash lets a file name follow the folder directly. The last two checks pin folders
// whose names differ from their constants: MATERIAL points to Hair and VEHICLE to Wing.
TEST(ResourceFolderTest, ModelFoldersShareOneTemplateRoot) {
    for (std::string_view folder : {game::ModelPath::CHARACTER, game::ModelPath::CUSTOMER, game::ModelPath::MATERIAL,
                                    game::ModelPath::VEHICLE, game::ModelPath::ITEM, game::ModelPath::TOY}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(folder.starts_with("ArtResources/Prefabs/"));
        EXPECT_TRUE(folder.ends_with("/"));
    }
    EXPECT_EQ(game::ModelPath::MATERIAL, "ArtResources/Prefabs/Hair/");
    EXPECT_EQ(game::ModelPath::VEHICLE, "ArtResources/Prefabs/Wing/");
}

// A single dot is allowed, as in "Icon-2.v1", but two in a row are refused even inside a name.
// Empty names, both kinds of slash, blanks and bytes outside ASCII fail as well.
TEST(ResourceNameTest, OnlyPlainFileNamesPass) {
    struct Case {
        std::string_view name;
        bool safe;
    };
    for (const Case& c : {Case{"hat_01", true}, Case{"Icon-2.v1", true}, Case{"", false}, Case{"../../x", false},
                          Case{"a..b", false}, Case{"a/b", false}, Case{"a\\b", false}, Case{"/etc", false},
                          Case{"a b", false}, Case{"caf\xc3\xa9", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::IsSafeResourceName(c.name), c.safe);
    }
}

class ResourcePathTest : public testing_support::WorldTest {};

// The third argument only labels the log line. The final count covers both calls, so the accepted
// name must have logged nothing.
TEST_F(ResourcePathTest, BadNameFromATableGivesNoPathAndOneLogLine) {
    EXPECT_EQ(game::MakeResourcePath(game::SpritePath::EVENT_PRODUCT_ICON, "pkg_01", "product 7 icon"),
              "Sprite/EventProductIcon/pkg_01");
    EXPECT_FALSE(game::MakeResourcePath(game::SpritePath::EVENT_PRODUCT_ICON, "../../x", "product 7 icon"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "product 7 icon"));
    EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace

/*
 * Feeds CSV rows to the item manager and checks what comes back by id and by category, with row
 * faults seen as error lines and as the breach count. The manager is one shared instance, so a
 * test that loads the item table twice clears it in between. The name tests add a second table,
 * whose rows write display names onto items that are already loaded. The last test sends both
 * tables through LoadData from a folder on disk, which also shows that the list reads items before
 * their names.
 */
#include "game/data/item_data_manager.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/item_string_loader.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "tests/game/data/tuning_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ConvertItemId;
using game::ITEM_CATEGORY_TYPE;
using game::ITEM_CONSUME_PLACE_TYPE;
using game::ITEM_PREDEFINED_ID;
using game::ItemDataManager;

// Rows below carry four commas to match these five columns. A row that ends in a comma therefore
// has an empty ConsumePlace, which reads as NULL_.
constexpr const char* kHeader = "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n";

// The thirteen items the inventory needs, and nothing wrong.
constexpr const char* kRequiredRows =
    "COIN,,,GAME_CASH,\n"
    "PEANUT,,,GAME_CASH,\n"
    "S_MULTIPLY_SCORE,,,STAT,\n"
    "T_USE_RIDE,3,2,TICKET,GAME_START_UP\n"
    "T_MEGA_HEAD_START,1,1,TICKET,GAME_START_UP\n"
    "T_2X_OBTAIN_START,,3,TICKET,GAME_START_UP\n"
    "T_RIDE_TIME_BOOSTER,,,UPGRADE,\n"
    "T_RIDE_COOLTIME_REDUCER,,,UPGRADE,\n"
    "U_BOOSTER,,,UPGRADE,LOBBY\n"
    "U_SHOES,,,UPGRADE,LOBBY\n"
    "U_VACUUM_CLEANER,,,UPGRADE,LOBBY\n"
    "U_2X_OBTAIN,,,UPGRADE,LOBBY\n"
    "COIN_2X_OBTAIN,,,STAT,\n";

class ItemDataTest : public testing_support::WorldTest {
protected:
    ItemDataManager& Items() { return ItemDataManager::Instance(); }
    void Load(const std::string& rows) { Items().SetData(std::string(kHeader) + rows); }
    // Each comparison adds 0 or 1, so this is the number of error lines since the capture was last
    // cleared.
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
    // Counts matching lines at any level; a line that holds the fragment twice still counts once.
    int LinesContaining(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(ItemDataTest, ConvertItemIdReadsNamesAndNumbers) {
    struct Case {
        const char* text;
        int32_t id;
        bool logs;
    };
    // Id 0 stands both for no item and for a text that does not convert, so only the log line
    // tells them apart. Empty text and "0" give 0 quietly, while "NULL", "HAT", "coin" in the
    // wrong case and the fraction "2.5" give 0 with one line. "1000" comes back as the number it
    // is.
    const Case cases[] = {
        {"PEANUT", 1, false}, {"1", 1, false},    {"", 0, false},        {"0", 0, false},   {"NULL", 0, true},
        {"HAT", 0, true},     {"COIN", 2, false}, {"1000", 1000, false}, {"coin", 0, true}, {"2.5", 0, true},
    };
    for (const Case& c : cases) {
        // Without this the lines of earlier cases would add to the count of this one.
        world().Capture()->Clear();
        EXPECT_EQ(ConvertItemId(std::string_view(c.text)), c.id) << c.text;
        EXPECT_EQ(LinesContaining("Parsing Error : "), c.logs ? 1 : 0) << c.text;
    }
    EXPECT_EQ(ConvertItemId(std::optional<std::string>()), 0);
}

TEST_F(ItemDataTest, RowsBecomeItemsWithTheirDefaults) {
    // The three rows cover an item with all optional cells empty, one with them filled, and one
    // given by number with blanks around its digits.
    const std::string text = std::string(kHeader) +
                             "COIN,,,GAME_CASH,\n"
                             "T_USE_RIDE,3,2,TICKET,GAME_START_UP\n"
                             "40, 7 , 4 ,GAME_ASSET,IN_GAME\n";
    Items().SetData(text);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Item Data Loaded : " + text));
    EXPECT_EQ(ErrorLines(), 0);
    ASSERT_EQ(Items().Count(), 3u);

    auto coin = Items().GetById(ITEM_PREDEFINED_ID::COIN);
    ASSERT_TRUE(coin);
    // Lookup by enum member and by plain number must reach the same object, not two equal ones.
    EXPECT_EQ(coin, Items().GetById(2));
    // An empty limit cell reads as the largest int32, so a comparison against the limit needs no
    // special case for "no limit".
    EXPECT_EQ(coin->StartingPointConsumeLimit, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(coin->StartingPointDisplayOrder, 0);
    EXPECT_EQ(coin->CategoryType, ITEM_CATEGORY_TYPE::GAME_CASH);
    EXPECT_EQ(coin->ConsumePlaceType, ITEM_CONSUME_PLACE_TYPE::NULL_);
    EXPECT_FALSE(coin->DisplayString().has_value());
    EXPECT_EQ(coin->IconSprite(), nullptr);  // no icon cache yet

    auto ride = Items().GetById(ITEM_PREDEFINED_ID::T_USE_RIDE);
    ASSERT_TRUE(ride);
    EXPECT_EQ(ride->StartingPointConsumeLimit, 3);
    EXPECT_EQ(ride->StartingPointDisplayOrder, 2);
    EXPECT_EQ(ride->ConsumePlaceType, ITEM_CONSUME_PLACE_TYPE::GAME_START_UP);

    auto numbered = Items().GetById(40);
    ASSERT_TRUE(numbered);
    // The cells were " 7 " and " 4 "; the blanks do not stop them from converting.
    EXPECT_EQ(numbered->StartingPointConsumeLimit, 7);
    EXPECT_EQ(numbered->StartingPointDisplayOrder, 4);

    EXPECT_EQ(Items().GetById(999), nullptr);
    // A known id without a row gives null just as the number 999 does.
    EXPECT_EQ(Items().GetById(ITEM_PREDEFINED_ID::DT_BONE1), nullptr);
}

TEST_F(ItemDataTest, CategoriesHoldTheirItemsAndEmptyOnesAreNone) {
    Load(
        "DT_BONE1,,,DOGTOY,\nCOIN,,,GAME_CASH,\nDT_BONE2,,,DOGTOY,\nDT_BONE3,,,DOGTOY,\n"
        "DT_BONE4,,,DOGTOY,\nDT_BONE5,,,DOGTOY,\n");
    // DT_BONE1 to DT_BONE5 are ids 30 to 34. The COIN row among them must stay out of this set.
    const ItemDataManager::ItemSet* toys = Items().GetByCategory(ITEM_CATEGORY_TYPE::DOGTOY);
    ASSERT_NE(toys, nullptr);
    std::vector<int32_t> ids;
    for (const auto& item : *toys) ids.push_back(item->ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{30, 31, 32, 33, 34}));
    // A category without items gives null and not an empty set, so callers test the pointer before
    // they iterate.
    EXPECT_EQ(Items().GetByCategory(ITEM_CATEGORY_TYPE::UPGRADE), nullptr);

    Items().DataClear();
    EXPECT_EQ(Items().Count(), 0u);
    EXPECT_EQ(Items().GetByCategory(ITEM_CATEGORY_TYPE::DOGTOY), nullptr);
    EXPECT_EQ(Items().GetById(ITEM_PREDEFINED_ID::COIN), nullptr);
}

TEST_F(ItemDataTest, TwoRowsOfOneIdKeepTheFirstWithOneLogLine) {
    // Both rows mean id 5, once by number and once by name, so duplicates are judged after
    // conversion. The second row must not reach the TICKET set either.
    Load("5,,,STAT,\nS_MULTIPLY_SCORE,,,TICKET,LOBBY\n");
    EXPECT_EQ(Items().Count(), 1u);
    auto item = Items().GetById(5);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->CategoryType, ITEM_CATEGORY_TYPE::STAT);
    EXPECT_EQ(Items().GetByCategory(ITEM_CATEGORY_TYPE::TICKET), nullptr);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_EQ(Items().LoadBreachCount(), 1);
}

TEST_F(ItemDataTest, RowsThatCannotBeItemsAreLeftOutOneLineEach) {
    struct Case {
        const char* row;
        const char* logged;
    };
    // Each bad row stands between COIN and PEANUT, so a count of 2 proves that reading went on
    // after it.
    const Case cases[] = {
        {"DT_BONE1,,,Dogtoy,", "Category \"Dogtoy\""},  // names match case
        {"DT_BONE1,,,,", "Category \"\""},              // required
        {"DT_BONE1,,,4,", "Category \"4\""},            // names only, no numbers
        {"DT_BONE1,,,DOGTOY,SHOP", "ConsumePlace \"SHOP\""},
        {"BONE,,,DOGTOY,", "the id is neither"},
        {"NULL,,,DOGTOY,", "the id is neither"},
    };
    for (const Case& c : cases) {
        // COIN and PEANUT left from the case before would count as duplicates and add error lines
        // of their own.
        Items().DataClear();
        world().Capture()->Clear();
        Load(std::string("COIN,,,GAME_CASH,\n") + c.row + "\nPEANUT,,,GAME_CASH,\n");
        EXPECT_EQ(Items().Count(), 2u) << c.row;
        EXPECT_EQ(Items().GetById(ITEM_PREDEFINED_ID::DT_BONE1), nullptr) << c.row;
        EXPECT_EQ(ErrorLines(), 1) << c.row;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged)) << c.row;
    }
}

TEST_F(ItemDataTest, NumberCellsThatDoNotConvertKeepTheRowWithDefaults) {
    // Unlike a bad Category, a bad number cell does not cost the row: each falls back to the value
    // an empty cell has, with one breach per cell.
    Load("T_USE_RIDE,many,first,TICKET,GAME_START_UP\n");
    auto ride = Items().GetById(ITEM_PREDEFINED_ID::T_USE_RIDE);
    ASSERT_TRUE(ride);
    EXPECT_EQ(ride->StartingPointConsumeLimit, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ride->StartingPointDisplayOrder, 0);
    EXPECT_EQ(ErrorLines(), 2);
    EXPECT_EQ(Items().LoadBreachCount(), 2);
}

TEST_F(ItemDataTest, ValidationCountsLoadFaultsAndMissingRequiredItems) {
    Load(kRequiredRows);
    EXPECT_EQ(game::ValidateItemData(), 0);
    EXPECT_EQ(ErrorLines(), 0);

    Items().DataClear();
    // Without COIN and PEANUT, plus one duplicate.
    std::string rows = kRequiredRows;
    // S_MULTIPLY_SCORE starts the third row, so cutting there drops exactly COIN and PEANUT. The
    // added U_SHOES row is the duplicate.
    rows = rows.substr(rows.find("S_MULTIPLY_SCORE")) + "U_SHOES,,,UPGRADE,\n";
    Load(rows);
    // Validation returns 3, the one load fault plus two missing items, but logs only the two it
    // finds itself. Clearing here keeps the load's line out of that count.
    world().Capture()->Clear();
    EXPECT_EQ(game::ValidateItemData(), 3);
    EXPECT_EQ(ErrorLines(), 2);  // the duplicate was logged by the load
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no row for item COIN (2)"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no row for item PEANUT (1)"));
}

class ItemNameTest : public ItemDataTest {
protected:
    // A language is added before it is selected, and its name matches a column heading of the name
    // table.
    void SetLanguage(const char* name) {
        auto& localization = game::LocalizationManager::Instance();
        localization.AddLanguage("English");
        localization.AddLanguage(name);
        localization.SetLanguage(name);
    }
    // The loader is a temporary: the names end up on the items of the shared manager, not in the
    // loader.
    void LoadNames(const std::string& rows) { game::MakeItemStringLoader()->SetData("ID,Korean,English\n" + rows); }
};

TEST_F(ItemNameTest, NamesFollowTheLanguageAndTheLastRowWins) {
    SetLanguage("Korean");
    Load("COIN,,,GAME_CASH,\nPEANUT,,,GAME_CASH,\nDT_BONE1,,,DOGTOY,\n");
    // COIN has two rows and keeps the later name, 골드. Row 1 reaches PEANUT by number, and 999
    // matches no item, which neither creates one nor logs an error.
    LoadNames("COIN,코인,Coin\n1,땅콩,Peanut\nCOIN,골드,Gold\n999,없음,None\n");
    EXPECT_EQ(Items().GetById(ITEM_PREDEFINED_ID::COIN)->DisplayString(), "골드");
    EXPECT_EQ(Items().GetById(ITEM_PREDEFINED_ID::PEANUT)->DisplayString(), "땅콩");
    EXPECT_FALSE(Items().GetById(ITEM_PREDEFINED_ID::DT_BONE1)->DisplayString().has_value());
    EXPECT_EQ(Items().Count(), 3u);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(ItemNameTest, NamesBeforeTheItemTableAreNotKept) {
    // Names are written onto items that exist at that moment, so a name table read first leaves
    // nothing behind for the later items.
    LoadNames("COIN,코인,Coin\n");
    Load("COIN,,,GAME_CASH,\n");
    EXPECT_FALSE(Items().GetById(ITEM_PREDEFINED_ID::COIN)->DisplayString().has_value());
}

TEST_F(ItemNameTest, TheLoadListFeedsBothTablesToTheirLoaders) {
    testing_support::TempDir content{"item-content"};
    content.Write("GameData/2002607933.csv", std::string(kHeader) + "COIN,,,GAME_CASH,\nDT_BONE2,,,DOGTOY,\n");
    content.Write("StringData/2030112969.csv", "ID,Korean,English\nCOIN,코인,Coin\nDT_BONE2,뼈,Bone\n");
    // The runner tuning table has to be present and sound, or the load stops before its completion
    // call.
    content.Write(game_test::kTuningTablePath + ".csv", game_test::kTuningTableText);
    content.Write("manifest.json",
                  R"({"resources": {)"
                  R"("GameData/2002607933": {"kind": "text", "file": "GameData/2002607933.csv"},)" +
                      game_test::kTuningManifestEntry + "," +
                      R"("StringData/2030112969": {"kind": "text", "file": "StringData/2030112969.csv"}}})");
    engine::Resources::SetContentRoot(content.Path());

    auto* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
    using DataType = game::LoadData::DataType;
    loader->SetLoaderFactory(DataType::GAME, static_cast<int32_t>(game::DataGID::GameDataGID::ITEM),
                             game::MakeItemDataLoader);
    loader->SetLoaderFactory(DataType::STRING, static_cast<int32_t>(game::DataGID::StringDataGID::ITEM),
                             game::MakeItemStringLoader);
    bool finished = false;
    loader->StartLoadData(game::LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
    for (int i = 0; i < 10 && !finished; ++i) Step();
    ASSERT_TRUE(finished);

    // No language set up: English.
    EXPECT_EQ(Items().GetById(ConvertItemId(std::string_view("COIN")))->DisplayString(), "Coin");
    // "31" converts to the id of DT_BONE2, so its name was matched across the two tables.
    EXPECT_EQ(Items().GetById(ConvertItemId(std::string_view("31")))->DisplayString(), "Bone");
}

}  // namespace

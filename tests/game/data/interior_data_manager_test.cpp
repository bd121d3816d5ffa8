/*
 * Loads furniture tables as text and checks the grouping of designs by product and by category,
 * the rows left out and the names shown for designs. Load() puts kHeader before the rows and fills
 * the singleton manager, while Keys() turns a design list into a short string that shows content
 * and order at once. The name table has its own manager and loader and depends on the language set
 * before its load.
 */
#include "game/data/interior_data_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/interior_name_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::InteriorDataManager;
using game::InteriorNameManager;
using game::ITEM_PREDEFINED_ID;

// Eight columns, matching the order of the cells in Row().
constexpr const char* kHeader = "CATEGORY,CATEGORY_ID,PRODUCT_ID,DESIGN_ID,MODEL,PURCAHSE_TYPE,PRICE,EVENT_TYPE\n";

// Row(5, 1, 4, "Halloween") gives "Chair,5,1,4,model_1_4,COIN,100,Halloween". Without an event the
// last cell is empty.
std::string Row(int category, int product, int design, const std::string& event = "") {
    return "Chair," + std::to_string(category) + "," + std::to_string(product) + "," + std::to_string(design) +
           ",model_" + std::to_string(product) + "_" + std::to_string(design) + ",COIN,100," + event + "\n";
}

class InteriorDataManagerTest : public testing_support::WorldTest {
protected:
    InteriorDataManager& Manager() { return InteriorDataManager::Instance(); }
    void Load(const std::string& rows) { game::MakeInteriorDataLoader()->SetData(kHeader + rows); }

    // "product_design" of each design in order.
    static std::string Keys(const InteriorDataManager::DesignList& list) {
        std::string out;
        for (const auto& data : list) {
            // The separator is added only once something is in the text, so an empty list gives an
            // empty string.
            out += (out.empty() ? "" : " ") + std::to_string(data->PRODUCT_ID) + "_" + std::to_string(data->DESIGN_ID);
        }
        return out;
    }
    size_t LogCount(engine::LogLevel level) const {
        size_t n = 0;
        for (const auto& line : LogLines()) n += line.level == level;
        return n;
    }
};

TEST_F(InteriorDataManagerTest, EveryColumnConvertsAndACleanLoadLogsNothing) {
    // The second row writes its currency as a number and leaves the event empty, while the first
    // uses names for both. The spaces around 11 must not matter.
    Load("Floor, 11 ,3,2,Floor_Wood,PEANUT,250,Halloween\nWall,9,4,0,Wall_Red,2,0,\n");
    auto floor = Manager().GetInteriorData(3, 2);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->CATEGORY, "Floor");
    EXPECT_EQ(floor->CATEGORY_ID, 11);
    EXPECT_EQ(floor->PRODUCT_ID, 3);
    EXPECT_EQ(floor->DESIGN_ID, 2);
    EXPECT_EQ(floor->Model, "Floor_Wood");
    EXPECT_EQ(floor->PURCAHSE_TYPE, ITEM_PREDEFINED_ID::PEANUT);
    EXPECT_EQ(floor->Price, 250);
    EXPECT_EQ(floor->EventType, game::EventType::Halloween);
    auto wall = Manager().GetInteriorData(4, 0);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->PURCAHSE_TYPE, ITEM_PREDEFINED_ID::COIN);  // written as its number
    EXPECT_EQ(wall->EventType, game::EventType::None);         // empty: a regular design
    // Checked last, so it covers the two successful lookups as well as the load.
    EXPECT_EQ(LogLines().size(), 0u);
}

TEST_F(InteriorDataManagerTest, AProductKeepsItsDesignsInTableOrder) {
    // Product 7 comes before 0 because its row comes first, so keys follow the table and not their
    // value. The last row repeats design 1 of product 7 with another event.
    Load(Row(1, 7, 1) + Row(0, 0, 0) + Row(1, 7, 2) + Row(1, 7, 1, "Christmas"));
    EXPECT_EQ(Manager().GetInteriorDataDic().Keys(), (std::vector<int32_t>{7, 0}));
    ASSERT_NE(Manager().GetInteriorDataByProductID(7), nullptr);
    EXPECT_EQ(Keys(*Manager().GetInteriorDataByProductID(7)), "7_1 7_2 7_1");
    // The repeated design counts, so the length is 3 although there are only two different
    // designs.
    EXPECT_EQ(Manager().GetLengthDesignList(7), 3);
    // A repeated design enters the list; lookups take the first.
    EXPECT_EQ(Manager().GetInteriorData(7, 1)->EventType, game::EventType::None);
    EXPECT_EQ(Manager().GetInteriorData(7, 3), nullptr);
    EXPECT_EQ(LogCount(engine::LogLevel::Warning), 0u);  // a missing design is an answer
}

TEST_F(InteriorDataManagerTest, AProductTheTableLacksGivesNoneAndIsLogged) {
    Load(Row(0, 0, 0));
    EXPECT_EQ(Manager().GetInteriorDataByProductID(5), nullptr);
    EXPECT_EQ(Manager().GetInteriorData(5, 0), nullptr);
    EXPECT_EQ(Manager().GetLengthDesignList(5), 0);
    // Three calls about a product that is not in the table log one warning each, unlike a missing
    // design of a known product.
    EXPECT_EQ(LogCount(engine::LogLevel::Warning), 3u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "GameData/341516137 has no product 5"));
}

TEST_F(InteriorDataManagerTest, AProductsFirstDesignDecidesItsCategory) {
    // Product 1 has design 0 in category 2 and design 4 in category 5. Its first design puts the
    // product under 2, and the later one does not move it.
    Load(Row(0, 0, 0) + Row(2, 1, 0) + Row(5, 1, 4, "Halloween") + Row(2, 3, 0) + Row(5, 2, 4, "Halloween") +
         Row(0, 4, 1));
    // Each category maps to the whole design list of its first product. That is why 3_0 is missing
    // under 2 and 4_1 under 0, and why 1_4 stands under 2 although its own category is 5.
    auto byCategory = Manager().GetInteriorDatasByCategory();
    EXPECT_EQ(byCategory.Keys(), (std::vector<int32_t>{0, 2, 5}));
    EXPECT_EQ(Keys(*byCategory.Find(0)), "0_0");
    EXPECT_EQ(Keys(*byCategory.Find(2)), "1_0 1_4");
    EXPECT_EQ(Keys(*byCategory.Find(5)), "2_4");
    EXPECT_EQ(Manager().GetCategoryIDS(), (std::vector<int32_t>{0, 2, 5}));

    const auto& product1 = *Manager().GetInteriorDataByProductID(1);
    // The answer lists the other products that count under the given design's category. Design 1_0
    // has category 2, which holds products 1 and 3, and its own product is left out.
    EXPECT_EQ(Manager().GetSameCategoryProuctIDList(*product1[0]), (std::vector<int32_t>{3}));
    // Product 1's second design has category 5, yet product 1 counts under 2 only.
    EXPECT_EQ(Manager().GetSameCategoryProuctIDList(*product1[1]), (std::vector<int32_t>{2}));
    EXPECT_EQ(Manager().GetSameCategoryProuctIDList(*Manager().GetInteriorData(0, 0)), (std::vector<int32_t>{4}));

    // Takes a category and a design ID and compares each design's own category, not its product's.
    // So 1_4 appears under 5, and the pair 2 and 4 finds nothing.
    EXPECT_EQ(Keys(Manager().GetSameGategoryDatas(5, 4)), "1_4 2_4");
    EXPECT_EQ(Keys(Manager().GetSameGategoryDatas(2, 0)), "1_0 3_0");
    EXPECT_TRUE(Manager().GetSameGategoryDatas(2, 4).empty());
}

TEST_F(InteriorDataManagerTest, ARowWithACellThatDoesNotConvertIsLeftOutAndLogged) {
    struct Case {
        const char* what;
        const char* row;
        const char* logged;
    };
    // Each row has one bad cell, and the expected message names that column and quotes the cell.
    // An event must be written as a name, whereas a currency may also be a number.
    const std::vector<Case> cases = {
        {"empty category id", "Chair,,1,0,m,COIN,100,\n", "CATEGORY_ID \"\" is not a decimal integer"},
        {"fractional product id", "Chair,0,1.5,0,m,COIN,100,\n", "PRODUCT_ID \"1.5\" is not a decimal integer"},
        {"design id text", "Chair,0,1,two,m,COIN,100,\n", "DESIGN_ID \"two\" is not a decimal integer"},
        {"price with a currency sign", "Chair,0,1,0,m,COIN,$100,\n", "PRICE \"$100\" is not a decimal integer"},
        {"unknown currency", "Chair,0,1,0,m,GOLD,100,\n", "PURCAHSE_TYPE \"GOLD\" is not an item name or number"},
        {"empty currency", "Chair,0,1,0,m,,100,\n", "PURCAHSE_TYPE \"\" is not an item name or number"},
        {"unknown event", "Chair,0,1,0,m,COIN,100,Easter\n", "EVENT_TYPE \"Easter\" is not an event name"},
        {"event as a number", "Chair,0,1,0,m,COIN,100,4\n", "EVENT_TYPE \"4\" is not an event name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty table, so designs from the case before cannot show up in
        // the list.
        Manager().DataClear();
        // The last row gives product 1 a good design. Finding only 1_1 shows that the bad row was
        // dropped and the rows after it were still read.
        Load(Row(0, 0, 0) + c.row + Row(0, 1, 1));
        ASSERT_NE(Manager().GetInteriorDataByProductID(1), nullptr);
        EXPECT_EQ(Keys(*Manager().GetInteriorDataByProductID(1)), "1_1");
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
    }
}

TEST_F(InteriorDataManagerTest, DesignNamesComeFromTheLanguageCurrentAtLoad) {
    auto& languages = game::LocalizationManager::Instance();
    // Both languages are added before either is selected.
    for (const char* language : {"English", "French"}) languages.AddLanguage(language);
    languages.SetLanguage("French");
    const std::string header =
        "InteriorID,Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,"
        "Portuguese,Turkish,Russian\n";
    // The second 7_2 row must lose to the first, in French as well as in English. 3_0 has an
    // English name but an empty French cell.
    const std::string text =
        header + "7_2,의자,Chair,,,,,,,Chaise,,,\n7_2,,Second,,,,,,,Seconde,,,\n3_0,,Wall,,,,,,,,,,\n";
    InteriorNameManager& names = InteriorNameManager::Instance();
    EXPECT_EQ(names.GetNameByID("7_2"), std::nullopt);  // before the load
    game::MakeInteriorNameLoader()->SetData(text);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Interior Name Loaded : " + header));
    EXPECT_EQ(names.GetNameByID("7_2"), "Chaise");
    // A row with an empty cell for the language gives empty text, with no fallback to English. An
    // ID without a row gives no value.
    EXPECT_EQ(names.GetNameByID("3_0"), "");
    EXPECT_EQ(names.GetNameByID("9_9"), std::nullopt);
    // The ID is compared as given, without trimming the space.
    EXPECT_EQ(names.GetNameByID("7_2 "), std::nullopt);

    languages.SetLanguage("English");
    EXPECT_EQ(names.GetNameByID("7_2"), "Chaise");  // fixed at load
    game::MakeInteriorNameLoader()->DataClear();
    EXPECT_EQ(names.GetNameByID("7_2"), std::nullopt);
    // Names are picked again only by a new load, which now takes the English column.
    game::MakeInteriorNameLoader()->SetData(text);
    EXPECT_EQ(names.GetNameByID("7_2"), "Chair");
}

}  // namespace

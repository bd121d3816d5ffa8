/*
 * Checks the product catalogue from table text to lookups. Item rows are loaded first, then
 * product rows and display names go through their own loaders into one shared ProductDataManager,
 * which the tests query by id, item, SKU, category or custom value. The product table is kept from
 * its first load, while names can be loaded before it or again after it. Further tests cover
 * refused rows, bad cells, prerequisites, icons, offline prices and the whole load list. The last
 * one runs the shipped tables through the same loaders.
 */
#include "game/data/product_data_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/resources.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/table_resource_catalog.hpp"
#include "tests/game/data/name_table_rows.hpp"
#include "tests/game/data/table_load_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ITEM_CATEGORY_TYPE;
using game::ITEM_PREDEFINED_ID;
using game::ProductDataManager;
using game::ProductDataPtr;
using I = ITEM_PREDEFINED_ID;

// The items that the product rows refer to. The Category column matters here, since GetList by
// category sorts single products by the category of the item they sell.
constexpr const char* kItemTable =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "PEANUT,,,GAME_CASH,\nCOIN,,,GAME_CASH,\nT_USE_RIDE,,,TICKET,\nU_SHOES,,,UPGRADE,\nU_BOOSTER,,,UPGRADE,\n"
    "SKIN,,,GAME_ASSET,\nMATERIAL,,,GAME_ASSET,\nAD_REMOVE,,,REAL_MONEY,\nCOIN_2X_OBTAIN,,,GAME_ASSET,\n";

// The column order for every product row in these tests. Rows are written by position, so a comma
// too few or too many moves all later cells into the wrong column.
constexpr const char* kProductHeader =
    "ID,PrerequisiteItemID,PrerequisiteItemCount,ItemID,Count,BonusCount,Price,PaymentType,IconID,SKU,CurrencyCode,"
    "CashPrice,Consumable,ExpireTime,IconFileName,EVENT_TYPE,CustomValue\n";

// Rows 20 to 22 are three steps of one upgrade, each asking for a different held count of U_SHOES,
// and 25 is an upgrade without a prerequisite. A semicolon in ItemID makes a row a package, whose
// Count and BonusCount cells are lists in the same order.
constexpr const char* kProducts =
    "1,,,COIN,1000,100,10,PEANUT,,,,,1,,,,\n"
    "11,,,PEANUT,30,,,CASH,,peanut_small,USD,$0.99,1,,,,\n"
    "12,,,PEANUT,100,,,CASH,,peanut_mid,USD,$2.99,1,,,,\n"
    "20,U_SHOES,0,U_SHOES,1,,100,COIN,,,,,1,,,,\n"
    "21,U_SHOES,1,U_SHOES,1,,200,COIN,,,,,1,,,,\n"
    "22,U_SHOES,2,U_SHOES,1,,300,COIN,,,,,1,,,,\n"
    "25,,,U_BOOSTER,1,,300,COIN,,,,,1,,,,\n"
    "30,,,T_USE_RIDE,1,,50,COIN,,,,,1,,,,\n"
    "40,,,SKIN,3_2,,,CASH,,skin_3_2,USD,$1.99,1,,,,\n"
    "151,,,COIN;PEANUT,5000;50,500;5,,CASH,,starter,USD,$4.99,1,,starter,,\n"
    "152,,,SKIN;MATERIAL;AD_REMOVE,2_4;47_3;1,,,CASH,,event_pack,USD,$9.99,1,,halloween,Halloween,LEVEL:2:30\n"
    "1000000,,,COIN_2X_OBTAIN;,1,,,CASH,,coin2x,USD,$0.99,1,,coin2x,,\n";

using game_test::kNameHeader;

using game_test::NameRow;

// Keeps the order of the list, so comparing ids also checks the order in which the catalogue
// returns its products.
std::vector<int32_t> Ids(const std::vector<ProductDataPtr>& products) {
    std::vector<int32_t> ids;
    for (const ProductDataPtr& p : products) ids.push_back(p->ID());
    return ids;
}

// Binary mode hands the loader the bytes as they are stored, line ends included. A file that
// cannot be opened gives an empty string and no failure here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProductDataManagerTest : public testing_support::WorldTest {
protected:
    // Each test starts with English current and the small item table loaded, so that product rows
    // can find the items they name.
    void SetUp() override {
        WorldTest::SetUp();
        game::LocalizationManager& store = game::LocalizationManager::Instance();
        store.AddLanguage("English");
        store.AddLanguage("German");
        store.SetLanguage("English");
        game::ItemDataManager::Instance().SetData(kItemTable);
    }

    ProductDataManager& Catalogue() { return ProductDataManager::Instance(); }
    // Makes a new loader on every call, but the rows land in the shared catalogue. A second call
    // in one test is therefore a second load of the same catalogue.
    void LoadProducts(const std::string& rows = kProducts) {
        game::MakeProductDataLoader()->SetData(std::string(kProductHeader) + rows);
    }
    void LoadNames(const std::string& rows) { game::MakeProductDataStringLoader()->SetData(kNameHeader + rows); }

    // Counts all Error lines logged so far, whatever wrote them. Tests that load more than once
    // compare against an earlier count.
    size_t Errors() const {
        size_t n = 0;
        for (const engine::LogLine& line : LogLines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
};

TEST_F(ProductDataManagerTest, RowsBuildSingleProductsAndPackages) {
    LoadProducts();
    EXPECT_EQ(Errors(), 0u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Product Data Loaded : ID,PrerequisiteItemID"));

    ProductDataPtr coins = Catalogue().GetById(1);
    ASSERT_TRUE(coins);
    EXPECT_FALSE(coins->IsPackage());
    EXPECT_EQ(coins->ItemID(), I::COIN);
    // ItemCount is the number of different items in the product and Count is the amount of the one
    // item, so 1000 coins are one item with a count of 1000.
    EXPECT_EQ(coins->ItemCount(), 1);
    EXPECT_EQ(coins->Count(), 1000);
    EXPECT_EQ(coins->BonusCount(), 100);
    EXPECT_EQ(coins->PaymentType(), I::PEANUT);
    ASSERT_TRUE(coins->ItemData());
    EXPECT_EQ(coins->ItemData()->CategoryType, ITEM_CATEGORY_TYPE::GAME_CASH);

    ProductDataPtr skin = Catalogue().GetById(40);
    ASSERT_TRUE(skin);
    // For a skin the Count cell is no amount: "3_2" is split into the pair 3 and 2, and the amount
    // becomes 1.
    EXPECT_EQ(skin->SkinID(), std::make_pair(3, 2));
    EXPECT_EQ(skin->Count(), 1);

    game::SetProductDataPtr starter = Catalogue().GetSetProductDataByID(151);
    ASSERT_TRUE(starter);
    // Both lookups must return the same object, not two copies.
    EXPECT_EQ(Catalogue().GetById(151), starter);
    EXPECT_EQ(starter->ItemCount(), 2);
    // A package has no single amount, item or item data, so these getters answer with -1, null and
    // NULL_. Code that handles packages has to use the list getters below.
    EXPECT_EQ(starter->Count(), -1);
    EXPECT_EQ(starter->BonusCount(), -1);
    EXPECT_FALSE(starter->ItemData());
    EXPECT_EQ(starter->ItemID(), I::NULL_);
    // The ids stand in the order of the cell, COIN (2) before PEANUT (1), and are not sorted. The
    // two count lists follow the same order.
    EXPECT_EQ(starter->ItemIdList(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(starter->CountList(), (std::vector<int32_t>{5000, 50}));
    EXPECT_EQ(starter->BonusCountList(), (std::vector<int32_t>{500, 5}));

    game::SetProductDataPtr event = Catalogue().GetSetProductDataByID(152);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->ItemCount(), 3);
    // The lists run in parallel, one slot per entry. From "2_4;47_3;1" the skin gives character 2,
    // skin 4 and count 1, the material gives id 47 and count 3, and AD_REMOVE gives count 1. Slots
    // that do not apply hold 0, so one index fits all the lists.
    EXPECT_EQ(event->charaterIDs(), (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(event->skinIDs(), (std::vector<int32_t>{4, 0, 0}));
    EXPECT_EQ(event->matIDs(), (std::vector<int32_t>{0, 47, 0}));
    EXPECT_EQ(event->CountList(), (std::vector<int32_t>{1, 3, 1}));
    // An empty BonusCount cell becomes one zero per entry and not an empty list.
    EXPECT_EQ(event->BonusCountList(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(event->EventType(), game::EventType::Halloween);
    EXPECT_EQ(event->IconFileName(), "halloween");

    // "COIN_2X_OBTAIN;" is a package of one entry.
    game::SetProductDataPtr doubler = Catalogue().GetSetProductDataByID(game::ProductData::PRODUCT_IT_COIN_2X_OBTAIN);
    ASSERT_TRUE(doubler);
    // The semicolon alone makes the row a package, and the empty piece behind it is not counted.
    EXPECT_EQ(doubler->ItemCount(), 1);

    // These are the rows paid with CASH, single products and packages alike, in table order.
    EXPECT_EQ(Ids(Catalogue().GetInAppProductList()), (std::vector<int32_t>{11, 12, 40, 151, 152, 1000000}));
}

// A row is refused as a whole when an item, payment or event name is unknown, or when a package's
// lists differ in length. Each refused row logs one Error line with its id, adds one to
// RefusedRowCount and leaves the rows before it untouched.
TEST_F(ProductDataManagerTest, UnreadableRowsAreLeftOutWithOneLineEachAndTheRestLoads) {
    const std::string bad =
        "501,,,GOLD,1,,1,COIN,,,,,1,,,,\n"               // item that is no member
        "502,,,COIN,1,,1,DOLLAR,,,,,1,,,,\n"             // payment that is no member
        "503,,,COIN,1,,1,COIN,,,,,1,,,Easter,\n"         // event that is no member
        "504,,,COIN;PEANUT,1,,,CASH,,p504,,,1,,,,\n"     // two entries, one count
        "505,,,COIN;PEANUT,1;2,7,,CASH,,p505,,,1,,,,\n"  // bonus list too short
        "506,,,COIN;LOLLY,1;2,,,CASH,,p506,,,1,,,,\n"    // package piece that is no member
        "507,,,,1,,1,COIN,,,,,1,,,,\n"                   // no item
        "508,,,COIN,1,,1,,,,,,1,,,,\n";                  // no payment
    LoadProducts(std::string(kProducts) + bad);
    EXPECT_EQ(Errors(), 8u);
    for (int32_t id : {501, 502, 503, 504, 505, 506, 507, 508}) {
        EXPECT_FALSE(Catalogue().GetById(id)) << id;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "product " + std::to_string(id) + ":")) << id;
    }
    EXPECT_EQ(Catalogue().RefusedRowCount(), 8);
    EXPECT_TRUE(Catalogue().GetById(1));
    EXPECT_TRUE(Catalogue().GetSetProductDataByID(152));
    EXPECT_EQ(Ids(Catalogue().GetInAppProductList()), (std::vector<int32_t>{11, 12, 40, 151, 152, 1000000}));
}

// Unlike an unknown item, a bad number or prerequisite does not cost the row. The cell reads as 0
// and logs one line. In "1;x;3" the zero stays in the middle, because dropping it would give the
// third item the second item's count.
TEST_F(ProductDataManagerTest, BadCellsReadAsTheirDefaultInTheirPlaceWithOneLineEach) {
    LoadProducts(
        "601,,,COIN,x,,1,COIN,,,,,1,,,,\n"
        "602,,,COIN;PEANUT;COIN,1;x;3,,,CASH,,p602,,,1,,,,\n"
        "603,,,SKIN,3,,,CASH,,p603,,,1,,,,\n"
        "604,SHOES,1,COIN,1,,1,COIN,,,,,1,,,,\n");
    EXPECT_EQ(Errors(), 4u);
    EXPECT_EQ(Catalogue().GetById(604)->PrerequisiteItemID(), 0);
    EXPECT_EQ(Catalogue().GetById(601)->Count(), 0);
    EXPECT_EQ(Catalogue().GetSetProductDataByID(602)->CountList(), (std::vector<int32_t>{1, 0, 3}));
    // The cell "3" lacks its second half, so the pair keeps 3 and fills in 0.
    EXPECT_EQ(Catalogue().GetById(603)->SkinID(), std::make_pair(3, 0));
}

// The catalogue ignores a second table and a clear once it is loaded. The pointer comparison
// matters as much as the count of 1000: objects that other code already holds must remain the ones
// the catalogue returns.
TEST_F(ProductDataManagerTest, ASecondLoadAndALateClearChangeNothingAndSayNothing) {
    LoadProducts();
    ProductDataPtr first = Catalogue().GetById(1);
    const size_t lines = LogLines().size();

    LoadProducts("1,,,COIN,1,,1,COIN,,,,,1,,,,\n");
    Catalogue().DataClear();

    EXPECT_EQ(LogLines().size(), lines);
    EXPECT_EQ(Catalogue().GetById(1), first);
    EXPECT_EQ(Catalogue().GetById(1)->Count(), 1000);
    EXPECT_TRUE(Catalogue().GetById(152));
}

// The later row replaces the data but not the position, so the list reads 5, 6 and product 5 has
// the count 3 of its second row.
TEST_F(ProductDataManagerTest, ARepeatedIdKeepsItsPlaceAndTheLastRow) {
    LoadProducts(
        "5,,,COIN,1,,1,COIN,,,,,1,,,,\n"
        "6,,,COIN,2,,1,COIN,,,,,1,,,,\n"
        "5,,,COIN,3,,1,COIN,,,,,1,,,,\n");
    EXPECT_EQ(Ids(Catalogue().GetList()), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Catalogue().GetById(5)->Count(), 3);
}

TEST_F(ProductDataManagerTest, NamesWaitForTheTableOrApplyAtOnce) {
    // Names first: they wait for the products.
    LoadNames(NameRow("1", "Coins", "Muenzen") + NameRow("151", "Starter;Best value", "Start;Bester Wert") +
              NameRow("abc", "Nothing", "Nichts") + NameRow("999", "Nobody", "Niemand"));
    // Waiting names are not examined yet, so even the id "abc" raises no error until the products
    // arrive.
    EXPECT_EQ(Errors(), 0u);
    LoadProducts();
    // Id 999 is a valid number without a product and passes silently, which is why the count is 1
    // and not 2.
    EXPECT_EQ(Errors(), 1u);  // the id that is no number
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"abc\""));
    EXPECT_EQ(Catalogue().GetById(1)->DisplayString(), "Coins");
    // A semicolon in a package's name separates the title from the subtitle.
    EXPECT_EQ(Catalogue().GetSetProductDataByID(151)->DisplayString(), "Starter");
    EXPECT_EQ(Catalogue().GetSetProductDataByID(151)->DisplayStringSub(), "Best value");

    // Names after the table (the soft restart's reload) apply at once, in
    // the language now current.
    game::LocalizationManager::Instance().SetLanguage("German");
    LoadNames(NameRow("1", "Coins", "Muenzen") + NameRow("152", "Party", "Feier"));
    EXPECT_EQ(Catalogue().GetById(1)->DisplayString(), "Muenzen");
    EXPECT_EQ(Catalogue().GetSetProductDataByID(152)->DisplayString(), "Feier");
    // A name without a semicolon leaves the subtitle empty.
    EXPECT_EQ(Catalogue().GetSetProductDataByID(152)->DisplayStringSub(), "");
}

TEST_F(ProductDataManagerTest, APrerequisiteListsAProductOnlyAtItsExactCount) {
    LoadProducts();
    std::map<int32_t, int64_t> held;
    // The source captures the map by reference, so a later change to held shows in the next
    // GetList without setting the source again.
    Catalogue().SetItemCountSource([&held](int32_t id) { return held.count(id) ? held[id] : 0; });

    // With no shoes held, step 20 asks for 0 and is listed, while 21 and 22 ask for 1 and 2.
    // Product 25 has no prerequisite and is listed in both cases.
    EXPECT_EQ(Ids(Catalogue().GetList(ITEM_CATEGORY_TYPE::UPGRADE)), (std::vector<int32_t>{20, 25}));
    held[static_cast<int32_t>(I::U_SHOES)] = 1;
    // The match is exact and not "at least": holding one pair lists 21 and drops 20, so a shop
    // shows one step of the upgrade at a time.
    EXPECT_EQ(Ids(Catalogue().GetList(ITEM_CATEGORY_TYPE::UPGRADE)), (std::vector<int32_t>{21, 25}));

    // Packages have no category: only the unfiltered list holds them.
    EXPECT_EQ(Ids(Catalogue().GetList(ITEM_CATEGORY_TYPE::GAME_CASH)), (std::vector<int32_t>{1, 11, 12}));
    EXPECT_EQ(Ids(Catalogue().GetList()), (std::vector<int32_t>{1, 11, 12, 21, 25, 30, 40, 151, 152, 1000000}));
}

TEST_F(ProductDataManagerTest, WithoutAnInventoryEveryPrerequisiteCountReadsZero) {
    LoadProducts();
    // No count source is set here, so each held count reads 0 and the result equals that of an
    // empty inventory. The warning below keeps this from going unnoticed.
    EXPECT_EQ(Ids(Catalogue().GetList(ITEM_CATEGORY_TYPE::UPGRADE)), (std::vector<int32_t>{20, 25}));
    Catalogue().GetList();
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no inventory"));
}

TEST_F(ProductDataManagerTest, LookupsFindWhatTheTableHoldsAndNoneOtherwise) {
    // An upgrade at the last id has no next step (and no id past it).
    LoadProducts(std::string(kProducts) + "2147483647,,,U_BOOSTER,1,,300,COIN,,,,,1,,,,\n");
    EXPECT_EQ(Ids(Catalogue().GetList(I::PEANUT)), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(Ids(Catalogue().GetRunningProductList()), (std::vector<int32_t>{30}));
    EXPECT_EQ(Catalogue().GetEventProductList().size(), 3u);
    EXPECT_EQ(Catalogue().GetByItemID(static_cast<int32_t>(I::T_USE_RIDE))->ID(), 30);
    EXPECT_EQ(Catalogue().GetBySKU("peanut_mid")->ID(), 12);
    // The custom value "LEVEL:2:30" is found by its key and the number right after it. The key is
    // compared whole, so "LEVE" below finds nothing.
    EXPECT_EQ(Catalogue().GetSetProductDataByCustomInteger("LEVEL", 2)->ID(), 152);

    ProductDataPtr step0 = Catalogue().GetById(20);
    ASSERT_TRUE(Catalogue().GetSuccessional(*step0));
    EXPECT_EQ(Catalogue().GetSuccessional(*step0)->ID(), 21);

    // None, and no crash, for everything the table does not answer.
    EXPECT_FALSE(Catalogue().GetById(999));
    EXPECT_FALSE(Catalogue().GetBySKU("zzz"));
    EXPECT_FALSE(Catalogue().GetBySKU(""));  // the rows without a SKU
    EXPECT_FALSE(Catalogue().GetSetProductDataByID(1));
    EXPECT_FALSE(Catalogue().GetByItemID(static_cast<int32_t>(I::DT_BONE1)));
    EXPECT_FALSE(Catalogue().GetSetProductDataByCustomInteger("LEVEL", 3));
    EXPECT_FALSE(Catalogue().GetSetProductDataByCustomInteger("LEVE", 2));
    EXPECT_FALSE(Catalogue().GetSuccessional(*Catalogue().GetById(22)));  // the last step
    EXPECT_FALSE(Catalogue().GetSuccessional(*Catalogue().GetById(1)));   // not an upgrade
    // This product is an upgrade, so it does reach the search for a next step. Adding 1 to the
    // largest int32_t would overflow, and the lookup has to answer none without doing so.
    EXPECT_FALSE(Catalogue().GetSuccessional(*Catalogue().GetById(std::numeric_limits<int32_t>::max())));
}

// A store product has an id, but it is no item id: asking the icon cache
// with the product itself must not compile (it would show the item whose
// id equals the product's).
template <class P>
concept IconCacheTakes = requires(game::ResourceManager& m, const P& p) {
    // The concept only asks whether this call compiles. Nothing is run.
    m.GetIcon(p);
};
static_assert(!IconCacheTakes<game::ProductData>);
static_assert(!IconCacheTakes<game::SetProductData>);
// The positive case gives the two asserts above their meaning. If GetIcon were renamed, the
// concept would be false for every type and they would pass without checking anything.
static_assert(IconCacheTakes<game::ResourceManager::ProductIcon>);

TEST_F(ProductDataManagerTest, APackageShowsItsOwnIconAndASingleProductItsItems) {
    testing_support::TempDir content("product-icons");
    std::string sprites;
    // The manifest is built from the only three sprites this test can load, with a comma before
    // each entry but the first, as JSON demands.
    for (const char* path : {"Sprite/ItemIcon/COIN", "Sprite/ItemIcon/PEANUT", "Sprite/EventProductIcon/halloween"}) {
        sprites += std::string(sprites.empty() ? "" : ",\n") + "\"" + path +
                   "\": { \"kind\": \"sprite\", \"width\": 64, \"height\": 64 }";
    }
    content.Write("manifest.json", "{ \"resources\": {\n" + sprites + "\n} }");
    engine::Resources::SetContentRoot(content.Path());
    game::InstallTableResourceCatalog();
    LoadProducts(std::string(kProducts) + "153,,,COIN;PEANUT,1;1,,,CASH,,p153,,,1,,../../x,,\n");

    // Product 1 sells coins; item 1 would be the premium currency.
    std::shared_ptr<const engine::Sprite> coins = Catalogue().GetById(1)->IconSprite();
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->name, "COIN");
    std::shared_ptr<const engine::Sprite> party = Catalogue().GetSetProductDataByID(152)->IconSprite();
    ASSERT_TRUE(party);
    EXPECT_EQ(party->name, "halloween");
    // Asking again must return the same sprite object and not load a second one.
    EXPECT_EQ(Catalogue().GetSetProductDataByID(152)->IconSprite(), party);

    const size_t before = LogLines().size();
    // An icon name that leads out of its folder gives no sprite. The log must grow by exactly one
    // line, an Error that quotes the name so the table row can be found.
    EXPECT_FALSE(Catalogue().GetSetProductDataByID(153)->IconSprite());
    ASSERT_EQ(LogLines().size(), before + 1);
    EXPECT_EQ(LogLines().back().level, engine::LogLevel::Error);
    EXPECT_NE(LogLines().back().text.find("../../x"), std::string::npos);
}

// Only the currency code is emptied and the price text from the table stays. Product 1 is paid
// with PEANUT and had no currency code to begin with.
TEST_F(ProductDataManagerTest, OfflinePricesDropTheCurrencyAndKeepTheTablePrice) {
    LoadProducts();
    Catalogue().OfflineInAppProduct();
    for (const ProductDataPtr& p : Catalogue().GetInAppProductList()) EXPECT_EQ(p->CurrencyCode(), "") << p->ID();
    EXPECT_EQ(Catalogue().GetById(11)->CashPrice(), "$0.99");
    EXPECT_EQ(Catalogue().GetById(1)->CurrencyCode(), "");
}

TEST_F(ProductDataManagerTest, TheSkuLookupOfThePurchaseRecordUsesTheCatalogue) {
    LoadProducts();
    std::shared_ptr<const game::ProductSkuLookup> lookup = game::MakeProductSkuLookup();
    EXPECT_EQ(lookup->FindProductIdBySku("skin_3_2"), 40);
    // An unknown SKU gives an empty optional and not an id such as 0, so a caller can tell it from
    // a real product.
    EXPECT_EQ(lookup->FindProductIdBySku("zzz"), std::nullopt);
}

// The whole load list: the product table keeps its first load across the
// soft restart, only the names are read again, in the new language.
TEST_F(ProductDataManagerTest, TheSoftRestartReloadsOnlyTheNames) {
    game_test::TableLoadHarness load("product-tables");
    load.Write({{"GameData/2002607933", kItemTable},
                {"GameData/2058892670", std::string(kProductHeader) + kProducts},
                {"StringData/1841404433", kNameHeader + NameRow("1", "Coins", "Muenzen")}});
    ASSERT_TRUE(load.Run([this] { Step(); }));
    ProductDataPtr coins = Catalogue().GetById(1);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->DisplayString(), "Coins");
    EXPECT_EQ(Catalogue().RefusedRowCount(), 0);

    game::LocalizationManager::Instance().SetLanguage("German");
    load.restart = true;
    ASSERT_TRUE(load.Run([this] { Step(); }));
    // The restart has to keep the product object itself. The pointer taken before it then shows
    // the German name without a new lookup.
    EXPECT_EQ(Catalogue().GetById(1), coins);
    EXPECT_EQ(coins->DisplayString(), "Muenzen");
}

TEST_F(ProductDataManagerTest, TheShippedCatalogueLoadsWithoutAnErrorLine) {
    const std::string root = PELMO_CONTENT_DIR;
    // SetUp has already loaded the small item table, so it is cleared before the shipped one goes
    // in.
    game::ItemDataManager::Instance().DataClear();
    game::ItemDataManager::Instance().SetData(ReadFile(root + "/GameData/2002607933.csv"));
    // Counted after the item table is loaded, so only errors from the products and their names can
    // fail the comparison below.
    const size_t before = Errors();
    game::MakeProductDataLoader()->SetData(ReadFile(root + "/GameData/2058892670.csv"));
    game::MakeProductDataStringLoader()->SetData(ReadFile(root + "/StringData/1841404433.csv"));
    EXPECT_EQ(Errors(), before);
    EXPECT_EQ(Catalogue().RefusedRowCount(), 0);

    ASSERT_TRUE(Catalogue().GetSetProductDataByID(151));
    ASSERT_TRUE(Catalogue().GetSetProductDataByID(game::ProductData::PRODUCT_IT_COIN_2X_OBTAIN));
    EXPECT_TRUE(Catalogue().GetByItemID(static_cast<int32_t>(I::T_USE_RIDE)));
    EXPECT_FALSE(Catalogue().GetInAppProductList().empty());
    for (const ProductDataPtr& p : Catalogue().GetInAppProductList()) {
        // A product without a SKU cannot be found by GetBySKU, which answers none for an empty
        // one, and a product without a name would show blank text.
        EXPECT_FALSE(p->SKU().empty()) << p->ID();
        EXPECT_FALSE(p->DisplayString().empty()) << p->ID();
    }
}

}  // namespace

/*
 * Checks how material rows are read from table text, looked up and drawn at random. Rows go
 * through the loader into the MaterialDataManager singleton and come back by id, item, theme or
 * category, through a uniform draw by level, or through a weighted list that MakeRandomTable
 * builds for one theme. The fixture's fields supply the theme unlock levels and the player level,
 * so a test moves the player by assigning a field. A weighted draw needs the rows loaded first and
 * the list made after them.
 */
#include "game/data/material_data_manager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/random/random.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::eDecoCreamType;
using game::eDecoType;
using game::eDecoVerticalType;
using game::MaterialDataManager;
using game::ThemaType;

// Names the columns in the order in which Row writes its cells, so the two have to change
// together.
constexpr const char* kHeader =
    "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
    "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n";

// One table row; the cells the tests do not care about are filled in.
std::string Row(int id, const std::string& deco, int rate, const std::string& theme, int level = 1, int item = -1,
                const std::string& cream = "NONE", const std::string& vertical = "NONE") {
    return std::to_string(id) + ",name,hair_" + std::to_string(id) + "," + deco + "," + cream + "," + vertical +
           ",COIN,10," + std::to_string(rate) + "," + std::to_string(level) + ",deco_" + std::to_string(id) + "," +
           std::to_string(item < 0 ? id : item) + "," + theme + "\n";
}

class MaterialDataManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Both sources hold the fixture by this and read its fields when called. Assigning m_level
        // therefore takes effect at the manager's next question, and the sources must not be asked
        // once the fixture is gone.
        Manager().SetThemeLevelLimitSource([this](ThemaType theme) -> std::optional<int32_t> {
            auto found = m_limits.find(theme);
            if (found == m_limits.end()) return std::nullopt;
            return found->second;
        });
        Manager().SetPlayerLevelSource([this] { return m_level; });
    }

    MaterialDataManager& Manager() { return MaterialDataManager::Instance(); }
    void Load(const std::string& rows) { game::MakeMaterialDataLoader()->SetData(kHeader + rows); }

    std::vector<int32_t> Ids(const MaterialDataManager::MaterialList& list) {
        std::vector<int32_t> ids;
        for (const auto& data : list) ids.push_back(data->id_);
        return ids;
    }
    // A draw that gives null becomes -1, so it can be counted like an id.
    std::vector<int32_t> Draws(engine::Random& random, int n) {
        std::vector<int32_t> ids;
        for (int i = 0; i < n; ++i) {
            auto data = Manager().GetRandomMaterialByDropRate(random);
            ids.push_back(data ? data->id_ : -1);
        }
        return ids;
    }
    size_t Count(engine::LogLevel level, const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : LogLines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
        return n;
    }

    // Player level at which each theme opens. A theme left out, such as Harlem, gives nullopt,
    // which the manager treats as a theme with no row and not as an open one.
    std::map<ThemaType, int32_t> m_limits = {
        {ThemaType::BakeryTown, 1}, {ThemaType::Bakeshop, 3}, {ThemaType::Castle, 5}, {ThemaType::Beach, 1}};
    int32_t m_level = 1;
};

TEST_F(MaterialDataManagerTest, RowsBecomeMaterialsWithEveryColumnInPlace) {
    Load("7,Choco,Hair_Choco,CENTER,ALL,NOT_WAVE,COIN,25,4,3,Icon_Choco,70,Castle\n");
    auto data = Manager().GetMaterialDataByID(7);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->id_, 7);
    EXPECT_EQ(data->model_file_name_, "Hair_Choco");
    EXPECT_EQ(data->deco_type_, eDecoType::CENTER);
    EXPECT_EQ(data->deco_cream_type_, eDecoCreamType::ALL);
    EXPECT_EQ(data->deco_vertical_type_, eDecoVerticalType::NOT_WAVE);
    EXPECT_EQ(data->reward_type_, game::eRewardType::COIN);
    EXPECT_EQ(data->reward_value_, "25");
    EXPECT_EQ(data->drop_rate_, 4);
    EXPECT_EQ(data->drop_level_, 3);
    EXPECT_EQ(data->sprite_img_name_, "Icon_Choco");
    EXPECT_EQ(data->item_id_, 70);
    EXPECT_EQ(data->thema_type_, ThemaType::Castle);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, std::string("Material Data Loaded : ") + kHeader));
}

TEST_F(MaterialDataManagerTest, TheFirstRowOfAnIdWinsAndUnknownIdsGiveNone) {
    Load(Row(4, "CREAMCOLOR", 1, "BakeryTown") + Row(4, "FINALE", 9, "Castle") + Row(5, "CENTER", 1, "None"));
    ASSERT_EQ(Manager().GetMaterialDic().Size(), 2u);
    EXPECT_EQ(Manager().GetMaterialDic().Keys(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(Manager().GetMaterialDataByID(4)->deco_type_, eDecoType::CREAMCOLOR);

    EXPECT_EQ(Manager().GetMaterialDataByID(-1), nullptr);  // no wish: quiet
    // Has to come before the lookup of 99, which logs a warning with this same text.
    EXPECT_EQ(Count(engine::LogLevel::Warning, "has no material"), 0u);
    EXPECT_EQ(Manager().GetMaterialDataByID(99), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "GameData/1876815689 has no material 99"));
    EXPECT_EQ(Manager().GetMaterialDataByItemID(99), nullptr);
}

TEST_F(MaterialDataManagerTest, ARowWithACellThatDoesNotReadIsLeftOutAndLogged) {
    struct Case {
        const char* what;
        std::string row;
        const char* logged;
    };
    // Each row is good but for one cell. The expected texts all differ, so a line logged by an
    // earlier case cannot satisfy a later one.
    const std::vector<Case> cases = {
        {"deco type in lower case", "20,n,m,creamshape,NONE,NONE,COIN,1,1,1,i,20,None\n", "DECO_TYPE \"creamshape\""},
        {"empty cream type", "20,n,m,CENTER,,NONE,COIN,1,1,1,i,20,None\n", "CREAM_TYPE \"\""},
        {"vertical number of no member", "20,n,m,CENTER,ALL,99,COIN,1,1,1,i,20,None\n", "VERTICAL_TYPE \"99\""},
        {"reward type", "20,n,m,CENTER,ALL,NONE,GOLD,1,1,1,i,20,None\n", "EXPECTED_REWARD_TYPE \"GOLD\""},
        {"theme", "20,n,m,CENTER,ALL,NONE,COIN,1,1,1,i,20,Moon\n", "DROP_THEMA_ID \"Moon\""},
        {"drop rate", "20,n,m,CENTER,ALL,NONE,COIN,1,x,1,i,20,None\n", "column DROP_RATE holds \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager().DataClear();
        // The bad row sits between two good ones, so keys 1 and 2 show that reading goes on after
        // it is dropped.
        Load(Row(1, "CENTER", 1, "None") + c.row + Row(2, "OUTER", 1, "None"));
        EXPECT_EQ(Manager().GetMaterialDic().Keys(), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(Manager().GetMaterialDataByID(20), nullptr);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
    }
}

TEST_F(MaterialDataManagerTest, EnumerationCellsAlsoReadAsTheNumberOfAMember) {
    // The first 8 is the vertical type and the last 8 the theme. They read as NOT_WAVE and Beach,
    // so a number is resolved against its own column's enumeration. A number of no member, like 99
    // above, drops the row instead.
    Load("3,n,m,1,15,8,0,5,1,1,i,3,8\n");
    auto data = Manager().GetMaterialDataByID(3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->deco_type_, eDecoType::CREAMCOLOR);
    EXPECT_EQ(data->deco_cream_type_, eDecoCreamType::ALL);
    EXPECT_EQ(data->deco_vertical_type_, eDecoVerticalType::NOT_WAVE);
    EXPECT_EQ(data->thema_type_, ThemaType::Beach);
}

TEST_F(MaterialDataManagerTest, TheWeightedListAddsUpTheDropRatesOfTheRunsTheme) {
    Load(Row(10, "CENTER", 5, "BakeryTown") + Row(30, "CENTER", 7, "Castle") + Row(11, "OUTER", 0, "BakeryTown") +
         Row(12, "FINALE", 15, "BakeryTown"));
    Manager().MakeRandomTable(ThemaType::BakeryTown);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // Each pair is the running total of the rates and the id: 5, then 5 + 0 = 5, then 5 + 15 = 20.
    // Row 30 is of Castle and is passed over. Id 11 repeats the total before it, which leaves it
    // no r of its own.
    EXPECT_EQ(Manager().RandomTable(), (Pairs{{5, 10}, {5, 11}, {20, 12}}));
    EXPECT_EQ(Manager().MaxValue(), 20);

    // Each draw takes r in [0, 20) from the generator: 0..4 give 10, 5..19 give 12.
    engine::Random random(99);
    // The twin has the same seed and so predicts the r of each draw. This holds only while a draw
    // takes exactly one Range(0, 20) from its generator; an extra call would put the two out of
    // step.
    engine::Random twin(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = twin.Range(0, 20);
        seen.insert(r);
        auto data = Manager().GetRandomMaterialByDropRate(random);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->id_, r < 5 ? 10 : 12) << "r = " << r;
    }
    EXPECT_EQ(seen.size(), 20u);  // both sides of each boundary were drawn
}

TEST_F(MaterialDataManagerTest, DrawsFollowTheDropRatesOverManyDraws) {
    Load(Row(1, "CENTER", 1, "Castle") + Row(2, "OUTER", 3, "Castle") + Row(3, "FINALE", 6, "Castle") +
         Row(4, "FINALE", 0, "Castle") + Row(5, "FINALE", 50, "BakeryTown"));
    // The totals for ids 1 to 4 are 1, 4, 10 and 10. Of ten values of r, one gives id 1, three
    // give id 2 and six give id 3, hence the shares of 0.1, 0.3 and 0.6 below.
    Manager().MakeRandomTable(ThemaType::Castle);
    engine::Random random(2024);
    std::map<int32_t, int> counts;
    constexpr int kDraws = 100000;
    for (int32_t id : Draws(random, kDraws)) ++counts[id];
    EXPECT_EQ(counts.count(4), 0u);
    EXPECT_EQ(counts.count(5), 0u);
    EXPECT_EQ(counts.count(-1), 0u);
    // Over 100000 draws the standard deviation of a share is at most about 0.0016, so 0.01 leaves
    // ample room.
    EXPECT_NEAR(counts[1] / double(kDraws), 0.1, 0.01);
    EXPECT_NEAR(counts[2] / double(kDraws), 0.3, 0.01);
    EXPECT_NEAR(counts[3] / double(kDraws), 0.6, 0.01);
}

TEST_F(MaterialDataManagerTest, AFixedSeedGivesTheSameDrawsEveryTime) {
    Load(Row(1, "CENTER", 1, "Castle") + Row(2, "OUTER", 3, "Castle") + Row(3, "FINALE", 6, "Castle"));
    Manager().MakeRandomTable(ThemaType::Castle);
    // Pinned to what the generator gives for seed 7, with r = 0 for id 1, 1 to 3 for id 2 and 4 to
    // 9 for id 3. A change to the generator, to the values a draw takes or to the order of the
    // list can break it.
    const std::vector<int32_t> expected = {3, 2, 3, 3, 3, 2, 3, 1, 2, 2, 3, 3};
    engine::Random random(7);
    EXPECT_EQ(Draws(random, 12), expected);

    // Without a generator the world's shared one draws: seeded alike, alike.
    engine::SharedRandom::InitState(7);
    std::vector<int32_t> shared;
    for (int i = 0; i < 12; ++i) shared.push_back(Manager().GetRandomMaterialByDropRate()->id_);
    EXPECT_EQ(shared, expected);
}

TEST_F(MaterialDataManagerTest, AThemeWithoutMaterialsDrawsNothing) {
    Load(Row(1, "CENTER", 5, "Castle"));
    // Rows are loaded but none is of Harlem, so the total is 0 and a draw has no range to pick
    // from: it logs an error and gives null.
    Manager().MakeRandomTable(ThemaType::Harlem);
    EXPECT_TRUE(Manager().RandomTable().empty());
    EXPECT_EQ(Manager().MaxValue(), 0);
    engine::Random random(1);
    EXPECT_EQ(Manager().GetRandomMaterialByDropRate(random), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "범위 초과 :0"));

    // An empty table draws nothing either, before and after a list is made.
    Manager().DataClear();
    EXPECT_EQ(Manager().GetRandomMaterialByDropRate(random), nullptr);
    Manager().MakeRandomTable(ThemaType::Castle);
    EXPECT_EQ(Manager().GetRandomMaterialByDropRate(random), nullptr);
}

TEST_F(MaterialDataManagerTest, BeachDrawsTheColoursOfEveryThemeThePlayerHasReached) {
    m_level = 3;
    Load(Row(1, "CREAMCOLOR", 4, "Castle") +      // unlocks at 5
         Row(2, "CREAMCOLOR", 6, "Bakeshop") +    // unlocks at 3
         Row(3, "CREAMCOLOR", 2, "BakeryTown") +  // unlocks at 1
         Row(4, "CENTER", 9, "Beach") +           // not a colour
         Row(5, "CREAMCOLOR", 9, "Harlem") +      // theme without a row
         Row(6, "CREAMSHAPE", 9, "BakeryTown"));
    // Beach does not filter by the row's own theme. Its list takes CREAMCOLOR rows of the themes
    // whose unlock level is at most the player's. At level 3 that leaves ids 2 and 3, with totals
    // 6 and 6 + 2 = 8. Row 4 stays out although it is a Beach row.
    Manager().MakeRandomTable(ThemaType::Beach);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Manager().RandomTable(), (Pairs{{6, 2}, {8, 3}}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "material 5: theme Harlem has no theme row"));

    m_level = 5;
    // The new list replaces the former one and uses the level at this call: Castle joins at 5, and
    // the totals start afresh as 4, 4 + 6 = 10 and 10 + 2 = 12.
    Manager().MakeRandomTable(ThemaType::Beach);
    EXPECT_EQ(Manager().RandomTable(), (Pairs{{4, 1}, {10, 2}, {12, 3}}));
}

TEST_F(MaterialDataManagerTest, DropRatesBeyondTheIntegerRangeHoldTheTotalAtItsLimit) {
    const int max = std::numeric_limits<int32_t>::max();
    Load(Row(1, "CENTER", max, "Castle") + Row(2, "OUTER", max, "Castle"));
    // The first rate alone reaches the largest int32_t, and adding the second would overflow, so
    // the total is held there. Any r in [0, max) lies below the first pair's total, so id 1 comes
    // up whatever the seed.
    Manager().MakeRandomTable(ThemaType::Castle);
    EXPECT_EQ(Manager().MaxValue(), max);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "add up beyond the integer range"));
    engine::Random random(3);
    auto data = Manager().GetRandomMaterialByDropRate(random);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->id_, 1);
}

TEST_F(MaterialDataManagerTest, CategoryListsLeaveOutMaterialsOfThemesNotYetReached) {
    m_level = 3;
    const std::string rows =
        Row(1, "CENTER", 1, "None", 1, -1, "ALL", "ROUND") + Row(2, "CENTER", 1, "Castle", 1, -1, "ALL", "ROUND") +
        Row(3, "CENTER", 1, "Bakeshop", 1, -1, "ALL", "ROUND") + Row(4, "CENTER", 1, "Harlem", 1, -1, "ALL", "ROUND") +
        Row(5, "CENTER", 1, "None", 1, -1, "ALL", "LOW") + Row(6, "CREAMSHAPE", 0, "None", 1, -1, "BERET", "NONE");
    Load(rows);
    // At level 3 the row of theme None passes and Bakeshop is just reached, while Castle opens at
    // 5 and Harlem has no unlock level. Row 5 differs in vertical type and so belongs to another
    // cell.
    auto list = Manager().GetMaterialsByCategories(eDecoType::CENTER, eDecoVerticalType::ROUND, eDecoCreamType::ALL);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(Ids(*list), (std::vector<int32_t>{1, 3}));
    m_level = 5;
    list = Manager().GetMaterialsByCategories(eDecoType::CENTER, eDecoVerticalType::ROUND, eDecoCreamType::ALL);
    EXPECT_EQ(Ids(*list), (std::vector<int32_t>{1, 2, 3}));

    // A cell whose rows are all locked is an empty list, not none.
    Manager().DataClear();
    Load(rows + Row(7, "OUTER", 1, "Castle", 1, -1, "ALL", "ROUND"));
    m_level = 1;
    list = Manager().GetMaterialsByCategories(eDecoType::OUTER, eDecoVerticalType::ROUND, eDecoCreamType::ALL);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->empty());

    EXPECT_TRUE(Manager().hasMaterialByCategories(eDecoType::CENTER, eDecoVerticalType::LOW, eDecoCreamType::ALL));
    // The three misses fail at different types: BOB at the cream type, DONUT at the vertical type
    // and FINALE at the deco type. GetMaterialsByCategories answers the same three with nullopt,
    // not with an empty list.
    EXPECT_FALSE(Manager().hasMaterialByCategories(eDecoType::CENTER, eDecoVerticalType::LOW, eDecoCreamType::BOB));
    EXPECT_FALSE(Manager().hasMaterialByCategories(eDecoType::CENTER, eDecoVerticalType::DONUT, eDecoCreamType::ALL));
    EXPECT_FALSE(Manager().hasMaterialByCategories(eDecoType::FINALE, eDecoVerticalType::NONE, eDecoCreamType::ALL));
    EXPECT_FALSE(Manager()
                     .GetMaterialsByCategories(eDecoType::CENTER, eDecoVerticalType::DONUT, eDecoCreamType::ALL)
                     .has_value());
    EXPECT_FALSE(
        Manager().GetMaterialsByCategories(eDecoType::CENTER, eDecoVerticalType::LOW, eDecoCreamType::BOB).has_value());
    EXPECT_FALSE(Manager()
                     .GetMaterialsByCategories(eDecoType::FINALE, eDecoVerticalType::NONE, eDecoCreamType::ALL)
                     .has_value());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "has no material of deco type FINALE"));
}

TEST_F(MaterialDataManagerTest, ThemeListsAndItemLookupsTakeTheFirstRowOfAnItem) {
    Load(Row(1, "CENTER", 1, "Castle", 1, 100) + Row(2, "OUTER", 1, "Castle", 1, 100) +
         Row(3, "FINALE", 1, "BakeryTown", 1, 100) + Row(4, "FINALE", 1, "Castle", 1, 101));
    // Repeated items are dropped within a theme, not across the table: row 2 repeats Castle's item
    // 100 and is left out, while row 3 has the same item but is BakeryTown's first. The lookup by
    // item knows no theme and takes the first row of all.
    EXPECT_EQ(Ids(Manager().GetMaterialsByThema(ThemaType::Castle)), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(Ids(Manager().GetMaterialsByThema(ThemaType::BakeryTown)), (std::vector<int32_t>{3}));
    EXPECT_TRUE(Manager().GetMaterialsByThema(ThemaType::Beach).empty());
    EXPECT_EQ(Manager().GetMaterialDataByItemID(100)->id_, 1);
    EXPECT_EQ(Manager().GetMaterialDataByItemID(101)->id_, 4);
}

TEST_F(MaterialDataManagerTest, TheLevelDrawPicksUniformlyAmongNonShapesUpToTheLevel) {
    Load(Row(1, "CREAMSHAPE", 0, "None", 1) + Row(2, "CREAMCOLOR", 0, "BakeryTown", 1) +
         Row(3, "CENTER", 0, "None", 2) + Row(4, "FINALE", 0, "None", 3) + Row(5, "OUTER", 0, "None", 1));
    // Every rate is 0 and no weighted list is made, as this draw uses neither. Up to level 2 rows
    // 2, 3 and 5 are left, because row 1 is a CREAMSHAPE and row 4 has drop level 3.
    engine::Random random(11);
    std::map<int32_t, int> counts;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) ++counts[Manager().GetRandomMaterialDataByLevel(2, random)->id_];
    EXPECT_EQ(counts.size(), 3u);
    for (int32_t id : {2, 3, 5}) EXPECT_NEAR(counts[id] / double(kDraws), 1.0 / 3.0, 0.015) << id;

    EXPECT_EQ(Manager().GetRandomMaterialDataByLevel(0, random), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no material outside CREAMSHAPE up to drop level 0"));
}

TEST_F(MaterialDataManagerTest, ClearingEmptiesTheTableTheCategoriesAndTheWeightedList) {
    Load(Row(1, "CENTER", 5, "Castle", 1, -1, "ALL", "NONE"));
    Manager().MakeRandomTable(ThemaType::Castle);
    auto kept = Manager().GetMaterialDataByID(1);
    Manager().DataClear();
    EXPECT_EQ(Manager().GetMaterialDic().Size(), 0u);
    EXPECT_TRUE(Manager().RandomTable().empty());
    EXPECT_EQ(Manager().MaxValue(), 0);
    EXPECT_FALSE(Manager().hasMaterialByCategories(eDecoType::CENTER, eDecoVerticalType::NONE, eDecoCreamType::ALL));
    ASSERT_NE(kept, nullptr);  // a holder keeps reading its row
    EXPECT_EQ(kept->id_, 1);

    // Without sources plugged in, a theme counts as having no row and the level is 1.
    Manager().SetThemeLevelLimitSource(nullptr);
    Manager().SetPlayerLevelSource(nullptr);
    // BakeryTown would be open at level 1 by m_limits, but without the limit source its colour is
    // left out of the Beach list. Row 3 has theme None, which needs no unlock level, so it is
    // still listed.
    Load(Row(2, "CREAMCOLOR", 5, "BakeryTown") + Row(3, "CENTER", 1, "None", 1, -1, "ALL", "NONE"));
    Manager().MakeRandomTable(ThemaType::Beach);
    EXPECT_TRUE(Manager().RandomTable().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no player level source"));
    auto list = Manager().GetMaterialsByCategories(eDecoType::CENTER, eDecoVerticalType::NONE, eDecoCreamType::ALL);
    EXPECT_EQ(Ids(*list), (std::vector<int32_t>{3}));
}

}  // namespace

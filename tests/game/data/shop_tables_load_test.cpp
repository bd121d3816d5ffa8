// The material, interior, customer and interior-name loaders on the load
// list, over a content folder of their own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/customer_data_manager.hpp"
#include "game/data/interior_data_manager.hpp"
#include "game/data/interior_name_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "tests/game/data/table_load_harness.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Puts four small tables through the real load list twice and reads them back through the
// managers. WriteContent writes the CSV files, RunLoad steps the world until the load completes,
// and the getters are asked after that, so each round needs this order. The managers are reached
// through Instance(), so the second round meets what the first one left there and shows whether it
// was cleared.
class ShopTablesLoadTest : public testing_support::WorldTest {
protected:
    // The price goes into the chair_1 row, design 1, so changing this one cell shows whether a
    // reload read the file again.
    void WriteContent(const std::string& price) {
        const std::map<std::string, std::string> tables = {
            {"GameData/1876815689",
             "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
             "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
             "5,n,hair_5,CREAMCOLOR,BASIC,NONE,COIN,10,3,1,deco_5,5,BakeryTown\n"
             "47,n,hair_47,CENTER,ALL,NONE,COIN,20,1,1,deco_47,47,BakeryTown\n"},
            {"GameData/341516137",
             "CATEGORY,CATEGORY_ID,PRODUCT_ID,DESIGN_ID,MODEL,PURCAHSE_TYPE,PRICE,EVENT_TYPE\n"
             "Chair,0,0,0,chair_0,COIN,0,\nChair,0,0,1,chair_1,COIN," +
                 price + ",\n"},
            {"GameData/800507852",
             "ID,TYPE,MODEL,COND_DECO1,COND_DECO2,COND_DECO3,COND_DECO4,COND_DECO5,EXTRA_REWARD_RATE,CostDiaForHint,"
             "PLAYER_LEVEL,DECO_TIME,GRADE,EVENT\n10000,CUPCAKE,guest,1,5,47,-1,-1,1.0,1,1,30,1,0\n"},
            {"StringData/677076913",
             "InteriorID,Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,"
             "Portuguese,Turkish,Russian\n0_0,,Stool,,,,,,,,,,\n0_1,,Chair,,,,,,,,,,\n"},
        };
        m_load.Write(tables);
    }

    void RunLoad() {
        // A failed ASSERT_TRUE returns from this helper; the calling test still goes on to its
        // next line.
        ASSERT_TRUE(m_load.Run([this] { Step(); }));
    }

    // One harness serves both rounds, so the second write lands in the same folder and restart
    // carries over to the next run.
    game_test::TableLoadHarness m_load{"shop-tables"};
};

TEST_F(ShopTablesLoadTest, EveryTableAnswersAfterTheLoadAndAReloadReplacesIt) {
    WriteContent("300");
    RunLoad();
    EXPECT_EQ(game::MaterialDataManager::Instance().GetMaterialDataByID(47)->model_file_name_, "hair_47");
    // Customer 10000 lists 1, 5, 47, -1, -1 as its conditions, so the third one is 47.
    EXPECT_EQ(game::CustomerDataManager::Instance().GetCustomerDataByID(10000)->condition_deco_3_, 47);
    EXPECT_EQ(game::InteriorDataManager::Instance().GetInteriorData(0, 1)->Price, 300);
    EXPECT_EQ(game::InteriorNameManager::Instance().GetNameByID("0_1"), "Chair");

    // The soft restart's load clears each table first: the interior lists,
    // which take every row, do not grow, and the new price is read.
    m_load.restart = true;
    WriteContent("450");
    RunLoad();
    // Each round writes two Chair rows; without the clear the list would hold four.
    EXPECT_EQ(game::InteriorDataManager::Instance().GetLengthDesignList(0), 2);
    EXPECT_EQ(game::InteriorDataManager::Instance().GetInteriorData(0, 1)->Price, 450);
    EXPECT_EQ(game::MaterialDataManager::Instance().GetMaterialDic().Size(), 2u);
    EXPECT_EQ(game::CustomerDataManager::Instance().GetCustomerDic().Size(), 1u);
}

}  // namespace

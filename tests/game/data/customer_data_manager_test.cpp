/*
 * Loads guest tables as text and checks which rows enter the manager, how their columns land in
 * the fields and what is logged for the rest. Row() fills one line under kHeader and Load() passes
 * both to the loader, which stores the result in the singleton that the lookups read. A second
 * loader class is checked too, as it shares that table only when clearing.
 */
#include "game/data/customer_data_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using game::CustomerData;
using game::CustomerDataManager;
using Type = CustomerData::Type;

// Fourteen columns, in the order in which Row() writes its cells.
constexpr const char* kHeader =
    "ID,TYPE,MODEL,COND_DECO1,COND_DECO2,COND_DECO3,COND_DECO4,COND_DECO5,EXTRA_REWARD_RATE,CostDiaForHint,"
    "PLAYER_LEVEL,DECO_TIME,GRADE,EVENT\n";

// Only the cells that tests vary are parameters. Row(4, "TART") gives
// "4,TART,guest_4,1,5,-1,-1,-1,1.0,3,1,30,1,0".
std::string Row(int id, const std::string& type, const std::string& rate = "1.0", int event = 0) {
    return std::to_string(id) + "," + type + ",guest_" + std::to_string(id) + ",1,5,-1,-1,-1," + rate + ",3,1,30," +
           "1," + std::to_string(event) + "\n";
}

class CustomerDataManagerTest : public testing_support::WorldTest {
protected:
    CustomerDataManager& Manager() { return CustomerDataManager::Instance(); }
    void Load(const std::string& rows) { game::MakeCustomerDataManagerLoader()->SetData(kHeader + rows); }
};

TEST_F(CustomerDataManagerTest, RowsBecomeGuestKindsWithEveryColumnInPlace) {
    // The five decoration cells all differ, so a swapped column would show. The spaces around 1.5
    // must not stop the rate from converting.
    Load("10000,CUPCAKE,Customer_Cupcake_A,3,5,47,-1,12, 1.5 ,2,4,45.5,3,1\n");
    auto data = Manager().GetCustomerDataByID(10000);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->id_, 10000);
    EXPECT_EQ(data->type_, Type::CUPCAKE);
    EXPECT_EQ(data->model_, "Customer_Cupcake_A");
    EXPECT_EQ(data->condition_deco_1_, 3);
    EXPECT_EQ(data->condition_deco_2_, 5);
    EXPECT_EQ(data->condition_deco_3_, 47);
    EXPECT_EQ(data->condition_deco_4_, -1);
    EXPECT_EQ(data->condition_deco_5_, 12);
    EXPECT_EQ(data->reward_rate_, 1.5f);
    EXPECT_EQ(data->costDiaForHint, 2);
    EXPECT_EQ(data->player_level, 4);
    EXPECT_EQ(data->deco_time, 45.5f);
    EXPECT_EQ(data->grade, 3);
    EXPECT_TRUE(data->isEvent);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, std::string("Customer Data Loaded : ") + kHeader));
}

TEST_F(CustomerDataManagerTest, TheFirstRowOfAnIdWinsAndOnlyEventOneIsAnEvent) {
    // The later row for ID 4 is dropped whole, so its event value 1 does not turn the kept row
    // into an event. BAD is no type, which keeps 6 out of the keys.
    Load(Row(4, "TART", "1.0", 2) + Row(4, "SOBORO", "1.0", 1) + Row(5, "CHILD", "1.0", 1) + Row(6, "BAD"));
    EXPECT_EQ(Manager().GetCustomerDic().Keys(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(Manager().GetCustomerDataByID(4)->type_, Type::TART);
    EXPECT_FALSE(Manager().GetCustomerDataByID(4)->isEvent);
    EXPECT_TRUE(Manager().GetCustomerDataByID(5)->isEvent);

    // An unknown ID gives null and a warning that names the table and the ID.
    EXPECT_EQ(Manager().GetCustomerDataByID(77), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "GameData/800507852 has no customer 77"));
}

TEST_F(CustomerDataManagerTest, ARowWhoseTypeOrRewardRateDoesNotReadIsLeftOut) {
    struct Case {
        const char* what;
        std::string row;
        const char* logged;
    };
    // The grade case is spelled out in full because Row() has no parameter for that cell.
    const std::vector<Case> cases = {
        {"type in lower case", Row(9, "cupcake"), "TYPE \"cupcake\" names no customer type"},
        {"type as a number", Row(9, "0"), "TYPE \"0\" names no customer type"},
        {"empty type", Row(9, ""), "TYPE \"\" names no customer type"},
        {"rate not a number", Row(9, "TART", "x"), "EXTRA_REWARD_RATE \"x\" is not a number"},
        {"rate with two points", Row(9, "TART", "1.2.3"), "EXTRA_REWARD_RATE \"1.2.3\" is not a number"},
        {"empty rate", Row(9, "TART", ""), "EXTRA_REWARD_RATE \"\" is not a number"},
        {"grade not a number", "9,TART,m,1,5,-1,-1,-1,1.0,3,1,30,high,0\n", "column GRADE holds \"high\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table so that rows 1 and 2 can only come from this case's load.
        Manager().DataClear();
        // The bad row stands between two good ones, so the keys also show that reading goes on
        // after it.
        Load(Row(1, "CUPCAKE") + c.row + Row(2, "MINICAKE"));
        EXPECT_EQ(Manager().GetCustomerDic().Keys(), (std::vector<int32_t>{1, 2}));
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
    }
}

TEST_F(CustomerDataManagerTest, OnlyTheFourStyledKindsAreBasic) {
    const std::vector<std::pair<Type, bool>> cases = {
        {Type::CUPCAKE, true},  {Type::SOBORO, false}, {Type::CHILD, false},
        {Type::DOUGHNUT, true}, {Type::TART, true},    {Type::MINICAKE, true},
    };
    // SOBORO and CHILD are the two kinds that are not basic.
    for (const auto& [type, basic] : cases) {
        EXPECT_EQ(CustomerDataManager::CheckBasicType(type), basic) << engine::EnumName(type);
    }
}

TEST_F(CustomerDataManagerTest, TheSecondLoaderReadsButKeepsNothingAndItsClearEmptiesTheTable) {
    Load(Row(1, "CUPCAKE"));
    game::CustomerDataLoader second;
    // Reading through this loader leaves the manager's table as it was: row 1 stays and row 2 is
    // not added.
    second.SetData(std::string(kHeader) + Row(2, "TART") + Row(3, "BAD"));
    EXPECT_EQ(Manager().GetCustomerDic().Keys(), (std::vector<int32_t>{1}));
    // Clearing does reach the shared table, although this loader put nothing into it.
    second.DataClear();
    EXPECT_EQ(Manager().GetCustomerDic().Size(), 0u);
}

}  // namespace

/*
 * Loads level rows into the shared level manager and checks required experience, the rescaling of
 * saved experience, and rewards built from two lists separated by semicolons. Faults met while
 * reading are logged and counted at once; validation later adds the ones that show only across the
 * whole table, such as a gap in the levels. Loaders here are temporaries that write to the shared
 * manager, so a test that reloads a level clears first.
 */
#include "game/data/level_data_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using game::LevelData;
using game::LevelDataManager;

constexpr const char* kHeader = "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n";

// Flat copy of a reward for comparison. An item reward has material -1, and a material reward has
// item 0.
struct Reward {
    int32_t item;
    int32_t material;
    int32_t count;
    bool operator==(const Reward&) const = default;
};

// Lets GoogleTest print readable values when two reward lists differ.
std::ostream& operator<<(std::ostream& out, const Reward& r) {
    return out << "(item " << r.item << ", material " << r.material << ", count " << r.count << ")";
}

class LevelDataTest : public testing_support::WorldTest {
protected:
    LevelDataManager& Levels() { return LevelDataManager::Instance(); }
    void Load(const std::string& rows) { game::MakeLevelDataLoader()->SetData(std::string(kHeader) + rows); }

    // A level without a row and a level without rewards both give an empty list, so tests that
    // care about the difference ask GetLevelData.
    std::vector<Reward> Rewards(int32_t level) {
        std::vector<Reward> out;
        LevelDataManager::LevelDataPtr data = Levels().GetLevelData(level);
        if (!data) return out;
        for (const LevelData::LevelRewardData& r : data->levelRewardDatas) {
            out.push_back({r.rewardItemID, r.rewardMatItemID_, r.rewardCount});
        }
        return out;
    }
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

TEST_F(LevelDataTest, RewardsReadItemsByNameOrNumberAndMaterialsAfterMat) {
    // Ids and counts pair by position: COIN with 500, MAT12 with 3, PEANUT with 10. In row 3 the
    // pieces left are 2 and MAT7 against 50 and 1.
    Load(
        "1,100,100,COIN;MAT12;PEANUT,500;3;10\n"
        "2,200,200,,\n"
        "3,300,300,;;2;;MAT7;,;50;;1;\n");
    EXPECT_EQ(Rewards(1), (std::vector<Reward>{{2, -1, 500}, {0, 12, 3}, {1, -1, 10}}));
    EXPECT_TRUE(Rewards(2).empty());
    // Empty pieces are dropped from both lists before they are paired.
    EXPECT_EQ(Rewards(3), (std::vector<Reward>{{2, -1, 50}, {0, 7, 1}}));
    EXPECT_EQ(ErrorLines(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "LevelD Data Loaded : Level,RequiredExp"));
}

TEST_F(LevelDataTest, FirstRowOfALevelWinsAndTableOrderIsKept) {
    // The second row of level 5 is dropped whole, both its experience and its reward. Keys come
    // back as 2, 1, 5, the order of the rows and not sorted.
    Load("2,200,200,,\n1,100,100,,\n5,500,500,COIN,1\n5,999,999,PEANUT,2\n");
    EXPECT_EQ(Levels().GetRequiredExpForNextLevel(5), 500);
    EXPECT_EQ(Rewards(5), (std::vector<Reward>{{2, -1, 1}}));
    EXPECT_EQ(Levels().GetLevelDataDic().Keys(), (std::vector<int32_t>{2, 1, 5}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "level 5 has a second row"));
}

TEST_F(LevelDataTest, RequirementsAndRescaleOfSavedExperience) {
    Load("3,300,200,,\n4,400,0,,\n");
    EXPECT_EQ(Levels().GetRequiredExpForNextLevel(3), 300);
    // Saved experience is scaled by new over old requirement: 150 * 300 / 200 = 225.
    EXPECT_FLOAT_EQ(Levels().GetAdjustExp(3, 150.0f), 225.0f);
    // An old requirement that cannot divide leaves the experience as it is.
    EXPECT_FLOAT_EQ(Levels().GetAdjustExp(4, 150.0f), 150.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "OldRequiredExp 0 cannot rescale"));
}

TEST_F(LevelDataTest, MissingLevelGivesMinusOneOrNoneAndLogs) {
    Load("1,100,100,,\n");
    EXPECT_EQ(Levels().GetRequiredExpForNextLevel(2), -1);
    // The missing level gives -1 here too, so a caller must check for it before it stores the
    // result.
    EXPECT_FLOAT_EQ(Levels().GetAdjustExp(2, 10.0f), -1.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "LevelDataManager 해당레벨 없음"));
    EXPECT_EQ(Levels().GetLevelData(999), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, " GetLevelData Failed"));
}

TEST_F(LevelDataTest, RewardPiecesThatDoNotReadAreLeftOutOneLineEach) {
    struct Case {
        const char* ids;
        const char* counts;
        std::vector<Reward> kept;
        const char* logged;
    };
    // A piece that does not read takes its partner with it: in "NULL;COIN" with "5;6", COIN keeps
    // 6 and does not slide to 5. When the lists differ in length, pairs are made up to the shorter
    // one.
    const Case cases[] = {
        {"NULL;COIN", "5;6", {{2, -1, 6}}, "reward \"NULL\" names no item"},
        {"GOLD;COIN", "5;6", {{2, -1, 6}}, "reward \"GOLD\" names no item"},
        {"MATx;PEANUT", "5;6", {{1, -1, 6}}, "reward \"MATx\" is not \"MAT\""},
        // An item whose name holds the marker is read as a material.
        {"MATERIAL;COIN", "5;6", {{2, -1, 6}}, "reward \"MATERIAL\" is not \"MAT\""},
        {"COIN;PEANUT", "many;6", {{1, -1, 6}}, "reward count \"many\" is not a whole number"},
        {"COIN;PEANUT;MAT3", "5;6", {{2, -1, 5}, {1, -1, 6}}, "3 rewards but 2 counts"},
        {"COIN", "5;6", {{2, -1, 5}}, "1 rewards but 2 counts"},
    };
    for (const Case& c : cases) {
        // Level 1 from the case before would win over this row and log a second-row error.
        LevelDataManager::Instance().DataClear();
        world().Capture()->Clear();
        Load(std::string("1,100,100,") + c.ids + "," + c.counts + "\n");
        EXPECT_EQ(Rewards(1), c.kept) << c.ids;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged)) << c.ids;
        EXPECT_EQ(ErrorLines(), 1) << c.ids;
        EXPECT_EQ(Levels().LoadProblemCount(), 1) << c.ids;
    }
}

TEST_F(LevelDataTest, ClearEmptiesAndTheNextLoadStartsAfresh) {
    Load("1,100,100,,\n");
    // A new loader clears what another one loaded, since both work on the shared manager. Without
    // the clear, the first row of level 1 would win and the answer would stay 100.
    game::MakeLevelDataLoader()->DataClear();
    EXPECT_TRUE(Levels().GetLevelDataDic().Empty());
    Load("1,150,150,,\n");
    EXPECT_EQ(Levels().GetRequiredExpForNextLevel(1), 150);
}

TEST_F(LevelDataTest, ValidationCountsEachBreachWithOneLine) {
    // Level 1 twice, level 3 missing, level 2 with bad requirements, level 4
    // with a count short: five breaches.
    Load("1,100,100,,\n1,100,100,,\n2,0,-1,,\n4,400,400,COIN;PEANUT,5\n");
    const int before = ErrorLines();
    EXPECT_EQ(before, 2);  // the second row and the short count, while reading
    // The two faults found while reading count again in the result: second row, short count, the
    // gap at level 3 and two bad requirements of level 2. Only the last three are logged here,
    // which brings the lines to five.
    EXPECT_EQ(game::ValidateLevelData(), 5);
    EXPECT_EQ(ErrorLines(), 5);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "level 4 stands where level 3 belongs"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "level 2: RequiredExp 0 is not positive"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "level 2: OldRequiredExp -1 is not positive"));
}

TEST_F(LevelDataTest, ValidationOfAGoodTableAndOfNoTable) {
    // A table that was not loaded is itself one breach, so validation cannot pass by having
    // nothing to check.
    EXPECT_EQ(game::ValidateLevelData(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "has no level"));
    world().Capture()->Clear();
    Load("1,100,100,COIN,5\n2,200,200,MAT3,1\n3,300,300,,\n");
    EXPECT_EQ(game::ValidateLevelData(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace

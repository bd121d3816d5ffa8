/*
 * Checks that the runner tuning loader finds columns by header name and publishes the first data
 * row through one shared holder. That holder is null until a load finds a data row, and the row
 * outlives the loader object that read it. A later good load replaces the row, while clearing or a
 * table without rows leaves it alone.
 */
#include "game/data/jux_in_game_config.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/data/tuning_table.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::JuxInGameConfig;

const std::string kHeader = game_test::kTuningHeader;
const std::string kRow =
    "12,24,0.003,3,6,1500,2,1,4,3,1.3,0.7,2.2,6,8,7,45,3,3,1.5,500,1500,3000,30,20,0,5,50,0,10,10,"
    "360,30,90,0,0,0,5,3\n";

class JuxInGameConfigTest : public testing_support::WorldTest {
protected:
    // Asks the holder anew on each call, because a pointer taken before a load may refer to the
    // replaced row.
    const JuxInGameConfig::Config* Row() const { return JuxInGameConfig::config->get(); }
};

TEST_F(JuxInGameConfigTest, UnsetUntilLoadedThenTheFirstRowWithTheLoadLine) {
    EXPECT_EQ(Row(), nullptr);
    // The second row starts with 13, so an initSpeed of 12 shows that the first one was taken.
    JuxInGameConfig().SetData(kHeader + kRow +
                              "13,30,0.004,3,6,1500,2,1,4,3,1.3,0.7,2.2,6,8,7,45,3,3,1.5,500,1500,"
                              "3000,30,20,0,5,50,0,10,10,360,30,90,0,0,0,5,3\n");
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->initSpeed, 12.0f);
    EXPECT_EQ(Row()->speedIncreasePerDistance, 0.003f);
    EXPECT_EQ(Row()->LoopBossPattern, 4);
    EXPECT_EQ(Row()->materialCompensationByDia, 3);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "In-Game Config Data Loaded : " + kHeader + kRow));
}

TEST_F(JuxInGameConfigTest, ColumnsInAnotherOrderGiveTheSameRow) {
    JuxInGameConfig().SetData("gravityScale,jumpHeight,initSpeed\n45,2.2,12\n");
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->gravityScale, 45.0f);
    EXPECT_EQ(Row()->jumpHeight, 2.2f);
    EXPECT_EQ(Row()->initSpeed, 12.0f);
    EXPECT_EQ(Row()->finalSpeed, 0.0f);  // a missing column reads 0
    JuxInGameConfig().SetData("initSpeed,jumpHeight,gravityScale\n12,2.2,45\n");
    EXPECT_EQ(Row()->gravityScale, 45.0f);
    EXPECT_EQ(Row()->jumpHeight, 2.2f);
    EXPECT_EQ(Row()->initSpeed, 12.0f);
}

TEST_F(JuxInGameConfigTest, ASecondLoadReplacesTheRowForEveryReaderAndClearKeepsIt) {
    JuxInGameConfig().SetData(kHeader + kRow);
    // A reference to the holder's pointer, not a copy of it: after the second load it must show 20
    // without being fetched again.
    const auto& held = *JuxInGameConfig::config;  // what every reader reads through
    JuxInGameConfig loader;
    loader.SetData("initSpeed,jumpHeight\n20,1\n");
    EXPECT_EQ(held->initSpeed, 20.0f);
    loader.DataClear();
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->initSpeed, 20.0f);
}

TEST_F(JuxInGameConfigTest, AHeaderWithoutRowsKeepsWhatWasThereAndSaysSo) {
    // With nothing loaded before, the row stays null; after a good load the same text must leave
    // initSpeed at 12.
    JuxInGameConfig().SetData(kHeader);
    EXPECT_EQ(Row(), nullptr);
    EXPECT_TRUE(
        LogContains(engine::LogLevel::Error, "InGameData/1072829231: no data row; the runner tuning row stays unset"));
    JuxInGameConfig().SetData(kHeader + kRow);
    JuxInGameConfig().SetData(kHeader);
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->initSpeed, 12.0f);
}

}  // namespace

// The obstacle pattern table: parsing into groups, the theme filter, the
// weighted draw, its range rule, and the appending loads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/random/random.hpp"
#include "game/data/platform_data_loader.hpp"
#include "tests/game/data/table_load_harness.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::PlatformDataLoader;

constexpr const char* kHeader = "path0,path1,path2,path3,path4\n";

class PlatformDataLoaderTest : public testing_support::WorldTest {
protected:
    // Counts the Error lines that contain the given text, so a test can demand exactly one report
    // and not merely some report.
    int Errors(std::string_view part) const {
        int n = 0;
        for (const engine::LogLine& line : LogLines()) {
            n += line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos;
        }
        return n;
    }
    // Reads the loader's own group table. A name the table lacks gives a shared empty list, so
    // callers can bind a reference and check the size without a null test. They must check the
    // size before indexing.
    const std::vector<PlatformDataLoader::PatternPtr>& Group(PlatformDataLoader& loader, const std::string& name) {
        static const std::vector<PlatformDataLoader::PatternPtr> none;
        const auto* group = loader.m_patterns.Find(name);
        return group ? *group : none;
    }

    // The fixed seed makes each draw repeatable. The loaders keep drawing through the pointer they
    // are given, so a test may reseed this generator after building its loader.
    engine::Random random{7};
};

TEST_F(PlatformDataLoaderTest, ParsesGroupsWeightsFiltersAndLinesInFileOrder) {
    PlatformDataLoader loader(&random);
    loader.SetData(std::string(kHeader) +
                   "Name,Easy,,,\n"         // line 2: weight empty -> 100
                   "a,,,,b\n"               // 3
                   ",c,,,\n"                // 4
                   "E,,,,\n"                // 5
                   "Name,Easy,,7,castle\n"  // 6
                   ",,d,,\n"                // 7
                   "E,,,,\n"                // 8
                   "E,,,,\n"                // 9: nothing collected, changes nothing
                   ",,e,,\n"                // 10: no Name row: the empty group
                   "E,,,,\n"                // 11
                   ",,f,,\n"                // 12
                   "E,,,,\n"                // 13
                   ",,dropped,,\n");        // 14: after the last E
    const auto& easy = Group(loader, "Easy");
    ASSERT_EQ(easy.size(), 2u);
    EXPECT_EQ(easy[0]->name, "Easy");
    EXPECT_EQ(easy[0]->rate_, 100);
    EXPECT_EQ(easy[0]->thema, "");
    ASSERT_EQ(easy[0]->rows.size(), 2u);
    EXPECT_EQ(easy[0]->rows[0]->lineNo, 3);
    EXPECT_EQ(easy[0]->rows[0]->path0, "a");
    EXPECT_EQ(easy[0]->rows[0]->path4, "b");
    EXPECT_EQ(easy[0]->rows[1]->Cell(1), "c");
    EXPECT_EQ(easy[1]->rate_, 7);
    EXPECT_EQ(easy[1]->thema, "castle");

    // Unnamed patterns keep the last filter and weight, counted from 1.
    const auto& unnamed = Group(loader, "");
    ASSERT_EQ(unnamed.size(), 2u);
    EXPECT_EQ(unnamed[0]->name, "noname_1");
    EXPECT_EQ(unnamed[1]->name, "noname_2");
    EXPECT_EQ(unnamed[0]->rate_, 7);
    EXPECT_EQ(unnamed[0]->thema, "castle");
    EXPECT_EQ(unnamed[1]->rows.front()->lineNo, 12);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Platform Data Loaded : path0"));
}

// The number in each list entry is a running total and not the pattern's own weight. An empty
// theme fits every run and "bakerytown" matches "BakeryTown", while the Castle pattern is skipped
// and adds nothing: 10, then 10 + 20 = 30, then 30 + 0 = 30.
TEST_F(PlatformDataLoaderTest, TheThemeFilterIgnoresCaseAndWeightsAccumulate) {
    PlatformDataLoader loader(&random);
    loader.SetData(std::string(kHeader) +
                   "Name,Normal,,10,\n,,a,,\nE,,,,\n"
                   "Name,Normal,,20,bakerytown\n,,b,,\nE,,,,\n"
                   "Name,Normal,,40,Castle\n,,c,,\nE,,,,\n"
                   "Name,Normal,,0,\n,,d,,\nE,,,,\n");
    PlatformDataLoader::WeightedList list;
    loader.SetPatterns(list, "Normal", "BakeryTown");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, 10);
    EXPECT_EQ(list[1].first, 30);
    EXPECT_EQ(list[1].second->rows[0]->path2, "b");
    EXPECT_EQ(list[2].first, 30);  // the weight-0 pattern is listed but never reached
}

// The running totals are 0, 3 and 3. A zero weight stands both before and after the real one, so a
// draw that is off by one at either end would return "never" for some of the seeds.
TEST_F(PlatformDataLoaderTest, AWeightZeroPatternIsNeverDrawnAndASingleOneAlways) {
    PlatformDataLoader loader(&random);
    loader.SetData(std::string(kHeader) +
                   "Name,Hard,,0,\n,,never,,\nE,,,,\n"
                   "Name,Hard,,3,\n,,always,,\nE,,,,\n"
                   "Name,Hard,,0,\n,,never,,\nE,,,,\n");
    loader.SetCurrentPatterns("Hard", "Castle");
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        random.Seed(seed);
        const auto* rows = loader.GetRandomPattern();
        ASSERT_TRUE(rows) << "seed " << seed;
        EXPECT_EQ(rows->front()->path2, "always") << "seed " << seed;
    }
}

TEST_F(PlatformDataLoaderTest, DrawsFollowTheWeights) {
    PlatformDataLoader loader(&random);
    loader.SetData(std::string(kHeader) + "Name,Easy,,1,\n,,light,,\nE,,,,\nName,Easy,,3,\n,,heavy,,\nE,,,,\n");
    loader.SetCurrentPatterns("Easy", "Bakeshop");
    int heavy = 0;
    for (int i = 0; i < 4000; ++i) heavy += loader.GetRandomPattern()->front()->path2 == "heavy";
    // Weights 1 and 3 give heavy three draws in four, so 3000 of 4000. The standard deviation is
    // about 27, which leaves the margin of 150 more than five deviations wide.
    EXPECT_NEAR(heavy, 3000, 150);
}

TEST_F(PlatformDataLoaderTest, AListWithNoWeightGivesNoneWithTheRunsTypeAndTheme) {
    PlatformDataLoader loader(&random);
    loader.SetData(std::string(kHeader) + "Name,Easy,,0,\n,,a,,\nE,,,,\nName,Easy,,5,Castle\n,,b,,\nE,,,,\n");
    // Only the weight-0 pattern passes the filter, because the one with weight 5 belongs to
    // Castle. The list therefore has an entry but a total of 0, which must give null and not that
    // entry. The same call also fills the boss list from the group "Boss".
    loader.SetCurrentPatterns("Easy", "BakeryTown");
    EXPECT_EQ(loader.GetRandomPattern(), nullptr);
    EXPECT_EQ(Errors("GetPattern Error : Easy/BakeryTown"), 1);
    // A boss group the table lacks: an empty list, logged when it is set.
    EXPECT_TRUE(loader.bossPatterns.empty());
    EXPECT_EQ(Errors("no pattern group \"Boss\""), 1);
    EXPECT_EQ(loader.GetBossPattern(false), nullptr);
}

// DataClear between the loads does not empty the groups, so the second load adds its two patterns
// to the first two. The running totals become 1, 4, 5 and 8.
TEST_F(PlatformDataLoaderTest, EveryLoadAppendsAndClearKeepsThePatterns) {
    PlatformDataLoader loader(&random);
    const std::string table = std::string(kHeader) + "Name,Easy,,1,\n,,a,,\nE,,,,\nName,Easy,,3,\n,,b,,\nE,,,,\n";
    loader.SetData(table);
    loader.DataClear();
    loader.SetData(table);
    EXPECT_EQ(Group(loader, "Easy").size(), 4u);
    PlatformDataLoader::WeightedList list;
    loader.SetPatterns(list, "Easy", "Castle");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back().first, 8);  // each weight twice: the same odds
}

// With the larger bound first, 5 can be drawn and 2 cannot. The set check at the end also proves
// that each of 3, 4 and 5 does turn up, which the two bounds alone would not show.
TEST_F(PlatformDataLoaderTest, TheRangeDrawWithBoundsReversedStaysWithinTheEnginesRule) {
    PlatformDataLoader loader(&random);
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        random.Seed(seed);
        const int r = loader.R(5, 2);
        EXPECT_GE(r, 3) << "seed " << seed;
        EXPECT_LE(r, 5) << "seed " << seed;
        seen.insert(r);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

// The constructor may advance or reseed the generator, but the result must depend on nothing
// except the generator's state. Two generators seeded alike must therefore still agree on their
// next value afterwards.
TEST_F(PlatformDataLoaderTest, TheConstructorsReseedIsTheSameForTheSameGenerator) {
    engine::Random a{42};
    engine::Random b{42};
    PlatformDataLoader first(&a);
    PlatformDataLoader second(&b);
    EXPECT_EQ(a.NextUInt(), b.NextUInt());
}

// The load list fills the shared Instance and not a loader the test owns, so the result is looked
// up there. Step is passed in because the load needs the fixture's world to run frames.
TEST_F(PlatformDataLoaderTest, TheLoadListFeedsTheTableToTheLoader) {
    game_test::TableLoadHarness harness("platform-data-load");
    harness.Write({{"InGameData/0", std::string(kHeader) + "Name,VeryEasy,,,\n,,Coin,,\nE,,,,\n"}});
    ASSERT_TRUE(harness.Run([this] { Step(); }));
    const auto* group = PlatformDataLoader::Instance().m_patterns.Find("VeryEasy");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->size(), 1u);
}

}  // namespace

/*
 * Sends game events through the task hub and checks what the achievements make of them: tier
 * progress, saved text, rewards paid and the percentages the game services hear. A completed tier
 * calls the banner callback and raises an award event, which feeds back into the award
 * achievement. The saved text is a version followed by records split by semicolons; a record holds
 * the index, the number of claimed rewards and one value per tier, where -1 stands for a complete
 * tier. Tables have to be loaded before the hub starts, both here and after a simulated restart.
 * The tests at the end use the shipped tables and the loader list instead of the small table.
 */
#include "game/profile/achievement_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/load_data.hpp"
#include "game/profile/achievement.hpp"
#include "game/profile/achievement_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/progress_table_loaders.hpp"
#include "tests/game/profile/achievement_fixture.hpp"

namespace {

using game::AchievementSerializer;
using game::USERTASK_EVENT_TYPE;
using game_test::Unlock;
using State = game::UserTask::STATE_TYPE;
using Lines = std::vector<std::string>;

// Adds a running hub to the table fixture and records each tier completion as an (achievement
// index, tier) pair, so a test can check the order in which tiers finished.
class AchievementManagerTest : public game_test::AchievementTest {
protected:
    // The base SetUp loads the tables, so it has to run before StartHub. The unlock list is
    // cleared last, so that anything sent during start-up is not counted by the test.
    void SetUp() override {
        AchievementTest::SetUp();
        m_tasks.StartHub();
        m_token = Achievements().OnSubAchievementComplete.Subscribe(
            [this](game::Achievement& a, int32_t tier) { m_banners.emplace_back(a.Index(), tier); });
        m_unlocks.clear();
    }
    size_t AwardEvents() const {
        size_t n = 0;
        // The comparison adds 0 or 1. The whole line must match, so an award event with another
        // item or count would not be counted.
        for (const std::string& line : Reports()) n += line == "task AWARD_HUNTER 0 1";
        return n;
    }
    // The record of one achievement in the saved text.
    std::string Record(int index) {
        const std::string text = Saved();
        // The semicolon in front and the comma behind keep index 1 from matching record 10 or a
        // tier value. The first record is found too, because the version and its semicolon stand
        // before it.
        const std::string head = ";" + std::to_string(index) + ",";
        const size_t at = text.find(head);
        if (at == std::string::npos) return "<none>";
        // Skips the leading semicolon and stops before the next one. In "1;0,0,5;10,0,3" record 0
        // starts after position 1 and the next semicolon is at 7, so 7 - 1 - 1 = 5 characters give
        // "0,0,5". For the last record find returns npos, the length becomes huge and substr cuts
        // it at the end of the text.
        return text.substr(at + 1, text.find(';', at + 1) - at - 1);
    }

    std::vector<std::pair<int32_t, int32_t>> m_banners;
    // Declared after m_banners and so destroyed before it, while the vector that the callback
    // fills still exists.
    engine::Subscription m_token;
};

// The jump tiers end at 100, 500 and 1000. Every open tier counts from the first jump, so the
// third stands at 600 and not at 600 less the earlier targets. The services hear progress against
// the last tier: 600 of 1000 is 60 percent.
TEST_F(AchievementManagerTest, SixHundredJumpsCompleteTwoTiersAndReportSixtyPercent) {
    for (int i = 0; i < 600; ++i) Hub().OnJump(1);
    EXPECT_TRUE(Tier(0, 0).IsComplete());
    EXPECT_TRUE(Tier(0, 1).IsComplete());
    EXPECT_EQ(Tier(0, 2).ProgressCount(), 600);
    EXPECT_EQ(Tier(0, 2).State(), State::ACTIVE);
    EXPECT_EQ(At(0).SubAchievementCompleteCount(), 2);
    EXPECT_EQ(Record(0), "0,0,-1,-1,600");
    // Sixteen characters cover the version, the whole jump record and the semicolon after it,
    // which shows that another record follows.
    EXPECT_EQ(Saved().substr(0, 16), "1;0,0,-1,-1,600;");
    ASSERT_FALSE(m_unlocks.empty());
    EXPECT_EQ(m_unlocks.back(), (Unlock{USERTASK_EVENT_TYPE::JUMP, 1, 60}));

    // Two completions: two award events, which complete the first award
    // tier; that completion sends no award event of its own.
    EXPECT_EQ(AwardEvents(), 2u);
    EXPECT_TRUE(Tier(1, 0).IsComplete());
    EXPECT_EQ(m_banners, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}}));

    for (int i = 600; i < 999; ++i) Hub().OnJump(1);
    // 999 of 1000 is 99.9 percent and is cut to 99, so 100 is not reported before the last tier is
    // really complete.
    EXPECT_EQ(m_unlocks.back().percent, 99);
    Hub().OnJump(1);
    EXPECT_EQ(m_unlocks.back(), (Unlock{USERTASK_EVENT_TYPE::JUMP, 1, 100}));
    EXPECT_TRUE(At(0).IsAllSubAchievementComplete());
    EXPECT_EQ(Record(0), "0,0,-1,-1,-1");
    EXPECT_EQ(AwardEvents(), 3u);
    // Four tiers have completed by now, three of jumps and one of awards, yet the award count is
    // 3. If award tiers counted themselves it would be 4 and complete this tier.
    EXPECT_EQ(Tier(1, 1).ProgressCount(), 3);

    // A finished achievement takes nothing and reports nothing more.
    const size_t unlocks = m_unlocks.size();
    Hub().OnJump(1);
    // The extra jump may still cause reports, but none of them may announce 100 percent a second
    // time.
    for (size_t i = unlocks; i < m_unlocks.size(); ++i) EXPECT_NE(m_unlocks[i].percent, 100);
    EXPECT_EQ(Record(0), "0,0,-1,-1,-1");
}

// After 500 jumps tiers 0 and 1 are complete and tier 2 is open. A claim goes through only for a
// complete tier whose turn it is, and the turn is given by the number of rewards already claimed.
TEST_F(AchievementManagerTest, RewardsArePaidOnceEachInTierOrder) {
    for (int i = 0; i < 500; ++i) Hub().OnJump(0);
    game::Inventory& inventory = game::Inventory::Instance();
    const int64_t before = inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT);
    m_tasks.Clear();

    At(0).ProvideReward(1);  // tier 0 comes first
    At(0).ProvideReward(2);
    EXPECT_EQ(At(0).SubAchievementRewardProvidedCount(), 0);
    EXPECT_TRUE(Reports().empty());

    At(0).ProvideReward(0);
    // The same claim again must change nothing: the peanuts rise by 5 once and a single OBTAIN
    // report is sent.
    At(0).ProvideReward(0);
    EXPECT_EQ(inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT), before + 5);
    EXPECT_TRUE(At(0).isRewardProvided(0));
    EXPECT_FALSE(At(0).isRewardProvided(1));
    EXPECT_EQ(Record(0), "0,1,-1,-1,500");
    EXPECT_EQ(Reports(), (Lines{"task OBTAIN 1 5"}));

    At(0).ProvideReward(1);
    // 5 for tier 0 and 10 for tier 1 make 15. The second field of the record goes from 1 to 2, so
    // it is a count of claims in tier order and not a set of flags.
    EXPECT_EQ(inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT), before + 15);
    EXPECT_EQ(Record(0), "0,2,-1,-1,500");
    At(0).ProvideReward(3);  // past the last tier
    At(0).ProvideReward(-1);
    EXPECT_EQ(At(0).SubAchievementRewardProvidedCount(), 2);
}

// A screen can hold an achievement while its manager is replaced. A claim on such a leftover must
// leave the saved text, the inventory and its own claimed count as they were, and log one error.
TEST_F(AchievementManagerTest, AClaimOnAnAchievementItsManagerNoLongerKeepsPaysAndSavesNothing) {
    // The jumps achievement at 500: tiers 0 and 1 complete, none claimed.
    const std::string kSaved = "1;0,0,-1,-1,500";
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    // Each case replaces the manager in another way: dropped with no tables loaded since, dropped
    // and rebuilt, or rebuilt by a table load without a drop.
    const Case cases[] = {
        {"soft restart, tables not in yet", [] { game::AchievementManager::DataClear(); }},
        {"soft restart, tables in again",
         [this] {
             game::AchievementManager::DataClear();
             LoadAchievementTables();
         }},
        {"tables loaded again", [this] { LoadAchievementTables(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same text is stored before each case, so every round starts with two complete,
        // unclaimed tiers, whatever the round before did.
        Store().SetString("Achievement_Progress", kSaved);
        Store().Save();
        RestartProcess();
        // The shared_ptr is copied, because it has to keep the old achievement alive after the
        // manager's list is gone.
        const std::shared_ptr<game::Achievement> held = Achievements().AllAchievementList().at(0);
        EXPECT_EQ(held->SubAchievementCompleteCount(), 2);
        game::Inventory& inventory = game::Inventory::Instance();
        const int64_t peanuts = inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT);
        const size_t errors = ErrorCount();
        m_tasks.Clear();

        c.replace();
        held->ProvideReward(0);

        // A claim that went through would turn the record into "0,1,-1,-1,500". Both the store and
        // the disk are compared, so a change that was made but not yet flushed would show as well.
        EXPECT_EQ(Saved(), kSaved);
        EXPECT_EQ(OnDisk("Achievement_Progress"), kSaved);
        EXPECT_EQ(inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT), peanuts);
        EXPECT_EQ(held->SubAchievementRewardProvidedCount(), 0);
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(ErrorCount() - errors, 1u);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "achievement 0: its manager is no longer the live one"));
    }

    // The live manager's achievement pays as ever.
    game::Inventory& inventory = game::Inventory::Instance();
    const int64_t peanuts = inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT);
    // At(0) looks the achievement up again and gets the one built by the last table load. Its tier
    // 0 is still unclaimed, so the refused claims did not use up the reward.
    At(0).ProvideReward(0);
    EXPECT_EQ(inventory.GetItemCount(game::ITEM_PREDEFINED_ID::PEANUT), peanuts + 5);
    EXPECT_EQ(Record(0), "0,1,-1,-1,500");
}

// The targets are 100 and 200. A first run with exactly 200 coins is compared with the lowest open
// tier, 100, and fails, although it would fit the tier above. Only after a run of 100 does a run
// of 200 count.
TEST_F(AchievementManagerTest, AnExactValueOnlyTriesTheLowestOpenTier) {
    Hub().OnEndRunning(200);
    EXPECT_FALSE(Tier(2, 0).IsComplete());
    EXPECT_FALSE(Tier(2, 1).IsComplete());
    EXPECT_EQ(Tier(2, 0).ProgressCount(), 0);
    Hub().OnEndRunning(100);
    EXPECT_TRUE(Tier(2, 0).IsComplete());
    EXPECT_FALSE(Tier(2, 1).IsComplete());
    Hub().OnEndRunning(200);
    EXPECT_TRUE(Tier(2, 1).IsComplete());
    EXPECT_EQ(Record(2), "2,0,-1,-1");
}

// Row 5 has a target of 1 and isActive 0, so a single roll would complete it if the switch were
// ignored.
TEST_F(AchievementManagerTest, AnInactiveAchievementNeverChangesNorReports) {
    for (int i = 0; i < 5; ++i) Hub().OnRoll(1);
    EXPECT_FALSE(At(5).IsActive());
    EXPECT_EQ(Tier(5, 0).ProgressCount(), 0);
    EXPECT_FALSE(Tier(5, 0).IsComplete());
    EXPECT_EQ(Record(5), "<none>");  // nothing saved at all
    for (const Unlock& u : m_unlocks) EXPECT_NE(u.type, USERTASK_EVENT_TYPE::ROLL);
    EXPECT_TRUE(m_banners.empty());
}

TEST_F(AchievementManagerTest, TextsComeFromTheCurrentLanguageAndDurationsShowSeconds) {
    EXPECT_EQ(At(0).DisplayString(), "Jumper");
    EXPECT_EQ(At(0).GetSubAchievementDisplayString(1), "Jump 500 times");
    EXPECT_EQ(At(3).DisplayString(), "Booster");
    // The target is stored as 15000 milliseconds and has to be divided by 1000 before it goes into
    // {0}.
    EXPECT_EQ(At(3).GetSubAchievementDisplayString(0), "Keep the booster for 15 seconds");
    // Achievement 3 has one tier, so tier 1 is out of range, and achievement 2 has no row in the
    // string table. Both give an empty text instead of failing.
    EXPECT_EQ(At(3).GetSubAchievementDisplayString(1), "");
    EXPECT_EQ(At(2).DisplayString(), "");
}

// 3000000000 is above the 32-bit signed limit of 2147483647, and the target of 5000000000 does not
// fit 32 unsigned bits either. A narrower type on the way to the text or back would change the
// value.
TEST_F(AchievementManagerTest, ProgressSurvivesANewProcessIn64Bits) {
    Hub().OnObtainCoinByVaccumCleaner(3'000'000'000);
    for (int i = 0; i < 120; ++i) Hub().OnJump(2);
    At(0).ProvideReward(0);
    EXPECT_EQ(Record(10), "10,0,3000000000");
    RestartProcess();
    EXPECT_EQ(Tier(10, 0).ProgressCount(), 3'000'000'000);
    EXPECT_EQ(Tier(10, 0).State(), State::ACTIVE);
    EXPECT_TRUE(Tier(0, 0).IsComplete());
    EXPECT_EQ(Tier(0, 1).ProgressCount(), 120);
    EXPECT_EQ(At(0).SubAchievementRewardProvidedCount(), 1);
    EXPECT_EQ(At(0).SubAchievementCompleteCount(), 1);
    EXPECT_EQ(ErrorCount(), 0u);
    // 3000000000 loaded plus 2000000000 new reaches the target of 5000000000 exactly, so the
    // loaded value is added to and not replaced.
    Hub().OnObtainCoinByVaccumCleaner(2'000'000'000);
    EXPECT_TRUE(Tier(10, 0).IsComplete());
}

// Damage is contained at the smallest level possible: a wrong version drops the whole text, an
// unknown index drops one record, and an unreadable value becomes 0 in its place.
TEST_F(AchievementManagerTest, SavedTextsFromOutsideAreCheckedPieceByPiece) {
    struct Case {
        const char* name;
        const char* saved;
        std::vector<int64_t> jumpTiers;  // tier progress of achievement 0 after the load
        int32_t claimed;
        size_t errors;
        const char* logged;
    };
    // A saved -1 loads as the tier's own target, so "0,1,-1,7,7" gives 100, 7, 7 with one claim.
    // Tiers without a value start at 0, and 9 claims on 3 tiers are cut to 3.
    const Case cases[] = {
        {"another version", "2;0,0,-1,-1,600", {0, 0, 0}, 0, 1, "has version 2, not 1"},
        {"no version", "x;0,0,-1,-1,600", {0, 0, 0}, 0, 1, "no readable version"},
        {"unknown index", "1;99,0,5;0,1,-1,7,7", {100, 7, 7}, 1, 1, "names achievement 99"},
        {"bad piece keeps its place", "1;0,0,x,3,9", {0, 3, 9}, 0, 1, "\"x\""},
        {"missing tier values", "1;0,0,-1", {100, 0, 0}, 0, 1, "1 tier values for 3 tiers"},
        {"no claimed count", "1;0", {0, 0, 0}, 0, 2, "has no claimed count"},
        {"claims past the tiers", "1;0,9,-1,-1,-1", {100, 500, 1000}, 3, 1, "claims 9 of 3 tiers"},
        {"empty records dropped", "1;;0,0,4,4,4;;", {4, 4, 4}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().SetString("Achievement_Progress", c.saved);
        Store().Save();
        RestartProcess();
        // The count is compared without subtracting an earlier one, so this relies on each restart
        // beginning with an empty log.
        EXPECT_EQ(ErrorCount(), c.errors);
        if (c.logged) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
        }
        for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(Tier(0, t).ProgressCount(), c.jumpTiers[t]) << t;
        EXPECT_EQ(At(0).SubAchievementRewardProvidedCount(), c.claimed);
        // Every other achievement starts fresh and takes events.
        EXPECT_EQ(Tier(4, 0).State(), State::ACTIVE);
        // Achievement 4 has no record in these texts, and one full booster run must move it from 0
        // to 1 of 2.
        Hub().OnEndUsingRunningItem(15, true);  // II_BOOSTER ran out
        EXPECT_EQ(Tier(4, 0).ProgressCount(), 1);
    }
}

TEST_F(AchievementManagerTest, AValueListKeepsThePlaceOfABadPieceWithOneLogLine) {
    const size_t before = ErrorCount();
    EXPECT_EQ(AchievementSerializer::ParseValueList("1,x,3", ',', "a record"), (std::vector<int64_t>{1, 0, 3}));
    EXPECT_EQ(ErrorCount() - before, 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "a record"));
    // Empty pieces are left out and shift the later values forward, unlike an unreadable piece,
    // which leaves a 0. They log nothing, as the final count of 2 shows: one error for "x" and one
    // for the overflow.
    EXPECT_EQ(AchievementSerializer::ParseValueList("1,,-1,", ',', "record"), (std::vector<int64_t>{1, -1}));
    EXPECT_EQ(AchievementSerializer::ParseValueList("9223372036854775807;3000000000", ';', "record"),
              (std::vector<int64_t>{9223372036854775807, 3000000000}));
    // This is one more than the largest 64-bit signed value, so it becomes 0 with an error. The
    // space before the 2 is accepted.
    EXPECT_EQ(AchievementSerializer::ParseValueList("9223372036854775808, 2", ',', "record"),
              (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(ErrorCount() - before, 2u);
}

// Stands for a table that has grown since the last save: records 0 to 39 must load in full, and 40
// to 42 start at zero without an error.
TEST_F(AchievementManagerTest, FortySavedRecordsReadWithFortyThreeAchievements) {
    std::string rows;
    std::string saved = "1";
    for (int i = 0; i < 43; ++i) {
        rows += std::to_string(i) + ",DECO_TOTAL,,,10;20,PEANUT,1;2,1\n";
        // i % 10 stays below the second target of 20, so tier 1 loads as open and each record
        // differs from its neighbours.
        if (i < 40) saved += ";" + std::to_string(i) + ",1,-1," + std::to_string(i % 10);
    }
    Store().SetString("Achievement_Progress", saved);
    Store().Save();
    // Set directly and not through SetRows, because RestartProcess loads the tables itself.
    m_rows = rows;
    RestartProcess();
    ASSERT_EQ(Achievements().AllAchievementList().size(), 43u);
    for (int i = 0; i < 43; ++i) {
        SCOPED_TRACE(i);
        if (i < 40) {
            EXPECT_TRUE(Tier(i, 0).IsComplete());
            EXPECT_EQ(Tier(i, 1).ProgressCount(), i % 10);
            EXPECT_EQ(At(i).SubAchievementRewardProvidedCount(), 1);
        } else {
            EXPECT_EQ(Tier(i, 0).State(), State::ACTIVE);
            EXPECT_EQ(Tier(i, 0).ProgressCount(), 0);
            EXPECT_EQ(At(i).SubAchievementRewardProvidedCount(), 0);
        }
    }
    EXPECT_EQ(ErrorCount(), 0u);
    // All rows share this event, so one call moves all of them. Achievement 42 goes from 0 to 1 in
    // both open tiers; achievement 3 keeps its finished tier and goes from 3 % 10 = 3 to 4.
    Hub().OnCompleteDeco();
    EXPECT_EQ(Record(42), "42,0,1,1");
    EXPECT_EQ(Record(3), "3,1,-1,4");
}

TEST_F(AchievementManagerTest, BrokenDefinitionRowsGiveDefaultsAndOneLineEach) {
    // Set before SetRows, which loads the string table together with the rows.
    m_strings = "ID,Korean,English\n";
    SetRows(
        "0,DECO_FAIL,,,0;x,PEANUT,7,1\n"
        "1,NOT_AN_EVENT,,,5,PEANUT,1,1\n"
        "2,MAX,,,5,PEANUT,1,1\n");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "CompleteCountList"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "1 reward counts for 2 tiers"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"NOT_AN_EVENT\" is not a task event name"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"MAX\" is not a task event name"));
    ASSERT_EQ(Achievements().AllAchievementList().size(), 3u);
    EXPECT_EQ(At(0).SubAchievementCount(), 2);
    // The unreadable "x" still makes a tier, with target 0. The single reward count 7 belongs to
    // tier 0, so tier 1 gets a reward of 0.
    EXPECT_EQ(Tier(0, 1).CompleteCount(), 0);
    EXPECT_EQ(Tier(0, 1).RewardCount(), 0);
    EXPECT_EQ(At(1).EventTypeID(), USERTASK_EVENT_TYPE::NULL_);
    EXPECT_EQ(At(2).EventTypeID(), USERTASK_EVENT_TYPE::NULL_);

    // A target of 0 is never divided by: the services hear 0, logged once.
    m_unlocks.clear();
    const size_t before = ErrorCount();
    Hub().OnFailDeco();
    // Sent twice, so that a repeated report or a repeated error line would show.
    Hub().OnFailDeco();
    EXPECT_EQ(m_unlocks, (std::vector<Unlock>{{USERTASK_EVENT_TYPE::DECO_FAIL, 0, 0}}));
    EXPECT_EQ(ErrorCount() - before, 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "achievement 0: the last tier's target is 0"));
}

// After a drop the next Instance call gives a manager with an empty list, and events must pass
// through it without harm until a table load fills the list.
TEST_F(AchievementManagerTest, DroppedManagerIsEmptyUntilTheTablesLoadAgain) {
    game::AchievementManager::DataClear();
    EXPECT_TRUE(Achievements().AllAchievementList().empty());
    Hub().OnJump(0);  // nothing to move, nothing saved
    LoadTables();
    EXPECT_EQ(Achievements().AllAchievementList().size(), 11u);
}

TEST_F(AchievementManagerTest, TheGameServicesSeeTheTiersThroughTheList) {
    const game::AchievementList& list = Achievements().AllAchievementList();
    ASSERT_EQ(list.size(), 11u);
    // Position and index agree in this table, which At(), Tier() and Record() rely on when they
    // are given the same number.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->Index(), static_cast<int32_t>(i));
    EXPECT_EQ(list[0]->EventTypeID(), USERTASK_EVENT_TYPE::JUMP);
    EXPECT_EQ(list[0]->SubAchievementCount(), 3);
    EXPECT_EQ(list[0]->GetSubAchievement(2)->CompleteCount(), 1000);
    EXPECT_EQ(list[0]->GetSubAchievement(2)->ProgressCount(), 0);
    // A tier number outside the range gives a null pointer at both ends, so a caller has to check
    // before using it.
    EXPECT_EQ(list[0]->GetSubAchievement(3), nullptr);
    EXPECT_EQ(list[0]->GetSubAchievement(-1), nullptr);
    EXPECT_EQ(list[0]->RewardItemID(), 1);
    EXPECT_EQ(list[1]->RewardItemID(), 2);
}

class ShippedAchievementsTest : public game_test::AchievementTest {};

TEST_F(ShippedAchievementsTest, TheShippedTablesLoadAndBuildWithoutAComplaint) {
    // SetUp has already loaded the small table, so its manager is dropped before the shipped
    // tables go in.
    game::AchievementManager::DataClear();
    engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
    const auto defs = engine::Resources::LoadText(std::string(game::AchievementDataManager::DATA_TABLE_PATH));
    const auto texts = engine::Resources::LoadText(std::string(game::AchievementDataManager::STRING_TABLE_PATH));
    ASSERT_TRUE(defs && texts);
    // Taken after both texts are read, so that only lines logged by the two loaders are judged.
    // Anything other than Info fails, warnings included.
    const size_t before = LogLines().size();
    game::MakeAchievementDataLoader()->SetData(defs->text);
    game::MakeAchievementStringLoader()->SetData(texts->text);
    for (size_t i = before; i < LogLines().size(); ++i) {
        EXPECT_EQ(LogLines()[i].level, engine::LogLevel::Info) << LogLines()[i].text;
    }
    const game::AchievementList& list = Achievements().AllAchievementList();
    ASSERT_EQ(list.size(), 16u);
    for (const auto& achievement : list) {
        SCOPED_TRACE(achievement->Index());
        EXPECT_NE(achievement->EventTypeID(), USERTASK_EVENT_TYPE::NULL_);
        EXPECT_GT(achievement->SubAchievementCount(), 0);
        EXPECT_FALSE(achievement->DisplayString().empty());
        EXPECT_FALSE(achievement->GetSubAchievementDisplayString(0).empty());
        // A placeholder left in the text would mean that the target was not filled in.
        EXPECT_EQ(achievement->GetSubAchievementDisplayString(0).find("{0}"), std::string::npos);
    }
    EXPECT_EQ(list[0]->DisplayString(), "Rising Star");
    EXPECT_EQ(list[0]->GetSubAchievementDisplayString(0), "Reach level 3");
}

TEST_F(ShippedAchievementsTest, TheLoadListHandsBothEntriesToTheAchievementLoaders) {
    game::LoadData* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
    game::RegisterProgressTableLoaders(*loader);
    loader->InitDataLoaderInfoList();
    int found = 0;
    for (const game::LoadData::DataLoaderInfo& info : loader->DataLoaderInfoList()) {
        if (info.m_nGID == 1930809870) {
            EXPECT_EQ(info.m_eType, game::LoadData::DataType::GAME);
            // dynamic_cast gives null for a missing loader as well as for one of the wrong type,
            // so this check covers both.
            EXPECT_NE(dynamic_cast<game::AchievementDataLoader*>(info.m_objLoader.get()), nullptr);
            ++found;
        }
        if (info.m_nGID == 821677808) {
            EXPECT_EQ(info.m_eType, game::LoadData::DataType::STRING);
            EXPECT_NE(dynamic_cast<game::AchievementStringLoader*>(info.m_objLoader.get()), nullptr);
            ++found;
        }
    }
    // Without this count the loop would pass when neither entry is in the list. An entry listed
    // twice would fail here too.
    EXPECT_EQ(found, 2);
}

}  // namespace

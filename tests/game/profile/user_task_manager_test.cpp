/*
 * Checks how the task hub turns game calls into counted events, and how those events move the
 * tiers. The parser and rule cases call static functions directly; the hub cases make a hub, call
 * its entry points and compare report lines, tier progress or saved text. The hub is one shared
 * instance that reads the level and the owned designs while it is made, so those inputs must be in
 * place before the first Hub() or StartHub(). DataClear() has to drop the old hub before a new one
 * can be made.
 */
#include "game/profile/user_task_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/profile/mission_manager.hpp"
#include "tests/game/profile/achievement_fixture.hpp"

namespace {

using game::UserTask;
using game::USERTASK_EVENT_TYPE;
using game::UserTaskManager;
using Lines = std::vector<std::string>;
using Rule = UserTask::PROGRESS_TYPE;

class UserTaskManagerTest : public game_test::AchievementTest {};

// Walks the values from 0 up to MAX, so a newly added event type is covered at once: it must count
// by ADD_COUNT or be named here. A LEVEL_UP report carries the level itself, so adding would turn
// two reports of level 4 into 8.
TEST(UserTaskManagerParsers, CountingRuleOfEachEventType) {
    for (int32_t v = 0; v < static_cast<int32_t>(USERTASK_EVENT_TYPE::MAX); ++v) {
        const auto type = static_cast<USERTASK_EVENT_TYPE>(v);
        Rule want = Rule::ADD_COUNT;
        if (type == USERTASK_EVENT_TYPE::OBTAIN_CHARACTER || type == USERTASK_EVENT_TYPE::OBTAIN_ILLUSTRATOR ||
            type == USERTASK_EVENT_TYPE::OBTAIN_INTERIOR || type == USERTASK_EVENT_TYPE::LEVEL_UP) {
            want = Rule::BREAK_RECORD;
        }
        if (type == USERTASK_EVENT_TYPE::OBTAIN_COIN_EXACTLY) want = Rule::EXACTLY_SAME_VALUE;
        EXPECT_EQ(UserTaskManager::GetProgressTypeForEvent(type), want) << v;
    }
}

TEST_F(UserTaskManagerTest, TargetItemListsReadNamesAndNumbers) {
    using Set = UserTask::ItemIdSet;
    struct Case {
        const char* text;
        // nullopt and an empty set are different answers: empty text gives nullopt, while ";"
        // gives a set with no ids. A name that fails to parse is left out and the rest is kept, so
        // "coin;7" logs coin and still yields 7.
        std::optional<Set> want;
        const char* logged;  // the error line, when one is expected
    };
    const Case cases[] = {
        {"", std::nullopt, nullptr},
        {"COIN;;PEANUT", Set{2, 1}, nullptr},
        {"5", Set{5}, nullptr},
        {"AT_HURDLE;AT_LANE_RIGHT", Set{1, 2}, nullptr},
        {"T_RANDOM_BOX;0", Set{7, 0}, nullptr},
        {";", Set{}, nullptr},
        {"coin;7", Set{7}, "Parsing Error : coin"},
        {"NULL", Set{}, "Parsing Error : NULL"},
        {"2x", Set{}, "Parsing Error : 2x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Errors of earlier cases stay counted, so each case compares the difference: one error
        // for a bad name, none otherwise.
        const size_t before = ErrorCount();
        EXPECT_EQ(UserTaskManager::ParseTargetItemIdList(c.text), c.want);
        EXPECT_EQ(ErrorCount() - before, c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
        }
    }
}

// Each known name sets one bit: START_RUNNING is 1 and OBTAIN_ITEM is 4, together 5. The bits are
// or-ed, not added, so OBTAIN_COIN given twice stays 2. Numbers, wrong case and unknown names set
// nothing, unlike in the target item lists, where numbers are read.
TEST_F(UserTaskManagerTest, ResetListsOrTheirFlagsAndSkipTheRestSilently) {
    struct Case {
        const char* text;
        int32_t want;
    };
    const Case cases[] = {
        {"START_RUNNING;OBTAIN_ITEM", 5}, {"NONE;MAX", 0}, {"", 0}, {"OBTAIN_COIN;;start_running;junk;4", 2},
        {"OBTAIN_COIN;OBTAIN_COIN", 2},
    };
    // Counts log lines of every level, so a warning for a skipped name would fail here too.
    const size_t before = LogLines().size();
    for (const Case& c : cases) EXPECT_EQ(UserTaskManager::GetResetEventTypeIDList(c.text), c.want) << c.text;
    EXPECT_EQ(LogLines().size(), before);
}

TEST_F(UserTaskManagerTest, CreationReportsTheLevelAndTheOwnedDesignsAgainAfterEveryDrop) {
    Store().SetString("Level", "4");
    // The design count has to be installed before the first Hub(), because 17 is read during
    // creation and not asked for later.
    game::BarberInventories designs;
    designs.GetHasInteriorCount = [] { return 17; };
    game::SetBarberInventories(designs);
    Hub();
    Hub().OnObtainBull();
    // Without this drop the next Hub() would return the existing instance and send no second pair
    // of creation reports.
    UserTaskManager::DataClear();
    Hub();
    game::SetBarberInventories({});
    // Level 4 completes the first level tier, which counts for the award
    // hunter at once; the second creation completes nothing.
    EXPECT_EQ(Reports(), (Lines{"task LEVEL_UP 0 4", "task AWARD_HUNTER 0 1", "task OBTAIN_INTERIOR 0 17",
                                "task OBTAIN_BULL 0 1", "task LEVEL_UP 0 4", "task OBTAIN_INTERIOR 0 17"}));
    // The level tier caught up with the saved profile.
    EXPECT_TRUE(Tier(6, 0).IsComplete());
    // The second tier holds the full level 4, not what is left over after the first tier's target.
    EXPECT_EQ(Tier(6, 1).ProgressCount(), 4);
}

TEST_F(UserTaskManagerTest, EveryEntryPointReportsItsEvents) {
    using Call = std::function<void(UserTaskManager&)>;
    struct Case {
        const char* name;
        Call call;
        Lines want;
    };
    // Report lines read event, item, count. A run is a state of the hub: OnStartRunning() sends
    // nothing itself, but makes a later OnObtainItem() add an OBTAIN_AT_RUNNING line, until
    // OnEnterLobby() ends it. The coins of OnEndRunning(37) go out as OBTAIN_COIN_EXACTLY with
    // item 0 and as OBTAIN with item 2, without an OBTAIN_AT_RUNNING line.
    const Case cases[] = {
        {"obtain in the lobby", [](auto& h) { h.OnObtainItem(2, 30); }, {"task OBTAIN 2 30"}},
        {"obtain in a run",
         [](auto& h) {
             h.OnStartRunning();
             h.OnObtainItem(24, 1);
         },
         {"task OBTAIN 24 1", "task OBTAIN_AT_RUNNING 24 1"}},
        {"buy", [](auto& h) { h.OnBuyItem(1, 50); }, {"task BUY 1 50", "task OBTAIN 1 50"}},
        {"end of a run",
         [](auto& h) {
             h.OnStartRunning();
             h.OnEndRunning(37);
         },
         {"task OBTAIN_COIN_EXACTLY 0 37", "task COMPLETE_RUN 0 1", "task OBTAIN 2 37"}},
        {"lobby ends the run",
         [](auto& h) {
             h.OnStartRunning();
             h.OnEnterLobby();
             h.OnObtainItem(2, 1);
         },
         {"task OBTAIN 2 1"}},
        {"score of Choco", [](auto& h) { h.OnObtainScore(0, 900); }, {"task OBTAIN_SCORE_CHOCO 4 900"}},
        {"score of Macaron", [](auto& h) { h.OnObtainScore(7, 5); }, {"task OBTAIN_SCORE_MACARON 4 5"}},
        {"score of character 8", [](auto& h) { h.OnObtainScore(8, 5); }, {}},
        {"score of character -1", [](auto& h) { h.OnObtainScore(-1, 5); }, {}},
        {"item delta",
         [](auto& h) { h.OnUsingRunningItemDeltaTime(24, 15); },
         {"task USE_ITEM_CONSECUTIVE_MILLISECOND 24 15"}},
        {"item start", [](auto& h) { h.OnStartUsingRunningItem(24); }, {}},
        {"item cancelled", [](auto& h) { h.OnEndUsingRunningItem(24, false); }, {}},
        {"item expired",
         [](auto& h) { h.OnEndUsingRunningItem(24, true); },
         {"task COMPLETE_USING_ITEM_FULL_DURATION 24 1"}},
        {"vacuum", [](auto& h) { h.OnObtainCoinByVaccumCleaner(12); }, {"task OBTAIN_COIN_BY_VACCUM_CLEANER 0 12"}},
        {"friend coin", [](auto& h) { h.OnObtainFriendCoin(30); }, {"task OBTAIN_FRIEND_COIN 2 30"}},
        {"bull and cupcake",
         [](auto& h) {
             h.OnObtainBull();
             h.OnObtainCupcake();
         },
         {"task OBTAIN_BULL 0 1", "task OBTAIN_CUPCAKE 0 1"}},
        {"lanes",
         [](auto& h) {
             h.OnJump(0);
             h.OnRoll(2);
         },
         {"task JUMP 0 1", "task ROLL 2 1"}},
        {"obstacles",
         [](auto& h) {
             // The argument is the obstacle, which goes out as the item so that a tier can filter
             // on it. OnBump() below has both a lane and an obstacle and splits them over two
             // events, BUMP and BUMP_INTO.
             h.OnJumpOver(1);
             h.OnRollUnder(0);
         },
         {"task JUMP_OVER 1 1", "task ROLL_UNDER 0 1"}},
        {"bump", [](auto& h) { h.OnBump(2, 0); }, {"task BUMP 2 1", "task BUMP_INTO 0 1"}},
        {"ownership",
         [](auto& h) {
             // Ownership calls put their argument in the count field and leave the item 0:
             // OnObtainCharacter(6) reports 0 6. Level 2 is low enough to complete no tier; a
             // completed one would add an AWARD_HUNTER line, as level 4 does in the creation case.
             h.OnObtainCostume(1);
             h.OnObtainCharacter(6);
             h.OnObtainInterior(9);
             h.OnObtainIllustrator(3);
             h.LevelUp(2);
         },
         {"task OBTAIN_COSTUME 0 1", "task OBTAIN_CHARACTER 0 6", "task OBTAIN_INTERIOR 0 9",
          "task OBTAIN_ILLUSTRATOR 0 3", "task LEVEL_UP 0 2"}},
        {"mystery box", [](auto& h) { h.OnOpenRandomBox(); }, {"task OPEN_RANDOMBOX 7 1"}},
        {"coins for buying", [](auto& h) { h.OnConsumeCoinForBuying(100); }, {}},
        {"missions and friends",
         [](auto& h) {
             h.OnCompleteDailyMission();
             h.OnCompleteSubMission();
             h.OnBeatFriend();
             h.OnFacebookPoke();
         },
         {"task COMPLETE_DAILY_MISSION 0 1", "task COMPLETE_SUB_MISSION 0 1", "task BEAT_FRIEND 0 1",
          "task FACEBOOK_POKE 0 1"}},
        {"decoration",
         [](auto& h) {
             h.OnCompleteDeco();
             h.OnSuccessDeco();
             h.OnFailDeco();
         },
         {"task DECO_TOTAL 0 1", "task DECO_SUCCESS 0 1", "task DECO_FAIL 0 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hub for each case keeps the running state from leaking: "obtain in a run" never
        // ends its run, and the "buy" case after it expects no OBTAIN_AT_RUNNING line. The drop
        // must come before StartHub(), which otherwise finds the old hub.
        UserTaskManager::DataClear();
        m_tasks.StartHub();
        c.call(Hub());
        EXPECT_EQ(Reports(), c.want);
    }
}

TEST_F(UserTaskManagerTest, TopScoreIsSentOncePerRunAndAgainAfterAReplay) {
    m_tasks.StartHub();
    Hub().OnStartRunning();
    Hub().OnBreakMyTopScore();
    Hub().OnBreakMyTopScore();
    EXPECT_EQ(Reports(), (Lines{"task BREAK_MY_TOP_SCORE 0 1"}));
    // Starting a run arms the report again, even though the first run was never ended.
    Hub().OnStartRunning();  // replay
    Hub().OnBreakMyTopScore();
    Hub().OnBreakMyTopScore();
    EXPECT_EQ(Reports(), (Lines{"task BREAK_MY_TOP_SCORE 0 1", "task BREAK_MY_TOP_SCORE 0 1"}));
    // Both runs count towards the same tier, while the repeated calls within a run add nothing.
    EXPECT_EQ(Tier(7, 0).ProgressCount(), 2);
}

// Each hub listens to the mission manager, which outlives it, so dropping a hub must also end its
// subscription. Three hubs made in turn have to leave a count of 1, not 3.
TEST_F(UserTaskManagerTest, OnlyTheLiveHubHearsAMissionSetComplete) {
    m_tasks.StartHub();
    UserTaskManager::DataClear();
    m_tasks.StartHub();
    UserTaskManager::DataClear();
    m_tasks.StartHub();
    game::MissionManager& missions = game::MissionManager::Instance();
    EXPECT_EQ(missions.OnMissionSetComplete.Count(), 1u);

    // A new hub accepts the first top score even before a run has started; the second call is
    // swallowed.
    Hub().OnBreakMyTopScore();
    Hub().OnBreakMyTopScore();
    game::MissionSet set(0);
    // A completed mission set arms the top score again, like a new run, and sends no line of its
    // own. Hence the third call below gives the second report.
    missions.OnMissionSetComplete.Raise(set);
    Hub().OnBreakMyTopScore();
    EXPECT_EQ(Reports(), (Lines{"task BREAK_MY_TOP_SCORE 0 1", "task BREAK_MY_TOP_SCORE 0 1"}));

    UserTaskManager::DataClear();
    EXPECT_EQ(missions.OnMissionSetComplete.Count(), 0u);
    missions.OnMissionSetComplete.Raise(set);  // nobody left to hear it
}

// With no mission set the pointer is null while the number still reads 1, so callers can't use the
// number to tell whether a set exists. Skipping a null mission answers with a code.
TEST_F(UserTaskManagerTest, TheMissionShellHasNoSet) {
    game::MissionManager& missions = game::MissionManager::Instance();
    EXPECT_EQ(missions.CurrentMissionSet(), nullptr);
    EXPECT_EQ(missions.CurrentMissionSetNumber(), 1);
    EXPECT_EQ(missions.SkipMission(nullptr), game::MissionManager::SKIP_FAIL_INVALID_ARGUMENT);
}

// Tier 3,0 adds up the milliseconds of one use of the item, and tier 4,0 counts uses that ran to
// the end. Each end of the booster zeroes the first, but only an expired one adds to the second.
TEST_F(UserTaskManagerTest, ARunningItemThatRunsOutCountsOnceAndBreaksTheDurationTier) {
    constexpr int32_t kBooster = 15;  // II_BOOSTER
    constexpr int32_t kOther = 16;
    m_tasks.StartHub();
    Hub().OnUsingRunningItemDeltaTime(kBooster, 5000);
    Hub().OnUsingRunningItemDeltaTime(kOther, 5000);  // not the tier's item
    EXPECT_EQ(Tier(3, 0).ProgressCount(), 5000);
    Hub().OnEndUsingRunningItem(kBooster, true);
    EXPECT_EQ(Tier(3, 0).ProgressCount(), 0);
    EXPECT_EQ(Tier(4, 0).ProgressCount(), 1);

    Hub().OnUsingRunningItemDeltaTime(kBooster, 3000);
    Hub().OnEndUsingRunningItem(kOther, false);  // another item ends: nothing changes
    EXPECT_EQ(Tier(3, 0).ProgressCount(), 3000);
    Hub().OnEndUsingRunningItem(kBooster, false);  // cancelled
    EXPECT_EQ(Tier(3, 0).ProgressCount(), 0);
    EXPECT_EQ(Tier(4, 0).ProgressCount(), 1);
    // The zeroed duration is saved as well: 3,0 is stored with progress 0 and 4,0 with progress 1.
    EXPECT_NE(Saved().find(";3,0,0;4,0,1;"), std::string::npos) << Saved();
}

TEST_F(UserTaskManagerTest, TheResetFlagsOfTheTableNeverTakeEffect) {
    m_tasks.StartHub();
    for (int i = 0; i < 5; ++i) Hub().OnBump(1, 0);
    EXPECT_EQ(Tier(9, 0).ProgressCount(), 5);
    Hub().OnStartRunning();
    Hub().OnObtainItem(2, 10);
    // Even a reset flag handed to the hub is not passed on.
    Hub().OnProgressEvent(USERTASK_EVENT_TYPE::OBTAIN, 2, 1, 2);
    // Still 5, although flag 2 is one the tier reacts to, as the direct call below shows.
    EXPECT_EQ(Tier(9, 0).ProgressCount(), 5);
    // Only a direct call of the unused entry point would zero it.
    Hub().OnResetEvent(2);
    EXPECT_EQ(Tier(9, 0).ProgressCount(), 0);
}

}  // namespace

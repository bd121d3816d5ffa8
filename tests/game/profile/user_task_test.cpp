/*
 * Checks a single task on its own, without a hub: which events it takes, how its counting rule
 * moves the progress, and what it answers. An event has to find the task active, match its event
 * type and pass its item filter before the rule is applied. The answers matter as much as the
 * progress, since they tell the caller how much was taken, or as a negative number how much a
 * reset removed.
 */
#include "game/profile/user_task.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using game::UserTask;
using game::USERTASK_EVENT_TYPE;
using State = UserTask::STATE_TYPE;
using Rule = UserTask::PROGRESS_TYPE;

// Reset flags are single bits, so several can be joined in one int32_t: 1 | 2 = 3.
constexpr int32_t kStartRunning = 1;
constexpr int32_t kObtainCoin = 2;
constexpr int32_t kObtainItem = 4;

// Builds a task that is ready to count. The defaults give a JUMP task with no item filter and no
// reset flags, so a case names just what it is about.
UserTask ActiveTask(Rule rule, int64_t target, int64_t progress = 0, UserTask::ItemIdSetPtr items = nullptr,
                    int32_t resetFlags = 0, USERTASK_EVENT_TYPE type = USERTASK_EVENT_TYPE::JUMP) {
    UserTask task(0, target, type, std::move(items), rule, resetFlags);
    // The constructor leaves the task INACTIVE, and an inactive task ignores events, so this call
    // has to come before any event is sent.
    task.UpdateState(progress, State::ACTIVE);
    return task;
}

TEST(UserTaskTest, ANewTaskIsInactiveAndTakesNothing) {
    UserTask task(2, 10, USERTASK_EVENT_TYPE::JUMP, nullptr, Rule::ADD_COUNT, 0);
    EXPECT_EQ(task.State(), State::INACTIVE);
    EXPECT_EQ(task.Index(), 2);
    // The value 50 is well past the target of 10, yet neither the progress nor the state moves.
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP, 0, 50, 0), 0);
    EXPECT_EQ(task.ProgressCount(), 0);
    EXPECT_FALSE(task.IsComplete());
}

TEST(UserTaskTest, CountingRules) {
    struct Case {
        const char* name;
        Rule rule;
        int64_t target;
        int64_t progress;
        int64_t value;
        // What OnProgressEvent() returns, which need not be the change in progress: an exact miss
        // takes the progress from 40 to 0 and still answers 0.
        int64_t answer;
        int64_t after;
        State state;
    };
    // ADD_COUNT answers what was really added: 8 + 5 stops at 10, so 2. BREAK_RECORD replaces the
    // progress, answers 0 below the target and the full value on completion: 12 is answered while
    // 10 is kept. NULL_ leaves the progress alone but still checks it, so 12 against 10 completes
    // without being cut. In the last row min + max is -1, and the change from min to -1 is exactly
    // max, so neither step may wrap.
    const Case cases[] = {
        {"add below the target", Rule::ADD_COUNT, 10, 3, 4, 4, 7, State::ACTIVE},
        {"add past the target stops at it", Rule::ADD_COUNT, 10, 8, 5, 2, 10, State::COMPLETE},
        {"add exactly to the target", Rule::ADD_COUNT, 10, 4, 6, 6, 10, State::COMPLETE},
        {"record below the target", Rule::BREAK_RECORD, 10, 0, 7, 0, 7, State::ACTIVE},
        {"record may go down", Rule::BREAK_RECORD, 10, 9, 3, 0, 3, State::ACTIVE},
        {"record past the target", Rule::BREAK_RECORD, 10, 0, 12, 12, 10, State::COMPLETE},
        {"exact miss zeroes", Rule::EXACTLY_SAME_VALUE, 100, 40, 99, 0, 0, State::ACTIVE},
        {"exact hit", Rule::EXACTLY_SAME_VALUE, 100, 0, 100, 100, 100, State::COMPLETE},
        {"no rule", Rule::NULL_, 10, 4, 100, 0, 4, State::ACTIVE},
        {"no rule past the target", Rule::NULL_, 10, 12, 1, 0, 12, State::COMPLETE},
        {"add saturates", Rule::ADD_COUNT, std::numeric_limits<int64_t>::max(), 5, std::numeric_limits<int64_t>::max(),
         std::numeric_limits<int64_t>::max() - 5, std::numeric_limits<int64_t>::max(), State::COMPLETE},
        {"change saturates", Rule::ADD_COUNT, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
         std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), -1, State::ACTIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh task for each row, because a completed one would ignore the next event.
        UserTask task = ActiveTask(c.rule, c.target, c.progress);
        EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP, 0, c.value, 0), c.answer);
        EXPECT_EQ(task.ProgressCount(), c.after);
        EXPECT_EQ(task.State(), c.state);
    }
}

TEST(UserTaskTest, ACompleteTaskTakesNoMoreEvents) {
    UserTask task = ActiveTask(Rule::ADD_COUNT, 3);
    // The first event lands exactly on the target of 3 and completes the task, so the same event
    // sent again answers 0.
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP, 0, 3, 0), 3);
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP, 0, 3, 0), 0);
    EXPECT_EQ(task.OnResetEvent(kStartRunning), 0);
    EXPECT_EQ(task.ProgressCount(), 3);
}

TEST(UserTaskTest, TargetItemsFilterTheEvent) {
    constexpr int32_t kBus = 0;
    constexpr int32_t kHurdle = 1;
    // The set is const and held by shared_ptr, so the task can't change it. With a set given, the
    // item must be in it; with nullptr, as in the counting cases, item 0 is counted.
    auto hurdles = std::make_shared<const UserTask::ItemIdSet>(UserTask::ItemIdSet{kHurdle});
    UserTask task = ActiveTask(Rule::ADD_COUNT, 5, 0, hurdles, 0, USERTASK_EVENT_TYPE::JUMP_OVER);
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP_OVER, kBus, 1, 0), 0);
    EXPECT_EQ(task.ProgressCount(), 0);
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP_OVER, kHurdle, 1, 0), 1);
    EXPECT_EQ(task.OnProgressEvent(USERTASK_EVENT_TYPE::JUMP, kHurdle, 1, 0), 0);  // another event
    EXPECT_EQ(task.ProgressCount(), 1);
}

TEST(UserTaskTest, ResetFlagsZeroOnlyOnASharedBitFromAnotherEvent) {
    struct Case {
        const char* name;
        USERTASK_EVENT_TYPE type;
        int32_t reset;
        int64_t answer;
        int64_t after;
    };
    // The task holds flags 1 | 2 = 3 and progress 6. A reset of 2 | 4 = 6 shares bit 2 and removes
    // all 6, while 4 shares nothing. The value -1 has every bit set and would match a plain mask
    // test, so negative resets have to be ruled out separately.
    const Case cases[] = {
        {"shared bit", USERTASK_EVENT_TYPE::OBTAIN, kObtainCoin, -6, 0},
        {"two bits, one shared", USERTASK_EVENT_TYPE::OBTAIN, kObtainCoin | kObtainItem, -6, 0},
        {"no shared bit", USERTASK_EVENT_TYPE::OBTAIN, kObtainItem, 0, 6},
        {"no reset", USERTASK_EVENT_TYPE::OBTAIN, 0, 0, 6},
        {"negative reset", USERTASK_EVENT_TYPE::OBTAIN, -1, 0, 6},
        // The task's own event counts; its reset argument is not looked at.
        {"own event", USERTASK_EVENT_TYPE::JUMP, kObtainCoin, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserTask task = ActiveTask(Rule::ADD_COUNT, 100, 6, nullptr, kStartRunning | kObtainCoin);
        EXPECT_EQ(task.OnProgressEvent(c.type, 0, 1, c.reset), c.answer);
        EXPECT_EQ(task.ProgressCount(), c.after);
    }

    // OnResetEvent() follows the same shared-bit rule without an event: flag 2 misses a task that
    // holds only flag 1.
    UserTask task = ActiveTask(Rule::ADD_COUNT, 100, 6, nullptr, kStartRunning);
    EXPECT_EQ(task.OnResetEvent(kObtainCoin), 0);
    EXPECT_EQ(task.OnResetEvent(kStartRunning), -6);
    EXPECT_EQ(task.ProgressCount(), 0);
    EXPECT_EQ(task.OnResetEvent(kStartRunning), 0);  // nothing left to zero
}

TEST(UserTaskTest, ResetByEventTypeNeedsATargetSetHoldingTheItem) {
    constexpr int32_t kBooster = 24;
    auto boosters = std::make_shared<const UserTask::ItemIdSet>(UserTask::ItemIdSet{kBooster});
    const auto type = USERTASK_EVENT_TYPE::USE_ITEM_CONSECUTIVE_MILLISECOND;

    UserTask held = ActiveTask(Rule::ADD_COUNT, 15000, 900, boosters, 0, type);
    // Type and item must both match: item 99 is not in the set, and OBTAIN is another event. Only
    // the third call removes the 900.
    EXPECT_EQ(held.ResetProgressByEventType(type, 99), 0);
    EXPECT_EQ(held.ResetProgressByEventType(USERTASK_EVENT_TYPE::OBTAIN, kBooster), 0);
    EXPECT_EQ(held.ResetProgressByEventType(type, kBooster), -900);
    EXPECT_EQ(held.ProgressCount(), 0);

    // A task without a set counts progress for items in general, but this reset leaves it alone,
    // since no set names the item that ended.
    UserTask anyItem = ActiveTask(Rule::ADD_COUNT, 15000, 900, nullptr, 0, type);
    EXPECT_EQ(anyItem.ResetProgressByEventType(type, kBooster), 0);
    EXPECT_EQ(anyItem.ProgressCount(), 900);
}

}  // namespace

#pragma once
// A store on disk, a small item table, a small achievement table handed to
// the two loaders, the task trace and what the game services hear. Restart
// is a new process: the tables load again before the hub is made.
#include <string>
#include <vector>

#include "game/data/item_data_manager.hpp"
#include "game/profile/achievement_data_manager.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/game_services_hook.hpp"
#include "game/profile/user_task_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/game/profile/task_trace.hpp"

namespace game_test {

// One call of the game services' UnlockAchievement.
struct Unlock {
    game::USERTASK_EVENT_TYPE type;
    int32_t item;
    int32_t percent;
    bool operator==(const Unlock&) const = default;
};

inline constexpr const char* kAchievementItemTable = kPredefinedItemTable;

inline constexpr const char* kAchievementHeader =
    "Index,EventType,TargetItemIDList,ResetEventType,CompleteCountList,RewardItemID,RewardItemCountList,isActive\n";

// Index: what the row is for.
//  0 jumps in three tiers          1 tiers completed (award hunter)
//  2 a run's exact coins           3 booster used 15 s without a break
//  4 booster ran its full time     5 rolls, switched off
//  6 level                         7 broken top scores
//  8 interior designs              9 bumps, reset by coins (never in force)
// 10 vacuumed coins, 64-bit target
inline constexpr const char* kAchievementRows =
    "0,JUMP,,,100;500;1000,PEANUT,5;10;20,1\n"
    "1,AWARD_HUNTER,,,2;4,COIN,100;200,1\n"
    "2,OBTAIN_COIN_EXACTLY,,,100;200,COIN,1;2,1\n"
    "3,USE_ITEM_CONSECUTIVE_MILLISECOND,II_BOOSTER,,15000,PEANUT,3,1\n"
    "4,COMPLETE_USING_ITEM_FULL_DURATION,II_BOOSTER,,2,PEANUT,3,1\n"
    "5,ROLL,,,1,PEANUT,1,0\n"
    "6,LEVEL_UP,,,3;5,PEANUT,5;10,1\n"
    "7,BREAK_MY_TOP_SCORE,,,10,PEANUT,1,1\n"
    "8,OBTAIN_INTERIOR,,,20,PEANUT,1,1\n"
    "9,BUMP,,OBTAIN_COIN;START_RUNNING,1000,PEANUT,1,1\n"
    "10,OBTAIN_COIN_BY_VACCUM_CLEANER,,,5000000000,PEANUT,1,1\n";

inline constexpr const char* kAchievementStrings =
    "ID,Korean,English\n"
    "0,점프,Jumper\n"
    "0s,점프 {0}번,Jump {0} times\n"
    "3,부스터,Booster\n"
    "3s,부스터 {0}초,Keep the booster for {0} seconds\n";

class AchievementTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        s_unlocks = &m_unlocks;
        game::GameServicesHook hook;
        hook.UnlockAchievement = [](game::USERTASK_EVENT_TYPE type, int32_t item, int32_t percent) {
            if (s_unlocks) s_unlocks->push_back({type, item, percent});
        };
        game::SetGameServicesHook(hook);
        LoadTables();
    }
    void TearDown() override {
        game::SetGameServicesHook({});
        s_unlocks = nullptr;
        PrefsTest::TearDown();
    }

    void LoadTables() {
        game::ItemDataManager::Instance().SetData(kAchievementItemTable);
        LoadAchievementTables();
    }
    // The two achievement tables only: the manager builds its list again.
    void LoadAchievementTables() {
        game::MakeAchievementDataLoader()->SetData(std::string(kAchievementHeader) + m_rows);
        game::MakeAchievementStringLoader()->SetData(m_strings);
    }
    // A new process on the same store, the hub made after the tables.
    void RestartProcess() {
        Restart();
        LoadTables();
        m_tasks.StartHub();
        m_unlocks.clear();
    }
    // Replaces the definition rows of this and later processes.
    void SetRows(std::string rows) {
        m_rows = std::move(rows);
        LoadTables();
    }

    game::UserTaskManager& Hub() { return game::UserTaskManager::Instance(); }
    game::AchievementManager& Achievements() { return game::AchievementManager::Instance(); }
    game::Achievement& At(size_t index) { return *Achievements().AllAchievementList().at(index); }
    const game::SubAchievement& Tier(size_t index, int32_t tier) { return *At(index).GetSubAchievement(tier); }
    std::string Saved() { return Store().GetString("Achievement_Progress", "<absent>"); }
    std::vector<std::string> Reports() const { return m_tasks.Reports(); }

    TaskTrace m_tasks;
    std::vector<Unlock> m_unlocks;
    std::string m_rows = kAchievementRows;
    std::string m_strings = kAchievementStrings;

private:
    static inline std::vector<Unlock>* s_unlocks = nullptr;
};

}  // namespace game_test

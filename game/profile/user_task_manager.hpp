#pragma once
// The task hub: the game reports what happened through one entry point per
// kind of happening; each turns its arguments into progress events that go
// on to the achievements (missions get nothing). It also knows whether a
// run is in progress and whether this run already broke the top score.
//
// Every progress event it forwards is traced as
// "task <event name> <item id> <count>".
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/lazy_singleton.hpp"
#include "engine/event/event.hpp"
#include "game/data/user_task_types.hpp"
#include "game/profile/user_task.hpp"

namespace game {

class MissionSet;

class UserTaskManager : public engine::LazySingleton<UserTaskManager> {
public:
    static constexpr std::array<char, 1> ITEM_ID_DELIMITER_CHAR_LIST = {';'};

    // Made on first use, with two catch-up reports once it is in place:
    // (LEVEL_UP, 0, current level) and (OBTAIN_INTERIOR, 0, owned designs).
    // They run after the hub is registered, so the nested events they may
    // start reach this same hub.
    static UserTaskManager& Instance();

    // ---- parsers used by the achievement (and mission) loaders ----
    static UserTask::PROGRESS_TYPE GetProgressTypeForEvent(USERTASK_EVENT_TYPE type);
    // None for an empty text; otherwise the ids of the ';'-separated pieces
    // (item name or number, obstacle kind, lane, or a decimal number). A
    // piece that is none of these logs "Parsing Error : " and is skipped.
    static std::optional<UserTask::ItemIdSet> ParseTargetItemIdList(std::string_view text);
    // OR of the reset flag names; NONE, MAX and unknown names count nothing.
    static int32_t GetResetEventTypeIDList(std::string_view text);

    // ---- entry points ----
    void OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, int32_t resetEventType = 0);
    void OnObtainItem(int32_t itemID, int64_t count);
    void OnBuyItem(int32_t itemID, int64_t count);
    void OnStartRunning();
    void OnEndRunning(int64_t coins);
    void OnEnterLobby();
    void OnObtainScore(int32_t characterID, int64_t score);
    void OnBreakMyTopScore();
    void OnStartUsingRunningItem(int32_t itemID);
    void OnEndUsingRunningItem(int32_t itemID, bool isFullDuration);
    void OnUsingRunningItemDeltaTime(int32_t itemID, int64_t milliseconds);
    void OnObtainCoinByVaccumCleaner(int64_t count);
    void OnObtainFriendCoin(int64_t count);
    void OnObtainBull();
    void OnObtainCupcake();
    void OnJump(int32_t lane);
    void OnRoll(int32_t lane);
    void OnRollUnder(int32_t target);
    void OnJumpOver(int32_t target);
    void OnBump(int32_t lane, int32_t target);
    void OnObtainCostume(int64_t count);
    void OnObtainCharacter(int64_t costumeCount);
    void OnObtainIllustrator(int64_t count);
    void OnObtainInterior(int64_t count);
    void LevelUp(int32_t level);
    void OnOpenRandomBox();
    void OnConsumeCoinForBuying(int64_t count);
    void OnCompleteDailyMission();
    void OnCompleteSubMission();
    void OnBeatFriend();
    void OnFacebookPoke();
    void OnAwardHunter();
    void OnCompleteDeco();
    void OnSuccessDeco();
    void OnFailDeco();
    void OnResetEvent(int32_t resetEventType);
    // Subscribed to the mission manager's set-complete event.
    void OnMissionSetComplete(MissionSet& set);

    bool IsRunning() const { return m_isRunning; }
    bool IsBreakMyTopScore() const { return m_isBreakMyTopScore; }

    // Drops the hub; the next use builds it again and repeats its two
    // catch-up reports.
    static void DataClear() { Drop(); }

private:
    friend class engine::LazySingleton<UserTaskManager>;
    UserTaskManager();

    void ReportProfile();

    bool m_profileReported = false;
    bool m_isRunning = false;
    bool m_isBreakMyTopScore = false;
    engine::Subscription m_missionSetComplete;
};

}  // namespace game

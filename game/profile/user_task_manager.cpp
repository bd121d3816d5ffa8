/*
 * Turns what happens in the game into typed progress events and forwards them to
 * AchievementManager. Most handlers end in OnProgressEvent, with an item, lane or target number in
 * the item id slot. Two flags steer them: m_isRunning decides whether obtained items also count as
 * obtained in a run, and m_isBreakMyTopScore holds back repeated record reports. The text parsers
 * turn lists of names into the target id sets and reset flags that a UserTask takes.
 */
#include "game/profile/user_task_manager.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/member_name.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/barber_inventories.hpp"
#include "game/profile/mission_manager.hpp"
#include "game/profile/my_info.hpp"

namespace game {

namespace {

using EVT = USERTASK_EVENT_TYPE;

constexpr int32_t kFirstScoreCharacter = 0;
constexpr int32_t kLastScoreCharacter = 7;

// Neighbouring delimiters, and those at either end, give no empty pieces; text made of delimiters
// alone gives an empty list.
std::vector<std::string> SplitAtDelimiters(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        bool delimiter = false;
        for (char d : UserTaskManager::ITEM_ID_DELIMITER_CHAR_LIST) delimiter = delimiter || c == d;
        if (!delimiter) {
            piece.push_back(c);
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it must be cleared before it
            // collects the next piece.
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// The first match wins, so the order matters: a name known both as an item and as a lane gives the
// item id. Plain numbers come last.
std::optional<int32_t> ParseTargetItemId(std::string_view piece) {
    if (std::optional<int32_t> item = TryConvertItemId(piece)) return item;
    if (auto target = MemberNamed<USERTASK_ACTION_TARGET_TYPE>(piece)) return static_cast<int32_t>(*target);
    if (auto lane = MemberNamed<USERTASK_RUNNING_LANE_TYPE>(piece)) return static_cast<int32_t>(*lane);
    return engine::ParseInt32(piece);
}

}  // namespace

UserTaskManager& UserTaskManager::Instance() {
    UserTaskManager& hub = LazySingleton<UserTaskManager>::Instance();
    // The report waits until the constructor is done, and the flag is set before it, so a call
    // back into Instance() from the report does not start a second one.
    if (!hub.m_profileReported) {
        hub.m_profileReported = true;
        hub.ReportProfile();
    }
    return hub;
}

UserTaskManager::UserTaskManager() {
    // The handler captures this, so the subscription is kept in a member of the hub.
    m_missionSetComplete = MissionManager::Instance().OnMissionSetComplete.Subscribe(
        [this](MissionSet& set) { OnMissionSetComplete(set); });
}

// Both reports carry totals, and GetProgressTypeForEvent gives their types BREAK_RECORD, which
// replaces the counter, so repeating them at each start counts nothing twice.
void UserTaskManager::ReportProfile() {
    // Break-record tasks catch up with what the saved profile already holds.
    LevelUp(MyInfo::Instance().CurrentLevel());
    OnObtainInterior(barber_inventories::GetHasInteriorCount());
}

// Types that report a total or a level need a case here. Under the default, levels 4 and 5 would
// be added up to 9.
UserTask::PROGRESS_TYPE UserTaskManager::GetProgressTypeForEvent(USERTASK_EVENT_TYPE type) {
    switch (type) {
        case EVT::OBTAIN_CHARACTER:
        case EVT::OBTAIN_ILLUSTRATOR:
        case EVT::OBTAIN_INTERIOR:
        case EVT::LEVEL_UP: return UserTask::PROGRESS_TYPE::BREAK_RECORD;
        case EVT::OBTAIN_COIN_EXACTLY: return UserTask::PROGRESS_TYPE::EXACTLY_SAME_VALUE;
        default: return UserTask::PROGRESS_TYPE::ADD_COUNT;
    }
}

std::optional<UserTask::ItemIdSet> UserTaskManager::ParseTargetItemIdList(std::string_view text) {
    // Empty text gives nullopt, not an empty set. UserTask treats the two differently: a null set
    // accepts every item, an empty set none. Text whose pieces all fail to parse ends as the empty
    // set.
    if (text.empty()) return std::nullopt;
    UserTask::ItemIdSet ids;
    for (const std::string& piece : SplitAtDelimiters(text)) {
        if (std::optional<int32_t> id = ParseTargetItemId(piece)) {
            ids.insert(*id);
        } else {
            engine::Log::Error("Parsing Error : " + engine::EscapeForLog(piece));
        }
    }
    return ids;
}

int32_t UserTaskManager::GetResetEventTypeIDList(std::string_view text) {
    int32_t flags = 0;
    for (const std::string& piece : SplitAtDelimiters(text)) {
        auto flag = MemberNamed<USERTASK_RESET_EVENT_TYPE>(piece);
        // Unknown names are skipped without a log line, and MAX is kept out so that its value does
        // not add bits to the mask.
        if (!flag || *flag == USERTASK_RESET_EVENT_TYPE::NONE || *flag == USERTASK_RESET_EVENT_TYPE::MAX) continue;
        flags |= static_cast<int32_t>(*flag);
    }
    return flags;
}

void UserTaskManager::OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, int32_t resetEventType) {
    (void)resetEventType;  // never passed on: the reset flags of the tables stay without effect
    engine::Log::Trace("task " + engine::EnumName(type) + " " + std::to_string(itemID) + " " + std::to_string(count));
    AchievementManager::Instance().OnProgressEvent(type, itemID, count, 0);
}

void UserTaskManager::OnObtainItem(int32_t itemID, int64_t count) {
    OnProgressEvent(EVT::OBTAIN, itemID, count);
    // An item gained during a run is reported under both types, so tasks of either kind see it.
    if (m_isRunning) OnProgressEvent(EVT::OBTAIN_AT_RUNNING, itemID, count);
}

void UserTaskManager::OnBuyItem(int32_t itemID, int64_t count) {
    OnProgressEvent(EVT::BUY, itemID, count);
    // Buying counts as obtaining too, so a caller that also reports OnObtainItem for the same
    // purchase would count it twice.
    OnObtainItem(itemID, count);
}

void UserTaskManager::OnStartRunning() {
    m_isRunning = true;
    m_isBreakMyTopScore = false;
}

void UserTaskManager::OnEndRunning(int64_t coins) {
    // Cleared before the coins are reported: 120 coins then go to OBTAIN only, not to
    // OBTAIN_AT_RUNNING. The argument must be the whole run's total, because OBTAIN_COIN_EXACTLY
    // compares it with the target in one step.
    m_isRunning = false;
    OnProgressEvent(EVT::OBTAIN_COIN_EXACTLY, 0, coins);
    OnProgressEvent(EVT::COMPLETE_RUN, 0, 1);
    OnObtainItem(ToInt(ITEM_PREDEFINED_ID::COIN), coins);
}

// Covers a run left without OnEndRunning; otherwise items gained in the lobby would still count as
// obtained while running.
void UserTaskManager::OnEnterLobby() { m_isRunning = false; }

void UserTaskManager::OnObtainScore(int32_t characterID, int64_t score) {
    if (characterID < kFirstScoreCharacter || characterID > kLastScoreCharacter) return;
    // Character 3 gives the value three above OBTAIN_SCORE_CHOCO, so the score event types must
    // stay consecutive and in character order. The range check above keeps other ids from landing
    // on unrelated types.
    const auto type = static_cast<EVT>(static_cast<int32_t>(EVT::OBTAIN_SCORE_CHOCO) + characterID);
    OnProgressEvent(type, ToInt(ITEM_PREDEFINED_ID::SCORE), score);
}

void UserTaskManager::OnBreakMyTopScore() {
    // Only the first call gets through until OnStartRunning or a completed mission set clears the
    // flag.
    if (m_isBreakMyTopScore) return;
    m_isBreakMyTopScore = true;
    OnProgressEvent(EVT::BREAK_MY_TOP_SCORE, 0, 1);
}

void UserTaskManager::OnStartUsingRunningItem(int32_t itemID) { (void)itemID; }

void UserTaskManager::OnEndUsingRunningItem(int32_t itemID, bool isFullDuration) {
    // Ends the streak for this item, so that for an unfinished task listing it, 3000 ms in one use
    // and 4000 ms in the next do not make 7000.
    AchievementManager::Instance().ResetProgressByEventType(EVT::USE_ITEM_CONSECUTIVE_MILLISECOND, itemID);
    if (isFullDuration) OnProgressEvent(EVT::COMPLETE_USING_ITEM_FULL_DURATION, itemID, 1);
}

void UserTaskManager::OnUsingRunningItemDeltaTime(int32_t itemID, int64_t milliseconds) {
    // This type adds up, so pass the time since the last call, not the time since the item was
    // started.
    OnProgressEvent(EVT::USE_ITEM_CONSECUTIVE_MILLISECOND, itemID, milliseconds);
}

void UserTaskManager::OnObtainCoinByVaccumCleaner(int64_t count) {
    OnProgressEvent(EVT::OBTAIN_COIN_BY_VACCUM_CLEANER, 0, count);
}

void UserTaskManager::OnObtainFriendCoin(int64_t count) {
    OnProgressEvent(EVT::OBTAIN_FRIEND_COIN, ToInt(ITEM_PREDEFINED_ID::COIN), count);
}

void UserTaskManager::OnObtainBull() { OnProgressEvent(EVT::OBTAIN_BULL, 0, 1); }
void UserTaskManager::OnObtainCupcake() { OnProgressEvent(EVT::OBTAIN_CUPCAKE, 0, 1); }
void UserTaskManager::OnJump(int32_t lane) { OnProgressEvent(EVT::JUMP, lane, 1); }
void UserTaskManager::OnRoll(int32_t lane) { OnProgressEvent(EVT::ROLL, lane, 1); }
void UserTaskManager::OnRollUnder(int32_t target) { OnProgressEvent(EVT::ROLL_UNDER, target, 1); }
void UserTaskManager::OnJumpOver(int32_t target) { OnProgressEvent(EVT::JUMP_OVER, target, 1); }

void UserTaskManager::OnBump(int32_t lane, int32_t target) {
    // Lane and target share the item id slot, so each gets its own event type; a lane number is
    // then never matched against a target number.
    OnProgressEvent(EVT::BUMP, lane, 1);
    OnProgressEvent(EVT::BUMP_INTO, target, 1);
}

// Costume counts are added up, while the character, illustrator and interior types below replace
// the counter, so those three need totals, not gains.
void UserTaskManager::OnObtainCostume(int64_t count) { OnProgressEvent(EVT::OBTAIN_COSTUME, 0, count); }
void UserTaskManager::OnObtainCharacter(int64_t costumeCount) {
    OnProgressEvent(EVT::OBTAIN_CHARACTER, 0, costumeCount);
}
void UserTaskManager::OnObtainIllustrator(int64_t count) { OnProgressEvent(EVT::OBTAIN_ILLUSTRATOR, 0, count); }
void UserTaskManager::OnObtainInterior(int64_t count) { OnProgressEvent(EVT::OBTAIN_INTERIOR, 0, count); }
void UserTaskManager::LevelUp(int32_t level) { OnProgressEvent(EVT::LEVEL_UP, 0, level); }

void UserTaskManager::OnOpenRandomBox() {
    OnProgressEvent(EVT::OPEN_RANDOMBOX, ToInt(ITEM_PREDEFINED_ID::T_RANDOM_BOX), 1);
}

void UserTaskManager::OnConsumeCoinForBuying(int64_t count) { (void)count; }
void UserTaskManager::OnCompleteDailyMission() { OnProgressEvent(EVT::COMPLETE_DAILY_MISSION, 0, 1); }
void UserTaskManager::OnCompleteSubMission() { OnProgressEvent(EVT::COMPLETE_SUB_MISSION, 0, 1); }
void UserTaskManager::OnBeatFriend() { OnProgressEvent(EVT::BEAT_FRIEND, 0, 1); }
void UserTaskManager::OnFacebookPoke() { OnProgressEvent(EVT::FACEBOOK_POKE, 0, 1); }
void UserTaskManager::OnAwardHunter() { OnProgressEvent(EVT::AWARD_HUNTER, 0, 1); }
void UserTaskManager::OnCompleteDeco() { OnProgressEvent(EVT::DECO_TOTAL, 0, 1); }
void UserTaskManager::OnSuccessDeco() { OnProgressEvent(EVT::DECO_SUCCESS, 0, 1); }
void UserTaskManager::OnFailDeco() { OnProgressEvent(EVT::DECO_FAIL, 0, 1); }

// The mask is passed on unchanged, so one call can carry several reset flags.
void UserTaskManager::OnResetEvent(int32_t resetEventType) {
    AchievementManager::Instance().OnResetEvnet(resetEventType);
}

void UserTaskManager::OnMissionSetComplete(MissionSet& set) {
    (void)set;
    // Lets OnBreakMyTopScore report again, even within the same run.
    m_isBreakMyTopScore = false;
}

}  // namespace game

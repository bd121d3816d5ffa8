#pragma once
// One achievement: a tiered goal on one kind of task event. Each tier is a
// SubAchievement counting from the same start towards its own target; the
// tiers pay one reward item, in a count per tier, claimed in tier order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/user_task_types.hpp"
#include "game/profile/user_task.hpp"

namespace game {

class AchievementManager;

class SubAchievement : public UserTask {
public:
    SubAchievement(int32_t index, int64_t completeCount, USERTASK_EVENT_TYPE eventTypeID,
                   ItemIdSetPtr eventTargetItemIDList, PROGRESS_TYPE progressType, int32_t resetEventTypeIDList,
                   int32_t rewardCount)
        : UserTask(index, completeCount, eventTypeID, std::move(eventTargetItemIDList), progressType,
                   resetEventTypeIDList),
          m_rewardCount(rewardCount) {}

    int32_t RewardCount() const { return m_rewardCount; }

private:
    int32_t m_rewardCount;
};

class Achievement {
public:
    // Told of every tier that a progress event completed, as it happens.
    using TierCompleted = std::function<void(Achievement&, int32_t tier)>;

    Achievement(int32_t index, USERTASK_EVENT_TYPE eventTypeID, int32_t rewardItemID,
                UserTask::ItemIdSetPtr eventTargetItemIDList, int32_t resetEventTypeIDList, bool isActive,
                std::vector<SubAchievement> tiers);

    int32_t Index() const { return m_index; }
    USERTASK_EVENT_TYPE EventTypeID() const { return m_eventTypeID; }
    int32_t RewardItemID() const { return m_rewardItemID; }
    UserTask::PROGRESS_TYPE ProgressType() const { return m_progressType; }
    int32_t ResetEventTypeIDList() const { return m_resetEventTypeIDList; }
    bool IsActive() const { return isActive; }
    int32_t SubAchievementCount() const { return static_cast<int32_t>(m_subAchievementList.size()); }
    const std::vector<SubAchievement>& SubAchievementList() const { return m_subAchievementList; }
    // Tier i, or null outside 0..count-1. Valid while the achievement lives.
    const SubAchievement* GetSubAchievement(int32_t i) const;
    int32_t SubAchievementCompleteCount() const { return m_subAchievementCompleteCount; }
    int32_t SubAchievementRewardProvidedCount() const { return m_subAchievementRewardProvidedCount; }
    bool IsAllSubAchievementComplete() const { return m_subAchievementCompleteCount >= SubAchievementCount(); }
    bool IsAllSubAchievementRewardProvided() const {
        return m_subAchievementRewardProvidedCount >= SubAchievementCount();
    }
    bool isRewardProvided(int32_t i) const { return i < m_subAchievementRewardProvidedCount; }

    const std::string& DisplayString() const { return m_displayString; }
    void SetDisplayString(std::string text) { m_displayString = std::move(text); }
    const std::string& SubAchievementDisplayStringTemplate() const { return m_SubAchievementDisplayStringTemplate; }
    void SetSubAchievementDisplayStringTemplate(std::string text) {
        m_SubAchievementDisplayStringTemplate = std::move(text);
    }
    // The tier template with tier i's target (in seconds for the
    // item-duration event); empty outside the tiers.
    std::string GetSubAchievementDisplayString(int32_t i) const;

    // One event for this achievement: every ACTIVE tier takes it (only the
    // first one for exactly-same-value counting). True when a tier changed;
    // the record is rebuilt then. Reports the last tier's percent to the
    // game services unless every tier was already complete.
    bool OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, const TierCompleted& onComplete);
    // Zero the matching ACTIVE tiers; true when any changed.
    bool OnResetEvent(int32_t resetEventType);
    bool ResetProgressByEventType(USERTASK_EVENT_TYPE type, int32_t itemID);

    // Pays tier i when it is the next one to claim: the reward goes to the
    // inventory, the progress is saved through the manager that owns this
    // achievement and the task hub hears the gain. An achievement held past
    // its manager (a soft restart dropped it, or a reload replaced this
    // achievement) pays nothing and saves nothing (logged): its claim would
    // otherwise overwrite the live progress.
    void ProvideReward(int32_t i);

    // The manager that keeps this achievement; set when it takes the list.
    void SetOwner(AchievementManager& owner);

    // ---- saved progress ----
    // Every tier ACTIVE at 0, nothing claimed.
    void SetFresh();
    // Restores a record: the claimed count and one value per tier (-1:
    // complete). Missing values give fresh tiers.
    void Restore(int32_t claimedCount, const std::vector<int64_t>& tierValues);
    // ";index,claimed,value,value,..." as it goes into the saved text.
    const std::string& SaveStr() const { return m_saveStr; }
    void RebuildSaveStr();

    // The percent sent to the game services: the last tier's progress over
    // its target, truncated; 0 (logged once) for a target of 0 or below.
    int32_t LastTierPercent();

private:
    void RecountComplete();
    // The owner while it lives and still keeps this achievement; else null.
    AchievementManager* LiveOwner() const;

    int32_t m_index;
    std::vector<SubAchievement> m_subAchievementList;
    USERTASK_EVENT_TYPE m_eventTypeID;
    int32_t m_rewardItemID;
    UserTask::ItemIdSetPtr m_eventTargetItemIDList;
    UserTask::PROGRESS_TYPE m_progressType;
    int32_t m_resetEventTypeIDList;
    bool isActive;
    int32_t m_subAchievementCompleteCount = 0;
    int32_t m_subAchievementRewardProvidedCount = 0;
    std::string m_displayString;
    std::string m_SubAchievementDisplayStringTemplate;
    std::string m_saveStr;
    bool m_loggedBadTarget = false;
    AchievementManager* m_owner = nullptr;  // read only while m_ownerLife lives
    std::weak_ptr<const void> m_ownerLife;
};

}  // namespace game

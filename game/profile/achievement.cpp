/*
 * Keeps the state of one tiered goal: events go to its tiers, newly completed tiers are counted
 * and announced, claims are paid into the inventory, and a change rebuilds the one-record text
 * that the manager joins into the saved data. Two counters run beside the tiers, completed and
 * claimed; SetFresh and Restore set both, progress and claims raise them. Paying needs SetOwner
 * first, since without a live owner a claim is refused.
 */
#include "game/profile/achievement.hpp"

#include <limits>

#include "engine/core/log.hpp"
#include "engine/text/format.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/game_services_hook.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {

namespace {
constexpr int64_t kCompleteValue = -1;  // saved value of a complete tier
}  // namespace

Achievement::Achievement(int32_t index, USERTASK_EVENT_TYPE eventTypeID, int32_t rewardItemID,
                         UserTask::ItemIdSetPtr eventTargetItemIDList, int32_t resetEventTypeIDList, bool active,
                         std::vector<SubAchievement> tiers)
    : m_index(index),
      m_subAchievementList(std::move(tiers)),
      m_eventTypeID(eventTypeID),
      m_rewardItemID(rewardItemID),
      m_eventTargetItemIDList(std::move(eventTargetItemIDList)),
      m_progressType(UserTaskManager::GetProgressTypeForEvent(eventTypeID)),
      m_resetEventTypeIDList(resetEventTypeIDList),
      isActive(active) {
    // Runs after the tiers have been moved in, so a record exists before any event: index 4 with
    // two unfinished tiers at 0 gives ";4,0,0,0".
    RebuildSaveStr();
}

const SubAchievement* Achievement::GetSubAchievement(int32_t i) const {
    if (i < 0 || i >= SubAchievementCount()) return nullptr;
    return &m_subAchievementList[static_cast<size_t>(i)];
}

std::string Achievement::GetSubAchievementDisplayString(int32_t i) const {
    const SubAchievement* tier = GetSubAchievement(i);
    if (!tier) return {};
    int64_t shown = tier->CompleteCount();
    // The duration tiers count milliseconds; the text shows seconds.
    if (m_eventTypeID == USERTASK_EVENT_TYPE::USE_ITEM_CONSECUTIVE_MILLISECOND) shown /= 1000;
    return engine::Format(m_SubAchievementDisplayStringTemplate, shown);
}

int32_t Achievement::LastTierPercent() {
    if (m_subAchievementList.empty()) return 0;
    const SubAchievement& last = m_subAchievementList.back();
    if (last.CompleteCount() <= 0) {
        if (!m_loggedBadTarget) {
            m_loggedBadTarget = true;
            engine::Log::Error("achievement " + std::to_string(m_index) + ": the last tier's target is " +
                               std::to_string(last.CompleteCount()) + "; its progress is reported as 0 percent");
        }
        return 0;
    }
    // Both counts become floats first, because integer division would turn 150 / 200 into 0
    // instead of 75 percent. 1 of 3 gives 33 once the cast drops the fraction.
    const float percent = static_cast<float>(last.ProgressCount()) / static_cast<float>(last.CompleteCount()) * 100.0f;
    // Restored progress may lie far outside the target.
    if (!(percent < static_cast<float>(std::numeric_limits<int32_t>::max()))) {
        // As a float this maximum is 2147483648, one past the largest int32_t, so a percent equal
        // to it must be caught too; the cast below would be undefined for it.
        return std::numeric_limits<int32_t>::max();
    }
    if (!(percent > static_cast<float>(std::numeric_limits<int32_t>::min()))) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(percent);
}

bool Achievement::OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count,
                                  const TierCompleted& onComplete) {
    // Also stops the report to the game services. An achievement without tiers leaves here as
    // well, since 0 >= 0.
    if (IsAllSubAchievementComplete()) return false;
    bool changed = false;
    for (size_t t = 0; t < m_subAchievementList.size(); ++t) {
        SubAchievement& tier = m_subAchievementList[t];
        // A completed tier takes no more events, so it is counted and announced once.
        if (tier.State() != UserTask::STATE_TYPE::ACTIVE) continue;
        const int64_t answer = tier.OnProgressEvent(type, itemID, count, 0);
        // A tier with a target of 0 or below completes with a zero answer;
        // it is announced and saved all the same.
        if (answer != 0 || tier.IsComplete()) {
            changed = true;
            if (tier.IsComplete()) {
                // Raised before the callback, so a listener already sees this tier in the count.
                // One event may complete several tiers, and each gets its own call, lowest first.
                ++m_subAchievementCompleteCount;
                if (onComplete) onComplete(*this, static_cast<int32_t>(t));
            }
        }
        // Only the lowest open tier can match an exact value.
        if (m_progressType == UserTask::PROGRESS_TYPE::EXACTLY_SAME_VALUE) break;
    }
    // Sent after the loop so that the percent includes this event, and sent even when no tier
    // changed.
    game_services_hook::UnlockAchievement(type, itemID, LastTierPercent());
    if (changed) RebuildSaveStr();
    return changed;
}

bool Achievement::OnResetEvent(int32_t resetEventType) {
    bool changed = false;
    // The call stands left of the || on purpose: the other way round, the first changed tier would
    // short-circuit the rest and leave them unreset.
    for (SubAchievement& tier : m_subAchievementList) changed = tier.OnResetEvent(resetEventType) != 0 || changed;
    if (changed) RebuildSaveStr();
    return changed;
}

bool Achievement::ResetProgressByEventType(USERTASK_EVENT_TYPE type, int32_t itemID) {
    bool changed = false;
    for (SubAchievement& tier : m_subAchievementList) {
        changed = tier.ResetProgressByEventType(type, itemID) != 0 || changed;
    }
    if (changed) RebuildSaveStr();
    return changed;
}

void Achievement::SetOwner(AchievementManager& owner) {
    m_owner = &owner;
    // The watch tells whether the manager still lives without touching the pointer, which may
    // dangle after a restart.
    m_ownerLife = owner.Life().Watch();
}

AchievementManager* Achievement::LiveOwner() const {
    // The order matters: the owner may be dereferenced only once the watch is known to be alive.
    // Owns then turns away an achievement that a reload has replaced.
    if (m_ownerLife.expired() || !m_owner->Owns(*this)) return nullptr;
    return m_owner;
}

void Achievement::ProvideReward(int32_t i) {
    const SubAchievement* tier = GetSubAchievement(i);
    // Claims go strictly in order: with 2 tiers claimed only i == 2 passes, so a repeated call for
    // tier 1 pays nothing.
    if (!tier || i != m_subAchievementRewardProvidedCount) return;
    AchievementManager* owner = LiveOwner();
    if (!owner) {
        engine::Log::Error("achievement " + std::to_string(m_index) +
                           ": its manager is no longer the live one; "
                           "tier " +
                           std::to_string(i) + " is not claimed here and the saved progress is left alone");
        return;
    }
    const int32_t count = tier->RewardCount();
    Inventory::Instance().AddItem(m_rewardItemID, count);
    ++m_subAchievementRewardProvidedCount;
    // Save joins the stored records, so this one must be rebuilt first or the claim would be
    // absent from the saved text.
    RebuildSaveStr();
    // Looked up again: an item listener may have restarted the profile.
    if (AchievementManager* live = LiveOwner()) live->Save();
    // Comes last, so that whatever the hub does in answer finds the claim already counted.
    UserTaskManager::Instance().OnObtainItem(m_rewardItemID, count);
}

void Achievement::SetFresh() {
    for (SubAchievement& tier : m_subAchievementList) tier.UpdateState(0, UserTask::STATE_TYPE::ACTIVE);
    m_subAchievementRewardProvidedCount = 0;
    m_subAchievementCompleteCount = 0;
    RebuildSaveStr();
}

// Values map to tiers by position. With targets 10, 50, 100 and the values -1, 30, the first tier
// is complete at 10, the second ACTIVE at 30 and the third ACTIVE at 0.
void Achievement::Restore(int32_t claimedCount, const std::vector<int64_t>& tierValues) {
    for (size_t t = 0; t < m_subAchievementList.size(); ++t) {
        SubAchievement& tier = m_subAchievementList[t];
        if (t >= tierValues.size()) {
            tier.UpdateState(0, UserTask::STATE_TYPE::ACTIVE);
        } else if (tierValues[t] == kCompleteValue) {
            tier.UpdateState(tier.CompleteCount(), UserTask::STATE_TYPE::COMPLETE);
        } else {
            tier.UpdateState(tierValues[t], UserTask::STATE_TYPE::ACTIVE);
        }
    }
    m_subAchievementRewardProvidedCount = claimedCount;
    // The completed count is not part of the record, so it is derived from the tiers just
    // restored.
    RecountComplete();
    RebuildSaveStr();
}

void Achievement::RecountComplete() {
    m_subAchievementCompleteCount = 0;
    for (const SubAchievement& tier : m_subAchievementList) m_subAchievementCompleteCount += tier.IsComplete() ? 1 : 0;
}

void Achievement::RebuildSaveStr() {
    m_saveStr = ";" + std::to_string(m_index) + "," + std::to_string(m_subAchievementRewardProvidedCount);
    for (const SubAchievement& tier : m_subAchievementList) {
        m_saveStr += ",";
        // A complete tier is stored as a marker rather than its count, so it stays complete if the
        // table later changes its target; Restore fills in the target of that time.
        m_saveStr += tier.IsComplete() ? std::to_string(kCompleteValue) : std::to_string(tier.ProgressCount());
    }
}

}  // namespace game

#pragma once
// UserTask: one progression goal (an achievement tier, a mission). A target,
// a counter, the rule by which reported values move the counter, the item
// ids it cares about (none: every item) and its state. Counts are 64-bit and
// saturate instead of wrapping on absurd values.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "game/data/user_task_types.hpp"

namespace game {

class UserTask {
public:
    enum class STATE_TYPE : int32_t { NULL_ = 0, INACTIVE = 1, ACTIVE = 2, COMPLETE = 3 };
    enum class PROGRESS_TYPE : int32_t { NULL_ = 0, ADD_COUNT = 1, BREAK_RECORD = 2, EXACTLY_SAME_VALUE = 3 };
    // Item ids a task accepts; shared by the tiers of one achievement.
    using ItemIdSet = std::set<int32_t>;
    using ItemIdSetPtr = std::shared_ptr<const ItemIdSet>;

    // State INACTIVE, progress 0. A null target set accepts every item id.
    UserTask(int32_t index, int64_t completeCount, USERTASK_EVENT_TYPE eventTypeID, ItemIdSetPtr eventTargetItemIDList,
             PROGRESS_TYPE progressType, int32_t resetEventTypeIDList);
    virtual ~UserTask() = default;

    // Applies one reported value; the answer is the change (non-zero: the
    // owner must save). Only ACTIVE tasks move.
    virtual int64_t OnProgressEvent(USERTASK_EVENT_TYPE eventTypeID, int32_t itemID, int64_t progressCount,
                                    int32_t resetEventType);
    // Zeroes an ACTIVE task whose reset flags share a bit with the argument;
    // the answer is minus the old progress, or 0.
    int64_t OnResetEvent(int32_t resetEventType);
    // Zeroes an ACTIVE task of that event type whose target set holds the
    // item (a task without a target set is never reset this way).
    int64_t ResetProgressByEventType(USERTASK_EVENT_TYPE eventTypeID, int32_t itemID);
    // Restores saved progress.
    void UpdateState(int64_t progressCount, STATE_TYPE stateType);

    int32_t Index() const { return m_index; }
    USERTASK_EVENT_TYPE EventTypeID() const { return m_eventTypeID; }
    int64_t CompleteCount() const { return m_completeCount; }
    int64_t ProgressCount() const { return m_progressCount; }
    STATE_TYPE State() const { return m_stateType; }
    bool IsComplete() const { return m_stateType == STATE_TYPE::COMPLETE; }
    PROGRESS_TYPE ProgressType() const { return m_progressType; }
    int32_t ResetEventTypeIDList() const { return m_resetEventTypeIDList; }
    const ItemIdSetPtr& EventTargetItemIDList() const { return m_eventTargetItemIDList; }
    const std::string& DisplayString() const { return m_displayString; }
    void SetDisplayString(std::string text) { m_displayString = std::move(text); }

private:
    bool Accepts(int32_t itemID) const {
        return !m_eventTargetItemIDList || m_eventTargetItemIDList->count(itemID) > 0;
    }
    // Progress back to 0; the answer is minus the old progress.
    int64_t Zero();

    int32_t m_index;
    int64_t m_completeCount;
    USERTASK_EVENT_TYPE m_eventTypeID;
    ItemIdSetPtr m_eventTargetItemIDList;
    int32_t m_resetEventTypeIDList;
    PROGRESS_TYPE m_progressType;
    int64_t m_progressCount = 0;
    STATE_TYPE m_stateType = STATE_TYPE::INACTIVE;
    std::string m_displayString;
};

}  // namespace game

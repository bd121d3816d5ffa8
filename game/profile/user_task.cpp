/*
 * Moves one goal's counter and state in answer to reported values. A value of the task's own event
 * type goes through the progress rule; another type can only zero the counter, by way of the reset
 * flags. Events and resets act on an ACTIVE task alone, so the owner must first lift it out of
 * INACTIVE with UpdateState, and a COMPLETE task stays put until UpdateState is called again.
 */
#include "game/profile/user_task.hpp"

#include <limits>

namespace game {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Two operands overflow a sum only when they share a sign, so the sign of b picks the limit: kMax
// plus 1 stays kMax.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax : kMin;
    return out;
}

// The sign test is the reverse of SaturatingAdd, since taking away a negative is what overflows
// upward: 0 minus kMin gives kMax.
int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? kMax : kMin;
    return out;
}

}  // namespace

UserTask::UserTask(int32_t index, int64_t completeCount, USERTASK_EVENT_TYPE eventTypeID,
                   ItemIdSetPtr eventTargetItemIDList, PROGRESS_TYPE progressType, int32_t resetEventTypeIDList)
    : m_index(index),
      m_completeCount(completeCount),
      m_eventTypeID(eventTypeID),
      m_eventTargetItemIDList(std::move(eventTargetItemIDList)),
      m_resetEventTypeIDList(resetEventTypeIDList),
      m_progressType(progressType) {}

int64_t UserTask::Zero() {
    const int64_t old = m_progressCount;
    m_progressCount = 0;
    return SaturatingSub(0, old);
}

int64_t UserTask::OnProgressEvent(USERTASK_EVENT_TYPE eventTypeID, int32_t itemID, int64_t progressCount,
                                  int32_t resetEventType) {
    if (m_stateType != STATE_TYPE::ACTIVE) return 0;

    if (eventTypeID == m_eventTypeID) {
        if (!Accepts(itemID)) return 0;
        int64_t change = 0;
        switch (m_progressType) {
            case PROGRESS_TYPE::ADD_COUNT: {
                const int64_t sum = SaturatingAdd(m_progressCount, progressCount);
                // With target 10, progress 7 and a report of 5, the sum 12 is cut to 10 and the
                // change is 3.
                if (sum >= m_completeCount) {
                    change = SaturatingSub(m_completeCount, m_progressCount);
                    m_progressCount = m_completeCount;
                    m_stateType = STATE_TYPE::COMPLETE;
                } else {
                    m_progressCount = sum;
                    change = progressCount;
                }
                break;
            }
            case PROGRESS_TYPE::BREAK_RECORD:
                // The report replaces the counter. With target 5, a report of 8 stores 5 but
                // returns 8.
                if (progressCount >= m_completeCount) {
                    m_progressCount = m_completeCount;
                    m_stateType = STATE_TYPE::COMPLETE;
                    change = progressCount;
                } else {
                    // A record may also go down; that alone is not a saved change.
                    m_progressCount = progressCount;
                }
                break;
            case PROGRESS_TYPE::EXACTLY_SAME_VALUE:
                // Nothing builds up here: with target 100, a report of 99 leaves the counter at 0.
                if (progressCount == m_completeCount) {
                    m_progressCount = progressCount;
                    m_stateType = STATE_TYPE::COMPLETE;
                    change = progressCount;
                } else {
                    m_progressCount = 0;
                }
                break;
            case PROGRESS_TYPE::NULL_: break;
        }
        if (m_progressCount >= m_completeCount) m_stateType = STATE_TYPE::COMPLETE;
        return change;
    }

    // One shared bit is enough: flags 6 against 4 zero the counter, 6 against 1 do not.
    if (resetEventType > 0 && m_progressCount > 0 && (resetEventType & m_resetEventTypeIDList) != 0) return Zero();
    return 0;
}

int64_t UserTask::OnResetEvent(int32_t resetEventType) {
    if (m_stateType != STATE_TYPE::ACTIVE || m_progressCount <= 0) return 0;
    if (resetEventType <= 0 || (resetEventType & m_resetEventTypeIDList) == 0) return 0;
    return Zero();
}

int64_t UserTask::ResetProgressByEventType(USERTASK_EVENT_TYPE eventTypeID, int32_t itemID) {
    if (m_stateType != STATE_TYPE::ACTIVE || m_progressCount <= 0) return 0;
    if (eventTypeID != m_eventTypeID || !m_eventTargetItemIDList || !m_eventTargetItemIDList->count(itemID)) return 0;
    return Zero();
}

// Stores both values as given, without clamping the count or working out the state from it, so the
// caller must pass a matching pair.
void UserTask::UpdateState(int64_t progressCount, STATE_TYPE stateType) {
    m_progressCount = progressCount;
    m_stateType = stateType;
}

}  // namespace game

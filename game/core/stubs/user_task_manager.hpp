#pragma once
// Stand-in for the task hub: the inventory and the ownership collections
// report to it. Until the real hub (with its tasks and achievements) takes
// over, it only records what it was told, in order, so tests can read it.

#include <cstdint>
#include <vector>

#include "engine/core/lazy_singleton.hpp"

namespace game {

enum class USERTASK_EVENT_TYPE : int32_t {
    NULL_ = 0,
    OBTAIN = 1,
    OBTAIN_AT_RUNNING = 2,
    OBTAIN_CHARACTER = 3,
    OBTAIN_COSTUME = 4,
    OBTAIN_INTERIOR = 19,
    CONSUME = 20,
    BREAK_MY_TOP_SCORE = 34,
    LEVEL_UP = 39,
};

class UserTaskManager : public engine::LazySingleton<UserTaskManager> {
public:
    struct Report {
        USERTASK_EVENT_TYPE type;
        int32_t itemID;
        int64_t count;
        bool operator==(const Report&) const = default;
    };

    void OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, int32_t resetEventType = 0) {
        (void)resetEventType;  // the hub never passes it on
        m_reports.push_back({type, itemID, count});
    }
    void OnObtainCharacter(int64_t costumeCount) {
        OnProgressEvent(USERTASK_EVENT_TYPE::OBTAIN_CHARACTER, 0, costumeCount);
    }
    void OnObtainCostume(int64_t count) { OnProgressEvent(USERTASK_EVENT_TYPE::OBTAIN_COSTUME, 0, count); }
    void OnObtainInterior(int64_t count) { OnProgressEvent(USERTASK_EVENT_TYPE::OBTAIN_INTERIOR, 0, count); }
    void LevelUp(int32_t level) { OnProgressEvent(USERTASK_EVENT_TYPE::LEVEL_UP, 0, level); }
    // The real hub sends this at most once per run; the stand-in records every call.
    void OnBreakMyTopScore() { OnProgressEvent(USERTASK_EVENT_TYPE::BREAK_MY_TOP_SCORE, 0, 1); }

    const std::vector<Report>& Reports() const { return m_reports; }
    void ClearReports() { m_reports.clear(); }

private:
    std::vector<Report> m_reports;
};

}  // namespace game

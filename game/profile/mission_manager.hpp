#pragma once
// The mission manager as far as the shipped game uses it: the mission
// tables are not in the load list, so there is never a current set. It
// keeps the four events that screens and the task hub listen to.
#include <cstdint>
#include <functional>

#include "engine/core/lazy_singleton.hpp"
#include "engine/event/event.hpp"
#include "game/data/user_task_types.hpp"

namespace game {

class Mission;

// A set of three missions; none is ever built while no mission table loads.
class MissionSet {
public:
    static constexpr int32_t MISSION_COUNT_PER_SET = 3;

    explicit MissionSet(int32_t index = 0) : m_index(index) {}
    int32_t Index() const { return m_index; }

private:
    int32_t m_index;
};

class MissionManager : public engine::LazySingleton<MissionManager> {
public:
    // Skip answers, as the store's purchase results number them.
    static constexpr int32_t SKIP_SUCCESS = 0;
    static constexpr int32_t SKIP_FAIL_INVALID_ARGUMENT = 1;

    using OnMissionProgressDelegate = engine::Event<MissionSet&, Mission&, int64_t>;
    using OnMissionCompleteDelegate = engine::Event<MissionSet&, Mission&>;
    using OnMissionSetCompleteDelegate = engine::Event<MissionSet&>;
    using OnNewMissionSetDelegate = engine::Event<MissionSet&>;

    OnMissionProgressDelegate OnMissionProgress;
    OnMissionCompleteDelegate OnMissionComplete;
    OnMissionSetCompleteDelegate OnMissionSetComplete;
    OnNewMissionSetDelegate OnNewMissionSet;

    // Always null: no set is ever loaded.
    MissionSet* CurrentMissionSet() const { return nullptr; }
    // The current set's index + 1, or 1 without a set.
    int32_t CurrentMissionSetNumber() const { return 1; }

    // No set takes events.
    void OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, int32_t resetEventType) {
        (void)type, (void)itemID, (void)count, (void)resetEventType;
    }
    void OnResetEvent(int32_t resetEventType) { (void)resetEventType; }
    void ResetProgressByEventType(USERTASK_EVENT_TYPE type, int32_t itemID) { (void)type, (void)itemID; }

    // Without a current set every skip is refused and nothing is paid.
    int32_t SkipMission(const Mission* mission, std::function<void()> callback = {}) {
        (void)mission, (void)callback;
        return SKIP_FAIL_INVALID_ARGUMENT;
    }

private:
    friend class engine::LazySingleton<MissionManager>;
    MissionManager() = default;
};

}  // namespace game

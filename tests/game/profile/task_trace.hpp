#pragma once
// The task hub's reports as the tests read them: the "task <event> <item>
// <count>" trace lines, recorded from the fixture's start.
#include <string>
#include <vector>

#include "game/profile/barber_inventories.hpp"
#include "game/profile/user_task_manager.hpp"
#include "tests/support/trace_recorder.hpp"

namespace game_test {

class TaskTrace {
public:
    std::vector<std::string> Reports() const { return m_trace.TaskLines(); }
    void Clear() { m_trace.Clear(); }

    // Makes the hub now, so its two creation reports are out of the way.
    // The shop's collections are not in these tests: the hub counts
    // `interiorDesigns` owned designs while it is made.
    void StartHub(int32_t interiorDesigns = 0) {
        s_designs = interiorDesigns;
        game::BarberInventories calls;
        calls.GetHasInteriorCount = [] { return s_designs; };
        game::SetBarberInventories(calls);
        game::UserTaskManager::Instance();
        game::SetBarberInventories({});
        m_trace.Clear();
    }

private:
    static inline int32_t s_designs = 0;
    testing_support::TraceRecorder m_trace;
};

}  // namespace game_test

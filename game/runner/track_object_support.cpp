/*
 * Looks up the hero, its speed, the tuning row and speed mode afresh on each call, keeping nothing
 * but the flag that limits the missing-row error to one log line.
 */
#include "game/runner/track_object_support.hpp"

#include "engine/core/log.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game::track_objects {

RunnerController* CurrentRunner() {
    JuxInGameManager* manager = JuxInGameManager::Current();
    return manager ? manager->m_runner.Get() : nullptr;
}

float RunnerSpeedAt(float z) {
    RunnerController* runner = CurrentRunner();
    if (!runner) return 0.0f;
    // Any other hero, such as the test one, gives its present speed whatever z is.
    if (auto* hero = dynamic_cast<JuxRunnerController*>(runner)) return hero->GetSpeed(z);
    return runner->Speed();
}

const JuxInGameConfigCSV* Tuning() {
    const JuxInGameConfigCSV* row = JuxInGameConfig::config->get();
    static bool logged = false;
    if (!row && !logged) {
        logged = true;
        engine::Log::Error("track objects: no runner tuning row; moving obstacles use zero tuning");
    }
    return row;
}

bool SpeedModeApplies() {
    if (!MyInfo::Instance().isSpeedMode()) return false;
    const SharedData* shared = SharedData::Instance.Get();
    // Missing shared data counts as not on the beach, so speed mode then applies.
    return !shared || shared->currentThemeType != ThemaType::Beach;
}

}  // namespace game::track_objects

#pragma once
// What the track objects ask of the run around them: the live run manager's
// hero, its speed ahead and the tuning row. Each answers
// none or a safe value when that part of the run is missing.

#include "game/data/tables/runner_tables.hpp"
#include "game/runner/runner_controller.hpp"

namespace game::track_objects {

// The hero of the live run manager; none without one.
RunnerController* CurrentRunner();
// The hero's speed at distance z (its speed curve when it is the real hero); 0 without a hero.
float RunnerSpeedAt(float z);
// The tuning row; none (logged once) before the tables are loaded.
const JuxInGameConfigCSV* Tuning();
// Speed mode is on and the run is not on the beach.
bool SpeedModeApplies();

}  // namespace game::track_objects

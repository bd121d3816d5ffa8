#pragma once
// The achievements report their progress to the platform's game services.
// The wrapper of those services lives in the services library, which sits
// above the profile, so it hands its call over at start-up instead of the
// profile linking to it. Before anything is registered a report does nothing.
#include <cstdint>

#include "game/data/user_task_types.hpp"

namespace game {

struct GameServicesHook {
    // score: percent of the achievement's last tier; the wrapper unlocks at 100.
    void (*UnlockAchievement)(USERTASK_EVENT_TYPE type, int32_t itemID, int32_t score) = nullptr;
};

// Replaces the registered call; an empty hook unregisters it.
void SetGameServicesHook(const GameServicesHook& hook);

namespace game_services_hook {
void UnlockAchievement(USERTASK_EVENT_TYPE type, int32_t itemID, int32_t score);
}  // namespace game_services_hook

}  // namespace game

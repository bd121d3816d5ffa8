#include "game/profile/game_services_hook.hpp"

namespace game {
namespace {

// A plain function pointer: nothing to destroy at exit.
GameServicesHook g_hook;

}  // namespace

void SetGameServicesHook(const GameServicesHook& hook) { g_hook = hook; }

namespace game_services_hook {

void UnlockAchievement(USERTASK_EVENT_TYPE type, int32_t itemID, int32_t score) {
    if (g_hook.UnlockAchievement) g_hook.UnlockAchievement(type, itemID, score);
}

}  // namespace game_services_hook
}  // namespace game

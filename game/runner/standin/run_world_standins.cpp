/*
 * Hands out waiting mystery boxes, newest first, and tells the task manager about each one taken.
 */
#include "game/runner/standin/run_world_standins.hpp"

#include "engine/core/log.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/standin/mystery_box_manager.hpp"

namespace game {

std::optional<MysteryBoxManager::MysteryBoxType> MysteryBoxManager::PopMysteryBox() {
    // Calling back() on an empty vector is undefined, and an empty stack must not report an
    // opening.
    if (m_pending.empty()) return std::nullopt;
    const MysteryBoxType type = m_pending.back();
    m_pending.pop_back();
    UserTaskManager::Instance().OnOpenRandomBox();
    return type;
}

}  // namespace game

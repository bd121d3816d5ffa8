/*
 * Holds the run's state and announces its changes: SetState stores the new state before it
 * broadcasts, so a handler that asks CurrentState or GetState already reads the new value.
 */
#include "game/runner/in_game_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/message/message.hpp"

namespace game {

std::optional<InGameManager::STATE> InGameManager::CurrentState() {
    if (const InGameManager* manager = Instance.Get()) return manager->GetState();
    return std::nullopt;
}

void InGameManager::SetState(STATE s) {
    m_state = s;
    engine::Log::Trace("run state " + engine::EnumName(s));
    engine::BroadcastMessage(gameObject(), "OnStateChanged", s);
}

}  // namespace game

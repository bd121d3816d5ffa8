#include "game/runner/standin/run_world_standins.hpp"

#include "engine/core/log.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/standin/mystery_box_manager.hpp"

namespace game {

void OpeningContorller::OnStateChanged(InGameManager::STATE state) {
    // Entered again by a replay: the opening starts over.
    if (state == InGameManager::STATE::START_INGAME) m_bRunning = true;
}

void OpeningContorller::Update() {
    // Held by a pause like the real opening's timers.
    if (!m_bRunning || InGameTimeManager::IsPaused()) return;
    m_bRunning = false;
    JuxInGameManager* manager = JuxInGameManager::Current();
    if (!manager) {
        engine::Log::Warning("OpeningContorller: no run manager; the opening ends without play");
        return;
    }
    if (JuxInGameCamera* camera = manager->m_camera.Get()) {
        camera->SetFollowTargetType(JuxInGameCamera::TargetType::Runner);
    }
    manager->SetState(InGameManager::STATE::PLAYING);
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->StartPlaying();
}

std::optional<MysteryBoxManager::MysteryBoxType> MysteryBoxManager::PopMysteryBox() {
    if (m_pending.empty()) return std::nullopt;
    const MysteryBoxType type = m_pending.back();
    m_pending.pop_back();
    UserTaskManager::Instance().OnOpenRandomBox();
    return type;
}

}  // namespace game

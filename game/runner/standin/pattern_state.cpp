/*
 * Resets the distances at a run's start and resolves the run's theme. OnInit picks the type from
 * SharedData, or BakeryTown without it, and SetTheme looks up the data row and passes the type to
 * the builder.
 */
#include "game/runner/standin/pattern_state.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/shared_data.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/track_builder.hpp"

namespace game {

void PatternState::OnInit() {
    if (auto* manager = dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get())) {
        // The scripted test hero keeps its own distance.
        if (auto* runner = dynamic_cast<JuxRunnerController*>(manager->m_runner.Get())) runner->playdistance = 0.0f;
    }
    curDistance = 0.0f;
    const SharedData* shared = SharedData::Instance.Get();
    SetTheme(shared ? shared->currentThemeType : ThemaType::BakeryTown);
}

void PatternState::SetTheme(ThemaType themeType) {
    m_themeType = themeType;
    curThemaData = ThemaDataManager::Instance().GetThemaDataByThemaType(themeType);
    if (curThemaData) {
        theme_id = curThemaData->themaID;
    } else {
        // Without a row the id is 0 and GetCurrentThemaType falls back to m_themeType; the builder
        // still receives the type below.
        theme_id = 0;
        engine::Log::Error("PatternState: no theme row of type " + std::string(engine::EnumName(themeType)));
    }
    if (TrackBuilder* builder = m_builder.Get()) builder->SetTheme(themeType);
}

}  // namespace game

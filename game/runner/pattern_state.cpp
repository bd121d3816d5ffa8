/*
 * Holds the run's theme and difficulty and measures the distance run since curDistance. OnInit
 * sets all of it at run start, and Update passes the current distance to CheckThema. Once a full
 * stretch is run, CheckThema calls RequestBattle and closes the lock isLockCheckThema, which keeps
 * it from calling again until UpdateThemaDistance opens it and starts a new count.
 */
#include "game/runner/pattern_state.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/random/random.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/standin/platform_builder.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

float PatternState::RunDistance() {
    auto* manager = dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get());
    RunnerController* runner = manager ? manager->m_runner.Get() : nullptr;
    if (!runner) return 0.0f;
    if (auto* hero = dynamic_cast<JuxRunnerController*>(runner)) return hero->playdistance;
    return runner->TrackPosition().z;
}

void PatternState::OnInit() {
    if (auto* manager = dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get())) {
        // The scripted test hero keeps its own distance.
        if (auto* runner = dynamic_cast<JuxRunnerController*>(manager->m_runner.Get())) runner->playdistance = 0.0f;
    }
    curDistance = 0.0f;
    const SharedData* shared = SharedData::Instance.Get();
    const ThemaType theme = shared ? shared->currentThemeType : ThemaType::BakeryTown;
    PatternType type = shared ? shared->currentPatternType : PatternType::VeryEasy;
    // A beach run replaces the chosen difficulty: a draw of 0 gives Easy, anything else Normal.
    // Other themes take no number from the shared random source.
    if (theme == ThemaType::Beach)
        type = engine::SharedRandom::Range(0, 2) == 0 ? PatternType::Easy : PatternType::Normal;
    SetPatternType(type);
    SetTheme(theme);
    isLockCheckThema = type == PatternType::VeryEasy || theme == ThemaType::Beach;
    HandOverPatterns();
}

void PatternState::Update() {
    // Skipping the check does not stop the count: distance run meanwhile still shows up in
    // RunDistance.
    if (TutorialController::instance_.Get()) return;
    if (InGameManager::CurrentState() != InGameManager::STATE::PLAYING) return;
    CheckThema(RunDistance());
}

void PatternState::CheckThema(float distance) {
    const JuxInGameConfig::Config* tuning = JuxInGameConfig::config->get();
    // With curDistance 500 and a ChangeThemeDistance of 1000, the check passes from 1500 on.
    if (!tuning || isLockCheckThema || distance < curDistance + tuning->ChangeThemeDistance) return;
    // Moved up before the boss test, so a battle already on costs this turn: no request is made,
    // the lock stays open, and the next try comes a full stretch later, at 2500 instead of 1500.
    curDistance = RunDistance();
    if (const BossController* boss = Boss(); boss && boss->isBossBattle()) return;
    RequestBattle();
    isLockCheckThema = true;
}

void PatternState::UpdateThemaDistance() {
    curDistance = RunDistance();
    isLockCheckThema = false;
}

// Setting the same type twice makes the previous type equal to the current one.
void PatternState::SetPatternType(PatternType type) {
    m_PrevPatternType = m_PatternType;
    m_PatternType = type;
}

void PatternState::CheckPattern(float distance) {
    const JuxInGameConfig::Config* tuning = JuxInGameConfig::config->get();
    if (!tuning) return;
    // The thresholds must ascend, or a middle step can never be chosen. Each is exclusive: with
    // 100, 300 and 600, a distance of 299 gives Easy and 300 gives Normal.
    if (distance < tuning->easyPatternDistance) {
        SetPatternType(PatternType::VeryEasy);
    } else if (distance < tuning->normalPatternDistance) {
        SetPatternType(PatternType::Easy);
    } else if (distance < tuning->hardPatternDistance) {
        SetPatternType(PatternType::Normal);
    } else {
        SetPatternType(PatternType::Hard);
    }
}

BossController* PatternState::Boss() const {
    if (BossController* boss = m_boss.Get()) return boss;
    auto* manager = dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get());
    return manager ? manager->m_boss.Get() : nullptr;
}

void PatternState::RequestBattle() {}

void PatternState::HandOverPatterns() {}

void PatternState::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(m_builder);
    visitor(m_boss);
}

void PatternState::SetTheme(ThemaType themeType) {
    // Kept apart from the row because GetCurrentThemaType falls back on it when the table has
    // none; the builder below gets the requested type in that case too.
    m_themeType = themeType;
    curThemaData = ThemaDataManager::Instance().GetThemaDataByThemaType(themeType);
    if (curThemaData) {
        theme_id = curThemaData->themaID;
    } else {
        theme_id = 0;
        engine::Log::Error("PatternState: no theme row of type " + std::string(engine::EnumName(themeType)));
    }
    if (PlatformBuilder* builder = m_builder.Get()) builder->SetTheme(themeType);
}

}  // namespace game

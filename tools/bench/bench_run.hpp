#pragma once
// What the runner benchmarks share: a world at 1/60 s with the shipped
// content, BakeryTown's three backgrounds, the tuning the caller gives, and
// an invincible real hero on the test track with the caller's layout, the
// run started and in play. Frontal hits are harmless, so the hero runs for as
// long as a benchmark does.

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/standin/test_platform_builder.hpp"
#include "game/runner/track_scene.hpp"

namespace bench_run {

inline engine::WorldConfig RunWorldConfig() {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    return config;
}

struct Run {
    game::JuxInGameManager* manager = nullptr;
    game::JuxRunnerController* runner = nullptr;
    game::DynamicPlatform* track = nullptr;
};

// In the current world. `beforeTrack` runs once the hero exists and before
// the track is built (a benchmark adds its steering there).
template <class BeforeTrack>
Run StartRun(engine::World& world, std::shared_ptr<game::JuxInGameConfigCSV> tuning, const char* layout,
             BeforeTrack beforeTrack) {
    engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
    game::ThemaDataManager::Instance().SetData(
        "ThemaID,ThemaType,BackgroundName,LevelLimit\n3,BakeryTown,Track_A;Track_B;Track_C,1\n");
    *game::JuxInGameConfig::config = std::move(tuning);

    Run run;
    run.manager = engine::GameObject::Create("JuxInGameManager")->AddComponent<game::JuxInGameManager>();
    run.runner =
        engine::GameObject::Create("Runner", &run.manager->transform())->AddComponent<game::JuxRunnerController>();
    run.runner->BuildDefaultProbes();
    run.runner->invincible = true;
    run.manager->m_runner = engine::Ref<game::RunnerController>(run.runner);
    beforeTrack(run);
    game::SetInGameTrack(game::TrackKind::Test);
    run.track = game::BuildTrack(run.manager->gameObject()).Get();
    static_cast<game::TestPlatformBuilder*>(run.track->m_builder.Get())->layout =
        game::TestTrackLayout::Parse(layout, "bench");
    world.Step();
    run.manager->SetState(game::InGameManager::STATE::START_INGAME);
    world.Step();
    run.manager->SetState(game::InGameManager::STATE::PLAYING);
    return run;
}

}  // namespace bench_run

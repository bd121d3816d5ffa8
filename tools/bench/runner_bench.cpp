// Runner frame timing goal (here, never in tests):
//   one frame of the hero on a streamed track (movement, ground and front
//   casts, side probes, streaming) with the whole view ahead covered by
//   segments and obstacles                                       < 65 us of CPU
// The hero stays in the middle lane between rows of boxes in the four other
// lanes, one row every 10 units, so every frame casts among obstacles and
// segments come and go as it runs.

#include <benchmark/benchmark.h>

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

namespace {

constexpr const char* kDenseLayout =
    R"({"objects": [], "rows": {"template": "Ob_Block", "from": 40, "every": 10, "lanes": [-2, -1, 1, 2]}})";

void BM_RunnerFrame(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    engine::World world(config);
    engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
    game::ThemaDataManager::Instance().SetData(
        "ThemaID,ThemaType,BackgroundName,LevelLimit\n3,BakeryTown,Track_A;Track_B;Track_C,1\n");
    auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
    tuning->initSpeed = 20.0f;
    tuning->finalSpeed = 40.0f;
    tuning->speedIncreasePerDistance = 0.01f;
    tuning->MultiplySpeedMode = 1.0f;
    tuning->jumpHeight = 2.0f;
    tuning->gravityScale = 40.0f;
    tuning->rollingDuration = 0.5f;
    tuning->jetpackJumpHeight = 6.0f;
    *game::JuxInGameConfig::config = tuning;

    auto* manager = engine::GameObject::Create("JuxInGameManager")->AddComponent<game::JuxInGameManager>();
    auto* runner =
        engine::GameObject::Create("Runner", &manager->transform())->AddComponent<game::JuxRunnerController>();
    runner->BuildDefaultProbes();
    // Frontal hits are harmless, so the hero runs for as long as the benchmark does.
    runner->invincible = true;
    manager->m_runner = engine::Ref<game::RunnerController>(runner);
    game::SetInGameTrack(game::TrackKind::Test);
    game::DynamicPlatform* track = game::BuildTrack(manager->gameObject()).Get();
    static_cast<game::TestPlatformBuilder*>(track->m_builder.Get())->layout =
        game::TestTrackLayout::Parse(kDenseLayout, "bench");
    world.Step();
    manager->SetState(game::InGameManager::STATE::START_INGAME);
    world.Step();
    manager->SetState(game::InGameManager::STATE::PLAYING);
    // Past the first lay-out, so the pools already hold what the run reuses.
    for (int i = 0; i < 600; ++i) world.Step();

    for (auto _ : state) world.Step();
    state.counters["distance"] = runner->platformPos.z;
    state.counters["segments"] = static_cast<double>(track->platformList.size());
    if (runner->GetRunnerState() != game::RunnerController::State::Running) state.SkipWithError("the hero stopped");
    game::ThemaDataManager::Drop();
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

// Runner frame timing goal (here, never in tests):
//   one frame of the hero on a streamed track (movement, ground and front
//   casts, side probes, streaming) with the whole view ahead covered by
//   segments and obstacles                                       < 65 us of CPU
// The hero stays in the middle lane between rows of boxes in the four other
// lanes, one row every 10 units, so every frame casts among obstacles and
// segments come and go as it runs.

#include <benchmark/benchmark.h>

#include <memory>

#include "tools/bench/bench_run.hpp"

namespace {

constexpr const char* kDenseLayout =
    R"({"objects": [], "rows": {"template": "Ob_Block", "from": 40, "every": 10, "lanes": [-2, -1, 1, 2]}})";

void BM_RunnerFrame(benchmark::State& state) {
    engine::World world(bench_run::RunWorldConfig());
    auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
    tuning->initSpeed = 20.0f;
    tuning->finalSpeed = 40.0f;
    tuning->speedIncreasePerDistance = 0.01f;
    tuning->MultiplySpeedMode = 1.0f;
    tuning->jumpHeight = 2.0f;
    tuning->gravityScale = 40.0f;
    tuning->rollingDuration = 0.5f;
    tuning->jetpackJumpHeight = 6.0f;
    const bench_run::Run run = bench_run::StartRun(world, tuning, kDenseLayout, [](bench_run::Run&) {});
    game::JuxRunnerController* runner = run.runner;
    game::DynamicPlatform* track = run.track;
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

// Ten-minute run timing goal (here, never in tests):
//   36,000 frames at 1/60 s of the real hero on a streamed track, steered
//   by the headless session's autoplay through scripted swipes  < 1 s of CPU
// The hero is invincible (the scene flag), so it runs the whole ten
// minutes; the bench track has rows of boxes in four lanes and no crossing
// objects, which kill whatever the flag says.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "app/pelmo_dash/autoplay.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/runner/jux_in_game_input_manager.hpp"
#include "tools/bench/bench_run.hpp"

namespace {

constexpr int kTenMinutes = 36000;
constexpr const char* kBenchLayout =
    R"({"objects": [], "rows": {"template": "Ob_Block", "from": 60, "every": 25, "lanes": [-2, -1, 0, 1]}})";

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_TenMinuteAutoplayRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const engine::WorldConfig config = bench_run::RunWorldConfig();
        engine::World world(config);
        auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
        tuning->initSpeed = 12.0f;
        tuning->finalSpeed = 24.0f;
        tuning->speedIncreasePerDistance = 0.003f;
        tuning->MultiplySpeedMode = 1.0f;
        tuning->jumpHeight = 2.2f;
        tuning->gravityScale = 45.0f;
        tuning->rollingDuration = 0.7f;
        tuning->jetpackJumpHeight = 7.0f;
        tuning->shiftingTime = 1.5f;

        engine::ScriptedInput& input = engine::ScriptedInput::Install();
        auto* canvas = engine::GameObject::Create("i_cvsInput");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* area = engine::GameObject::Create("TouchArea", &canvas->transform());
        auto* rect = area->AddComponent<engine::RectTransform>();
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        area->AddComponent<engine::Image>();
        auto* trigger = area->AddComponent<engine::EventTrigger>();

        const bench_run::Run run = bench_run::StartRun(world, tuning, kBenchLayout, [trigger](bench_run::Run& r) {
            auto* steering = r.runner->gameObject().AddComponent<game::JuxInGameInputManager>();
            steering->runner = r.manager->m_runner;
            steering->i_eventTrigger = engine::Ref<engine::EventTrigger>(trigger);
        });
        game::JuxRunnerController* runner = run.runner;
        world.Step();
        trigger->SetTriggerEnabled(true);
        app::Autoplay::Look look;
        look.giveUpSeconds = 2.0f * kTenMinutes / 60.0f;  // it plays the whole ten minutes
        app::Autoplay player(input, config.frameTime, look);
        state.ResumeTiming();

        const double cpu = CpuSeconds();
        for (int i = 0; i < kTenMinutes; ++i) {
            player.PlayRun(world.FrameCount() + 1);
            world.Step();
        }
        state.counters["cpu_s"] = CpuSeconds() - cpu;
        state.counters["distance"] = runner->platformPos.z;
        state.counters["lane"] = runner->TrackPosition().x;
        if (runner->GetRunnerState() != game::RunnerController::State::Running) state.SkipWithError("the hero stopped");
        game::ThemaDataManager::Drop();
    }
}
BENCHMARK(BM_TenMinuteAutoplayRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

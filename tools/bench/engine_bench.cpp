// Engine timing goals (here, never in tests):
//   one frame with 10,000 trivially updating components  < 1 ms
//   one event raise to 100 listeners                      < 2 us
//   one handle read                                       < 5 ns

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/event/event.hpp"

namespace {

// Times a whole world step, an event raise and a handle read. Each benchmark builds its own world
// first and holds it in a local until it returns, and creates its objects before the timed loop so
// that set-up stays out of the figures.
class Counter : public engine::Behaviour {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

std::unique_ptr<engine::World> MakeWorld() {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    return std::make_unique<engine::World>(config);
}

void BM_FrameWith10kComponents(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("c")->AddComponent<Counter>();
    // Taking this step outside the loop keeps the one-time start work of 10,000 components out of
    // the per-frame time.
    world->Step();  // starts
    for (auto _ : state) world->Step();
}
BENCHMARK(BM_FrameWith10kComponents)->Unit(benchmark::kMicrosecond);

class Listener : public engine::Behaviour {
public:
    int sum = 0;
    void OnValue(int v) { sum += v; }
};

void BM_EventRaiseTo100Listeners(benchmark::State& state) {
    auto world = MakeWorld();
    engine::Event<int> ev;
    for (int i = 0; i < 100; ++i) ev.Add(engine::GameObject::Create("l")->AddComponent<Listener>(), &Listener::OnValue);
    for (auto _ : state) ev.Raise(1);
}
BENCHMARK(BM_EventRaiseTo100Listeners)->Unit(benchmark::kNanosecond);

void BM_HandleRead(benchmark::State& state) {
    auto world = MakeWorld();
    engine::Ref<Counter> ref(engine::GameObject::Create("h")->AddComponent<Counter>());
    for (auto _ : state) {
        Counter* c = ref.Get();
        // The pointer is otherwise unused, so without this the compiler could drop the read and
        // time an empty loop.
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_HandleRead)->Unit(benchmark::kNanosecond);

}  // namespace

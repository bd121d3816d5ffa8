// Routine and message timing goals (here, never in tests):
//   one frame resuming 10,000 waiting routines    < 1 ms
//   one broadcast to a 1,000-object tree           < 1 ms

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"

namespace {

// Times the resuming of waiting coroutines in a frame and the passing of a message down an object
// tree. Both benchmarks fill a fresh world with components before timing, then repeat a single
// step or broadcast.
std::unique_ptr<engine::World> MakeRoutineWorld() {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    return std::make_unique<engine::World>(config);
}

// A plain component (no per-frame hooks), so the frame cost is the routines'.
class Waiter : public engine::Component {
public:
    int resumes = 0;
};

// The loop has no exit, so the number of waiting routines does not shrink as frames pass. It
// counts after the wait, so merely starting a routine adds nothing to resumes. The component is
// held by reference and must outlive the routine.
engine::Routine EveryFrame(Waiter& w) {
    for (;;) {
        co_await engine::NextFrame();
        ++w.resumes;
    }
}

void BM_FrameResuming10kRoutines(benchmark::State& state) {
    auto world = MakeRoutineWorld();
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        Waiter* w = engine::GameObject::Create("w")->AddComponent<Waiter>();
        engine::StartRoutine(*w, EveryFrame(*w));
        waiters.push_back(w);
    }
    world->Step();
    for (auto _ : state) world->Step();
    benchmark::DoNotOptimize(waiters.front()->resumes);
    state.counters["routines"] = static_cast<double>(engine::RunningRoutineCount());
}
BENCHMARK(BM_FrameResuming10kRoutines)->Unit(benchmark::kMicrosecond);

class StateReceiver : public engine::Component {
    // The broadcast finds OnState through this string, so the name here and the one passed to
    // BroadcastMessage must match.
    ENGINE_HANDLERS(StateReceiver, engine::Component, table) { table.Add("OnStateChanged", &StateReceiver::OnState); }

public:
    int sum = 0;

private:
    void OnState(int s) { sum += s; }
};

// 1 root, 10 children, 100 grandchildren, 889 great-grandchildren: 1,000 objects.
void BM_BroadcastTo1kObjectTree(benchmark::State& state) {
    auto world = MakeRoutineWorld();
    engine::GameObject* root = engine::GameObject::Create("root");
    root->AddComponent<StateReceiver>();
    int made = 1;
    std::vector<engine::GameObject*> level{root};
    while (made < 1000) {
        std::vector<engine::GameObject*> next;
        for (engine::GameObject* parent : level) {
            // The limit is checked for each child too, so the tree stops at exactly 1,000. After 1
            // + 10 + 100 = 111 objects, 88 parents get ten children, the 89th gets nine, and the
            // last 11 get none.
            for (int i = 0; i < 10 && made < 1000; ++i, ++made) {
                engine::GameObject* child = engine::GameObject::Create("n", &parent->transform());
                child->AddComponent<StateReceiver>();
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    for (auto _ : state) engine::BroadcastMessage(*root, "OnStateChanged", 1);
    benchmark::DoNotOptimize(root->GetComponent<StateReceiver>()->sum);
}
BENCHMARK(BM_BroadcastTo1kObjectTree)->Unit(benchmark::kMicrosecond);

}  // namespace

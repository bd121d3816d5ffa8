// Scene timing goals (here, never in tests):
//   copying a 100-object subtree with Instantiate                 < 1 ms

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/instantiate.hpp"

namespace {

// A typical scripted part: a couple of references into its own tree and one out of it.
class Part : public engine::Cloneable<Part> {
public:
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Transform> firstChild;
    engine::Ref<engine::GameObject> outside;
    float speed = 1.0f;

    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(root);
        v(firstChild);
        v(outside);
    }

protected:
    void Update() override { speed += 0.0f; }
};

// 1 root, 9 children, 90 grandchildren: 100 objects, each with one Part.
engine::GameObject* BuildSubtree(engine::GameObject* outside) {
    engine::GameObject* root = engine::GameObject::Create("root");
    auto wire = [&](engine::GameObject* go) {
        Part* p = go->AddComponent<Part>();
        p->root = root;
        p->outside = outside;
        return p;
    };
    Part* rootPart = wire(root);
    for (int i = 0; i < 9; ++i) {
        engine::GameObject* child = engine::GameObject::Create("child", &root->transform());
        Part* childPart = wire(child);
        for (int k = 0; k < 10; ++k) {
            engine::GameObject* leaf = engine::GameObject::Create("leaf", &child->transform());
            wire(leaf);
            if (k == 0) childPart->firstChild = &leaf->transform();
        }
        if (i == 0) rootPart->firstChild = &child->transform();
    }
    return root;
}

void BM_Instantiate100ObjectSubtree(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    auto world = std::make_unique<engine::World>(config);
    engine::GameObject* outside = engine::GameObject::Create("outside");
    engine::GameObject* source = BuildSubtree(outside);
    world->Step();
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*source);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        world->Step();  // frees the copy's memory
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate100ObjectSubtree)->Unit(benchmark::kMicrosecond);

}  // namespace

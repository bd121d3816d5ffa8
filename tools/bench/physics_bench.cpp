// Physics timing goals (here, never in tests):
//   100 ray casts against 500 colliders                          < 0.5 ms

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace {

// Fixed pseudo-random numbers in [0, 1), so every run builds the same scene.
struct Lcg {
    uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// A stretch of track: 50 pieces along z, each with 10 colliders below it
// (boxes, some turned like ramps, spheres, mesh bounds), on a few layers,
// a tenth of them triggers.
struct Track {
    std::vector<engine::GameObject*> pieces;
    std::vector<engine::Ray> rays;

    Track() {
        Lcg rng;
        for (int p = 0; p < 50; ++p) {
            engine::GameObject* piece = engine::GameObject::Create("piece");
            piece->transform().SetPosition({0.0f, 0.0f, p * 10.0f});
            pieces.push_back(piece);
            for (int k = 0; k < 10; ++k) {
                engine::GameObject* go = engine::GameObject::Create("part", &piece->transform());
                go->transform().SetLocalPosition({rng.Next() * 12.0f - 6.0f, rng.Next() * 4.0f, rng.Next() * 10.0f});
                go->SetLayer(k % 4);
                engine::Collider* c = nullptr;
                switch (k % 4) {
                    case 0: c = go->AddComponent<engine::BoxCollider>(engine::Vector3(3.0f, 0.5f, 4.0f)); break;
                    case 1:
                        go->transform().SetLocalEulerAngles({-20.0f, rng.Next() * 90.0f, 0.0f});
                        c = go->AddComponent<engine::BoxCollider>(engine::Vector3(2.0f, 0.3f, 5.0f));
                        break;
                    case 2: c = go->AddComponent<engine::SphereCollider>(0.5f + rng.Next()); break;
                    default: c = go->AddComponent<engine::MeshCollider>(engine::Vector3(1.0f, 2.0f, 1.0f)); break;
                }
                c->SetTrigger(k == 9);
            }
        }
        // Down casts onto the track and forward casts along it, as a runner makes.
        for (int i = 0; i < 100; ++i) {
            const engine::Vector3 from(rng.Next() * 12.0f - 6.0f, 6.0f, rng.Next() * 500.0f);
            rays.emplace_back(from, i % 2 == 0 ? engine::Vector3::Down() : engine::Vector3::Forward());
        }
    }
};

struct Session {
    Session() {
        engine::WorldConfig config;
        config.captureLog = true;
        world = std::make_unique<engine::World>(config);
        track = std::make_unique<Track>();
    }
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Track> track;
};

void CastAll(const Track& track, int mask) {
    engine::RaycastHit hit;
    for (const engine::Ray& ray : track.rays) {
        benchmark::DoNotOptimize(engine::Physics::Raycast(ray, hit, 1000.0f, mask));
    }
}

// The steady case: nothing moved since the last casts.
void BM_Raycast100Against500(benchmark::State& state) {
    Session s;
    CastAll(*s.track, ~0);
    for (auto _ : state) CastAll(*s.track, ~0);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Raycast100Against500)->Unit(benchmark::kMillisecond);

// The worst case: every piece of track moved before the casts, so every
// collider's world shape is rebuilt once.
void BM_Raycast100Against500AllMoved(benchmark::State& state) {
    Session s;
    float offset = 0.0f;
    for (auto _ : state) {
        offset = offset == 0.0f ? 0.25f : 0.0f;
        for (engine::GameObject* piece : s.track->pieces) {
            engine::Vector3 p = piece->transform().LocalPosition();
            p.x = offset;
            piece->transform().SetLocalPosition(p);
        }
        CastAll(*s.track, ~0);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Raycast100Against500AllMoved)->Unit(benchmark::kMillisecond);

// The runner's query form: its own layer masked out, up to three hits.
void BM_RaycastNonAlloc100Against500(benchmark::State& state) {
    Session s;
    engine::RaycastHit hits[3];
    for (auto _ : state) {
        for (const engine::Ray& ray : s.track->rays) {
            benchmark::DoNotOptimize(engine::Physics::RaycastNonAlloc(ray, hits, 1000.0f, ~(1 << 3)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RaycastNonAlloc100Against500)->Unit(benchmark::kMillisecond);

}  // namespace

// Model cache timing goals (here, never in tests):
//   acquiring and releasing 1,000 parked models      < 1 ms
//   (opening a menu or starting a run borrows models, it never builds them)

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/core/barber_resource_loader.hpp"
#include "game/core/resource_manager.hpp"

namespace {

constexpr int kModels = 1000;

// 1,000 costumes of the lobby loader, each a small model (a root and two
// parts), then every one borrowed by the shop and given back.
void BM_AcquireAndRelease1000Models(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    auto world = std::make_unique<engine::World>(config);

    auto* loader = engine::GameObject::Create("BarberResourceLoader")->AddComponent<game::BarberResourceLoader>();
    game::ResourceManager::ModelMap characters;
    for (int i = 0; i < kModels; ++i) {
        engine::GameObject* model = engine::GameObject::Create("model", &loader->transform(), false);
        engine::GameObject::Create("body", &model->transform());
        engine::GameObject::Create("hair", &model->transform());
        characters.Set(game::ResourceManager::CostumeIDString(i, 0), model);
    }
    game::ResourceManager& cache = game::ResourceManager::Instance();
    cache.SetBarberResourceList(std::move(characters), {}, {});
    engine::GameObject* shop = engine::GameObject::Create("Shop");

    for (auto _ : state) {
        for (int i = 0; i < kModels; ++i) {
            engine::GameObject* model = cache.AcquireGameCharacterModel(shop, i, 0);
            cache.ReleaseCharacterModel(shop, model);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModels);
    world.reset();
}
BENCHMARK(BM_AcquireAndRelease1000Models)->Unit(benchmark::kMicrosecond);

}  // namespace

// The runner's weighted material draw: 1,000,000 draws from a list the size
// of a theme's material rows, on a seeded generator.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/random/random.hpp"
#include "game/data/material_data_manager.hpp"

namespace {

// 40 rows of one theme with rates 1..40, then 20 rows of another theme.
std::string MaterialTable() {
    std::string text =
        "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
        "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n";
    for (int id = 1; id <= 60; ++id) {
        const std::string n = std::to_string(id);
        text += n + ",n,hair_" + n + ",CENTER,ALL,NONE,COIN,10," + std::to_string(id <= 40 ? id : 5) + ",1,deco_" + n +
                "," + n + "," + (id <= 40 ? "BakeryTown" : "Castle") + "\n";
    }
    return text;
}

void BM_WeightedMaterialDraw(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.captureLog = false;
    engine::World world(config);
    game::MaterialDataManager& manager = game::MaterialDataManager::Instance();
    manager.SetData(MaterialTable());
    manager.MakeRandomTable(game::ThemaType::BakeryTown);
    constexpr int kDraws = 1000000;
    for (auto _ : state) {
        engine::Random random(42);
        int64_t sum = 0;
        for (int i = 0; i < kDraws; ++i) sum += manager.GetRandomMaterialByDropRate(random)->id_;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_WeightedMaterialDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// Start-up data timing goals (here, never in tests):
//   the whole table load list over the shipped content   < 20 ms of CPU
//   SaveAllForce with 500 dirty typed values              < 2 ms plus one durable write
//                                                          (compare with DurableWriteBaseline)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/localize_initializer.hpp"
#include "platform/device/linux_device_info.hpp"

namespace {

engine::WorldConfig QuietWorld() {
    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.captureLog = false;
    return config;
}

// One whole load: language start-up, then all 30 entries, each frame-stepped
// as in the game, until the completion callback. The world is built once per
// iteration because the load list belongs to it.
void BM_WholeTableLoadList(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    auto device = std::make_shared<const platform::LinuxDeviceInfo>();
    int frames = 0;
    for (auto _ : state) {
        engine::World world(QuietWorld());
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        engine::GameObject::Create("SharedData")->AddComponent<game::SharedData>();
        auto* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
        loader->SetBeforeUITextHook([device] {
            game::LocalizeInitializer::StartUp(device.get());
            return true;
        });
        bool finished = false;
        loader->StartLoadData(game::LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
        frames = 0;
        while (!finished && frames < 1000) {
            world.Step();
            ++frames;
        }
        if (!finished) state.SkipWithError("the load list did not finish");
    }
    state.counters["frames"] = frames;
    engine::log_config::SetEcho(true);
}
BENCHMARK(BM_WholeTableLoadList)->Unit(benchmark::kMillisecond);

// 500 typed values changed behind the closed write gate, then the one flush
// that writes them all and commits the store file once.
void BM_SaveAllForce500Dirty(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    char pattern[] = "/tmp/prefs-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temp folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        engine::World world(QuietWorld());
        engine::PreferenceStore::Current().Open(dir / "prefs.json");
        game::PlayerPrefsManager& prefs = game::PlayerPrefsManager::Instance();
        prefs.Inhibit_UpdatePlayerPrefs();
        std::vector<std::shared_ptr<game::PlayerPrefsLong>> values;
        for (int i = 0; i < 500; ++i) values.push_back(game::PlayerPrefsLong::Create("Bench_" + std::to_string(i), 0));
        int64_t round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++round;
            for (auto& value : values) value->SetValue(round);
            state.ResumeTiming();
            prefs.SaveAllForce();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::log_config::SetEcho(true);
}
BENCHMARK(BM_SaveAllForce500Dirty)->Unit(benchmark::kMicrosecond);

}  // namespace

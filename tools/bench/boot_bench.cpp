// Boot timing goal (here, never in tests):
//   from a new world to the lobby's start, headless, with every shipped
//   table, a first launch on an empty store          < 150 ms of CPU
// The logos' 1.5 s are game time on the fixed frame, so they cost frames,
// not waiting.

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/barber/inventory_registration.hpp"
#include "game/boot/boot_scenes.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/data/table_resource_catalog.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/progress_table_loaders.hpp"
#include "game/services/in_app_billing.hpp"
#include "platform/billing/fake_billing.hpp"
#include "platform/device/fake_device_info.hpp"

namespace {

// The real lobby traces "lobby start" as it raises its start event.
void WatchForLobby(void* user, std::string_view line) {
    // Only ever sets the flag, so later trace lines cannot clear it.
    if (line == "lobby start") *static_cast<bool*>(user) = true;
}

// CPU time of the whole process, all threads together; time spent sleeping or blocked does not
// count. For example, 2 s and 500,000,000 ns give 2.5.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_BootToLobby(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    int64_t frames = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        bool lobby = false;
        {
            engine::WorldConfig config;
            config.frameTime = 1.0 / 60.0;
            config.captureLog = false;
            engine::World world(config);
            engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
            // One device object is shared by SharedData and CountryDataManager, so both get their
            // answers from the same fake.
            auto device = std::make_shared<platform::FakeDeviceInfo>();
            engine::GameObject* kept = engine::GameObject::Create("SharedData");
            engine::DontDestroyOnLoad(kept);
            kept->AddComponent<game::SharedData>()->SetDeviceInfo(device);
            kept->AddComponent<game::PlayerPrefsSaveManager>();
            game::BillingManager::SetClient(std::make_shared<platform::FakeBilling>(
                std::filesystem::temp_directory_path() / "pelmo-boot-bench-billing"));
            kept->AddComponent<game::BillingManager>();
            game::CountryDataManager::Instance().SetDeviceInfo(device);
            game::InstallTableResourceCatalog();
            game::RegisterBarberInventories();
            game::BootSetup::Current().configureLoadData = [](game::LoadData& loader) {
                game::RegisterProgressTableLoaders(loader);
            };
            game::BootSetup::Current().lobbyDataClear = [] { game::LobbyUIManager::DataClear(); };
            game::RegisterBootScenes();
            game::RegisterLobbyScene();
            // The sink keeps the address of this iteration's flag, so it has to be removed before
            // the flag goes out of scope.
            engine::log_config::SetTraceSink(&WatchForLobby, &lobby);
            // Comes after the hooks and scene registrations above, so that they are in place when
            // the first scene loads.
            engine::SceneManager::LoadScene(0);
            // The flag is tested before each frame, so stepping ends with the frame that starts
            // the lobby. The cap of 1000 frames is about 16.7 s of game time, far more than the 90
            // frames the logos' 1.5 s take.
            for (int i = 0; i < 1000 && !lobby; ++i) world.Step();
            engine::log_config::SetTraceSink(nullptr, nullptr);
            frames = world.FrameCount();
            // Read while the world still exists, so its teardown is left out here, though the
            // library's own timing of the loop body includes it. Each iteration overwrites the
            // value, so the last one is reported.
            state.counters["cpu_ms_to_lobby"] = (CpuSeconds() - start) * 1000.0;
        }
        // Turns a boot that used up its frames into an error; otherwise the cost of 1000 frames
        // would pass for a boot time.
        if (!lobby) state.SkipWithError("the lobby never started");
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BootToLobby)->Unit(benchmark::kMillisecond);

}  // namespace

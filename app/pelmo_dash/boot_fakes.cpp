/*
 * Lets a session script steer what the boot sees: the network services write into one shared
 * FakeNetwork, which BootDevice reads back at each query, while the other services choose the
 * run's hero or track or load the restart scene.
 */
#include "app/pelmo_dash/boot_fakes.hpp"

#include "engine/session/session_clock.hpp"

#include "engine/scene/scene_manager.hpp"
#include "game/boot/scene_names.hpp"
#include "game/runner/in_game_scene.hpp"
#include "game/runner/track_scene.hpp"

namespace app {

platform::NetworkReachability BootDevice::InternetReachability() const {
    return m_network->online ? platform::NetworkReachability::ViaLocalAreaNetwork
                             : platform::NetworkReachability::NotReachable;
}

void InstallSessionClock(engine::SessionRunner& runner) {
    // The same clock object goes to the engine and to the script's service, so both work on one
    // time.
    auto clock = std::make_shared<engine::SessionClock>();
    engine::SetClock(clock);
    engine::RegisterClockService(runner, clock);
}

void RegisterBootServices(engine::SessionRunner& runner, const std::shared_ptr<FakeNetwork>& network) {
    runner.RegisterService("country", [network](const engine::ServiceCall& call) {
        // No argument clears the code; two or more are refused and leave it unchanged.
        if (call.args.size() > 1) return false;
        network->countryCode = call.args.empty() ? std::string() : call.args[0];
        return true;
    });
    runner.RegisterService("online", [network](const engine::ServiceCall& call) {
        // Anything but exactly "0" or "1", such as "true", is refused before the flag is touched.
        if (call.args.size() != 1 || (call.args[0] != "0" && call.args[0] != "1")) return false;
        network->online = call.args[0] == "1";
        return true;
    });
    runner.RegisterService("hero", [](const engine::ServiceCall& call) {
        // The count is checked first, so args[0] is not read from an empty list.
        return call.args.size() == 1 && game::SelectInGameHero(call.args[0]);
    });
    runner.RegisterService("track", [](const engine::ServiceCall& call) {
        return call.args.size() == 1 && game::SelectInGameTrack(call.args[0]);
    });
    runner.RegisterService("restart", [](const engine::ServiceCall& call) {
        if (!call.args.empty()) return false;
        engine::SceneManager::LoadScene(game::scene_names::kRestart);
        return true;
    });
}

}  // namespace app

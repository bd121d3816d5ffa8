#include "app/pelmo_dash/boot_fakes.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/shared_data.hpp"

namespace app {

platform::NetworkReachability BootDevice::InternetReachability() const {
    return m_network->online ? platform::NetworkReachability::ViaLocalAreaNetwork
                             : platform::NetworkReachability::NotReachable;
}

void ConsentStandIn::Open(game::BootSetup::ConsentAnswer answer) {
    m_waiting = std::move(answer);
    engine::Log::Trace("consent popup open");
    Deliver();
}

void ConsentStandIn::Answer(game::ConfirmPopup::RESULT result) {
    m_answer = result;
    Deliver();
}

void ConsentStandIn::Deliver() {
    if (!m_waiting || !m_answer) return;
    game::BootSetup::ConsentAnswer answer = std::move(m_waiting);
    const game::ConfirmPopup::RESULT result = *m_answer;
    m_waiting = nullptr;
    m_answer.reset();
    // As the real popup does: an agreement is stored before it is reported.
    game::SharedData::SetGDPRAgreed(result == game::ConfirmPopup::RESULT::OK);
    answer(result);
}

void RegisterBootServices(engine::SessionRunner& runner, std::shared_ptr<FakeNetwork> network,
                          std::shared_ptr<ConsentStandIn> consent) {
    runner.RegisterService("country", [network](const engine::ServiceCall& call) {
        if (call.args.size() > 1) return false;
        network->countryCode = call.args.empty() ? std::string() : call.args[0];
        return true;
    });
    runner.RegisterService("online", [network](const engine::ServiceCall& call) {
        if (call.args.size() != 1 || (call.args[0] != "0" && call.args[0] != "1")) return false;
        network->online = call.args[0] == "1";
        return true;
    });
    runner.RegisterService("consent", [consent](const engine::ServiceCall& call) {
        if (call.args.size() != 1 || (call.args[0] != "ok" && call.args[0] != "refuse")) return false;
        consent->Answer(call.args[0] == "ok" ? game::ConfirmPopup::RESULT::OK : game::ConfirmPopup::RESULT::CANCEL);
        return true;
    });
    runner.RegisterService("restart", [](const engine::ServiceCall& call) {
        if (!call.args.empty()) return false;
        engine::SceneManager::LoadScene(game::scene_names::kRestart);
        return true;
    });
}

}  // namespace app

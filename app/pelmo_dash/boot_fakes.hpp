#pragma once
// The desktop's stand-ins for what the boot asks of a phone: the network
// (country code and online flag). A session script drives them through its
// services:
//   service country DE       the network country code (no argument: none)
//   service online 0|1       whether the internet is reachable
//   service restart          the soft restart (scene "Restart")
//   service hero test|real   which hero the run scene builds from then on: the scripted
//                            test hero or the real one (the default)

#include <memory>
#include <optional>
#include <string>

#include "engine/session/session_runner.hpp"
#include "game/boot/boot_setup.hpp"
#include "platform/device/device_info.hpp"

namespace app {

struct FakeNetwork {
    std::string countryCode;
    bool online = true;
};

// The Linux device's answers, with the network ones taken from `network`.
class BootDevice : public platform::DeviceInfo {
public:
    BootDevice(std::shared_ptr<const platform::DeviceInfo> inner, std::shared_ptr<const FakeNetwork> network)
        : m_inner(std::move(inner)), m_network(std::move(network)) {}

    platform::SystemLanguage Language() const override { return m_inner->Language(); }
    std::optional<std::string> DefaultLocaleLanguage() const override { return m_inner->DefaultLocaleLanguage(); }
    std::string NetworkCountryCode() const override { return m_network->countryCode; }
    std::string DeviceId() const override { return m_inner->DeviceId(); }
    std::string Model() const override { return m_inner->Model(); }
    std::string OperatingSystem() const override { return m_inner->OperatingSystem(); }
    platform::NetworkReachability InternetReachability() const override;

private:
    std::shared_ptr<const platform::DeviceInfo> m_inner;
    std::shared_ptr<const FakeNetwork> m_network;
};

// The script services above.
void RegisterBootServices(engine::SessionRunner& runner, const std::shared_ptr<FakeNetwork>& network);

// A scripted session runs on the session clock (a fixed local day, moving
// with the frames) and its "clock" service, so no trace depends on the day
// it runs. Needs the session's world.
void InstallSessionClock(engine::SessionRunner& runner);

}  // namespace app

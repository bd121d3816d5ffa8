#pragma once
// Device answers for tests: each one settable at any time and read on every
// call; every query is recorded. The defaults are a plain online English
// device.

#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_info.hpp"
#include "platform/dispatch/fake_script.hpp"

namespace platform {

class FakeDeviceInfo : public DeviceInfo {
public:
    void SetLanguage(SystemLanguage language) { m_language = language; }
    // std::nullopt makes the locale query fail.
    void SetDefaultLocaleLanguage(std::optional<std::string> code) { m_locale = std::move(code); }
    void SetNetworkCountryCode(std::string code) { m_country = std::move(code); }
    void SetDeviceId(std::string id) { m_deviceId = std::move(id); }
    void SetModel(std::string model) { m_model = std::move(model); }
    void SetOperatingSystem(std::string os) { m_os = std::move(os); }
    void SetInternetReachability(NetworkReachability reachability) { m_reachability = reachability; }

    SystemLanguage Language() const override;
    std::optional<std::string> DefaultLocaleLanguage() const override;
    std::string NetworkCountryCode() const override;
    std::string DeviceId() const override;
    std::string Model() const override;
    std::string OperatingSystem() const override;
    NetworkReachability InternetReachability() const override;

    std::vector<std::string> Calls() const { return m_calls.Calls(); }

private:
    SystemLanguage m_language = SystemLanguage::English;
    std::optional<std::string> m_locale = std::string("en");
    std::string m_country = "us";
    std::string m_deviceId = "0123456789abcdef";
    std::string m_model = "Fake Device";
    std::string m_os = "FakeOS 1.0";
    NetworkReachability m_reachability = NetworkReachability::ViaLocalAreaNetwork;
    mutable CallLog m_calls;
};

}  // namespace platform

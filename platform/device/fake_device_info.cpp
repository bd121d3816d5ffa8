/*
 * Answers device queries from settable members, so a test controls what its caller sees. Each
 * query first records its own name in m_calls, then returns the current member; m_calls is mutable
 * so that these const methods can write to it.
 */
#include "platform/device/fake_device_info.hpp"

namespace platform {

SystemLanguage FakeDeviceInfo::Language() const {
    m_calls.Record("Language", {});
    return m_language;
}

// An empty optional goes out as it is, so a caller's own fallback can be exercised.
std::optional<std::string> FakeDeviceInfo::DefaultLocaleLanguage() const {
    m_calls.Record("DefaultLocaleLanguage", {});
    return m_locale;
}

std::string FakeDeviceInfo::NetworkCountryCode() const {
    m_calls.Record("NetworkCountryCode", {});
    return m_country;
}

std::string FakeDeviceInfo::DeviceId() const {
    m_calls.Record("DeviceId", {});
    return m_deviceId;
}

std::string FakeDeviceInfo::Model() const {
    m_calls.Record("Model", {});
    return m_model;
}

std::string FakeDeviceInfo::OperatingSystem() const {
    m_calls.Record("OperatingSystem", {});
    return m_os;
}

NetworkReachability FakeDeviceInfo::InternetReachability() const {
    m_calls.Record("InternetReachability", {});
    return m_reachability;
}

}  // namespace platform

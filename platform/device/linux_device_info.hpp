#pragma once
// Device answers on a Linux desktop, from the locale environment, the
// machine id, the DMI product name, os-release, uname and the network
// interfaces. A desktop has no mobile network, so the country code is the
// one the settings give (empty by default) and reachability is never carrier data. Where the answers come from can
// be redirected, for tests.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_info.hpp"

namespace platform {

struct NetInterface {
    std::string name;
    bool up = false;  // up and running
    bool loopback = false;
    bool routableAddress = false;  // an IPv4 or IPv6 address that is not link-local
};

// Reachable over the local network when some interface other than loopback
// is up with a routable address; none known means not reachable.
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterface>& interfaces);

// From a POSIX locale name ("ko_KR.UTF-8", "zh_TW", "C"). The code is the
// lower-case language part; none for C, POSIX and anything unreadable.
std::optional<std::string> LocaleLanguageCode(std::string_view locale);
SystemLanguage LanguageFromLocale(std::string_view locale);

struct LinuxDeviceOptions {
    // Environment lookup; the process environment when unset.
    std::function<std::optional<std::string>(const char* name)> env;
    // Where /etc, /var and /sys are read from.
    std::filesystem::path root = "/";
    // Mixed into the device id so that it is specific to this app.
    std::string idKey = "device-id";
    // The interface list; getifaddrs when unset. None means it failed.
    std::function<std::optional<std::vector<NetInterface>>()> interfaces;
    // The kernel release ("6.1.0-18-amd64"); uname when unset.
    std::function<std::string()> kernelRelease;
    // A desktop has no mobile network: the country code is this setting.
    std::string countryCode;
};

class LinuxDeviceInfo : public DeviceInfo {
public:
    explicit LinuxDeviceInfo(LinuxDeviceOptions options = {});

    SystemLanguage Language() const override;
    std::optional<std::string> DefaultLocaleLanguage() const override;
    std::string NetworkCountryCode() const override { return m_options.countryCode; }
    // 16 hex digits of a keyed hash of the machine id; empty without one.
    std::string DeviceId() const override;
    std::string Model() const override;
    std::string OperatingSystem() const override;
    NetworkReachability InternetReachability() const override;

private:
    std::string MessagesLocale() const;
    // The system files read here are a few lines; none when missing, not a
    // regular file or past the cap.
    static constexpr size_t kMaxSystemFileBytes = 64u << 10;
    std::optional<std::string> ReadSystemFile(const std::filesystem::path& relative) const;
    std::optional<std::string> ReadFirstLine(const std::filesystem::path& relative) const;

    LinuxDeviceOptions m_options;
    mutable std::optional<std::string> m_deviceId;  // read once
};

}  // namespace platform

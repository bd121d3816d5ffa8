#pragma once
// What the game asks about the device. Every query is answered afresh on
// each call (reachability in particular can change at any moment).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class SystemLanguage {
    Unknown,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

const char* SystemLanguageName(SystemLanguage language);

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

const char* NetworkReachabilityName(NetworkReachability reachability);

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    virtual SystemLanguage Language() const = 0;
    // The default locale's two-letter language code ("ko"); none when the
    // platform cannot tell. Callers pick their own fallback.
    virtual std::optional<std::string> DefaultLocaleLanguage() const = 0;
    // Two-letter country of the mobile network ("kr"); empty without one
    // (no SIM card, no network, a desktop). Passed on as it comes.
    virtual std::string NetworkCountryCode() const = 0;
    // Stable per device and app; may be shorter than callers would like,
    // even empty.
    virtual std::string DeviceId() const = 0;
    virtual std::string Model() const = 0;
    virtual std::string OperatingSystem() const = 0;
    virtual NetworkReachability InternetReachability() const = 0;
};

}  // namespace platform

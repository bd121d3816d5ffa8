#include "platform/ads/desktop_ads.hpp"

#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "ads";

void Warn(const std::string& text) { engine::Log::Warning("desktop services: " + text); }

std::optional<nlohmann::json> ReadSection(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    nlohmann::json all;
    try {
        all = nlohmann::json::parse(in, nullptr, false);
    } catch (const std::exception&) {
        all = nlohmann::json::value_t::discarded;
    }
    if (all.is_discarded() || !all.is_object()) {
        Warn(file.string() + " is not a JSON object; ads use defaults");
        return std::nullopt;
    }
    auto section = all.find(kSection);
    if (section == all.end()) return std::nullopt;
    if (!section->is_object()) {
        Warn(std::string("\"") + kSection + "\" is not an object; defaults used");
        return std::nullopt;
    }
    return *section;
}

std::string Text(const nlohmann::json& section, const char* key) {
    auto it = section.find(key);
    if (it == section.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    Warn(std::string("ads.") + key + " is not a text; default kept");
    return {};
}

}  // namespace

DesktopAdsOptions LoadDesktopAdsOptions(const std::filesystem::path& settingsFile) {
    DesktopAdsOptions options;
    std::optional<nlohmann::json> section = ReadSection(settingsFile);
    if (!section) return options;

    using R = DesktopAdsOptions::Rewarded;
    const std::string rewarded = Text(*section, "rewarded");
    if (rewarded == "close_early") {
        options.rewarded = R::CloseEarly;
    } else if (rewarded == "fail") {
        options.rewarded = R::Fail;
    } else if (rewarded == "no_ad") {
        options.rewarded = R::NoAd;
    } else if (!rewarded.empty() && rewarded != "grant") {
        Warn("ads.rewarded \"" + rewarded + "\" is not grant, close_early, fail or no_ad; grant used");
    }

    using I = DesktopAdsOptions::Interstitial;
    const std::string interstitial = Text(*section, "interstitial");
    if (interstitial == "fail") {
        options.interstitial = I::Fail;
    } else if (interstitial == "no_fill") {
        options.interstitial = I::NoFill;
    } else if (!interstitial.empty() && interstitial != "show") {
        Warn("ads.interstitial \"" + interstitial + "\" is not show, fail or no_fill; show used");
    }

    auto delay = section->find("delay_ms");
    if (delay != section->end()) {
        if (delay->is_number_integer() && delay->get<int64_t>() >= 0) {
            options.delayMs = delay->get<int64_t>();
        } else {
            Warn("ads.delay_ms is not a whole number of 0 or more; 1000 used");
        }
    }
    return options;
}

std::unique_ptr<FakeAds> MakeDesktopAds(const DesktopAdsOptions& options) {
    auto ads = std::make_unique<FakeAds>();
    const int64_t delay = options.delayMs;
    using R = DesktopAdsOptions::Rewarded;
    switch (options.rewarded) {
        case R::Grant: ads->RewardedShowScript().Always(RewardedShowStep::Reward().AfterMs(delay)); break;
        case R::CloseEarly: ads->RewardedShowScript().Always(RewardedShowStep::CloseEarly().AfterMs(delay)); break;
        case R::Fail: ads->RewardedShowScript().Always(RewardedShowStep::Fail()); break;
        case R::NoAd: ads->RewardedLoadScript().Always(AdLoadStep::NoFill()); break;
    }
    using I = DesktopAdsOptions::Interstitial;
    switch (options.interstitial) {
        case I::Show: ads->InterstitialShowScript().Always(InterstitialShowStep::Show().AfterMs(delay)); break;
        case I::Fail: ads->InterstitialShowScript().Always(InterstitialShowStep::Fail()); break;
        case I::NoFill: ads->InterstitialLoadScript().Always(AdLoadStep::NoFill()); break;
    }
    return ads;
}

}  // namespace platform

/*
 * Turns the "ads" section of the desktop settings into a FakeAds that plays the chosen outcomes.
 * LoadDesktopAdsOptions judges each key on its own, so a bad value costs only that key its
 * setting. MakeDesktopAds then turns the options into script steps, before the caller can run
 * Initialize, which already takes the first rewarded load step.
 */
#include "platform/ads/desktop_ads.hpp"

#include <optional>
#include <string>

#include "platform/dispatch/desktop_settings.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "ads";

}  // namespace

DesktopAdsOptions LoadDesktopAdsOptions(const std::filesystem::path& settingsFile) {
    DesktopAdsOptions options;
    std::optional<nlohmann::json> section = ReadDesktopSettingsSection(settingsFile, kSection, "ads use defaults");
    if (!section) return options;

    using R = DesktopAdsOptions::Rewarded;
    const std::string rewarded = DesktopSettingText(*section, kSection, "rewarded");
    if (rewarded == "close_early") {
        options.rewarded = R::CloseEarly;
    } else if (rewarded == "fail") {
        options.rewarded = R::Fail;
    } else if (rewarded == "no_ad") {
        options.rewarded = R::NoAd;
    } else if (!rewarded.empty() && rewarded != "grant") {
        // The match is exact, so "Grant" with a capital lands here. Empty text and "grant" pass
        // silently, as options already holds Grant.
        WarnDesktopSetting("ads.rewarded \"" + rewarded + "\" is not grant, close_early, fail or no_ad; grant used");
    }

    using I = DesktopAdsOptions::Interstitial;
    const std::string interstitial = DesktopSettingText(*section, kSection, "interstitial");
    if (interstitial == "fail") {
        options.interstitial = I::Fail;
    } else if (interstitial == "no_fill") {
        options.interstitial = I::NoFill;
    } else if (!interstitial.empty() && interstitial != "show") {
        WarnDesktopSetting("ads.interstitial \"" + interstitial + "\" is not show, fail or no_fill; show used");
    }

    auto delay = section->find("delay_ms");
    if (delay != section->end()) {
        // 0 and 1500 are taken; -1, 1.5 and the text "1500" are not, and delayMs keeps its 1000.
        // The type is tested first because get would throw on text.
        if (delay->is_number_integer() && delay->get<int64_t>() >= 0) {
            options.delayMs = delay->get<int64_t>();
        } else {
            WarnDesktopSetting("ads.delay_ms is not a whole number of 0 or more; 1000 used");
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
        // Scripted on the load and not on the show: the video never becomes available, so the game
        // sees "no ad" before it tries to show one.
        case R::NoAd: ads->RewardedLoadScript().Always(AdLoadStep::NoFill()); break;
    }
    using I = DesktopAdsOptions::Interstitial;
    switch (options.interstitial) {
        case I::Show: ads->InterstitialShowScript().Always(InterstitialShowStep::Show().AfterMs(delay)); break;
        // The ad still loads and reports ready; the failure comes only at the show, which leaves
        // it ready for another try.
        case I::Fail: ads->InterstitialShowScript().Always(InterstitialShowStep::Fail()); break;
        case I::NoFill: ads->InterstitialLoadScript().Always(AdLoadStep::NoFill()); break;
    }
    return ads;
}

}  // namespace platform

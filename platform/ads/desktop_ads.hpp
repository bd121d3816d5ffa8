#pragma once
// The desktop build has no ad network: it runs FakeAds, set up from the
// "ads" section of the JSON file of desktop service settings, with every
// event on the main thread. Without the file or the section, ads load at
// once and a shown ad ends after a second, a rewarded one with its reward.
// Keys:
//
//   "rewarded":     "grant" (default), "close_early", "fail" or "no_ad"
//   "interstitial": "show" (default), "fail" or "no_fill"
//   "delay_ms":     how long a shown ad plays, 0 or more (default 1000)

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/ads/fake_ads.hpp"

namespace platform {

struct DesktopAdsOptions {
    enum class Rewarded { Grant, CloseEarly, Fail, NoAd } rewarded = Rewarded::Grant;
    enum class Interstitial { Show, Fail, NoFill } interstitial = Interstitial::Show;
    int64_t delayMs = 1000;
};

// A missing file or section gives the defaults; a broken file or a bad
// value a warning and the defaults for what could not be read.
DesktopAdsOptions LoadDesktopAdsOptions(const std::filesystem::path& settingsFile);
std::unique_ptr<FakeAds> MakeDesktopAds(const DesktopAdsOptions& options);

}  // namespace platform

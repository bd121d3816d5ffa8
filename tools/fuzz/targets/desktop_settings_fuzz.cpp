// Any bytes as the desktop service settings ("desktop_services.json"),
// read by the store's, the game services' and the ads' option loaders:
// never crashes; every option they give is one the fakes can run (products
// complete, a delay of 0 or more); a file that is not a JSON object gives
// the defaults with a warning and nothing worse; and what they take from a
// file, written out as settings again, reads back the same without a
// warning.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "platform/ads/desktop_ads.hpp"
#include "platform/billing/desktop_billing.hpp"
#include "platform/game_services/desktop_game_services.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

const std::filesystem::path& Dir() { return fuzz::ScratchDir("desktop"); }

struct Options {
    platform::DesktopBillingOptions billing;
    platform::DesktopGameServicesOptions services;
    platform::DesktopAdsOptions ads;
};

Options Load(const std::filesystem::path& file) {
    return {platform::LoadDesktopBillingOptions(file), platform::LoadDesktopGameServicesOptions(file),
            platform::LoadDesktopAdsOptions(file)};
}

bool Same(const Options& a, const Options& b) {
    return a.billing.connect == b.billing.connect && a.billing.purchase == b.billing.purchase &&
           a.billing.products == b.billing.products && a.services.signIn == b.services.signIn &&
           a.services.account == b.services.account && a.ads.rewarded == b.ads.rewarded &&
           a.ads.interstitial == b.ads.interstitial && a.ads.delayMs == b.ads.delayMs;
}

void CheckRunnable(const Options& o) {
    for (const platform::SkuDetails& p : o.billing.products) {
        Check(!p.sku.empty() && !p.formattedPrice.empty() && !p.currencyCode.empty());
    }
    Check(o.ads.delayMs >= 0);
}

const char* PurchaseText(platform::DesktopBillingOptions::Purchase p) {
    using P = platform::DesktopBillingOptions::Purchase;
    switch (p) {
        case P::Succeed: return "succeed";
        case P::Cancel: return "cancel";
        case P::Error: return "error";
        case P::Pending: return "pending";
    }
    std::abort();
}

const char* SignInText(platform::FakeOutcome o) {
    switch (o) {
        case platform::FakeOutcome::Succeed: return "succeed";
        case platform::FakeOutcome::Fail: return "fail";
        case platform::FakeOutcome::Cancel: return "cancel";
    }
    std::abort();
}

const char* RewardedText(platform::DesktopAdsOptions::Rewarded r) {
    using R = platform::DesktopAdsOptions::Rewarded;
    switch (r) {
        case R::Grant: return "grant";
        case R::CloseEarly: return "close_early";
        case R::Fail: return "fail";
        case R::NoAd: return "no_ad";
    }
    std::abort();
}

const char* InterstitialText(platform::DesktopAdsOptions::Interstitial i) {
    using I = platform::DesktopAdsOptions::Interstitial;
    switch (i) {
        case I::Show: return "show";
        case I::Fail: return "fail";
        case I::NoFill: return "no_fill";
    }
    std::abort();
}

// The settings file that asks for exactly `o`.
std::string Written(const Options& o) {
    nlohmann::json products = nlohmann::json::array();
    for (const platform::SkuDetails& p : o.billing.products) {
        products.push_back({{"sku", p.sku}, {"price", p.formattedPrice}, {"currency", p.currencyCode}});
    }
    const nlohmann::json all = {
        {"billing",
         {{"connect", o.billing.connect ? "succeed" : "fail"},
          {"purchase", PurchaseText(o.billing.purchase)},
          {"products", products}}},
        {"game_services",
         {{"sign_in", SignInText(o.services.signIn)},
          {"account_id", o.services.account.id},
          {"display_name", o.services.account.displayName}}},
        {"ads",
         {{"rewarded", RewardedText(o.ads.rewarded)},
          {"interstitial", InterstitialText(o.ads.interstitial)},
          {"delay_ms", o.ads.delayMs}}},
    };
    // Throws (and so fails the run) when a loader let a text that is not
    // UTF-8 through.
    return all.dump(1) + "\n";
}

bool OnlyWarnings(const engine::LogCapture& capture) {
    for (const engine::LogLine& line : capture.Lines()) {
        if (line.level != engine::LogLevel::Warning) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = Dir() / "desktop_services.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    engine::LogCapture capture;
    const Options read = Load(file);
    CheckRunnable(read);
    // A bad settings file is the developer's own: warnings, never errors.
    Check(OnlyWarnings(capture));
    const nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Check(Same(read, Options{}));
        Check(capture.Lines().size() == 3);  // one per loader
    }

    const std::filesystem::path again = Dir() / "written.json";
    std::ofstream(again, std::ios::binary | std::ios::trunc) << Written(read);
    capture.Clear();
    Check(Same(Load(again), read));
    Check(capture.Lines().empty());
    return 0;
}

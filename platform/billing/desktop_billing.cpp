/*
 * Turns the desktop settings into a ready FakeBilling in two steps. LoadDesktopBillingOptions
 * starts from the defaults and overrides only what it understands, so a bad value costs a warning
 * and not the rest of the section. MakeDesktopBilling then turns each choice other than success
 * into a script step that is always given, and registers the listed products.
 */
#include "platform/billing/desktop_billing.hpp"

#include <optional>
#include <string>

#include "platform/dispatch/desktop_settings.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "billing";

}  // namespace

DesktopBillingOptions LoadDesktopBillingOptions(const std::filesystem::path& settingsFile) {
    DesktopBillingOptions options;
    std::optional<nlohmann::json> section = ReadDesktopSettingsSection(settingsFile, kSection, "billing uses defaults");
    if (!section) return options;

    // Empty text keeps the default silently. The match is exact: "Fail" with a capital equals
    // neither word, so it brings a warning and connecting still succeeds.
    const std::string connect = DesktopSettingText(*section, kSection, "connect");
    if (connect == "fail") {
        options.connect = false;
    } else if (!connect.empty() && connect != "succeed") {
        WarnDesktopSetting("billing.connect \"" + connect + "\" is not succeed or fail; succeed used");
    }

    // The options already hold Succeed, so only the three other words assign anything; an unknown
    // word changes nothing and is warned about.
    const std::string purchase = DesktopSettingText(*section, kSection, "purchase");
    using P = DesktopBillingOptions::Purchase;
    if (purchase == "cancel") {
        options.purchase = P::Cancel;
    } else if (purchase == "error") {
        options.purchase = P::Error;
    } else if (purchase == "pending") {
        options.purchase = P::Pending;
    } else if (!purchase.empty() && purchase != "succeed") {
        WarnDesktopSetting("billing.purchase \"" + purchase +
                           "\" is not succeed, cancel, error or pending; succeed used");
    }

    auto products = section->find("products");
    // No list at all is normal and gives no warning; a value of another type does.
    if (products != section->end()) {
        if (!products->is_array()) {
            WarnDesktopSetting("billing.products is not a list; none used");
        } else {
            for (size_t i = 0; i < products->size(); ++i) {
                const nlohmann::json& p = (*products)[i];
                // The index is the position in the file, skipped entries included: a bad second
                // entry is reported as billing.products[1] even if the first was skipped too.
                const std::string where = "billing.products[" + std::to_string(i) + "]";
                SkuDetails details;
                // An entry that is not an object leaves all three fields empty and so ends in the
                // same warning as an object that lacks one.
                if (p.is_object()) {
                    details = {DesktopSettingText(p, where, "sku"), DesktopSettingText(p, where, "price"),
                               DesktopSettingText(p, where, "currency")};
                }
                if (details.sku.empty() || details.formattedPrice.empty() || details.currencyCode.empty()) {
                    WarnDesktopSetting(where + " needs a sku, a price and a currency; skipped");
                    continue;
                }
                options.products.push_back(std::move(details));
            }
        }
    }
    return options;
}

std::unique_ptr<FakeBilling> MakeDesktopBilling(const DesktopBillingOptions& options,
                                                const std::filesystem::path& storeDirectory) {
    auto billing = std::make_unique<FakeBilling>(storeDirectory);
    // Success needs no script entry, since FakeBilling takes an Ok step when a script has none to
    // give.
    if (!options.connect) {
        billing->ConnectScript().Always(
            BillingStep::Fail(BillingResponse::BillingUnavailable, "connect set to fail in the desktop settings"));
    }
    using P = DesktopBillingOptions::Purchase;
    switch (options.purchase) {
        case P::Succeed: break;
        case P::Cancel: billing->PurchaseScript().Always(PurchaseStep::Cancel()); break;
        case P::Error:
            billing->PurchaseScript().Always(
                PurchaseStep::Error(BillingResponse::Error, "purchase set to fail in the desktop settings"));
            break;
        case P::Pending: billing->PurchaseScript().Always(PurchaseStep::PendingPurchase()); break;
    }
    // Products are keyed by sku, so of two entries with the same sku the later one wins.
    for (const SkuDetails& details : options.products) billing->SetProduct(details);
    return billing;
}

}  // namespace platform

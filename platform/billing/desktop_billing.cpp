#include "platform/billing/desktop_billing.hpp"

#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "billing";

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
        Warn(file.string() + " is not a JSON object; billing uses defaults");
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

std::string Text(const nlohmann::json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    Warn(where + "." + key + " is not a text; default kept");
    return {};
}

}  // namespace

DesktopBillingOptions LoadDesktopBillingOptions(const std::filesystem::path& settingsFile) {
    DesktopBillingOptions options;
    std::optional<nlohmann::json> section = ReadSection(settingsFile);
    if (!section) return options;

    const std::string connect = Text(*section, "connect", kSection);
    if (connect == "fail") {
        options.connect = false;
    } else if (!connect.empty() && connect != "succeed") {
        Warn("billing.connect \"" + connect + "\" is not succeed or fail; succeed used");
    }

    const std::string purchase = Text(*section, "purchase", kSection);
    using P = DesktopBillingOptions::Purchase;
    if (purchase == "cancel") {
        options.purchase = P::Cancel;
    } else if (purchase == "error") {
        options.purchase = P::Error;
    } else if (purchase == "pending") {
        options.purchase = P::Pending;
    } else if (!purchase.empty() && purchase != "succeed") {
        Warn("billing.purchase \"" + purchase + "\" is not succeed, cancel, error or pending; succeed used");
    }

    auto products = section->find("products");
    if (products != section->end()) {
        if (!products->is_array()) {
            Warn("billing.products is not a list; none used");
        } else {
            for (size_t i = 0; i < products->size(); ++i) {
                const nlohmann::json& p = (*products)[i];
                const std::string where = "billing.products[" + std::to_string(i) + "]";
                SkuDetails details;
                if (p.is_object()) {
                    details = {Text(p, "sku", where), Text(p, "price", where), Text(p, "currency", where)};
                }
                if (details.sku.empty() || details.formattedPrice.empty() || details.currencyCode.empty()) {
                    Warn(where + " needs a sku, a price and a currency; skipped");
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
    for (const SkuDetails& details : options.products) billing->SetProduct(details);
    return billing;
}

}  // namespace platform

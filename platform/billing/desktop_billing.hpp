#pragma once
// The desktop build has no store: it runs FakeBilling on a folder of the
// app's own, set up from the "billing" section of the JSON file of desktop
// service settings. Without the file or the section, connecting and buying
// succeed. Keys:
//
//   "connect":  "succeed" (default) or "fail"
//   "purchase": "succeed" (default), "cancel", "error" or "pending"
//   "products": [{"sku": "...", "price": "$1.99", "currency": "USD"}, ...]
//               (other products sell at "$0.99" USD)

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/billing/fake_billing.hpp"

namespace platform {

struct DesktopBillingOptions {
    bool connect = true;
    enum class Purchase { Succeed, Cancel, Error, Pending } purchase = Purchase::Succeed;
    std::vector<SkuDetails> products;
};

// A missing file or section gives the defaults; a broken file or a bad
// value a warning and the defaults for what could not be read.
DesktopBillingOptions LoadDesktopBillingOptions(const std::filesystem::path& settingsFile);
std::unique_ptr<FakeBilling> MakeDesktopBilling(const DesktopBillingOptions& options,
                                                const std::filesystem::path& storeDirectory);

}  // namespace platform

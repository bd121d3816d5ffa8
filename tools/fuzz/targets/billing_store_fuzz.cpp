// The fake store's saved file as text ("billing_store.json"): the parser
// never crashes; a refusal leaves the caller's contents alone and gives a
// reason in the parser's own words, never a text from the file (tokens,
// signatures and receipts must not reach the log); what it accepts writes
// back to a text that reads back to the same contents and writes the same
// text again.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "platform/billing/fake_billing_store.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

// The reason with every run of digits as "N": one of the parser's own
// sentences, so nothing read from the file can be in it.
bool OwnWords(std::string_view why) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string shape;
    for (size_t i = 0; i < why.size(); ++i) {
        if (!digit(why[i])) {
            shape += why[i];
        } else if (i == 0 || !digit(why[i - 1])) {
            shape += 'N';
        }
    }
    static const std::set<std::string, std::less<>> kSentences = {
        "not valid JSON (malformed at byte N)",
        "not valid JSON (nesting deeper than N at byte N)",
        "not valid JSON (text of N bytes is over the limit of N)",
        "not valid JSON (cannot be read)",
        "not a JSON object",
        "no version N",
        "no valid nextSequence",
        "no purchases list",
        "purchase N is incomplete or badly typed",
    };
    return kSentences.count(shape) > 0;
}

platform::FakeBillingStore::Contents Sentinel() {
    platform::FakeBillingStore::Contents contents;
    contents.nextSequence = 77;
    platform::Purchase p;
    p.orderId = "sentinel-order";
    p.sku = "sentinel.sku";
    p.state = platform::PurchaseState::Pending;
    p.purchaseTimeMs = 5;
    p.token = "sentinel-token";
    contents.purchases.push_back(p);
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::FakeBillingStore::Contents contents = Sentinel();
    std::string why;
    if (!platform::BillingStoreFromJson(text, &contents, &why)) {
        Check(contents.nextSequence == Sentinel().nextSequence && contents.purchases == Sentinel().purchases);
        Check(OwnWords(why));
        return 0;
    }
    Check(why.empty());
    Check(contents.nextSequence >= 1);

    const std::string written = platform::BillingStoreToJson(contents);
    platform::FakeBillingStore::Contents again = Sentinel();
    std::string whyAgain;
    Check(platform::BillingStoreFromJson(written, &again, &whyAgain));
    Check(again.nextSequence == contents.nextSequence);
    Check(again.purchases == contents.purchases);
    Check(platform::BillingStoreToJson(again) == written);
    return 0;
}

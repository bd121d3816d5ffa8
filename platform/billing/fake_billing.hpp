#pragma once
// Billing for tests and the desktop build. The store's side is a
// FakeBillingStore in the folder the caller gives: a purchase is written
// there the moment it is paid (when its answer is delivered), and leaves it
// only when consumed. So a paid but unconsumed purchase survives a restart
// or a kill and is listed by the next QueryPurchases.
//
// Scripts (default: everything succeeds at the next drain):
//   ConnectScript, QueryPurchasesScript, SkuDetailsScript, ConsumeScript:
//     BillingStep::Ok() or ::Fail(response, message)
//   PurchaseScript: PurchaseStep::Succeed(), ::PendingPurchase(), ::Cancel()
//     (user canceled), ::Error(response), ::Several({...}) for one update
//     carrying several purchases, ::BadlySigned() for a purchase whose
//     signature does not match its receipt.
// Receipts are signed with the fake store's test key pair
// (FakeStorePublicKey in purchase_signature.hpp).
// Any product id is sold, at "$0.99" USD unless SetProduct says otherwise.
// Like the real store, it refuses calls while not connected
// (ServiceDisconnected), a second purchase of a product still owned
// (ItemAlreadyOwned) and consuming a token it does not own or one still
// pending (ItemNotOwned). Every call is recorded; Consume is recorded with
// the purchase's order id, never its token.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/billing/billing.hpp"
#include "platform/billing/fake_billing_store.hpp"
#include "platform/dispatch/fake_script.hpp"

namespace platform {

struct BillingStep : Timed<BillingStep> {
    BillingResult result;

    static BillingStep Ok() { return BillingStep(); }
    static BillingStep Fail(BillingResponse response = BillingResponse::Error,
                            std::string message = "scripted failure") {
        BillingStep s;
        s.result = {response, std::move(message)};
        return s;
    }
};

// One purchase an update carries. An empty sku means the one launched.
struct FakePurchase {
    std::string sku;
    PurchaseState state = PurchaseState::Purchased;
    bool validSignature = true;  // false: the signature is of another receipt
};

struct PurchaseStep : Timed<PurchaseStep> {
    BillingResult result;
    std::vector<FakePurchase> purchases{FakePurchase{}};  // used when the result is ok

    static PurchaseStep Succeed() { return PurchaseStep(); }
    static PurchaseStep PendingPurchase() { return Several({{"", PurchaseState::Pending}}); }
    static PurchaseStep Cancel() { return Error(BillingResponse::UserCanceled, "the player canceled"); }
    static PurchaseStep Error(BillingResponse response = BillingResponse::Error,
                              std::string message = "scripted failure") {
        PurchaseStep s;
        s.result = {response, std::move(message)};
        s.purchases.clear();
        return s;
    }
    static PurchaseStep BadlySigned() { return Several({{"", PurchaseState::Purchased, false}}); }
    static PurchaseStep Several(std::vector<FakePurchase> purchases) {
        PurchaseStep s;
        s.purchases = std::move(purchases);
        return s;
    }
};

class FakeBilling : public BillingClient {
public:
    explicit FakeBilling(std::filesystem::path directory) : m_store(std::move(directory)) {}

    FakeScript<BillingStep>& ConnectScript() { return m_connectScript; }
    FakeScript<BillingStep>& QueryPurchasesScript() { return m_queryScript; }
    FakeScript<BillingStep>& SkuDetailsScript() { return m_skuScript; }
    FakeScript<PurchaseStep>& PurchaseScript() { return m_purchaseScript; }
    FakeScript<BillingStep>& ConsumeScript() { return m_consumeScript; }

    void SetProduct(SkuDetails details);
    // The connection drops: not ready, and `disconnected` is called at the
    // next drain.
    void SimulateDisconnect();
    // The pending purchase with this order id completes: it is stored as
    // purchased and delivered through PurchasesUpdated as its timing says.
    // False when there is no such pending purchase or it cannot be stored.
    bool CompletePending(std::string_view orderId, FakeTiming timing = {});
    // Milliseconds for new purchases' times; by default the world's
    // unscaled clock.
    void SetClock(std::function<int64_t()> nowMs) { m_clock = std::move(nowMs); }

    // What the store holds now, in purchase order.
    const std::vector<Purchase>& Owned() const { return m_store.Get().purchases; }
    FakeBillingStore& Store() { return m_store; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

    void StartConnection(engine::Callback<BillingResult> setupFinished, engine::Callback<> disconnected) override;
    void EndConnection() override;
    bool IsReady() const override;
    void QueryPurchases(engine::Callback<BillingResult, std::vector<Purchase>> done) override;
    void QuerySkuDetails(const std::vector<std::string>& skus,
                         engine::Callback<BillingResult, std::vector<SkuDetails>> done) override;
    BillingResult LaunchPurchaseFlow(std::string_view sku) override;
    void Consume(std::string_view token, engine::Callback<BillingResult, std::string> done) override;

private:
    void DeliverPurchase(const std::string& sku, const PurchaseStep& step);
    Purchase MakePurchase(const std::string& sku, PurchaseState state, uint64_t sequence, bool validSignature) const;
    BillingResult ConsumeNow(const std::string& token);
    int64_t NowMs() const;

    FakeBillingStore m_store;
    bool m_ready = false;
    engine::Callback<> m_disconnected;
    std::map<std::string, SkuDetails, std::less<>> m_products;
    std::function<int64_t()> m_clock;
    FakeScript<BillingStep> m_connectScript;
    FakeScript<BillingStep> m_queryScript;
    FakeScript<BillingStep> m_skuScript;
    FakeScript<PurchaseStep> m_purchaseScript;
    FakeScript<BillingStep> m_consumeScript;
    mutable CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

// A receipt in the store's style, for a purchase's `receipt` field.
std::string FakeReceipt(const Purchase& purchase);
// Sets the purchase's receipt and signs it with the fake store's key.
void SignFakePurchase(Purchase& purchase);

}  // namespace platform

/*
 * Plays the store behind the billing interface. A request made while connected takes the next step
 * of its script, or success when there is none, and leaves a closure with m_responder that gives
 * the answer at the step's timing. Requests refused for lack of a connection use up no step.
 * Changes to the owned purchases follow one pattern: copy the store's contents, edit the copy,
 * commit it with Replace, and report success only if that returned true.
 */
#include "platform/billing/fake_billing.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "platform/billing/purchase_signature.hpp"

namespace platform {
namespace {

BillingResult Disconnected() { return {BillingResponse::ServiceDisconnected, "not connected"}; }

}  // namespace

std::string FakeReceipt(const Purchase& purchase) {
    // The signature covers this exact text, so the field order matters; ordered_json keeps the
    // fields as listed here, where plain json would sort them by key.
    nlohmann::ordered_json receipt{{"orderId", purchase.orderId},
                                   {"productId", purchase.sku},
                                   {"purchaseTime", purchase.purchaseTimeMs},
                                   {"purchaseState", ReceiptStateCode(purchase.state)},
                                   {"purchaseToken", purchase.token}};
    // Compact output on one line. The replace handler swaps invalid UTF-8 for a replacement
    // character; the default handler would throw.
    return receipt.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The receipt must be built first, as the signature is made over its text. Call this again after
// changing any field the receipt contains, or the two describe an older purchase.
void SignFakePurchase(Purchase& purchase) {
    purchase.receipt = FakeReceipt(purchase);
    purchase.signature = FakeStoreSign(purchase.receipt);
}

void FakeBilling::SetProduct(SkuDetails details) {
    // Copied first because the next line moves details away while sku is still needed as the key.
    std::string sku = details.sku;
    m_products[sku] = std::move(details);
}

int64_t FakeBilling::NowMs() const {
    // A clock set by the test wins. Otherwise the world's unscaled seconds are rounded to
    // milliseconds, 2.5 giving 2500, and without a world the time is 0.
    if (m_clock) return m_clock();
    engine::World* world = engine::World::CurrentOrNull();
    return world ? std::llround(world->UnscaledTime() * 1000.0) : 0;
}

// The sequence number makes the order id and the token unique: 7 gives FAKE.ORDER.7 and
// fake-token-7. The caller must advance and store the number.
Purchase FakeBilling::MakePurchase(const std::string& sku, PurchaseState state, uint64_t sequence,
                                   bool validSignature) const {
    const std::string n = std::to_string(sequence);
    Purchase p;
    p.orderId = "FAKE.ORDER." + n;
    p.sku = sku;
    p.state = state;
    p.purchaseTimeMs = NowMs();
    p.token = "fake-token-" + n;
    SignFakePurchase(p);
    // A well-formed signature over the receipt plus one space, so it fails to match the receipt
    // the purchase carries.
    if (!validSignature) p.signature = FakeStoreSign(p.receipt + " ");
    return p;
}

void FakeBilling::StartConnection(engine::Callback<BillingResult> setupFinished, engine::Callback<> disconnected) {
    m_calls.Record("StartConnection", {});
    // Replaces the callback of any earlier connection at once, before the setup answer arrives.
    m_disconnected = std::move(disconnected);
    BillingStep step = m_connectScript.Next().value_or(BillingStep::Ok());
    m_responder.Answer(step.timing, [this, result = step.result, done = std::move(setupFinished)]() {
        // Set before the callback runs, so setupFinished can already query or buy. A failed setup
        // also clears an earlier ready state.
        m_ready = result.IsOk();
        done.Invoke(result);
    });
}

void FakeBilling::EndConnection() {
    m_calls.Record("EndConnection", {});
    // Unlike SimulateDisconnect, this does not call the disconnected callback.
    m_ready = false;
}

bool FakeBilling::IsReady() const {
    m_calls.Record("IsReady", {});
    return m_ready;
}

void FakeBilling::SimulateDisconnect() {
    // Requests are refused from this moment, while the callback follows later through the
    // responder.
    m_ready = false;
    m_responder.Answer({}, [this]() { m_disconnected.Invoke(); });
}

void FakeBilling::QueryPurchases(engine::Callback<BillingResult, std::vector<Purchase>> done) {
    m_calls.Record("QueryPurchases", {});
    if (!m_ready) {
        m_responder.Answer({}, [done = std::move(done)]() { done.Invoke(Disconnected(), {}); });
        return;
    }
    // The step is chosen now, so scripted steps go to requests in call order even when their
    // timings differ.
    BillingStep step = m_queryScript.Next().value_or(BillingStep::Ok());
    m_responder.Answer(step.timing, [this, result = step.result, done = std::move(done)]() {
        // Read when answering, so the list is the store's at that moment.
        done.Invoke(result, result.IsOk() ? Owned() : std::vector<Purchase>());
    });
}

void FakeBilling::QuerySkuDetails(const std::vector<std::string>& skus,
                                  engine::Callback<BillingResult, std::vector<SkuDetails>> done) {
    m_calls.Record(FormatCall("QuerySkuDetails", skus));
    if (!m_ready) {
        m_responder.Answer({}, [done = std::move(done)]() { done.Invoke(Disconnected(), {}); });
        return;
    }
    BillingStep step = m_skuScript.Next().value_or(BillingStep::Ok());
    // Built at the time of the call, unlike the purchase list: a SetProduct made before the answer
    // arrives does not change it. One entry per requested sku, in the same order, duplicates
    // included.
    std::vector<SkuDetails> details;
    if (step.result.IsOk()) {
        for (const std::string& sku : skus) {
            auto it = m_products.find(sku);
            details.push_back(it != m_products.end() ? it->second : SkuDetails{sku, "$0.99", "USD"});
        }
    }
    m_responder.Answer(step.timing, [result = step.result, details = std::move(details), done = std::move(done)]() {
        done.Invoke(result, details);
    });
}

BillingResult FakeBilling::LaunchPurchaseFlow(std::string_view sku) {
    m_calls.Record("LaunchPurchaseFlow", {sku});
    if (!m_ready) return Disconnected();
    PurchaseStep step = m_purchaseScript.Next().value_or(PurchaseStep::Succeed());
    m_responder.Answer(step.timing, [this, sku = std::string(sku), step]() { DeliverPurchase(sku, step); });
    // The default result is Ok and only says that the flow started; even a scripted cancel returns
    // Ok here and reports its outcome through PurchasesUpdated.
    return {};
}

void FakeBilling::DeliverPurchase(const std::string& launched, const PurchaseStep& step) {
    if (!step.result.IsOk()) {
        m_purchasesUpdated.Raise(step.result, {});
        return;
    }
    // Works on a copy so that an update is kept whole or not at all: if the second of two
    // purchases is refused, the first is dropped with the copy.
    FakeBillingStore::Contents next = m_store.Get();
    std::vector<Purchase> made;
    for (const FakePurchase& entry : step.purchases) {
        const std::string& sku = entry.sku.empty() ? launched : entry.sku;
        auto owned = [&sku](const Purchase& p) { return p.sku == sku; };
        // Looks in the copy, which already holds the purchases added by this loop, so the same sku
        // twice in one update is refused too. Pending purchases count as owned.
        if (std::any_of(next.purchases.begin(), next.purchases.end(), owned)) {
            m_purchasesUpdated.Raise({BillingResponse::ItemAlreadyOwned, sku + " is owned and not consumed"}, {});
            return;
        }
        // The counter is stored with the purchases. Starting at 7, two purchases take 7 and 8, and
        // the stored value becomes 9.
        made.push_back(MakePurchase(sku, entry.state, next.nextSequence++, entry.validSignature));
        next.purchases.push_back(made.back());
    }
    // Paid only once stored: a purchase that could not be kept is reported
    // as failed rather than handed out and lost on the next start.
    if (!m_store.Replace(std::move(next))) {
        m_purchasesUpdated.Raise({BillingResponse::Error, "the store could not record the purchase"}, {});
        return;
    }
    m_purchasesUpdated.Raise({}, made);
}

bool FakeBilling::CompletePending(std::string_view orderId, FakeTiming timing) {
    FakeBillingStore::Contents next = m_store.Get();
    auto it = std::find_if(next.purchases.begin(), next.purchases.end(), [&](const Purchase& p) {
        // An order id that exists but is already purchased does not match, so completing twice
        // returns false the second time.
        return p.orderId == orderId && p.state == PurchaseState::Pending;
    });
    if (it == next.purchases.end()) {
        engine::Log::Warning("billing: no pending purchase with order id " + std::string(orderId));
        return false;
    }
    it->state = PurchaseState::Purchased;
    // The state is part of the receipt, so the pending receipt and its signature no longer fit and
    // are made anew. Order id, token and purchase time stay the same.
    SignFakePurchase(*it);
    // Copied before next is moved into the store, which leaves the iterator unusable.
    Purchase completed = *it;
    if (!m_store.Replace(std::move(next))) return false;
    m_responder.Answer(timing, [this, completed]() { m_purchasesUpdated.Raise({}, {completed}); });
    return true;
}

void FakeBilling::Consume(std::string_view token, engine::Callback<BillingResult, std::string> done) {
    const auto& owned = Owned();
    auto known = std::find_if(owned.begin(), owned.end(), [&](const Purchase& p) { return p.token == token; });
    m_calls.Record("Consume", {known != owned.end() ? std::string_view(known->orderId) : "unknown token"});
    // The view may point to text that is gone by the time the answer runs, so the closures hold
    // their own copy.
    std::string kept(token);
    if (!m_ready) {
        m_responder.Answer({}, [kept, done = std::move(done)]() { done.Invoke(Disconnected(), kept); });
        return;
    }
    BillingStep step = m_consumeScript.Next().value_or(BillingStep::Ok());
    m_responder.Answer(step.timing, [this, kept, result = step.result, done = std::move(done)]() {
        // The purchase is removed only when the answer is delivered, so until then QueryPurchases
        // can still list it. A scripted failure leaves the store untouched.
        done.Invoke(result.IsOk() ? ConsumeNow(kept) : result, kept);
    });
}

// Looks the token up afresh at delivery. If two Consume calls for one token are both under way,
// the first succeeds and the second gets ItemNotOwned.
BillingResult FakeBilling::ConsumeNow(const std::string& token) {
    FakeBillingStore::Contents next = m_store.Get();
    auto it =
        std::find_if(next.purchases.begin(), next.purchases.end(), [&](const Purchase& p) { return p.token == token; });
    if (it == next.purchases.end()) return {BillingResponse::ItemNotOwned, "no purchase with this token"};
    if (it->state == PurchaseState::Pending) return {BillingResponse::ItemNotOwned, "the purchase is still pending"};
    next.purchases.erase(it);
    if (!m_store.Replace(std::move(next))) return {BillingResponse::Error, "the store could not record the consume"};
    return {};
}

}  // namespace platform

#pragma once
// In-app purchases from the store. Connect first; then query the owned
// purchases, the products' details, launch a purchase flow and consume what
// was granted. The outcome of a purchase flow comes through PurchasesUpdated,
// which may also carry purchases the game did not start (a pending one that
// completed). Every answer arrives on the main thread at a dispatcher drain,
// never inside the call; a callback whose owner is gone does nothing.
//
// A purchase token, its signature and its receipt are never logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/event.hpp"

namespace platform {

enum class BillingResponse {
    Ok,
    UserCanceled,
    ServiceUnavailable,
    BillingUnavailable,
    ItemUnavailable,
    DeveloperError,
    Error,
    ItemAlreadyOwned,
    ItemNotOwned,
    ServiceDisconnected,
};

const char* BillingResponseName(BillingResponse response);

struct BillingResult {
    BillingResponse response = BillingResponse::Ok;
    std::string message;  // for the developer; may be empty

    bool IsOk() const { return response == BillingResponse::Ok; }
};

enum class PurchaseState { Unspecified, Purchased, Pending };

const char* PurchaseStateName(PurchaseState state);

struct Purchase {
    std::string orderId;
    std::string sku;
    PurchaseState state = PurchaseState::Unspecified;
    int64_t purchaseTimeMs = 0;
    std::string token;      // never logged
    std::string signature;  // never logged
    std::string receipt;    // the store's own record of it; never logged

    bool operator==(const Purchase& other) const = default;
};

struct SkuDetails {
    std::string sku;
    std::string formattedPrice;  // "$0.99", ready to show
    std::string currencyCode;    // ISO 4217, "USD"

    bool operator==(const SkuDetails& other) const = default;
};

class BillingClient {
public:
    using PurchasesUpdatedEvent = engine::Event<const BillingResult&, const std::vector<Purchase>&>;

    virtual ~BillingClient() = default;

    // `setupFinished` answers this call (ok or why not); `disconnected` is
    // called each time the connection is lost afterwards.
    virtual void StartConnection(engine::Callback<BillingResult> setupFinished, engine::Callback<> disconnected) = 0;
    virtual void EndConnection() = 0;
    virtual bool IsReady() const = 0;

    // Purchases not consumed yet, both purchased and pending.
    virtual void QueryPurchases(engine::Callback<BillingResult, std::vector<Purchase>> done) = 0;
    virtual void QuerySkuDetails(const std::vector<std::string>& skus,
                                 engine::Callback<BillingResult, std::vector<SkuDetails>> done) = 0;
    // Whether the flow could be shown; its outcome comes through
    // PurchasesUpdated.
    virtual BillingResult LaunchPurchaseFlow(std::string_view sku) = 0;
    // Answers with the token it was given.
    virtual void Consume(std::string_view token, engine::Callback<BillingResult, std::string> done) = 0;

    PurchasesUpdatedEvent& PurchasesUpdated() { return m_purchasesUpdated; }

protected:
    PurchasesUpdatedEvent m_purchasesUpdated;
};

}  // namespace platform

#pragma once
// BillingManager: the game's side of the store's billing. It connects once,
// settles purchases left over from an earlier run, prices the real-money
// products of the catalogue, launches a purchase and reports its outcome
// through one result callback. Delivering what was bought is the
// catalogue's work; before reporting a success this records the purchase as
// paid ("InApp_Purchase_State" = "{id};0") and commits the preference store,
// and only then consumes it at the store, so a kill at any point leaves the
// purchase either still at the store or recorded for a late delivery.
//
// Every purchase's receipt signature is checked with the store's public key
// before anything is recorded or consumed. Tokens, signatures and receipts
// never reach the log.
//
// Every request is answered exactly once: a purchase that cannot start (no
// connection, no price details, unknown product, an earlier purchase still
// to be delivered) reports Fail at once, and so does a purchase update that
// holds nothing paid (a pending purchase). The result callback is dropped
// once it has answered, so a purchase update nobody waits for (a pending
// purchase completing later) is recorded and consumed but reported to no
// one; the late delivery hands it over.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "game/data/product_data_manager.hpp"
#include "platform/billing/billing.hpp"

namespace game {

// Reset hooks of the store screens: raised after a purchase had to wait for
// the store connection, so open product lists rebuild with the new prices.
// The store window's asset tab and the store popup subscribe when they come.
struct TabAsset {
    static constinit inline engine::StaticEvent<> OnResetData{};
};
struct StorePopup {
    static constinit inline engine::StaticEvent<> OnResetData{};
};

class BillingManager : public engine::Component {
public:
    enum class BILLING_RESULT : int32_t { Success = 0, Fail = 1, Cancel = 2 };
    // Bound to its owner: a caller gone by the answer is not called, while
    // the purchase is still recorded.
    using Result_Buy = engine::Callback<ProductDataPtr, BILLING_RESULT>;
    // Shows (true) or hides the loading overlay while a purchase connects.
    using LoadingIndicator = std::function<void(bool show)>;

    static inline engine::Ref<BillingManager> s_objSingleton;

    // The one in use; the first one in the loaded scenes when none is set.
    static BillingManager* Instance();

    // Per world: the store's client, the store's public key (the setting
    // "billing_public_key") and the loading overlay.
    static void SetClient(std::shared_ptr<platform::BillingClient> client);
    static void SetPublicKey(std::string publicKey);
    static void SetLoadingIndicator(LoadingIndicator indicator);

    // Answers true at once when connected; offline, or when the connection
    // fails, switches the catalogue to offline prices and answers false.
    void InitBilling(engine::Callback<bool> callback);
    bool IsInitialized() const;
    // Replaces the result callback, then launches the purchase, unless a
    // paid purchase is still recorded as undelivered (then Fail, nothing
    // launched). Not
    // connected: shows the loading overlay, connects, waits for the prices,
    // raises the store screens' reset hooks, hides the overlay and launches.
    // Exactly one answer follows.
    void PurchaseProduct(int32_t id, Result_Buy callback);
    // The price details of that SKU; none before the store answered.
    const platform::SkuDetails* GetSkuDetails(std::string_view sku) const;
    // Not ready: false at once. Ready: the store has no restore, so no
    // answer comes.
    void RestoreTransaction(engine::Callback<bool> callback);
    void OnRestoreTransactionsComplete(bool success);
    void BuildSKUList();

    // The store's answers.
    void OnBillingSetupFinished(platform::BillingResult result);
    void OnBillingServiceDisconnected();
    void onPurchasesUpdated(const platform::BillingResult& result, const std::vector<platform::Purchase>& purchases);
    void OnConsumeResponse(platform::BillingResult result, std::string token);
    void OnSkuDetailsResponse(platform::BillingResult result, std::vector<platform::SkuDetails> list);

    const std::vector<std::string>& SkuList() const { return skuList; }
    const ProductDataPtr& LastBoughtProduct() const { return m_buyProduct; }

protected:
    void Awake() override;

private:
    struct Setup {
        std::shared_ptr<platform::BillingClient> client;
        std::string publicKey;
        LoadingIndicator indicator;
        Result_Buy m_fnOnResultBuy;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};

    void OnQueryPurchases(platform::BillingResult result, std::vector<platform::Purchase> purchases);
    void OnLateConnection(bool connected);
    void ApplyPrices();
    void LaunchFlow(const ProductDataPtr& product);
    void AnswerInit(bool connected);
    void Report(const ProductDataPtr& product, BILLING_RESULT result);
    static void Answer(const Result_Buy& callback, const ProductDataPtr& product, BILLING_RESULT result);
    // Whether the purchase's receipt is signed by the store; logs why not.
    bool Trusted(const platform::Purchase& purchase) const;
    // Writes "{id};0" and commits the store; false (logged) when the commit
    // failed, and then the purchase must stay at the store.
    bool RecordPaid(const ProductData& product);
    void ShowIndicator(bool show);

    bool is_initialized_ = false;
    bool m_connecting = false;
    std::vector<engine::Callback<bool>> m_InitCallBack;  // all answered when the connection answers
    engine::CallbackField<bool> m_RestoreCallBack;
    ProductDataPtr m_buyProduct;
    ProductDataPtr m_waitingProduct;  // launched once the late connection and its prices answer
    bool m_waitingForDetails = false;
    bool m_detailsInFlight = false;
    std::vector<std::string> skuList;
    std::vector<platform::SkuDetails> skuDetailsList;
    engine::Subscription m_purchasesUpdated;
};

}  // namespace game

/*
 * Connects the game to the store, loads prices and carries each purchase from request to answer.
 * InitBilling queues its callers until OnBillingSetupFinished, which starts the owned-purchase and
 * price queries before answering them. PurchaseProduct reaches LaunchFlow directly or by way of
 * OnLateConnection, and a flow that started ends in onPurchasesUpdated. Both places that receive
 * purchases keep one order: check the signature, find the product, have the paid record committed,
 * consume. The buyer's callback sits in the per-world setup, while the connection flags, the
 * waiting product and the price list belong to the manager object.
 */
#include "game/services/in_app_billing.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/services/analytics_event.hpp"
#include "platform/billing/purchase_signature.hpp"

namespace game {
namespace {

using platform::BillingResult;
using platform::Purchase;
using platform::PurchaseState;

// Gives the response name alone when the store sent no message, else the name followed by the
// message in brackets. The message is outside text, so it is escaped before it reaches the log.
std::string ResultText(const BillingResult& result) {
    std::string text = platform::BillingResponseName(result.response);
    if (!result.message.empty()) text += " (" + engine::EscapeForLog(result.message) + ")";
    return text;
}

// Everything about a purchase but its token, signature and receipt.
void LogPurchase(const Purchase& purchase) {
    engine::Log::Info("purchase.OrderId : " + engine::EscapeForLog(purchase.orderId));
    engine::Log::Info("purchase.Sku : " + engine::EscapeForLog(purchase.sku));
    engine::Log::Info("purchase.PackageName : ");
    engine::Log::Info(std::string("purchase.PurchaseState : ") + platform::PurchaseStateName(purchase.state));
    engine::Log::Info("purchase.PurchaseTime : " + std::to_string(purchase.purchaseTimeMs));
    engine::Log::Info("purchase.Type : inapp");
    engine::Log::Info("purchase.DeveloperPayload : ");
    engine::Log::Info("purchase.IsAutoRenewing : False");
    engine::Log::Info(std::string(52, '-'));
}

std::string Describe(const Purchase& purchase) {
    return "purchase " + engine::EscapeForLog(purchase.orderId) + " of \"" + engine::EscapeForLog(purchase.sku) + "\"";
}

// With no SharedData the game counts as online, so the connection attempt itself decides.
bool IsOnline() {
    SharedData* shared = SharedData::Instance.Get();
    return !shared || shared->isOnline();
}

// Mirrors the connection state into SharedData, where IsInitialized reads it first. Change it
// together with is_initialized_, or the two answers drift apart.
void SetInApp(bool value) {
    if (SharedData* shared = SharedData::Instance.Get()) shared->isInApp = value;
}

// There is one record for the whole game, so a pending purchase of any product makes this true and
// blocks recording another.
bool RecordPending() { return SharedData::GetInAppPurchaseState() == SharedData::InAppPurchaseState::PurchaseSuccess; }

}  // namespace

// A manager found by the search is remembered, so later calls skip it. The result is null when no
// scene holds one, and callers must check.
BillingManager* BillingManager::Instance() {
    if (BillingManager* manager = s_objSingleton.Get()) return manager;
    BillingManager* found = engine::SceneManager::FindObjectOfType<BillingManager>();
    if (found) s_objSingleton = engine::Ref<BillingManager>(found);
    return found;
}

// Install the client before the first InitBilling: without one that call answers false, and the
// purchase subscription made there stays with the client it was made on.
void BillingManager::SetClient(std::shared_ptr<platform::BillingClient> client) { s_setup->client = std::move(client); }
void BillingManager::SetPublicKey(std::string publicKey) { s_setup->publicKey = std::move(publicKey); }
void BillingManager::SetLoadingIndicator(LoadingIndicator indicator) { s_setup->indicator = std::move(indicator); }

void BillingManager::Awake() {
    if (s_objSingleton) return;
    s_objSingleton = engine::Ref<BillingManager>(this);
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
}

// Offline and without a client the answer comes inside this call; otherwise it comes from
// OnBillingSetupFinished. Callers must be ready for both.
void BillingManager::InitBilling(engine::Callback<bool> callback) {
    if (is_initialized_) {
        callback.Invoke(true);
        return;
    }
    if (!IsOnline()) {
        ProductDataManager::Instance().OfflineInAppProduct();
        callback.Invoke(false);
        return;
    }
    const std::shared_ptr<platform::BillingClient>& client = s_setup->client;
    if (!client) {
        engine::Log::Error("BillingManager: no billing client is installed; prices stay offline");
        ProductDataManager::Instance().OfflineInAppProduct();
        callback.Invoke(false);
        return;
    }
    if (callback.IsSet()) m_InitCallBack.push_back(std::move(callback));
    if (m_connecting) return;  // the running connection answers this call too
    // Set before StartConnection, so an answer given inside that call would clear it and not be
    // overwritten afterwards.
    m_connecting = true;
    // The subscription outlives a lost connection, so reconnecting reuses it.
    if (!m_purchasesUpdated.Active()) {
        m_purchasesUpdated = client->PurchasesUpdated().Subscribe(this, &BillingManager::onPurchasesUpdated);
    }
    client->StartConnection(engine::Callback<BillingResult>(this, &BillingManager::OnBillingSetupFinished),
                            engine::Callback<>(this, &BillingManager::OnBillingServiceDisconnected));
}

// SharedData's flag wins over the object's own one when SharedData exists. InitBilling tests only
// the own flag, so the two methods can differ if other code changes isInApp.
bool BillingManager::IsInitialized() const {
    SharedData* shared = SharedData::Instance.Get();
    return shared ? shared->isInApp : is_initialized_;
}

void BillingManager::AnswerInit(bool connected) {
    // The list is emptied before anyone is called: a callback may call InitBilling again, which
    // would otherwise grow the vector while it is being walked.
    std::vector<engine::Callback<bool>> callbacks = std::exchange(m_InitCallBack, {});
    for (const engine::Callback<bool>& callback : callbacks) {
        if (!callback.OwnerAlive()) {
            engine::Log::Warning("BillingManager: the caller of InitBilling is gone; its answer is dropped");
            continue;
        }
        callback.Invoke(connected);
    }
}

void BillingManager::OnBillingSetupFinished(BillingResult result) {
    // Cleared before any answer goes out, so a caller that retries from its answer starts a new
    // connection and does not queue behind a finished one.
    m_connecting = false;
    if (!result.IsOk()) {
        engine::Log::Warning("BillingManager: the store connection failed: " + ResultText(result));
        SetInApp(false);
        if (!m_InitCallBack.empty()) {
            ProductDataManager::Instance().OfflineInAppProduct();
            AnswerInit(false);
        }
        return;
    }
    is_initialized_ = true;
    SetInApp(true);
    // The local copy keeps the client alive through these calls even if SetClient replaces it
    // meanwhile.
    const std::shared_ptr<platform::BillingClient> client = s_setup->client;
    if (client) {
        client->QueryPurchases(
            engine::Callback<BillingResult, std::vector<Purchase>>(this, &BillingManager::OnQueryPurchases));
        BuildSKUList();
        // Raised before the query is sent, so an answer arriving inside the call can clear it for
        // good.
        m_detailsInFlight = true;
        client->QuerySkuDetails(skuList, engine::Callback<BillingResult, std::vector<platform::SkuDetails>>(
                                             this, &BillingManager::OnSkuDetailsResponse));
    }
    // Must come after the price query is marked as running. OnLateConnection may be among these
    // callbacks, and with the mark still down it would launch at once and fail for lack of price
    // details.
    AnswerInit(true);
}

void BillingManager::OnBillingServiceDisconnected() {
    // Without this every later purchase would fail until the next start;
    // the next purchase connects again instead.
    engine::Log::Warning("BillingManager: the store connection was lost");
    // Both flags must fall. The shared one sends the next PurchaseProduct down the waiting path;
    // the own one makes InitBilling really reconnect instead of answering true at once.
    is_initialized_ = false;
    SetInApp(false);
}

// Both purchase paths ask this before they touch the record, and skip the entry on false.
bool BillingManager::Trusted(const Purchase& purchase) const {
    std::string why;
    if (platform::CheckPurchaseSignature(purchase, s_setup->publicKey, &why)) return true;
    engine::Log::Error("BillingManager: " + Describe(purchase) + " is not trusted: " + why +
                       "; it is neither recorded nor consumed");
    return false;
}

// Call only while RecordPending is false, since the record is overwritten. For product 7 the state
// becomes "7;0"; if the save fails, the complete former text is put back, so RecordPending is
// false again and the caller must not consume.
bool BillingManager::RecordPaid(const ProductData& product) {
    const std::string before = SharedData::inAppPurchaseState();
    SharedData::SetInAppPurchaseState(product.ID(), SharedData::InAppPurchaseState::PurchaseSuccess);
    if (engine::PreferenceStore::Current().Save()) return true;
    // The purchase stays at the store and is recorded at the next start; a
    // record left here could be saved later and deliver it a second time.
    SharedData::SetInAppPurchaseState(before);
    engine::Log::Error("BillingManager: the record of product " + std::to_string(product.ID()) +
                       " could not be saved; the purchase stays at the store for the next start");
    return false;
}

// Settles what the store still holds after each successful connection, without answering any
// buyer. Say the record is "7;0" and the store lists products 7 and 9: 7 is consumed without a new
// record and 9 is left. With no record, 7 is recorded and consumed first, and 9 then finds it
// pending and is left.
void BillingManager::OnQueryPurchases(BillingResult result, std::vector<Purchase> purchases) {
    if (!result.IsOk()) {
        engine::Log::Warning("BillingManager: the owned purchases could not be read: " + ResultText(result));
        return;
    }
    const std::shared_ptr<platform::BillingClient> client = s_setup->client;
    for (const Purchase& purchase : purchases) {
        LogPurchase(purchase);
        // A pending purchase is not paid yet; it comes back once it is.
        if (purchase.state != PurchaseState::Purchased) continue;
        if (!Trusted(purchase)) continue;
        ProductDataPtr product = ProductDataManager::Instance().GetBySKU(purchase.sku);
        if (!product) {
            engine::Log::Error("BillingManager: " + Describe(purchase) +
                               " names no product of the catalogue; it stays at the store");
            continue;
        }
        if (RecordPending()) {
            // One record at a time: its own purchase is consumed (its
            // delivery is already due), any other waits for the next start.
            if (SharedData::GetInAppPurchaseId() != product->ID()) {
                engine::Log::Warning("BillingManager: " + Describe(purchase) +
                                     " waits at the store: another purchase is still to be delivered");
                continue;
            }
        } else if (!RecordPaid(*product)) {
            continue;
        }
        // Reached only with a record for this product in place, either found pending or just
        // committed. Consuming earlier could lose a paid purchase if the game were killed.
        if (client) {
            client->Consume(purchase.token,
                            engine::Callback<BillingResult, std::string>(this, &BillingManager::OnConsumeResponse));
        }
    }
}

void BillingManager::BuildSKUList() {
    // Runs on every successful connection, so without the clear a reconnect would ask for each SKU
    // twice.
    skuList.clear();
    for (const ProductDataPtr& product : ProductDataManager::Instance().GetInAppProductList()) {
        engine::Log::Info("Add ProductItem Id : " + std::to_string(product->ID()));
        skuList.push_back(product->SKU());
    }
}

// The pointer leads into skuDetailsList and dies when the next price answer replaces that list;
// use it at once and do not keep it.
const platform::SkuDetails* BillingManager::GetSkuDetails(std::string_view sku) const {
    for (const platform::SkuDetails& details : skuDetailsList) {
        if (details.sku == sku) return &details;
    }
    return nullptr;
}

void BillingManager::OnSkuDetailsResponse(BillingResult result, std::vector<platform::SkuDetails> list) {
    skuDetailsList = std::move(list);
    engine::Log::Info(std::string("OnSkuDetailsResponse IsSucceeded: ") + (result.IsOk() ? "True" : "False"));
    // Must be down before OnLateConnection runs below, or that call would see a query still
    // running and wait again with nothing left to wake it.
    m_detailsInFlight = false;
    if (result.IsOk()) ApplyPrices();
    // Passes true even when the price query failed, because the connection itself stands.
    // LaunchFlow then reports Fail if the SKU has no details, so the waiting buyer is still
    // answered. Prices are applied first so that the store screens rebuild with them.
    if (std::exchange(m_waitingForDetails, false)) OnLateConnection(true);
}

// Details whose SKU matches no product change nothing, and only the first product with a matching
// SKU gets the price.
void BillingManager::ApplyPrices() {
    ProductDataManager& catalogue = ProductDataManager::Instance();
    for (const platform::SkuDetails& details : skuDetailsList) {
        for (const ProductDataPtr& product : catalogue.GetInAppProductList()) {
            if (product->SKU() != details.sku) continue;
            product->SetCashPrice(details.formattedPrice);
            product->SetCurrencyCode(details.currencyCode);
            catalogue.SetInAppPrice(product->ID(), product);
            break;
        }
    }
}

// A failure is only logged. If the store still lists the purchase at the next connection while its
// record is pending, OnQueryPurchases consumes it again.
void BillingManager::OnConsumeResponse(BillingResult result, std::string /*token*/) {
    if (result.IsOk()) {
        engine::Log::Info("BillingManager: consumed");
    } else {
        engine::Log::Warning("BillingManager: consume failed: " + ResultText(result));
    }
}

void BillingManager::PurchaseProduct(int32_t id, Result_Buy callback) {
    ProductDataPtr product = ProductDataManager::Instance().GetById(id);
    // Stored before the product lookup, because Report takes the callback from here even for an
    // unknown id. That answer carries a null product, so receivers must accept null.
    s_setup->m_fnOnResultBuy = std::move(callback);
    if (!product) {
        engine::Log::Error("BillingManager: product " + std::to_string(id) + " is not in the catalogue");
        Report(nullptr, BILLING_RESULT::Fail);
        return;
    }
    if (IsInitialized()) {
        LaunchFlow(product);
        return;
    }
    // One purchase can wait at a time. A second request replaces both product and callback, and
    // the first connection answer serves it; a later one finds nothing waiting.
    m_waitingProduct = product;
    // Must precede InitBilling, which may answer before it returns, for example offline.
    // OnLateConnection would then hide the overlay first, and showing it afterwards would leave it
    // up.
    ShowIndicator(true);
    InitBilling(engine::Callback<bool>(this, &BillingManager::OnLateConnection));
}

// May run twice for one purchase: first from the connection answer, which only notes the wait
// while prices are loading, then from OnSkuDetailsResponse, which finishes it.
void BillingManager::OnLateConnection(bool connected) {
    if (!m_waitingProduct) return;  // an earlier answer already took it
    if (connected && m_detailsInFlight) {
        // The flow needs the prices, which answer right after the connection.
        m_waitingForDetails = true;
        return;
    }
    if (!TabAsset::OnResetData->Empty()) TabAsset::OnResetData->Raise();
    if (!StorePopup::OnResetData->Empty()) StorePopup::OnResetData->Raise();
    ShowIndicator(false);
    // Taken out before the buyer can be answered, since that answer may call PurchaseProduct and
    // set a new waiting product.
    ProductDataPtr product = std::exchange(m_waitingProduct, nullptr);
    if (!connected) {
        engine::Log::Warning("BillingManager: no store connection; product " + std::to_string(product->ID()) +
                             " cannot be bought now");
        Report(m_buyProduct, BILLING_RESULT::Fail);
        return;
    }
    LaunchFlow(product);
}

// Each refusal here ends in Report, which answers and drops the callback. A successful launch
// answers nothing yet; onPurchasesUpdated does that.
void BillingManager::LaunchFlow(const ProductDataPtr& product) {
    if (RecordPending()) {
        // Refused before the player pays: a second payment made now could
        // not be recorded, and the next start would consume it as the
        // pending one's duplicate.
        engine::Log::Warning("BillingManager: product " + std::to_string(SharedData::GetInAppPurchaseId()) +
                             " is still to be delivered; product " + std::to_string(product->ID()) +
                             " cannot be bought now");
        Report(m_buyProduct, BILLING_RESULT::Fail);
        return;
    }
    if (!GetSkuDetails(product->SKU())) {
        engine::Log::Warning("BillingManager: no store details for product " + std::to_string(product->ID()) +
                             " yet; the purchase cannot start");
        Report(m_buyProduct, BILLING_RESULT::Fail);
        return;
    }
    // A missing client is turned into a failed result, so it shares the log and Fail path of a
    // launch the store refused.
    const std::shared_ptr<platform::BillingClient> client = s_setup->client;
    BillingResult launched = client ? client->LaunchPurchaseFlow(product->SKU())
                                    : BillingResult{platform::BillingResponse::ServiceDisconnected, "no client"};
    if (!launched.IsOk()) {
        engine::Log::Warning("BillingManager: the purchase flow could not start: " + ResultText(launched));
        Report(m_buyProduct, BILLING_RESULT::Fail);
    }
}

void BillingManager::onPurchasesUpdated(const BillingResult& result, const std::vector<Purchase>& purchases) {
    if (!result.IsOk()) {
        engine::Log::Info("Purchase result.IsSucceeded: False " + ResultText(result));
        Report(m_buyProduct, BILLING_RESULT::Fail);
        return;
    }
    engine::Log::Info("Purchase result.IsSucceeded: True");
    const std::shared_ptr<platform::BillingClient> client = s_setup->client;
    // Every purchased entry of this update answers the waiting buyer, in
    // list order; after that the buyer is done, so a later update (a pending
    // purchase that completes) answers nobody. Taken out first: a buyer may
    // start its next purchase from its answer.
    const Result_Buy buyer = std::exchange(s_setup->m_fnOnResultBuy, Result_Buy());
    // Separates an update with paid entries from one without. One pending and one paid entry: the
    // first is skipped, the second answers. A single pending entry leaves this false, and the
    // buyer gets Fail at the end.
    bool answered = false;
    for (const Purchase& purchase : purchases) {
        if (purchase.state != PurchaseState::Purchased) continue;
        answered = true;
        LogPurchase(purchase);
        if (!Trusted(purchase)) {
            Answer(buyer, m_buyProduct, BILLING_RESULT::Fail);
            continue;
        }
        ProductDataPtr product = ProductDataManager::Instance().GetBySKU(purchase.sku);
        if (!product) {
            engine::Log::Error("BillingManager: " + Describe(purchase) +
                               " names no product of the catalogue; it stays at the store");
            Answer(buyer, m_buyProduct, BILLING_RESULT::Fail);
            continue;
        }
        // Stricter than OnQueryPurchases: even the same product waits here. It also applies within
        // one update: if products 7 and 9 are both paid, recording 7 makes 9 wait, unless the
        // answer for 7 has already settled the record.
        if (RecordPending()) {
            // Writing over the record would lose the purchase it holds (a
            // record written while the flow was open).
            engine::Log::Warning("BillingManager: " + Describe(purchase) +
                                 " waits at the store: another purchase is still to be delivered");
            Answer(buyer, m_buyProduct, BILLING_RESULT::Fail);
            continue;
        }
        // Recorded and committed before the consume: a kill in between
        // leaves a record that the late delivery hands over.
        if (!RecordPaid(*product)) {
            Answer(buyer, m_buyProduct, BILLING_RESULT::Fail);
            continue;
        }
        // Set only once the purchase is recorded, so LastBoughtProduct never names a refused one.
        // Fail answers from a started or refused flow carry this older value, or null, so
        // receivers must go by the result.
        m_buyProduct = product;
        if (client) {
            client->Consume(purchase.token,
                            engine::Callback<BillingResult, std::string>(this, &BillingManager::OnConsumeResponse));
        }
        AnalyticsEvent::BuyItem(purchase.sku, true);
        Answer(buyer, m_buyProduct, BILLING_RESULT::Success);
    }
    if (answered || !buyer.IsSet()) return;
    // Nothing paid yet (pending, or nothing at all): the buyer still gets
    // its one answer. A pending purchase comes back through a later update
    // once paid, and is recorded and consumed then, answering nobody.
    engine::Log::Warning("BillingManager: the purchase update holds no paid purchase (" +
                         std::to_string(purchases.size()) +
                         " not paid); the purchase fails now, a pending one is recorded when the store completes it");
    Answer(buyer, m_buyProduct, BILLING_RESULT::Fail);
}

// The slot is emptied before the callback runs, so a buyer that starts a new purchase from its
// answer keeps the callback it has just stored.
void BillingManager::Report(const ProductDataPtr& product, BILLING_RESULT result) {
    // The purchase ends with this answer.
    Answer(std::exchange(s_setup->m_fnOnResultBuy, Result_Buy()), product, result);
}

// Leaves the stored callback alone, which lets onPurchasesUpdated use the same buyer for several
// entries. An unset callback or a vanished owner only costs the report; the purchase record is
// unaffected.
void BillingManager::Answer(const Result_Buy& callback, const ProductDataPtr& product, BILLING_RESULT result) {
    if (!callback.IsSet()) {
        engine::Log::Info("BillingManager: no result callback; the purchase result is not reported");
        return;
    }
    if (!callback.OwnerAlive()) {
        engine::Log::Warning("BillingManager: the buyer is gone; its purchase result is dropped");
        return;
    }
    callback.Invoke(product, result);
}

void BillingManager::RestoreTransaction(engine::Callback<bool> callback) {
    m_RestoreCallBack = std::move(callback);
    if (!IsInitialized()) {
        // Copied and reset before the call, so the receiver can ask for another restore without
        // its new callback being wiped.
        engine::Callback<bool> done = m_RestoreCallBack;
        m_RestoreCallBack.Reset();
        done.Invoke(false);
        return;
    }
    engine::Log::Info("BillingManager: this store restores nothing; no answer follows");
}

void BillingManager::OnRestoreTransactionsComplete(bool success) { m_RestoreCallBack.Invoke(success); }

void BillingManager::ShowIndicator(bool show) {
    // The overlay is optional; calling an empty std::function would throw.
    if (s_setup->indicator) s_setup->indicator(show);
}

}  // namespace game

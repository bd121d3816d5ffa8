// The billing client over the file-backed fake store, with the preference
// store on disk. A "kill" keeps copies of both files as they are at the
// moment of the kill; the restart ends the world, puts the copies back and
// boots a new world on them.
#include "game/services/in_app_billing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/shared_data.hpp"
#include "platform/billing/fake_billing.hpp"
#include "platform/billing/purchase_signature.hpp"
#include "platform/config/program_config.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using game::BillingManager;
using game::ProductDataPtr;
using platform::BillingResponse;
using platform::BillingStep;
using platform::FakePurchase;
using platform::PurchaseState;
using platform::PurchaseStep;
using Result = BillingManager::BILLING_RESULT;
using Fake = platform::FakeBilling;

// These three rows cover each ItemID that kProducts names, so a product row added for another item
// needs its item row here as well.
constexpr const char* kItems =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "PEANUT,,,GAME_CASH,\nCOIN,,,GAME_CASH,\nSKIN,,,GAME_ASSET,\n";
// Product 1 is paid in PEANUT and has no SKU, so it is absent from the SKU list the first test
// expects. The four CASH rows carry the SKUs, and the tests rely on their order. The prices here
// are what a product shows until the store has answered.
constexpr const char* kProducts =
    "ID,PrerequisiteItemID,PrerequisiteItemCount,ItemID,Count,BonusCount,Price,PaymentType,IconID,SKU,CurrencyCode,"
    "CashPrice,Consumable,ExpireTime,IconFileName,EVENT_TYPE,CustomValue\n"
    "1,,,COIN,1000,,10,PEANUT,,,,,1,,,,\n"
    "11,,,PEANUT,30,,,CASH,,peanut_small,USD,$0.99,1,,,,\n"
    "12,,,PEANUT,100,,,CASH,,peanut_mid,USD,$2.99,1,,,,\n"
    "13,,,PEANUT,300,,,CASH,,peanut_big,USD,$7.99,1,,,,\n"
    "40,,,SKIN,3_2,,,CASH,,skin_3_2,USD,$1.99,1,,,,\n";

// Preference key of the one purchase record, written as "{id};{state}". "11;0" means product 11 is
// paid and waits for delivery, "11;1" means it was delivered, and "0;-1" is what the record reads
// in memory when nothing is recorded.
constexpr const char* kRecord = "InApp_Purchase_State";

// Key of a counter, not of a flag: product 11 counts under "owned_11", so a second delivery shows
// up as 2 instead of being hidden.
std::string OwnedKey(int32_t id) { return "owned_" + std::to_string(id); }

// The buyer: stands in for the catalogue's answer. When it delivers it does
// what the catalogue does on success, as one commit: the item, then the
// record "{id};1", then one save.
class Buyer : public engine::Component {
public:
    // The answer is noted before anything else, with -1 for a null product, so a test sees it even
    // when nothing is delivered.
    void OnResult(ProductDataPtr product, Result result) {
        results.emplace_back(product ? product->ID() : -1, result);
        // Runs while the record is still at state 0 and the item is not yet counted. A Kill()
        // placed here therefore captures a purchase that is paid but undelivered.
        if (beforeDelivery) beforeDelivery();
        if (!deliver || result != Result::Success || !product) return;
        engine::PreferenceStore& store = engine::PreferenceStore::Current();
        // Both this count and the record below stay in memory until the single Save. Saving
        // between them would let a kill leave the item owned with the record still open, and the
        // next late delivery would count it again.
        store.SetInt(OwnedKey(product->ID()), store.GetInt(OwnedKey(product->ID()), 0) + 1);
        game::SharedData::SetInAppPurchaseState(product->ID(), game::SharedData::InAppPurchaseState::SaveSuccess);
        store.Save();
    }

    std::vector<std::pair<int32_t, Result>> results;
    // Called on every answer, failures included, and also when deliver is false.
    std::function<void()> beforeDelivery;
    // When false the buyer only notes the answer, which leaves the record at state 0 for the test
    // to look at.
    bool deliver = true;
};

class BillingClientTest : public game_test::PrefsTest {
protected:
    // The base fixture comes first because BootBilling needs its shared data to hand over the
    // device.
    void SetUp() override {
        PrefsTest::SetUp();
        BootBilling();
    }

    // Ends the world while the fake store still exists, then lets go of the store, and leaves the
    // base fixture for last.
    void TearDown() override {
        ResetWorld();
        m_billing.reset();
        PrefsTest::TearDown();
    }

    // Builds one world's billing set-up; SetUp, Fresh and both restarts go through it. The tables,
    // the client, the key and the indicator are set before the manager component is created. It
    // does not connect: each test does that through Connect() or by buying.
    void BootBilling() {
        game::ItemDataManager::Instance().SetData(kItems);
        game::MakeProductDataLoader()->SetData(kProducts);
        game::SharedData::SetProductSkuLookup(game::MakeProductSkuLookup());
        m_device = std::make_shared<platform::FakeDeviceInfo>();
        Shared().SetDeviceInfo(m_device);
        // A new client over the same folder finds the purchases an earlier one left in its file,
        // but its call list starts empty. Counts from Calls() therefore cover only the time since
        // the last boot.
        m_billing = std::make_shared<platform::FakeBilling>(m_storeDir.Path());
        BillingManager::SetClient(m_billing);
        BillingManager::SetPublicKey(std::string(platform::FakeStorePublicKey()));
        // Emptied on each boot, so an expectation such as {true, false} covers the current world
        // alone.
        overlay.clear();
        BillingManager::SetLoadingIndicator([this](bool show) { overlay.push_back(show); });
        m_manager =
            engine::Ref<BillingManager>(engine::GameObject::Create("BillingManager")->AddComponent<BillingManager>());
        m_buyer = engine::Ref<Buyer>(engine::GameObject::Create("Buyer")->AddComponent<Buyer>());
        // The test's own subscription beside the manager's. It must be dropped before the client
        // is replaced, which is why Fresh and the restarts reset it first.
        m_updates = m_billing->PurchasesUpdated().Subscribe(
            [this](const platform::BillingResult&, const std::vector<platform::Purchase>& purchases) {
                for (const platform::Purchase& p : purchases) seen.push_back(p);
            });
    }

    BillingManager& Manager() { return *m_manager.Get(); }
    Buyer& TheBuyer() { return *m_buyer.Get(); }
    platform::FakeBilling& Store() { return *m_billing; }
    game::ProductDataManager& Catalogue() { return game::ProductDataManager::Instance(); }

    // Connects and lets the owned purchases and the prices answer.
    std::optional<bool> Connect() {
        // Shared with the callback, so an answer that comes after this method has returned still
        // writes to live memory. An empty result means no answer came within the three frames,
        // which a comparison with true or false reports as a failure too.
        auto answer = std::make_shared<std::optional<bool>>();
        Manager().InitBilling(engine::Callback<bool>::Free([answer](bool ok) { *answer = ok; }));
        Step(3);
        return *answer;
    }

    // Three frames are enough for a purchase on an open connection. Tests whose purchase has to
    // connect successfully first pass 4.
    void Buy(int32_t id, int frames = 3) {
        Manager().PurchaseProduct(id, BillingManager::Result_Buy(m_buyer.Get(), &Buyer::OnResult));
        Step(frames);
    }

    int Calls(const std::string& call) const {
        int n = 0;
        // rfind with position 0 matches only at the start of an entry, so "Consume" counts each
        // logged call that begins with that word, whatever follows it.
        for (const std::string& c : m_billing->Calls()) n += c.rfind(call, 0) == 0 ? 1 : 0;
        return n;
    }

    // Lists what the store still holds, in its own order. A consumed purchase drops out, while a
    // pending or refused one stays.
    std::vector<std::string> OwnedSkus() const {
        std::vector<std::string> skus;
        for (const platform::Purchase& p : m_billing->Owned()) skus.push_back(p.sku);
        return skus;
    }

    // Opens a second store on the same file, so the count is what was committed and not what the
    // running world holds in memory.
    int OwnedOnDisk(int32_t id) {
        engine::PreferenceStore disk;
        disk.Open(File());
        return disk.GetInt(OwnedKey(id), 0);
    }

    // The asset tab's late delivery, as the catalogue will do it: a record
    // at state 0 is delivered and closed with "-1;1" in one commit.
    void LateDelivery() {
        // Only a record at state 0 is delivered. Since the delivery closes it with state 1, a
        // second call does nothing, and tests can call this after every start to prove nothing is
        // delivered twice.
        if (game::SharedData::GetInAppPurchaseState() != game::SharedData::InAppPurchaseState::PurchaseSuccess) return;
        // Read before the record is overwritten below, because closing it replaces the id with -1.
        const int32_t id = game::SharedData::GetInAppPurchaseId();
        engine::PreferenceStore& store = engine::PreferenceStore::Current();
        store.SetInt(OwnedKey(id), store.GetInt(OwnedKey(id), 0) + 1);
        game::SharedData::SetInAppPurchaseState(-1, game::SharedData::InAppPurchaseState::SaveSuccess);
        store.Save();
    }

    // What a kill at this moment leaves on disk.
    void Kill() {
        // A later call replaces the earlier snapshot, so a test that wants the first moment has to
        // guard the call itself, as killOnce does.
        m_killed.clear();
        // The preference file and the store file are copied together, so the restart sees both as
        // they stood at the same moment.
        for (const fs::path& file : {File(), m_billing->Store().File()}) {
            std::error_code ec;
            if (fs::exists(file)) {
                fs::copy_file(file, m_killDir.Path() / file.filename(), fs::copy_options::overwrite_existing, ec);
            }
            // A file that did not exist is remembered as well, so that the restart removes one
            // created after the kill.
            m_killed.emplace_back(file, fs::exists(file));
        }
    }

    // A first start on empty files.
    void Fresh() {
        // Table-driven tests run all their cases inside one fixture, so each case starts here. The
        // order matters: the store's path is read from the client before the client is released,
        // and both files are gone before the new world boots.
        m_updates.Reset();
        ResetWorld();
        fs::remove(m_billing->Store().File());
        m_billing.reset();
        fs::remove(File());
        Boot();
        BootBilling();
    }

    // The store holds these purchases, signed, before the game starts.
    void OwnedAtStart(const std::vector<FakePurchase>& purchases) {
        // A changed copy of the contents goes back as a whole through Replace. Call this before
        // Connect(), since the set-up is what looks at purchases left over from earlier.
        platform::FakeBillingStore::Contents contents = m_billing->Store().Get();
        for (const FakePurchase& entry : purchases) {
            // Takes the store's own sequence number and moves it on, so order ids and tokens stay
            // unique. On an empty store the first purchase becomes "EARLIER.1".
            const std::string n = std::to_string(contents.nextSequence++);
            platform::Purchase p;
            p.orderId = "EARLIER." + n;
            p.sku = entry.sku;
            p.state = entry.state;
            p.token = "fake-token-earlier-" + n;
            platform::SignFakePurchase(p);
            // The purchase is signed properly first and then gets the signature of a different
            // text. The receipt itself stays intact, so only checking the signature can tell the
            // two apart.
            if (!entry.validSignature) p.signature = platform::FakeStoreSign("another receipt");
            contents.purchases.push_back(p);
        }
        ASSERT_TRUE(m_billing->Store().Replace(std::move(contents)));
    }

    // An ordinary end and start: everything written up to now stays, unlike after
    // RestartAfterKill. Scripted answers and call counts go with the old client.
    void RestartOnSameFiles() {
        m_updates.Reset();
        ResetWorld();
        m_billing.reset();
        Boot();
        BootBilling();
    }

    void RestartAfterKill() {
        m_updates.Reset();
        ResetWorld();
        m_billing.reset();
        // Done after the old world has ended and before the new one boots, so whatever was written
        // after the kill is undone. A file that was missing at the kill is removed and not put
        // back.
        for (const auto& [file, existed] : m_killed) {
            std::error_code ec;
            fs::remove(file, ec);
            if (existed) fs::copy_file(m_killDir.Path() / file.filename(), file, ec);
        }
        Boot();
        BootBilling();
    }

    // Each call to the loading indicator in order, true for shown and false for hidden.
    std::vector<bool> overlay;
    std::vector<platform::Purchase> seen;  // every purchase the store reported

private:
    // The snapshots have a folder of their own because they keep the file names of the originals.
    // Both folders are declared before the client and so outlive it.
    testing_support::TempDir m_storeDir{"billing-store"};
    testing_support::TempDir m_killDir{"billing-kill"};
    // Original path, and whether the file existed at the kill.
    std::vector<std::pair<fs::path, bool>> m_killed;
    std::shared_ptr<platform::FakeDeviceInfo> m_device;
    std::shared_ptr<platform::FakeBilling> m_billing;
    engine::Ref<BillingManager> m_manager;
    engine::Ref<Buyer> m_buyer;
    engine::Subscription m_updates;

protected:
    platform::FakeDeviceInfo& Device() { return *m_device; }
};

TEST_F(BillingClientTest, ConnectsOnceThenAnswersTrueAtOnceAndPricesEveryRealMoneyProduct) {
    // Set before connecting, because the prices are fetched during the set-up. The other products
    // get the fake store's default answer.
    Store().SetProduct({"peanut_mid", "2,99 EUR", "EUR"});
    EXPECT_EQ(Connect(), true);
    EXPECT_TRUE(Manager().IsInitialized());
    EXPECT_TRUE(Shared().isInApp);
    EXPECT_EQ(Manager().SkuList(), (std::vector<std::string>{"peanut_small", "peanut_mid", "peanut_big", "skin_3_2"}));
    EXPECT_TRUE(LogContains("Add ProductItem Id : 40"));

    std::optional<bool> second;
    Manager().InitBilling(engine::Callback<bool>::Free([&second](bool ok) { second = ok; }));
    EXPECT_EQ(second, true);  // in the same call
    // The second InitBilling found the connection open and did not start another.
    EXPECT_EQ(Calls("StartConnection"), 1);

    // Also the products no screen shows at the moment.
    EXPECT_EQ(Catalogue().GetById(12)->CashPrice(), "2,99 EUR");
    EXPECT_EQ(Catalogue().GetById(12)->CurrencyCode(), "EUR");
    // The table says $1.99 for product 40, so $0.99 can only have come from the store's answer.
    EXPECT_EQ(Catalogue().GetById(40)->CashPrice(), "$0.99");
    EXPECT_NE(Manager().GetSkuDetails("skin_3_2"), nullptr);
}

TEST_F(BillingClientTest, OfflineOrAFailedConnectionKeepsTheTablePricesAndAnswersFalse) {
    std::optional<bool> restored;
    Manager().RestoreTransaction(engine::Callback<bool>::Free([&restored](bool ok) { restored = ok; }));
    EXPECT_EQ(restored, false);  // not connected: at once

    // Without a network the manager answers false before it asks the client at all, hence no
    // StartConnection below.
    Device().SetInternetReachability(platform::NetworkReachability::NotReachable);
    EXPECT_EQ(Connect(), false);
    EXPECT_EQ(Calls("StartConnection"), 0);
    // The table gives USD for product 11. A failed set-up empties the currency code but keeps the
    // table's price text.
    EXPECT_EQ(Catalogue().GetById(11)->CurrencyCode(), "");
    EXPECT_EQ(Catalogue().GetById(11)->CashPrice(), "$0.99");

    Device().SetInternetReachability(platform::NetworkReachability::ViaLocalAreaNetwork);
    Store().ConnectScript().Then(BillingStep::Fail(BillingResponse::BillingUnavailable));
    // The offline attempt has already emptied the code. Putting USD back makes the check below
    // prove that the failed connection empties it too.
    Catalogue().GetById(12)->SetCurrencyCode("USD");
    EXPECT_EQ(Connect(), false);
    EXPECT_FALSE(Manager().IsInitialized());
    EXPECT_EQ(Catalogue().GetById(12)->CurrencyCode(), "");

    // A failed set-up may be retried.
    EXPECT_EQ(Connect(), true);
}

TEST_F(BillingClientTest, APaidPurchaseIsRecordedAndCommittedBeforeItIsConsumedAndReported) {
    ASSERT_EQ(Connect(), true);
    std::string recordOnDiskAtReport;
    std::vector<std::string> ownedAtReport;
    // Looks at the disk and the store at the moment the buyer is told, which the state after Buy()
    // could no longer show.
    TheBuyer().beforeDelivery = [&] {
        recordOnDiskAtReport = OnDisk(kRecord);
        ownedAtReport = OwnedSkus();
    };
    // A delivery would save a second time and close the record, which would blur both the save
    // count and the final "11;0".
    TheBuyer().deliver = false;
    std::vector<int> consumesAtCommit;
    // Notes how many consumes had been asked each time a save had written its temporary file. The
    // expected {0} says two things: there was exactly one save, and no consume came before it.
    engine::PreferenceStore::Current().SetSaveStepHookForTest([&](engine::PreferenceStore::SaveStep step) {
        if (step == engine::PreferenceStore::SaveStep::TempWritten) consumesAtCommit.push_back(Calls("Consume"));
    });
    Buy(11);
    // The hook refers to locals of this test, so it is taken off before they go out of scope.
    engine::PreferenceStore::Current().SetSaveStepHookForTest(nullptr);

    EXPECT_EQ(consumesAtCommit, (std::vector<int>{0}));  // committed before the consume is asked
    ASSERT_EQ(TheBuyer().results.size(), 1u);
    EXPECT_EQ(TheBuyer().results[0], std::make_pair(11, Result::Success));
    EXPECT_EQ(recordOnDiskAtReport, "11;0");
    EXPECT_EQ(ownedAtReport, (std::vector<std::string>{"peanut_small"}));  // the consume answers later
    EXPECT_TRUE(OwnedSkus().empty());
    EXPECT_EQ(Manager().LastBoughtProduct(), Catalogue().GetById(11));
    EXPECT_EQ(OnDisk(kRecord), "11;0");  // until the catalogue delivers
}

// Two groups of cases: those refused before the flow is launched, with 0 launches, and those
// refused after the store has answered. In the second group a purchase that was paid must stay at
// the store unconsumed, so that it is not lost.
TEST_F(BillingClientTest, EveryPurchaseThatCannotBeTrustedOrStartedFailsOnceAndLeavesNoRecord) {
    struct Case {
        const char* name;
        int32_t id;
        std::function<void(Fake&)> arrange;
        std::string record;                   // what the record reads afterwards
        std::vector<std::string> ownedAfter;  // what stays at the store
        int launches;
        // Runs between the launch and the store's answer; empty for the cases that need nothing
        // there.
        std::function<void()> whileTheFlowIsOpen = {};
    };
    // Puts product 12 into the record as paid and undelivered. As only one purchase fits in the
    // record, it blocks any other.
    const auto pendingRecord = [] { game::SharedData::SetInAppPurchaseState("12;0"); };
    const Case cases[] = {
        {"canceled", 11, [](Fake& f) { f.PurchaseScript().Then(PurchaseStep::Cancel()); }, "0;-1", {}, 1},
        {"store error", 11, [](Fake& f) { f.PurchaseScript().Then(PurchaseStep::Error()); }, "0;-1", {}, 1},
        {"bad signature",
         11,
         [](Fake& f) { f.PurchaseScript().Then(PurchaseStep::BadlySigned()); },
         "0;-1",
         {"peanut_small"},
         1},
        {"no public key set", 11, [](Fake&) { BillingManager::SetPublicKey(""); }, "0;-1", {"peanut_small"}, 1},
        {"sku of no product",
         11,
         [](Fake& f) { f.PurchaseScript().Then(PurchaseStep::Several({FakePurchase{"zzz"}})); },
         "0;-1",
         {"zzz"},
         1},
        // Refused before the player is charged.
        {"another purchase still to deliver", 11, [&](Fake&) { pendingRecord(); }, "12;0", {}, 0},
        // Recorded by someone else after the launch: paid, so it stays at the store.
        {"another purchase recorded while the flow is open",
         11,
         [](Fake&) {},
         "12;0",
         {"peanut_small"},
         1,
         pendingRecord},
        {"product not in the catalogue", 999, [](Fake&) {}, "0;-1", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Uses EXPECT and continue, since an ASSERT would end the test and skip the remaining
        // cases.
        const std::optional<bool> connected = Connect();
        EXPECT_EQ(connected, true);
        if (connected != true) continue;
        c.arrange(Store());
        Manager().PurchaseProduct(c.id, BillingManager::Result_Buy(&TheBuyer(), &Buyer::OnResult));
        // PurchaseProduct has returned but no frame has run yet, so the store's answer is still to
        // come.
        if (c.whileTheFlowIsOpen) c.whileTheFlowIsOpen();
        Step(3);
        EXPECT_EQ(TheBuyer().results.size(), 1u);
        // EXPECT_EQ does not stop the test, so the index below needs its own guard.
        if (TheBuyer().results.size() == 1u) {
            EXPECT_EQ(TheBuyer().results[0].second, Result::Fail);
        }
        EXPECT_EQ(game::SharedData::inAppPurchaseState(), c.record);
        EXPECT_EQ(OwnedSkus(), c.ownedAfter);
        EXPECT_EQ(Calls("LaunchPurchaseFlow"), c.launches);
        EXPECT_EQ(Calls("Consume"), 0);
        // The buyer is set to deliver here, so a wrongly reported Success would show up as a count
        // of 1.
        EXPECT_EQ(OwnedOnDisk(11), 0);
    }
}

// Test data made with the openssl tool: another store's RSA key in the
// settings' "<exponent hex>:<modulus hex>" form, and an EC public key, once
// as PEM and once as DER in hex.
constexpr const char* kOtherRsaKey =
    "10001:"
    "97eb32a5cbcaf628a2d6e2649eebba808fd94713160acf71d197b21f6fc98a422559ce38daa4fc58d5d5f367e265a4901751d444699800fd"
    "9bc2cea0192222f37474f137bcedcf23e1162271b36ea2e90122679d4a48465a12036b1bfbc73f536f9b58fa56ff6d4bb8eb42ac5e7c7ca3"
    "a75e2eb1c3348c39086a50904b8ffc87";
constexpr const char* kEcKeyPem =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAETEQPoeAK2N0KoyXuwe0sNghDlSFB\n"
    "HK01eSTNMe/blTJf2exz41xLKf+DmfJR9AoMi29guZ7e0DH9VsiTPwLaGA==\n"
    "-----END PUBLIC KEY-----\n";
constexpr const char* kEcKeyDerHex =
    "3059301306072a8648ce3d020106082a8648ce3d030107034200044c440fa1e00ad8dd0aa325eec1ed2c3608439521411cad357924cd31"
    "efdb95325fd9ec73e35c4b29ff8399f251f40a0c8b6f60b99eded031fd56c8933f02da18";

// The store's answer to a waiting purchase carries a receipt that is not the
// store's own: refused with one error line, the buyer told Fail, nothing
// recorded and nothing consumed. The untouched receipt shows the answer
// would otherwise have gone through.
TEST_F(BillingClientTest, AReceiptTheStoreKeyDoesNotVouchForIsRefusedWithOneLineAndNothingRecorded) {
    struct Case {
        const char* name;
        std::function<void(platform::Purchase&)> change;
        std::string key;
        // Only the untouched case sets this; the rest rely on the default.
        bool trusted = false;
    };
    const std::string storeKey(platform::FakeStorePublicKey());
    const auto untouched = [](platform::Purchase&) {};
    const Case cases[] = {
        {"untouched", untouched, storeKey, true},
        {"receipt changed after signing",
         [](platform::Purchase& p) {
             // The text is 19 characters long and its replacement has the same length, so a single
             // digit differs. The value 1000 comes from purchaseTimeMs below, and changing it
             // there means changing it here.
             const size_t at = p.receipt.find("\"purchaseTime\":1000");
             EXPECT_NE(at, std::string::npos) << p.receipt;
             if (at != std::string::npos) p.receipt.replace(at, 19, "\"purchaseTime\":1001");
         },
         storeKey},
        {"signature of another receipt", [](platform::Purchase& p) { p.signature = platform::FakeStoreSign("{}"); },
         storeKey},
        {"another store's key", untouched, kOtherRsaKey},
        {"signature truncated by one byte", [](platform::Purchase& p) { p.signature.resize(p.signature.size() - 2); },
         storeKey},
        {"signature truncated to half", [](platform::Purchase& p) { p.signature.resize(p.signature.size() / 2); },
         storeKey},
        {"EC public key as PEM", untouched, kEcKeyPem},
        {"EC public key as DER in the modulus's place", untouched, std::string("10001:") + kEcKeyDerHex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(Connect(), true);
        TheBuyer().deliver = false;
        // After Fresh, because booting sets the fake store's own key again.
        BillingManager::SetPublicKey(c.key);
        Store().PurchaseScript().Then(PurchaseStep::Succeed().Pending());  // the store's own answer is held
        Manager().PurchaseProduct(11, BillingManager::Result_Buy(&TheBuyer(), &Buyer::OnResult));
        platform::Purchase answer;
        answer.orderId = "GPA.0001";
        answer.sku = "peanut_small";
        answer.state = PurchaseState::Purchased;
        answer.purchaseTimeMs = 1000;
        answer.token = "fake-token-answer";
        // Signing comes before the change, so each case alters a finished receipt or signature and
        // is not signed again afterwards.
        platform::SignFakePurchase(answer);
        c.change(answer);
        // The connection may have logged already, so only errors added by this answer are counted.
        const size_t errorsBefore = ErrorCount();
        // Handed straight to the manager's own handler, which lets the test choose the receipt and
        // signature byte for byte.
        Manager().onPurchasesUpdated({}, {answer});
        Step(2);

        const Result expected = c.trusted ? Result::Success : Result::Fail;
        EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{c.trusted ? 11 : -1, expected}}));
        EXPECT_EQ(ErrorCount() - errorsBefore, c.trusted ? 0u : 1u);
        EXPECT_EQ(LogContains(engine::LogLevel::Error, "is not trusted"), !c.trusted);
        // The file is new in each case and a refusal saves nothing, so the key is missing from
        // disk altogether.
        EXPECT_EQ(OnDisk(kRecord), c.trusted ? "11;0" : "<absent>");
        EXPECT_EQ(Calls("Consume"), c.trusted ? 1 : 0);
    }
}

TEST_F(BillingClientTest, ARecordThatCannotBeSavedLeavesThePurchaseAtTheStoreAndNothingPending) {
    ASSERT_EQ(Connect(), true);
    // The store file cannot be replaced: a folder stands in its place.
    fs::remove(File());
    fs::create_directory(File());
    // The payment itself goes through and only the save fails. The record must then go back to
    // "0;-1" in memory, or it would block later purchases, and the purchase must stay unconsumed
    // so a later start can still settle it.
    Buy(11);
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    EXPECT_EQ(game::SharedData::inAppPurchaseState(), "0;-1");
    EXPECT_EQ(OwnedSkus(), (std::vector<std::string>{"peanut_small"}));
    EXPECT_EQ(Calls("Consume"), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "could not be saved"));
    // Removes the empty folder, so the path is free again before the teardown.
    fs::remove(File());
}

TEST_F(BillingClientTest, APurchaseWhilePricesAreStillUnknownFailsOnceAndLaunchesNothing) {
    // The price query never answers, yet Connect() still returns true: being connected does not
    // wait for the prices, and a purchase has to cope with that gap.
    Store().SkuDetailsScript().Then(BillingStep::Ok().Pending());
    ASSERT_EQ(Connect(), true);
    Buy(11);
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    EXPECT_EQ(Calls("LaunchPurchaseFlow"), 0);
}

// Each purchased entry of one update answers the buyer, in list order.
TEST_F(BillingClientTest, EachPurchasedEntryOfAnUpdateReportsInOrderAndAPendingOneNot) {
    ASSERT_EQ(Connect(), true);
    // Two purchased entries around a pending one. The record has room for one purchase, and 13 can
    // follow 11 because the buyer delivers 11 inside its callback, which moves the record to state
    // 1 before the next entry is handled.
    Store().PurchaseScript().Then(PurchaseStep::Several({FakePurchase{"", PurchaseState::Purchased},
                                                         {"peanut_mid", PurchaseState::Pending},
                                                         {"peanut_big", PurchaseState::Purchased}}));
    Buy(11);
    EXPECT_EQ(TheBuyer().results,
              (std::vector<std::pair<int32_t, Result>>{{11, Result::Success}, {13, Result::Success}}));
    EXPECT_EQ(OwnedSkus(), (std::vector<std::string>{"peanut_mid"}));
    EXPECT_EQ(OwnedOnDisk(11), 1);
    EXPECT_EQ(OwnedOnDisk(13), 1);
}

// An update that holds no paid purchase still ends the purchase: the buyer
// waits behind the connecting overlay until it is answered.
TEST_F(BillingClientTest, AnUpdateWithNothingPaidAnswersTheBuyerOnceWithFailAndRecordsNothing) {
    struct Case {
        const char* name;
        PurchaseStep step;
        std::vector<std::string> ownedAfter;  // what stays at the store
    };
    // In the first two cases the store keeps an entry that is not paid. It must be neither
    // consumed nor recorded, and the buyer still needs an answer.
    const Case cases[] = {
        {"pending", PurchaseStep::PendingPurchase(), {"peanut_mid"}},
        {"unspecified", PurchaseStep::Several({FakePurchase{"", PurchaseState::Unspecified}}), {"peanut_mid"}},
        {"no purchase at all", PurchaseStep::Several({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::optional<bool> connected = Connect();
        EXPECT_EQ(connected, true);
        if (connected != true) continue;
        Store().PurchaseScript().Then(c.step);
        Buy(12);
        // A failure carries no product, which the buyer notes as -1.
        EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
        EXPECT_EQ(game::SharedData::inAppPurchaseState(), "0;-1");
        EXPECT_EQ(OwnedSkus(), c.ownedAfter);
        EXPECT_EQ(Calls("Consume"), 0);
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no paid purchase"));
    }
}

// A pending purchase is answered with Fail at once; when it completes later
// it answers nobody, not its own buyer again nor the buyer of the purchase
// made in between, and is still recorded, consumed and delivered once.
TEST_F(BillingClientTest, APendingPurchaseThatCompletesLaterIsDeliveredOnceAndAnswersNobody) {
    ASSERT_EQ(Connect(), true);
    Store().PurchaseScript().Then(PurchaseStep::PendingPurchase());
    Buy(12);
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    ASSERT_EQ(Store().Owned().size(), 1u);
    // Kept as the handle for completing this very purchase after another one has been made.
    const std::string pendingOrder = Store().Owned()[0].orderId;

    // A buyer of its own for the purchase in between, so an answer sent to the wrong one shows up
    // in its results.
    engine::Ref<Buyer> second(engine::GameObject::Create("SecondBuyer")->AddComponent<Buyer>());
    Manager().PurchaseProduct(11, BillingManager::Result_Buy(second.Get(), &Buyer::OnResult));
    Step(3);
    EXPECT_EQ(second->results, (std::vector<std::pair<int32_t, Result>>{{11, Result::Success}}));

    ASSERT_TRUE(Store().CompletePending(pendingOrder));
    Step(3);
    // Both result lists are the same as before the completion.
    EXPECT_EQ(second->results, (std::vector<std::pair<int32_t, Result>>{{11, Result::Success}}));
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    EXPECT_EQ(OnDisk(kRecord), "12;0");
    EXPECT_TRUE(OwnedSkus().empty());
    // One consume for 11 and one for 12, both since the same boot.
    EXPECT_EQ(Calls("Consume"), 2);
    LateDelivery();
    EXPECT_EQ(OwnedOnDisk(12), 1);
    EXPECT_EQ(OwnedOnDisk(11), 1);

    // A start after that neither consumes nor delivers it again.
    RestartOnSameFiles();
    ASSERT_EQ(Connect(), true);
    LateDelivery();
    EXPECT_EQ(Calls("Consume"), 0);
    EXPECT_EQ(OwnedOnDisk(12), 1);
}

// Paid once, killed before the delivery, then the same product again: the
// second purchase is refused before the player pays, so after the next
// start every payment is delivered exactly once.
TEST_F(BillingClientTest, APurchaseWhileAnEarlierOneIsUndeliveredIsRefusedBeforeThePlayerPays) {
    ASSERT_EQ(Connect(), true);
    // At this moment the record "11;0" is on disk and the store still holds the purchase, because
    // its consume has not been answered.
    TheBuyer().beforeDelivery = [this] { Kill(); };
    Buy(11);
    ASSERT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{11, Result::Success}}));

    RestartAfterKill();
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    Buy(11, 4);  // connects first; the set-up settles the first purchase
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    // Refused without a launch, so the player is not charged again.
    EXPECT_EQ(Calls("LaunchPurchaseFlow"), 0);
    // The set-up consumed the first purchase even though it is undelivered: the record on disk
    // already vouches for it.
    EXPECT_TRUE(OwnedSkus().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "is still to be delivered"));

    RestartOnSameFiles();
    ASSERT_EQ(Connect(), true);
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    EXPECT_TRUE(OwnedSkus().empty());
    LateDelivery();
    // The sequence starts at 1 and moves on by one per purchase, so a value of 2 means one payment
    // was made. The next line ties deliveries to payments.
    const uint64_t payments = Store().Store().Get().nextSequence - 1;
    EXPECT_EQ(payments, 1u);
    EXPECT_EQ(OwnedOnDisk(11), static_cast<int>(payments));
}

TEST_F(BillingClientTest, AKillBetweenTheSetUpsRecordAndItsConsumeConsumesItNextTimeWithoutASecondRecord) {
    OwnedAtStart({{"peanut_small", PurchaseState::Purchased}});
    // With no answer to the consume, the kill below catches the purchase in both places, recorded
    // on disk and still held by the store.
    Store().ConsumeScript().Then(BillingStep::Ok().Pending());  // the consume never lands
    ASSERT_EQ(Connect(), true);
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    Kill();

    RestartAfterKill();
    int saves = 0;
    // Counts saves during the second set-up. It must be 0: the record already names this product,
    // so only the consume is left to do.
    engine::PreferenceStore::Current().SetSaveStepHookForTest([&](engine::PreferenceStore::SaveStep step) {
        if (step == engine::PreferenceStore::SaveStep::TempWritten) ++saves;
    });
    ASSERT_EQ(Connect(), true);
    engine::PreferenceStore::Current().SetSaveStepHookForTest(nullptr);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(OwnedSkus().empty());
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    LateDelivery();
    EXPECT_EQ(OwnedOnDisk(11), 1);
}

TEST_F(BillingClientTest, SetUpRecordsOneLeftoverPurchaseForTheLateDeliveryAndLeavesTheRestAtTheStore) {
    // The order of the list is the point. The first three are passed over for a bad signature, an
    // unknown SKU and a pending state, so 11 is the first that can be recorded. 13 would qualify
    // as well but has to wait, as the record is taken.
    OwnedAtStart({{"skin_3_2", PurchaseState::Purchased, false},
                  {"zzz", PurchaseState::Purchased},
                  {"peanut_mid", PurchaseState::Pending},
                  {"peanut_small", PurchaseState::Purchased},
                  {"peanut_big", PurchaseState::Purchased}});
    ASSERT_EQ(Connect(), true);

    EXPECT_TRUE(TheBuyer().results.empty());  // nothing is reported, nothing delivered here
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    EXPECT_EQ(OwnedSkus(), (std::vector<std::string>{"skin_3_2", "zzz", "peanut_mid", "peanut_big"}));
    LateDelivery();
    EXPECT_EQ(OwnedOnDisk(11), 1);

    // The next start takes the next one.
    RestartOnSameFiles();
    ASSERT_EQ(Connect(), true);
    // The late delivery closed the record with "-1;1", which made room for 13. The three that
    // cannot be settled are still left alone.
    EXPECT_EQ(OnDisk(kRecord), "13;0");
    EXPECT_EQ(OwnedSkus(), (std::vector<std::string>{"skin_3_2", "zzz", "peanut_mid"}));
}

// Wherever the process dies, the next start and the late delivery leave
// the product owned exactly once and the store with nothing left to settle.
TEST_F(BillingClientTest, AKillAtAnyPointOfAPurchaseDeliversItExactlyOnce) {
    enum class At { BeforeTheRecordIsOnDisk, AfterTheCommitBeforeTheConsume, AfterTheConsumeUndelivered, AtTheEnd };
    struct Case {
        const char* name;
        At at;
    };
    const Case cases[] = {
        {"before the record is on disk", At::BeforeTheRecordIsOnDisk},
        {"after the commit, before the consume", At::AfterTheCommitBeforeTheConsume},
        {"after the consume, undelivered", At::AfterTheConsumeUndelivered},
        {"after the delivery", At::AtTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::optional<bool> connected = Connect();
        EXPECT_EQ(connected, true);
        if (connected != true) continue;
        bool killed = false;
        // The first call decides the moment. A delivered purchase saves twice, once for the record
        // and once for the delivery, and without the flag the second save would replace the
        // snapshot. Copies of the lambda share the flag because it is captured by reference.
        auto killOnce = [this, &killed] {
            if (!killed) Kill();
            killed = true;
        };
        if (c.at == At::BeforeTheRecordIsOnDisk) {
            engine::PreferenceStore::Current().SetSaveStepHookForTest([&](engine::PreferenceStore::SaveStep step) {
                // The new record is in the temporary file but has not replaced the real one, so
                // the snapshot holds the old preferences and a store that still has the purchase.
                if (step == engine::PreferenceStore::SaveStep::TempWritten) killOnce();
            });
        }
        if (c.at == At::AfterTheCommitBeforeTheConsume) TheBuyer().beforeDelivery = killOnce;
        // No kill is set for this moment. The call after Buy() takes it, when the consume is done
        // and the record still reads "11;0".
        if (c.at == At::AfterTheConsumeUndelivered) TheBuyer().deliver = false;
        Buy(11);
        engine::PreferenceStore::Current().SetSaveStepHookForTest(nullptr);
        // Takes the snapshot for the cases that have not been killed yet and does nothing for the
        // others.
        killOnce();
        EXPECT_EQ(TheBuyer().results.size(), 1u);
        if (TheBuyer().results.size() != 1u) continue;

        RestartAfterKill();
        const std::optional<bool> reconnected = Connect();
        EXPECT_EQ(reconnected, true);
        if (reconnected != true) continue;
        // The purchase was made in the previous world, so settling it during the set-up must not
        // answer the new buyer.
        EXPECT_TRUE(TheBuyer().results.empty());
        LateDelivery();
        EXPECT_EQ(OwnedOnDisk(11), 1);
        EXPECT_TRUE(OwnedSkus().empty());
        const std::string record = OnDisk(kRecord);
        // "11;1" remains where the buyer had delivered before the kill, "-1;1" where the late
        // delivery did it after the restart.
        EXPECT_TRUE(record == "-1;1" || record == "11;1") << record;

        // And a start after that changes nothing.
        RestartOnSameFiles();
        EXPECT_EQ(Connect(), true);
        LateDelivery();
        EXPECT_EQ(OwnedOnDisk(11), 1);
    }
}

TEST_F(BillingClientTest, AfterADisconnectThePurchaseConnectsAgainAndGoesThrough) {
    ASSERT_EQ(Connect(), true);
    Store().SimulateDisconnect();
    // One frame for the disconnect to reach the manager.
    Step();
    EXPECT_FALSE(Manager().IsInitialized());
    Buy(12, 4);
    // One connection from the start of the test and one opened by the purchase itself.
    EXPECT_EQ(Calls("StartConnection"), 2);
    EXPECT_EQ(Calls("LaunchPurchaseFlow"), 1);
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{12, Result::Success}}));
}

TEST_F(BillingClientTest, APurchaseBeforeTheConnectionWaitsBehindTheOverlayAndResetsTheStoreLists) {
    int tabResets = 0;
    int popupResets = 0;
    engine::Subscription tab = game::TabAsset::OnResetData->Subscribe([&] { ++tabResets; });
    engine::Subscription popup = game::StorePopup::OnResetData->Subscribe([&] { ++popupResets; });
    std::vector<std::string> priceWhenReset;
    // Reads the price at the moment of the reset. The store lists rebuild on this event, so the
    // new prices have to be in the catalogue before it is raised; the table's $0.99 here would
    // mean it came too early.
    engine::Subscription priceCheck =
        game::TabAsset::OnResetData->Subscribe([&] { priceWhenReset.push_back(Catalogue().GetById(11)->CashPrice()); });
    Store().SetProduct({"peanut_small", "1.09 EUR", "EUR"});

    Buy(11, 4);
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    EXPECT_EQ(tabResets, 1);
    EXPECT_EQ(popupResets, 1);
    EXPECT_EQ(priceWhenReset, (std::vector<std::string>{"1.09 EUR"}));
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{11, Result::Success}}));

    // The connection fails: one Fail, the overlay closed, nothing launched.
    Fresh();
    // The overlay list was emptied by the new boot, so the {true, false} below belongs to this
    // failed attempt alone.
    Store().ConnectScript().Then(BillingStep::Fail());
    Buy(11);
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    EXPECT_EQ(TheBuyer().results, (std::vector<std::pair<int32_t, Result>>{{-1, Result::Fail}}));
    EXPECT_EQ(Calls("LaunchPurchaseFlow"), 0);
}

TEST_F(BillingClientTest, AnAnswerAfterTheBuyerIsGoneIsStillRecordedAndConsumed) {
    ASSERT_EQ(Connect(), true);
    Manager().PurchaseProduct(11, BillingManager::Result_Buy(&TheBuyer(), &Buyer::OnResult));
    // Destroyed after the launch and before any frame, so the store's answer finds the buyer
    // already gone.
    engine::DestroyImmediate(&TheBuyer().gameObject());
    Step(3);
    // With nobody to deliver it, the record stays at state 0, and that is what lets the late
    // delivery pick it up.
    EXPECT_EQ(OnDisk(kRecord), "11;0");
    EXPECT_TRUE(OwnedSkus().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "the buyer is gone"));
    LateDelivery();
    EXPECT_EQ(OwnedOnDisk(11), 1);
}

TEST_F(BillingClientTest, NoTokenSignatureOrReceiptReachesTheLog) {
    // One good and one badly signed leftover, so the log holds lines from both ways a set-up can
    // treat a purchase.
    OwnedAtStart({{"peanut_mid", PurchaseState::Purchased}, {"skin_3_2", PurchaseState::Purchased, false}});
    ASSERT_EQ(Connect(), true);
    // Closes the record that the set-up made for product 12. Left open, it would get Buy(11)
    // refused before any purchase was made.
    LateDelivery();
    Buy(11);
    Store().PurchaseScript().Then(PurchaseStep::BadlySigned());
    Buy(13);
    // Purchases from updates plus those still at the store; the second group adds the leftovers
    // that no update reported.
    std::vector<platform::Purchase> all = seen;
    for (const platform::Purchase& p : Store().Owned()) all.push_back(p);
    // Without enough purchases the loops below would pass while checking next to nothing.
    ASSERT_GE(all.size(), 3u);
    for (const engine::LogLine& line : LogLines()) {
        EXPECT_EQ(line.text.find("fake-token"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("purchaseToken"), std::string::npos) << line.text;
        for (const platform::Purchase& p : all) {
            // The first 32 characters are enough to find a signature that was logged only in part.
            EXPECT_EQ(line.text.find(p.signature.substr(0, 32)), std::string::npos) << line.text;
        }
    }
    // Order ids may be logged. Finding one also shows that purchases did write to the log, so the
    // checks above had lines to look at.
    EXPECT_TRUE(LogContains("purchase.OrderId : FAKE.ORDER."));
}

// The desktop plays against the stand-in store, so the shipped settings must
// hold the key its receipts are signed for, or every purchase would fail.
TEST(ShippedSettings, BillingKeyIsTheDesktopStoresPublicKey) {
    const platform::ProgramConfig config = platform::LoadProgramConfig({}, {SHIPPED_SETTINGS});
    EXPECT_EQ(config.billingPublicKey, platform::FakeStorePublicKey());
    // Equality alone would also hold if both were the same malformed text, so the key must be
    // readable too.
    EXPECT_TRUE(platform::IsReadablePublicKey(config.billingPublicKey));
}

}  // namespace

/*
 * Plays purchases through the fake store from launch to consumption, and checks the desktop
 * variant that is set up from a settings file. Scripts queue the next answers of the store, such
 * as a cancel, a failure or a delay in frames; a call with nothing queued gets the normal answer.
 * Refusals reach the caller in two ways, and the tests keep them apart: as the return value of a
 * launch while disconnected, and otherwise through a callback or an update. Ownership is checked
 * after resets too, because purchases must outlive the process.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/billing/desktop_billing.hpp"
#include "platform/billing/fake_billing.hpp"
#include "tests/platform/billing/billing_fixture.hpp"

using namespace billing_test;
using platform::BillingStep;
using platform::FakeBilling;
using platform::FakePurchase;
using platform::PurchaseState;
using platform::PurchaseStep;
using platform::SkuDetails;

namespace {

TEST_F(BillingTest, APaidButUnconsumedPurchaseSurvivesARestartAndIsListedAgain) {
    std::string token;
    {
        auto billing = Connected();
        auto updates = Buy(*billing, "gems_100");
        ASSERT_EQ(updates.size(), 1u);
        ASSERT_TRUE(updates[0].result.IsOk());
        ASSERT_EQ(updates[0].purchases.size(), 1u);
        // The token is the one thing carried over by hand; the purchase itself has to come from
        // the store file.
        token = updates[0].purchases[0].token;
        // Killed here: granted nothing, consumed nothing.
    }
    ResetWorld();
    auto billing = Connected();
    auto [result, owned] = Query(*billing);
    ASSERT_TRUE(result.IsOk());
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].sku, "gems_100");
    EXPECT_EQ(owned[0].state, PurchaseState::Purchased);
    EXPECT_EQ(owned[0].token, token);

    EXPECT_TRUE(Consume(*billing, token).IsOk());
    // A second restart shows that the consumption was stored too, and not just applied in memory.
    ResetWorld();
    auto again = Connected();
    EXPECT_TRUE(Query(*again).second.empty());
}

TEST_F(BillingTest, PurchaseUpdatesTable) {
    struct Case {
        const char* name;
        PurchaseStep step;
        BillingResponse response;
        std::vector<std::pair<std::string, PurchaseState>> delivered;
    };
    // A pending purchase also answers Ok, so the response alone does not say that money was paid;
    // the state of each purchase does. The last case puts both states into one update.
    const Case cases[] = {
        {"success", PurchaseStep::Succeed(), BillingResponse::Ok, {{"coins", PurchaseState::Purchased}}},
        {"user cancel", PurchaseStep::Cancel(), BillingResponse::UserCanceled, {}},
        {"error", PurchaseStep::Error(), BillingResponse::Error, {}},
        {"unavailable", PurchaseStep::Error(BillingResponse::ItemUnavailable), BillingResponse::ItemUnavailable, {}},
        {"pending", PurchaseStep::PendingPurchase(), BillingResponse::Ok, {{"coins", PurchaseState::Pending}}},
        {"one purchased and one pending in one update",
         PurchaseStep::Several({{"", PurchaseState::Purchased}, {"starter_pack", PurchaseState::Pending}}),
         BillingResponse::Ok,
         {{"coins", PurchaseState::Purchased}, {"starter_pack", PurchaseState::Pending}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "coins" bought by an earlier case would otherwise still be owned, and the next launch
        // would answer that instead of the scripted step.
        fs::remove_all(m_dir);
        auto billing = Connected();
        billing->PurchaseScript().Then(c.step);
        // One frame is enough for the answer. The two extra frames would reveal an update that is
        // sent twice.
        auto updates = Buy(*billing, "coins", 3);
        EXPECT_EQ(updates.size(), 1u);
        // Goes on to the next case, since `updates[0]` may not exist.
        if (updates.size() != 1u) continue;
        EXPECT_EQ(updates[0].result.response, c.response);
        std::vector<std::pair<std::string, PurchaseState>> delivered;
        for (const auto& p : updates[0].purchases) delivered.emplace_back(p.sku, p.state);
        EXPECT_EQ(delivered, c.delivered);
        // What was delivered is exactly what the store now owns.
        EXPECT_EQ(billing->Owned(), updates[0].purchases);
    }
}

TEST_F(BillingTest, ThePurchaseIsStoredWhenPaidNotWhenLaunched) {
    auto billing = Connected();
    // The answer is due after 5 frames and `Buy` runs 4, so the flow is still open when the world
    // is reset.
    billing->PurchaseScript().Then(PurchaseStep::Succeed().AfterFrames(5));
    EXPECT_TRUE(Buy(*billing, "coins", 4).empty());
    ResetWorld();  // killed while the player was still in the flow
    auto again = Connected();
    EXPECT_TRUE(Query(*again).second.empty());
}

TEST_F(BillingTest, StoreRulesTable) {
    auto billing = Connected();
    // The rules below need both states at once: "coins" paid and "pack" pending.
    auto bought = Buy(*billing, "coins");
    billing->PurchaseScript().Then(PurchaseStep::PendingPurchase());
    auto pending = Buy(*billing, "pack");
    ASSERT_EQ(bought.at(0).purchases.size(), 1u);
    ASSERT_EQ(pending.at(0).purchases.size(), 1u);

    // `Buy` expects the launch to be accepted, so the refusal of a second purchase arrives as an
    // update without purchases.
    auto second = Buy(*billing, "coins");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].result.response, BillingResponse::ItemAlreadyOwned);
    EXPECT_TRUE(second[0].purchases.empty());

    EXPECT_EQ(Consume(*billing, "no-such-token").response, BillingResponse::ItemNotOwned);
    // The token is real, but a purchase that has not been paid cannot be consumed, and the answer
    // is the same as for an unknown token.
    EXPECT_EQ(Consume(*billing, pending[0].purchases[0].token).response, BillingResponse::ItemNotOwned);

    // The scripted failure is used up by one call: the first consume fails, and the same call two
    // lines later succeeds.
    billing->ConsumeScript().Then(BillingStep::Fail(BillingResponse::ServiceUnavailable));
    EXPECT_EQ(Consume(*billing, bought[0].purchases[0].token).response, BillingResponse::ServiceUnavailable);
    EXPECT_EQ(billing->Owned().size(), 2u);  // a failed consume keeps the purchase
    EXPECT_TRUE(Consume(*billing, bought[0].purchases[0].token).IsOk());
    // Consuming twice is refused, so one payment cannot be cashed in two times.
    EXPECT_EQ(Consume(*billing, bought[0].purchases[0].token).response, BillingResponse::ItemNotOwned);
    // Once consumed, the product can be bought again.
    EXPECT_EQ(Buy(*billing, "coins").at(0).result.response, BillingResponse::Ok);
}

TEST_F(BillingTest, APendingPurchaseCompletesThroughAnUpdate) {
    auto billing = Connected();
    billing->PurchaseScript().Then(PurchaseStep::PendingPurchase());
    Purchase pending = Buy(*billing, "pack").at(0).purchases.at(0);
    std::vector<Update> updates;
    // `Buy` collects updates only while it runs, so the later completion needs a subscription of
    // its own.
    auto token = billing->PurchasesUpdated().Subscribe([&](const BillingResult& r, const std::vector<Purchase>& p) {
        updates.push_back({r, p});
    });
    // An unknown order is reported by the return value.
    EXPECT_FALSE(billing->CompletePending("FAKE.ORDER.999"));
    // The default step is built just for its timing: the completion is due in the second frame, so
    // the first `Step` must bring nothing.
    ASSERT_TRUE(billing->CompletePending(pending.orderId, PurchaseStep().AfterFrames(2).timing));
    Step();
    EXPECT_TRUE(updates.empty());
    Step();
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].purchases.size(), 1u);
    EXPECT_EQ(updates[0].purchases[0].orderId, pending.orderId);
    EXPECT_EQ(updates[0].purchases[0].state, PurchaseState::Purchased);
    // The token handed out while the purchase was pending stays good after completion.
    EXPECT_TRUE(Consume(*billing, pending.token).IsOk());
}

TEST_F(BillingTest, CallsWhileNotConnectedAreRefused) {
    FakeBilling billing(m_dir);
    // A launch reports the missing connection in its return value, while the query and the consume
    // still answer through their callbacks.
    EXPECT_EQ(billing.LaunchPurchaseFlow("coins").response, BillingResponse::ServiceDisconnected);
    EXPECT_EQ(Query(billing).first.response, BillingResponse::ServiceDisconnected);
    EXPECT_EQ(Consume(billing, "t").response, BillingResponse::ServiceDisconnected);

    // Applies to the first attempt alone. The second `connect()` finds nothing queued and
    // succeeds, which also shows that a failed setup can be retried on the same object.
    billing.ConnectScript().Then(BillingStep::Fail(BillingResponse::BillingUnavailable, "no store"));
    std::optional<BillingResult> setup;
    int disconnects = 0;
    auto connect = [&] {
        billing.StartConnection(engine::Callback<BillingResult>::Free([&](BillingResult r) { setup = r; }),
                                engine::Callback<>::Free([&] { ++disconnects; }));
        Step();
    };
    connect();
    EXPECT_EQ(setup->response, BillingResponse::BillingUnavailable);
    EXPECT_FALSE(billing.IsReady());
    connect();
    EXPECT_TRUE(setup->IsOk());
    EXPECT_TRUE(billing.IsReady());
    billing.SimulateDisconnect();
    // The state changes at once but the callback waits for the next frame, so the code that caused
    // the disconnect is not called back from inside its own call.
    EXPECT_FALSE(billing.IsReady());
    EXPECT_EQ(disconnects, 0);
    Step();
    // Both attempts passed a disconnect callback, yet the count is 1: the failed attempt must not
    // report a lost connection.
    EXPECT_EQ(disconnects, 1);
}

TEST_F(BillingTest, SkuDetailsComeInTheOrderAsked) {
    auto billing = Connected();
    // Only "pack" is given a price. "coins" is never set up and comes back with the default of
    // $0.99.
    billing->SetProduct({"pack", "₩1,200", "KRW"});
    std::optional<std::vector<SkuDetails>> details;
    auto ask = [&] {
        billing->QuerySkuDetails({"pack", "coins"}, engine::Callback<BillingResult, std::vector<SkuDetails>>::Free(
                                                        [&](BillingResult r, std::vector<SkuDetails> d) {
                                                            // A failed query becomes `nullopt`, which keeps it
                                                            // apart from a successful one with an empty list and
                                                            // also wipes the result of the call before.
                                                            details = r.IsOk() ? std::optional(d) : std::nullopt;
                                                        }));
        Step();
    };
    ask();
    EXPECT_EQ(details, (std::vector<SkuDetails>{{"pack", "₩1,200", "KRW"}, {"coins", "$0.99", "USD"}}));
    billing->SkuDetailsScript().Then(BillingStep::Fail());
    ask();
    EXPECT_EQ(details, std::nullopt);
}

TEST_F(BillingTest, TokensSignaturesAndReceiptsAppearInNoLogLineOrRecordedCall) {
    auto billing = Connected();
    // One purchase paid and one pending, so that the three consumes below take three paths:
    // accepted, refused as pending, and refused as unknown.
    billing->PurchaseScript().Then(
        PurchaseStep::Several({{"", PurchaseState::Purchased}, {"b", PurchaseState::Pending}}));
    auto made = Buy(*billing, "a").at(0).purchases;
    ASSERT_EQ(made.size(), 2u);
    Consume(*billing, made[0].token);
    Consume(*billing, made[1].token);
    Consume(*billing, "unknown");
    billing->CompletePending("nope");
    // The log is saved before the reset, and the lines of the second world are added later, so
    // both are searched.
    std::vector<engine::LogLine> lines = LogLines();
    ResetWorld();
    // The file breaks off right after a token. JSON parse errors often quote the text they stopped
    // at, so this checks that the reported reason does not carry it into the log.
    std::ofstream(m_dir / "billing_store.json") << "{\"purchases\":[{\"token\":\"fake-token-77\"";
    auto broken = Connected();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "is broken"));
    for (const engine::LogLine& line : LogLines()) lines.push_back(line);

    // A consume is recorded under its order id, or as "unknown token" when there is none, so a
    // failing test can print this list without showing a token.
    EXPECT_EQ(billing->Calls(),
              (std::vector<std::string>{"StartConnection()", "IsReady()", "LaunchPurchaseFlow(a)",
                                        "Consume(FAKE.ORDER.1)", "Consume(FAKE.ORDER.2)", "Consume(unknown token)"}));
    for (const engine::LogLine& line : lines) {
        for (const char* secret : {"fake-token", "fake-signature", "purchaseToken"}) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
}

TEST_F(BillingTest, DesktopSettingsTable) {
    struct Case {
        const char* name;
        std::string json;
        bool connects;
        BillingResponse purchase;
        std::string price;
        const char* warning;
    };
    // An empty `json` means that no settings file is written at all. A bad setting costs a
    // warning, not the start: an unknown purchase mode or a broken file falls back to the
    // defaults, and the bad second product leaves the first one at $4.99.
    const Case cases[] = {
        {"defaults", "", true, BillingResponse::Ok, "$0.99", nullptr},
        {"cancel", R"({"billing":{"purchase":"cancel"}})", true, BillingResponse::UserCanceled, "$0.99", nullptr},
        {"error", R"({"billing":{"purchase":"error"}})", true, BillingResponse::Error, "$0.99", nullptr},
        {"pending", R"({"billing":{"purchase":"pending"}})", true, BillingResponse::Ok, "$0.99", nullptr},
        {"no connect", R"({"billing":{"connect":"fail"}})", false, BillingResponse::ServiceDisconnected, "", nullptr},
        {"products", R"({"billing":{"products":[{"sku":"coins","price":"$4.99","currency":"USD"},{"sku":"x"}]}})", true,
         BillingResponse::Ok, "$4.99", "billing.products[1] needs a sku"},
        {"unknown purchase", R"({"billing":{"purchase":"free"}})", true, BillingResponse::Ok, "$0.99",
         "is not succeed, cancel, error or pending"},
        {"broken", R"({"billing":[)", true, BillingResponse::Ok, "$0.99", "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::path settings = m_dir / "desktop.json";
        if (!c.json.empty()) std::ofstream(settings) << c.json;
        auto billing = platform::MakeDesktopBilling(platform::LoadDesktopBillingOptions(settings), m_dir / "store");

        billing->StartConnection(nullptr, nullptr);
        Step();
        EXPECT_EQ(billing->IsReady(), c.connects);
        // Stays empty when no details come, which is what the case without a connection expects.
        std::string price;
        billing->QuerySkuDetails({"coins"}, engine::Callback<BillingResult, std::vector<SkuDetails>>::Free(
                                                [&](BillingResult, std::vector<SkuDetails> d) {
                                                    if (!d.empty()) price = d[0].formattedPrice;
                                                }));
        Step();
        EXPECT_EQ(price, c.price);
        std::optional<BillingResponse> outcome;
        auto token = billing->PurchasesUpdated().Subscribe(
            [&](const BillingResult& r, const std::vector<Purchase>&) { outcome = r.response; });
        BillingResult launched = billing->LaunchPurchaseFlow("coins");
        Step();
        // A refused launch brings its answer in the return value, an accepted one in the update.
        // If no update came, `outcome` is empty and matches no expected response.
        EXPECT_EQ(launched.IsOk() ? outcome : launched.response, c.purchase);
        // A null `warning` means that the log is not checked for that case.
        if (c.warning) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Warning, c.warning));
        }
    }
}

}  // namespace

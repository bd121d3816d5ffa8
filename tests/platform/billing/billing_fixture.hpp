/*
 * Turns the billing calls, whose answers arrive in a later frame, into plain return values for the
 * tests. Each helper starts the call, steps the world and hands back what arrived. The store lives
 * in the test's folder, so a test plays a restart by calling `ResetWorld` and then `Connected`
 * again.
 */
#pragma once
// A fresh world and an empty folder per test, and helpers that run one
// billing call to its answer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/billing/fake_billing.hpp"
#include "tests/support/world_fixture.hpp"

namespace billing_test {

namespace fs = std::filesystem;
using platform::BillingResponse;
using platform::BillingResult;
using platform::Purchase;

// One purchase update as the subscriber got it, copied so that it can be checked after the call.
struct Update {
    BillingResult result;
    std::vector<Purchase> purchases;
};

class BillingTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("billing-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        WorldTest::TearDown();
    }

    // A second call within a test opens the same folder and so finds the purchases stored before.
    std::unique_ptr<platform::FakeBilling> Connected() {
        auto billing = std::make_unique<platform::FakeBilling>(m_dir);
        billing->StartConnection(engine::Callback<BillingResult>::Free([](BillingResult r) { EXPECT_TRUE(r.IsOk()); }),
                                 nullptr);
        Step();
        EXPECT_TRUE(billing->IsReady());
        return billing;
    }

    // Every update raised while `frames` frames run after the launch.
    std::vector<Update> Buy(platform::FakeBilling& billing, const std::string& sku, int frames = 1) {
        std::vector<Update> updates;
        // The handler writes to `updates` by reference. The token is declared after the vector and
        // is therefore destroyed before it.
        auto token = billing.PurchasesUpdated().Subscribe([&](const BillingResult& r, const std::vector<Purchase>& p) {
            updates.push_back({r, p});
        });
        // The launch itself must be accepted; a refused purchase is expected as an update. Tests
        // of a refused launch call `LaunchPurchaseFlow` directly.
        EXPECT_TRUE(billing.LaunchPurchaseFlow(sku).IsOk());
        Step(frames);
        return updates;
    }

    std::pair<BillingResult, std::vector<Purchase>> Query(platform::FakeBilling& billing) {
        // Shared with the callback, so an answer that comes after this function has returned still
        // writes to live memory.
        auto out = std::make_shared<std::optional<std::pair<BillingResult, std::vector<Purchase>>>>();
        billing.QueryPurchases(engine::Callback<BillingResult, std::vector<Purchase>>::Free(
            [out](BillingResult r, std::vector<Purchase> p) { out->emplace(std::move(r), std::move(p)); }));
        Step();
        EXPECT_TRUE(out->has_value());
        // Without an answer the check above fails, and the caller gets an error result instead of
        // reading an empty optional.
        return out->value_or(std::pair{BillingResult{BillingResponse::Error, "no answer"}, std::vector<Purchase>()});
    }

    BillingResult Consume(platform::FakeBilling& billing, const std::string& token) {
        auto out = std::make_shared<std::optional<BillingResult>>();
        billing.Consume(
            token, engine::Callback<BillingResult, std::string>::Free([out, token](BillingResult r, std::string t) {
                EXPECT_EQ(t, token);
                *out = std::move(r);
            }));
        Step();
        EXPECT_TRUE(out->has_value());
        return out->value_or(BillingResult{BillingResponse::Error, "no answer"});
    }

    fs::path m_dir;
};

}  // namespace billing_test

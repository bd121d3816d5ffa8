/*
 * Pins receipt signing and verifying to a signature made elsewhere, then checks that altered
 * receipts, signatures and keys are refused. The last test drives a fake store session: it buys
 * through a script, checks the purchases that come back, completes a pending one and reopens the
 * store from the same folder. Its stages depend on their order, because each works on what the
 * stage before left behind.
 */
#include "platform/billing/purchase_signature.hpp"

#include <gtest/gtest.h>

#include <string>

#include "billing_fixture.hpp"

namespace billing_test {
namespace {

using platform::CheckPurchaseSignature;
using platform::FakeStorePublicKey;
using platform::FakeStoreSign;
using platform::VerifyReceiptSignature;

// "hello" signed with the fake store's private key by an independent RSA
// implementation (SHA-256, PKCS #1 v1.5).
constexpr const char* kHelloSignature =
    "55c5076c0b9d075f97761269d195e263d7a61206cc092c9af8438c9a4f5fb681840ff0ba34b0e5ca1371791dd123a6dd2eebf47a00f7526c"
    "70f9dfc57526fd5e7f4d5eaf4afa514ae00f2e013d70c08a03cb940b37a9b49d7199b09249ce3563a8b0e54d1d688cdac92eb4869f0d4948"
    "2280b5c4ffb5f1a61ddc95157aa12b5e";

// Changes the value but not the length: a '0' becomes '1' and any other digit becomes '0'. An odd
// number therefore turns even, which the even modulus case uses. The text must not be empty, since
// back() needs a character.
std::string FlipLastDigit(std::string hex) {
    hex.back() = hex.back() == '0' ? '1' : '0';
    return hex;
}

TEST(PurchaseSignatureTest, MatchesAnIndependentSignerBothWays) {
    // PKCS #1 v1.5 signing has no random part, so the two signers must agree digit for digit.
    EXPECT_EQ(FakeStoreSign("hello"), kHelloSignature);
    EXPECT_TRUE(VerifyReceiptSignature("hello", kHelloSignature, FakeStorePublicKey()));
}

TEST(PurchaseSignatureTest, RefusesWhatDoesNotVerify) {
    const std::string key(FakeStorePublicKey());
    // The key is text of the form exponent, colon, modulus; the cases below rebuild keys from the
    // second half.
    const std::string modulus = key.substr(key.find(':') + 1);
    struct Case {
        const char* name;
        std::string receipt;
        std::string signature;
        std::string key;
    };
    // Rows start from the valid triple and spoil one aspect. The modulus used as a signature is
    // the smallest number out of range, and the small key row cuts signature and modulus to 128
    // digits so that their lengths still agree.
    const Case cases[] = {
        {"other receipt", "hello!", kHelloSignature, key},
        {"one digit changed", "hello", FlipLastDigit(kHelloSignature), key},
        {"upper-case digits are the same number", "hello", "55C5" + std::string(kHelloSignature + 4), key},
        {"too short", "hello", std::string(kHelloSignature).substr(2), key},
        {"not hex", "hello", "zz" + std::string(kHelloSignature + 2), key},
        {"empty", "hello", "", key},
        {"signature not below the modulus", "hello", modulus, key},
        {"another exponent", "hello", kHelloSignature, "3:" + modulus},
        {"no exponent", "hello", kHelloSignature, modulus},
        {"key too small", "hello", std::string(kHelloSignature).substr(0, 128), "10001:" + modulus.substr(0, 128)},
        {"even modulus", "hello", kHelloSignature, "10001:" + FlipLastDigit(modulus)},
        {"no key", "hello", kHelloSignature, ""},
    };
    for (const Case& c : cases) {
        // The expected result comes from the row's name, so renaming the upper-case row would turn
        // its expectation round.
        const bool upper = std::string(c.name).find("upper-case") != std::string::npos;
        EXPECT_EQ(VerifyReceiptSignature(c.receipt, c.signature, c.key), upper) << c.name;
    }
}

class FakeSignedPurchaseTest : public BillingTest {};

TEST_F(FakeSignedPurchaseTest, FakeStorePurchasesCarryASignedReceiptOfTheirOwn) {
    auto billing = Connected();
    billing->PurchaseScript().Then(platform::PurchaseStep::Several({{"", platform::PurchaseState::Purchased},
                                                                    {"b", platform::PurchaseState::Pending},
                                                                    {"c", platform::PurchaseState::Purchased, false}}));
    std::vector<Update> updates = Buy(*billing, "a");
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].purchases.size(), 3u);
    // This refers into updates, which may reallocate when the handler further down appends to it,
    // so use it only before that.
    const Purchase& good = updates[0].purchases[0];
    std::string why;
    EXPECT_TRUE(CheckPurchaseSignature(good, FakeStorePublicKey(), &why)) << why;
    EXPECT_TRUE(CheckPurchaseSignature(updates[0].purchases[1], FakeStorePublicKey(), &why)) << why;
    EXPECT_FALSE(CheckPurchaseSignature(updates[0].purchases[2], FakeStorePublicKey(), &why));

    // A signed receipt paired with another purchase's fields is refused.
    Purchase swapped = good;
    swapped.sku = "c";
    EXPECT_FALSE(CheckPurchaseSignature(swapped, FakeStorePublicKey(), &why));
    EXPECT_EQ(why, "the signed receipt names another purchase");
    swapped = good;
    swapped.token = updates[0].purchases[1].token;
    EXPECT_FALSE(CheckPurchaseSignature(swapped, FakeStorePublicKey(), &why));
    EXPECT_FALSE(CheckPurchaseSignature(good, "", &why));
    EXPECT_EQ(why, "the store public key is not set or cannot be read");

    // A pending purchase that completes is signed again as purchased.
    ASSERT_TRUE(billing->CompletePending(updates[0].purchases[1].orderId));
    // The handler is added after CompletePending, so the test relies on the update not having gone
    // out by then.
    auto token = billing->PurchasesUpdated().Subscribe(
        [&](const BillingResult&, const std::vector<Purchase>& p) { updates.emplace_back().purchases = p; });
    Step();
    ASSERT_EQ(updates.size(), 2u);
    ASSERT_EQ(updates[1].purchases.size(), 1u);
    EXPECT_EQ(updates[1].purchases[0].state, platform::PurchaseState::Purchased);
    EXPECT_TRUE(CheckPurchaseSignature(updates[1].purchases[0], FakeStorePublicKey(), &why)) << why;

    // What the store file keeps verifies after a restart.
    ResetWorld();
    platform::FakeBilling reopened(m_dir);
    for (const Purchase& p : reopened.Owned()) {
        // Reloading must not turn "c" into a purchase that verifies.
        EXPECT_EQ(CheckPurchaseSignature(p, FakeStorePublicKey(), &why), p.sku != "c") << p.sku;
    }
}

}  // namespace
}  // namespace billing_test

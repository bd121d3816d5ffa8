/*
 * Verifies and creates RSA signatures over receipt text. A check turns the key text into numbers,
 * the numbers into an OpenSSL key, and the key into a digest context that verifies the receipt's
 * raw bytes; only then is the receipt parsed as JSON and compared with the purchase. Signing
 * shares the key building and the context setup, so both sides agree on digest and padding.
 * Failures inside travel as null pointers or empty optionals and come out as false or an empty
 * string.
 */
#include "platform/billing/purchase_signature.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Both bounds are inclusive: a modulus of 1024 bits passes, one of 1023 does not. The upper one
// limits the work a key text can cause.
constexpr int kMinModulusBits = 1024;
constexpr int kMaxModulusBits = 8192;

// Test key only: the fake store's, never a real store's.
constexpr std::string_view kFakeModulus =
    "f6075fb066df916e08838cff039dd78374da5f03ed01b2a0f1d4c2f5958295cf5fee5c9b03d746eb4dfd2f240376b5bd"
    "868a509dbf52e62a6001f0d3ac367d5547c95855994b8f72986cfd0793156bb5731158db2db51cf83bfb3a534f02a5c8"
    "d5990f3846f7f5c5fb8d9e96a528fd87dd9d66871cb427710cc371312089f757";
constexpr std::string_view kFakePublicExponent = "10001";
constexpr std::string_view kFakePrivateExponent =
    "c102abe921eb8696020be21335ed2063baca8dfbf07582838cf4d33602e2fd5040fc289e5bf70966143aea3ea09102a6"
    "fae38bb7159f9d7de4efe0d4cea7b8ce22bfbcbb001b0deccd1430c88bcc2f3d8e9ba02a2d491569e500c9b93d2d90f4"
    "2eb261e9c1da64223470e8e3cc9d2fae0d7c5659d701bafdb18bb16c2e3d20e1";
// Must stay equal to the exponent and modulus above, joined by a colon. If only one of them
// changes, signatures from FakeStoreSign no longer verify under FakeStorePublicKey.
constexpr std::string_view kFakePublicKey =
    "10001:"
    "f6075fb066df916e08838cff039dd78374da5f03ed01b2a0f1d4c2f5958295cf5fee5c9b03d746eb4dfd2f240376b5bd"
    "868a509dbf52e62a6001f0d3ac367d5547c95855994b8f72986cfd0793156bb5731158db2db51cf83bfb3a534f02a5c8"
    "d5990f3846f7f5c5fb8d9e96a528fd87dd9d66871cb427710cc371312089f757";

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeKeyContext {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct FreeDigestContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
// BN_clear_free wipes the number before freeing it, which matters for the private exponent.
struct FreeNumber {
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct FreeParamBuilder {
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct FreeParams {
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;
using NumberPtr = std::unique_ptr<BIGNUM, FreeNumber>;

// A refused key or signature leaves reasons in OpenSSL's per-thread queue;
// they are of no use later and would be mistaken for another call's.
struct ClearErrorsOnExit {
    // Declare it first in a function: locals are destroyed in reverse order, so the queue is
    // cleared after the OpenSSL objects have been freed.
    ~ClearErrorsOnExit() { ERR_clear_error(); }
};

// Accepts both letter cases; -1 marks anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Big-endian bytes of a hex text; none for an empty text or a non-digit.
std::optional<std::vector<uint8_t>> HexBytes(std::string_view hex) {
    if (hex.empty()) return std::nullopt;
    std::vector<uint8_t> bytes((hex.size() + 1) / 2, 0);
    // `at` counts half bytes. For "10001" there are 3 bytes and at = 6 - 5 = 1, so the first digit
    // fills the low half of byte 0 and the result is 01 00 01.
    size_t at = bytes.size() * 2 - hex.size();  // an odd length starts with a half byte
    for (char c : hex) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        // An even position is the high half of a byte, an odd one the low half. The bytes start at
        // zero, so OR is enough to combine them.
        bytes[at / 2] = static_cast<uint8_t>(bytes[at / 2] | (at % 2 == 0 ? d << 4 : d));
        ++at;
    }
    return bytes;
}

// Writes two digits for each byte, leading zeros included (10 becomes "0a"), so the text is
// exactly twice the byte count, as VerifyReceiptSignature demands.
std::string HexText(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

// Null for unreadable hex as well as for a failed allocation; callers treat both as a bad key.
NumberPtr Number(std::string_view hex) {
    std::optional<std::vector<uint8_t>> bytes = HexBytes(hex);
    if (!bytes) return nullptr;
    return NumberPtr(BN_bin2bn(bytes->data(), static_cast<int>(bytes->size()), nullptr));
}

// An RSA key from its numbers in hex; with `privateExponentHex` a private
// key (the fake store's only). None for numbers no store key could have.
KeyPtr MakeKey(std::string_view exponentHex, std::string_view modulusHex, std::string_view privateExponentHex = {}) {
    NumberPtr e = Number(exponentHex);
    NumberPtr n = Number(modulusHex);
    // The null tests come first because the BN calls dereference their arguments. An RSA modulus
    // is a product of odd primes, so an even one cannot be real.
    if (!e || !n || BN_is_zero(e.get()) || !BN_is_odd(n.get())) return nullptr;
    // Counts significant bits, so leading zeros in the text do not help a short modulus over the
    // minimum.
    const int bits = BN_num_bits(n.get());
    if (bits < kMinModulusBits || bits > kMaxModulusBits || BN_cmp(e.get(), n.get()) >= 0) return nullptr;
    NumberPtr d;
    // A private exponent that is given but unreadable fails the call; otherwise the result would
    // quietly be a public key that cannot sign. With none given, d stays null and selects the
    // public-key path below.
    if (!privateExponentHex.empty() && !(d = Number(privateExponentHex))) return nullptr;

    // The builder refers to n, e and d until OSSL_PARAM_BLD_to_param runs, so the numbers must
    // stay alive up to that call.
    std::unique_ptr<OSSL_PARAM_BLD, FreeParamBuilder> builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
        !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) ||
        (d && !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_D, d.get()))) {
        return nullptr;
    }
    std::unique_ptr<OSSL_PARAM, FreeParams> params(OSSL_PARAM_BLD_to_param(builder.get()));
    std::unique_ptr<EVP_PKEY_CTX, FreeKeyContext> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // OpenSSL fills this raw pointer on success; the KeyPtr at the end takes ownership.
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return nullptr;
    }
    return KeyPtr(key);
}

// Key text: "<exponent hex>:<modulus hex>".
KeyPtr ReadPublicKey(std::string_view text) {
    // Splits at the first colon. A second one would land in the modulus part and fail there as a
    // non-digit, and an empty half fails in HexBytes.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return nullptr;
    return MakeKey(text.substr(0, colon), text.substr(colon + 1));
}

// A digest context set up for RSA with SHA-256 and PKCS #1 v1.5 padding,
// to sign or to verify with `key`.
std::unique_ptr<EVP_MD_CTX, FreeDigestContext> Sha256RsaContext(EVP_PKEY* key, bool sign) {
    std::unique_ptr<EVP_MD_CTX, FreeDigestContext> context(EVP_MD_CTX_new());
    if (!context) return nullptr;
    EVP_PKEY_CTX* keyContext = nullptr;  // owned by the digest context
    // Init also hands back keyContext, so its result must be tested before the padding is set on
    // it. The null arguments leave the library context, properties and extra parameters at their
    // defaults.
    const int ready =
        sign ? EVP_DigestSignInit_ex(context.get(), &keyContext, "SHA256", nullptr, nullptr, key, nullptr)
             : EVP_DigestVerifyInit_ex(context.get(), &keyContext, "SHA256", nullptr, nullptr, key, nullptr);
    if (ready != 1 || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) return nullptr;
    return context;
}

}  // namespace

// These numbers are part of the signed text: changing one makes receipts that carry the old number
// fail CheckPurchaseSignature. A value outside the enum gives 0, like Unspecified.
int ReceiptStateCode(PurchaseState state) {
    switch (state) {
        case PurchaseState::Unspecified: return 0;
        case PurchaseState::Purchased: return 1;
        case PurchaseState::Pending: return 2;
    }
    return 0;
}

// Builds the whole key and drops it, so the answer follows the same rules as a real check.
bool IsReadablePublicKey(std::string_view publicKey) {
    ClearErrorsOnExit clear;
    return ReadPublicKey(publicKey) != nullptr;
}

bool VerifyReceiptSignature(std::string_view receipt, std::string_view signatureHex, std::string_view publicKey) {
    ClearErrorsOnExit clear;
    KeyPtr key = ReadPublicKey(publicKey);
    // The key size is in bytes and each byte takes two digits: a 1024-bit key needs 128 * 2 = 256
    // digits. Testing the length first refuses a text of the wrong size before it is decoded.
    if (!key || signatureHex.size() != static_cast<size_t>(EVP_PKEY_get_size(key.get())) * 2) return false;
    std::optional<std::vector<uint8_t>> signature = HexBytes(signatureHex);
    if (!signature) return false;
    auto context = Sha256RsaContext(key.get(), false);
    // Only 1 means the signature is valid. Other failures can return a negative number, which
    // would count as true without the comparison.
    return context && EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                                       reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size()) == 1;
}

bool CheckPurchaseSignature(const Purchase& purchase, std::string_view publicKey, std::string* why) {
    // VerifyReceiptSignature reads the key again; this earlier test exists to tell a bad key apart
    // from a bad signature in `why`.
    if (!IsReadablePublicKey(publicKey)) {
        *why = "the store public key is not set or cannot be read";
        return false;
    }
    if (!VerifyReceiptSignature(purchase.receipt, purchase.signature, publicKey)) {
        *why = "the receipt's signature does not verify";
        return false;
    }
    nlohmann::json receipt;
    try {
        // Parsing comes after the signature check, so unsigned text never reaches the parser.
        // parse throws on bad JSON, and the catch turns that into an ordinary refusal.
        receipt = nlohmann::json::parse(purchase.receipt);
    } catch (const std::exception&) {
        *why = "the signed receipt is not JSON";
        return false;
    }
    // An absent or non-string field gives an empty optional, which equals no string, not even an
    // empty one. A purchase with an empty order id therefore does not match a receipt without that
    // field.
    auto text = [&receipt](const char* key) -> std::optional<std::string> {
        auto it = receipt.is_object() ? receipt.find(key) : receipt.end();
        if (it == receipt.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto state = receipt.is_object() ? receipt.find("purchaseState") : receipt.end();
    // The receipt has its own names for some fields: productId is the SKU and purchaseToken the
    // token. The state is compared as a number, so a pending purchase needs 2.
    const bool matches = text("orderId") == purchase.orderId && text("productId") == purchase.sku &&
                         text("purchaseToken") == purchase.token && state != receipt.end() &&
                         state->is_number_integer() && state->get<int64_t>() == ReceiptStateCode(purchase.state);
    if (!matches) {
        *why = "the signed receipt names another purchase";
        return false;
    }
    return true;
}

std::string_view FakeStorePublicKey() { return kFakePublicKey; }

// An empty result means signing failed. It cannot pass as a signature, because its length does not
// fit the key.
std::string FakeStoreSign(std::string_view receipt) {
    ClearErrorsOnExit clear;
    KeyPtr key = MakeKey(kFakePublicExponent, kFakeModulus, kFakePrivateExponent);
    auto context = key ? Sha256RsaContext(key.get(), true) : nullptr;
    if (!context) return {};
    std::vector<uint8_t> signature(static_cast<size_t>(EVP_PKEY_get_size(key.get())));
    // Holds the buffer's capacity going in and the bytes written coming out, hence the resize
    // before the text is made.
    size_t length = signature.size();
    if (EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(receipt.data()),
                       receipt.size()) != 1) {
        return {};
    }
    signature.resize(length);
    return HexText(signature);
}

}  // namespace platform

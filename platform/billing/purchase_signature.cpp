#include "platform/billing/purchase_signature.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/sha256.hpp"

namespace platform {
namespace {

// Numbers are little-endian 32-bit limbs, all as long as the modulus.
using Limbs = std::vector<uint32_t>;

constexpr size_t kMinModulusBits = 1024;
constexpr size_t kMaxModulusBits = 8192;

// DER of the SHA-256 algorithm identifier, ahead of the digest.
constexpr uint8_t kSha256Prefix[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                     0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

// Test key only: the fake store's, never a real store's.
constexpr std::string_view kFakeModulus =
    "f6075fb066df916e08838cff039dd78374da5f03ed01b2a0f1d4c2f5958295cf5fee5c9b03d746eb4dfd2f240376b5bd"
    "868a509dbf52e62a6001f0d3ac367d5547c95855994b8f72986cfd0793156bb5731158db2db51cf83bfb3a534f02a5c8"
    "d5990f3846f7f5c5fb8d9e96a528fd87dd9d66871cb427710cc371312089f757";
constexpr std::string_view kFakePrivateExponent =
    "c102abe921eb8696020be21335ed2063baca8dfbf07582838cf4d33602e2fd5040fc289e5bf70966143aea3ea09102a6"
    "fae38bb7159f9d7de4efe0d4cea7b8ce22bfbcbb001b0deccd1430c88bcc2f3d8e9ba02a2d491569e500c9b93d2d90f4"
    "2eb261e9c1da64223470e8e3cc9d2fae0d7c5659d701bafdb18bb16c2e3d20e1";
constexpr std::string_view kFakePublicKey =
    "10001:"
    "f6075fb066df916e08838cff039dd78374da5f03ed01b2a0f1d4c2f5958295cf5fee5c9b03d746eb4dfd2f240376b5bd"
    "868a509dbf52e62a6001f0d3ac367d5547c95855994b8f72986cfd0793156bb5731158db2db51cf83bfb3a534f02a5c8"
    "d5990f3846f7f5c5fb8d9e96a528fd87dd9d66871cb427710cc371312089f757";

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
    size_t at = bytes.size() * 2 - hex.size();  // an odd length starts with a half byte
    for (char c : hex) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        bytes[at / 2] = static_cast<uint8_t>(bytes[at / 2] | (at % 2 == 0 ? d << 4 : d));
        ++at;
    }
    return bytes;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

Limbs FromBytes(const std::vector<uint8_t>& bytes, size_t limbs) {
    Limbs out(limbs, 0);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t bit = (bytes.size() - 1 - i) * 8;
        if (bit / 32 < limbs) out[bit / 32] |= static_cast<uint32_t>(bytes[i]) << (bit % 32);
    }
    return out;
}

std::vector<uint8_t> ToBytes(const Limbs& value, size_t length) {
    std::vector<uint8_t> out(length, 0);
    for (size_t i = 0; i < length; ++i) {
        const size_t bit = (length - 1 - i) * 8;
        if (bit / 32 < value.size()) out[i] = static_cast<uint8_t>(value[bit / 32] >> (bit % 32));
    }
    return out;
}

size_t BitLength(const Limbs& value) {
    for (size_t i = value.size(); i-- > 0;) {
        if (value[i] != 0) {
            size_t bits = 32;
            while (!(value[i] & (1u << (bits - 1)))) --bits;
            return i * 32 + bits;
        }
    }
    return 0;
}

// a >= b, same length.
bool NotBelow(const Limbs& a, const Limbs& b) {
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return true;
}

void SubtractInPlace(Limbs& a, const Limbs& b) {
    uint64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint64_t d = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        a[i] = static_cast<uint32_t>(d);
        borrow = (d >> 32) & 1;
    }
}

// Arithmetic modulo an odd n in Montgomery form (R = 2^(32 * limbs)).
class Modulus {
public:
    explicit Modulus(Limbs n) : m_n(std::move(n)) {
        uint32_t inverse = 1;  // Newton's iteration: n0 * inverse = 1 mod 2^32
        for (int i = 0; i < 5; ++i) inverse *= 2 - m_n[0] * inverse;
        m_n0 = static_cast<uint32_t>(0u - inverse);
        // R^2 mod n by doubling 1 as often as R^2 has bits.
        m_r2.assign(m_n.size(), 0);
        m_r2[0] = 1;
        for (size_t i = 0; i < 64 * m_n.size(); ++i) {
            uint32_t carry = 0;
            for (uint32_t& limb : m_r2) {
                const uint32_t next = limb >> 31;
                limb = (limb << 1) | carry;
                carry = next;
            }
            if (carry || NotBelow(m_r2, m_n)) SubtractInPlace(m_r2, m_n);
        }
    }

    // base^exponent mod n; base < n.
    Limbs Power(const Limbs& base, const Limbs& exponent) const {
        Limbs one(m_n.size(), 0);
        one[0] = 1;
        const Limbs x = Multiply(base, m_r2);
        Limbs acc = Multiply(one, m_r2);
        for (size_t bit = BitLength(exponent); bit-- > 0;) {
            acc = Multiply(acc, acc);
            if ((exponent[bit / 32] >> (bit % 32)) & 1) acc = Multiply(acc, x);
        }
        return Multiply(acc, one);
    }

    const Limbs& N() const { return m_n; }

private:
    // a * b / R mod n.
    Limbs Multiply(const Limbs& a, const Limbs& b) const {
        const size_t k = m_n.size();
        std::vector<uint32_t> t(k + 2, 0);
        for (size_t i = 0; i < k; ++i) {
            uint64_t carry = 0;
            for (size_t j = 0; j < k; ++j) {
                const uint64_t s = t[j] + static_cast<uint64_t>(a[j]) * b[i] + carry;
                t[j] = static_cast<uint32_t>(s);
                carry = s >> 32;
            }
            uint64_t s = t[k] + carry;
            t[k] = static_cast<uint32_t>(s);
            t[k + 1] = static_cast<uint32_t>(s >> 32);
            const uint32_t m = t[0] * m_n0;
            s = t[0] + static_cast<uint64_t>(m) * m_n[0];
            carry = s >> 32;
            for (size_t j = 1; j < k; ++j) {
                s = t[j] + static_cast<uint64_t>(m) * m_n[j] + carry;
                t[j - 1] = static_cast<uint32_t>(s);
                carry = s >> 32;
            }
            s = t[k] + carry;
            t[k - 1] = static_cast<uint32_t>(s);
            t[k] = t[k + 1] + static_cast<uint32_t>(s >> 32);
            t[k + 1] = 0;
        }
        Limbs out(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k));
        if (t[k] != 0 || NotBelow(out, m_n)) SubtractInPlace(out, m_n);
        return out;
    }

    Limbs m_n;
    uint32_t m_n0 = 0;
    Limbs m_r2;
};

struct Key {
    Limbs exponent;
    Limbs modulus;
    size_t bytes = 0;  // length of the modulus
};

std::optional<Key> ReadKey(std::string_view exponentHex, std::string_view modulusHex) {
    std::optional<std::vector<uint8_t>> e = HexBytes(exponentHex);
    std::optional<std::vector<uint8_t>> n = HexBytes(modulusHex);
    if (!e || !n) return std::nullopt;
    const size_t limbs = (n->size() + 3) / 4;
    Key key{FromBytes(*e, limbs), FromBytes(*n, limbs), 0};
    if (e->size() > limbs * 4) return std::nullopt;
    const size_t bits = BitLength(key.modulus);
    if (bits < kMinModulusBits || bits > kMaxModulusBits || !(key.modulus[0] & 1) || BitLength(key.exponent) == 0) {
        return std::nullopt;
    }
    key.bytes = (bits + 7) / 8;
    return key;
}

std::optional<Key> ReadPublicKey(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return ReadKey(text.substr(0, colon), text.substr(colon + 1));
}

// The padded digest the signature must open to.
std::vector<uint8_t> EncodedDigest(std::string_view message, size_t length) {
    const detail::Sha256Digest digest = detail::Sha256(message);
    std::vector<uint8_t> out(length, 0xff);
    out[0] = 0x00;
    out[1] = 0x01;
    const size_t tail = sizeof kSha256Prefix + digest.size();
    size_t at = length - tail - 1;
    out[at++] = 0x00;
    for (uint8_t b : kSha256Prefix) out[at++] = b;
    for (uint8_t b : digest) out[at++] = b;
    return out;
}

}  // namespace

int ReceiptStateCode(PurchaseState state) {
    switch (state) {
        case PurchaseState::Unspecified: return 0;
        case PurchaseState::Purchased: return 1;
        case PurchaseState::Pending: return 2;
    }
    return 0;
}

bool IsReadablePublicKey(std::string_view publicKey) { return ReadPublicKey(publicKey).has_value(); }

bool VerifyReceiptSignature(std::string_view receipt, std::string_view signatureHex, std::string_view publicKey) {
    std::optional<Key> key = ReadPublicKey(publicKey);
    if (!key || signatureHex.size() != key->bytes * 2) return false;
    std::optional<std::vector<uint8_t>> signature = HexBytes(signatureHex);
    if (!signature) return false;
    const Limbs s = FromBytes(*signature, key->modulus.size());
    if (NotBelow(s, key->modulus)) return false;
    const Modulus modulus(key->modulus);
    const std::vector<uint8_t> opened = ToBytes(modulus.Power(s, key->exponent), key->bytes);
    // The digest is public, so comparing it in variable time leaks nothing.
    return opened == EncodedDigest(receipt, key->bytes);
}

bool CheckPurchaseSignature(const Purchase& purchase, std::string_view publicKey, std::string* why) {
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
        receipt = nlohmann::json::parse(purchase.receipt);
    } catch (const std::exception&) {
        *why = "the signed receipt is not JSON";
        return false;
    }
    auto text = [&receipt](const char* key) -> std::optional<std::string> {
        auto it = receipt.is_object() ? receipt.find(key) : receipt.end();
        if (it == receipt.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto state = receipt.is_object() ? receipt.find("purchaseState") : receipt.end();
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

std::string FakeStoreSign(std::string_view receipt) {
    std::optional<Key> key = ReadKey(kFakePrivateExponent, kFakeModulus);
    if (!key) return {};
    const Modulus modulus(key->modulus);
    const Limbs m = FromBytes(EncodedDigest(receipt, key->bytes), key->modulus.size());
    return HexText(ToBytes(modulus.Power(m, key->exponent), key->bytes));
}

}  // namespace platform

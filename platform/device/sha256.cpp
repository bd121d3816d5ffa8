/*
 * Computes SHA-256 digests and keyed digests with OpenSSL's one-call functions and writes them as
 * hex text. A result counts only if the call succeeds and fills all 32 bytes.
 */
#include "platform/device/sha256.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace platform::detail {

std::optional<Sha256Digest> Sha256(std::string_view data) {
    Sha256Digest out{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 || length != out.size()) {
        // OpenSSL queues errors per thread; clearing them keeps this failure from showing up in a
        // later, unrelated OpenSSL check.
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

std::optional<Sha256Digest> HmacSha256(std::string_view key, std::string_view message) {
    Sha256Digest out{};
    size_t length = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                   reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), out.size(),
                   &length) ||
        length != out.size()) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

// Writes the high half of each byte first, so 0xA9 becomes "a9" and leading zeros stay.
std::string ToHex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

}  // namespace platform::detail

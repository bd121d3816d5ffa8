/*
 * Turns text into base64 cipher text and back. Encryption runs the bytes through EnDeCrypt and
 * then encodes them; decryption decodes, runs the same routine and checks that the result is text.
 * The overloads without a key pass on this world's default, or an empty view when there is none,
 * so a missing default is refused in the same way as an empty argument.
 */
#include "game/services/rc4_crypt.hpp"

#include <array>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/text/encoding.hpp"

namespace game {
namespace {

// Never names the key: only that there is none.
bool KeyUsable(std::string_view key) {
    if (!key.empty()) return true;
    engine::Log::Error("RC4Crypt: no cipher key (setting cloud_save_key is empty); refused");
    return false;
}

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

void RC4Crypt::SetDefaultKey(platform::SecretText key) { s_setup->key = std::move(key); }

bool RC4Crypt::HasDefaultKey() { return s_setup.Exists() && !s_setup->key.Empty(); }

std::optional<std::vector<uint8_t>> RC4Crypt::EnDeCrypt(std::string_view key, std::span<const uint8_t> bytes) {
    if (!KeyUsable(key)) return std::nullopt;
    // The key is read as .NET characters (UTF-16 units), low byte each.
    const std::u16string units = engine::Utf8ToUtf16(key);
    // Starts as 0 to 255 in order and is changed only by swaps, so it stays a permutation of all
    // byte values.
    std::array<uint8_t, 256> s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i);
    size_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A short key repeats: with 3 units, i = 4 uses unit 1. For the key "AB", i = 0 gives j =
        // 0 + 0 + 65 = 65 and i = 1 gives j = 65 + 1 + 66 = 132.
        j = (j + s[i] + static_cast<uint8_t>(units[i % units.size()] & 0xFF)) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::vector<uint8_t> out(bytes.size());
    size_t a = 0;
    size_t b = 0;
    // The state moves on with each byte, so the result depends on the position. Data must be
    // processed from its first byte, with a state freshly built from the key; a piece cut from the
    // middle would not decrypt.
    for (size_t n = 0; n < bytes.size(); ++n) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        // The index is taken after the swap. The sum of two bytes can reach 510, and the mask
        // brings it back into the table.
        out[n] = bytes[n] ^ s[(s[a] + s[b]) & 0xFF];
    }
    return out;
}

std::optional<std::string> RC4Crypt::EncryptRC4(std::string_view text) {
    const std::string_view key = HasDefaultKey() ? s_setup->key.Reveal() : std::string_view();
    return EncryptRC4(key, text);
}

std::optional<std::string> RC4Crypt::EncryptRC4(std::string_view key, std::string_view text) {
    auto cipher = EnDeCrypt(key, BytesOf(text));
    if (!cipher) return std::nullopt;
    return engine::Base64Encode(std::span<const uint8_t>(*cipher));
}

std::optional<std::string> RC4Crypt::DecryptRC4(std::string_view text) {
    const std::string_view key = HasDefaultKey() ? s_setup->key.Reveal() : std::string_view();
    return DecryptRC4(key, text);
}

std::optional<std::string> RC4Crypt::DecryptRC4(std::string_view key, std::string_view text) {
    // Checked before decoding, so a missing key is logged as that and not as bad base64.
    if (!KeyUsable(key)) return std::nullopt;
    auto cipher = engine::Base64Decode(text);
    if (!cipher) {
        engine::Log::Warning("RC4Crypt: the text is not base64 (" + std::to_string(text.size()) + " characters)");
        return std::nullopt;
    }
    auto plain = EnDeCrypt(key, *cipher);
    if (!plain) return std::nullopt;
    std::string result(plain->begin(), plain->end());
    // A wrong key gives noise, which is almost never UTF-8.
    if (!engine::IsValidUtf8(result)) {
        engine::Log::Warning("RC4Crypt: the decrypted bytes are not UTF-8 text (wrong key?)");
        return std::nullopt;
    }
    return result;
}

}  // namespace game

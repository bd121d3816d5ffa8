#pragma once
// RC4Crypt: the stream cipher of the cloud save. The saved game holds
// base64 (standard alphabet, no line breaks) of RC4 over the UTF-8 bytes of
// the JSON text.
//
// The default key is the program setting `cloud_save_key`, the same for
// every install so that a cloud save made on one device reads on another.
// It is set per world by the game-services set-up and is never logged. An
// empty key is refused: the operation fails with a log line and nothing is
// encrypted. Encryption and decryption are the same operation.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_local.hpp"
#include "platform/config/settings.hpp"

namespace game {

class RC4Crypt {
public:
    // The key the overloads without one use, for this world.
    static void SetDefaultKey(platform::SecretText key);
    static bool HasDefaultKey();

    // Key byte i is the low 8 bits of UTF-16 unit (i mod length) of the key.
    // The output has the input's length; none for an empty key.
    static std::optional<std::vector<uint8_t>> EnDeCrypt(std::string_view key, std::span<const uint8_t> bytes);

    // Base64 of RC4 over the UTF-8 bytes of `text`.
    static std::optional<std::string> EncryptRC4(std::string_view text);
    static std::optional<std::string> EncryptRC4(std::string_view key, std::string_view text);
    // The reverse; fails (with a log line, no exception) on text that is not
    // base64 or bytes that do not decrypt to UTF-8 text.
    static std::optional<std::string> DecryptRC4(std::string_view text);
    static std::optional<std::string> DecryptRC4(std::string_view key, std::string_view text);

private:
    struct Setup {
        platform::SecretText key;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game

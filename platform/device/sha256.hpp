#pragma once
// SHA-256 and HMAC-SHA-256 through OpenSSL, for turning the machine id into
// an id that is specific to this app (the machine id itself must not leave
// the machine). None when OpenSSL cannot compute it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

using Sha256Digest = std::array<uint8_t, 32>;

std::optional<Sha256Digest> Sha256(std::string_view data);
std::optional<Sha256Digest> HmacSha256(std::string_view key, std::string_view message);
std::string ToHex(const Sha256Digest& digest);

}  // namespace platform::detail

#pragma once
// UTF-8 is the text encoding everywhere; UTF-16 appears only where a count
// of .NET "characters" is wanted (a text's Length) and at the edges.
// Invalid UTF-8 is never trusted: each maximal invalid sequence counts and
// converts as one U+FFFD, as the Unicode standard recommends.
//
// Base64 uses the standard alphabet with "=" padding and no line breaks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

bool IsValidUtf8(std::string_view text);

// Decodes the code point at `pos` and moves `pos` past it; an invalid
// sequence gives U+FFFD and moves past its maximal invalid part.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);  // invalid points as U+FFFD

// Number of UTF-16 code units the text has (a .NET string's Length).
size_t Utf16Length(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
// Strict: characters of the standard alphabet only (ASCII white space is
// skipped), a length that is a multiple of four, "=" padding only at the end.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
// The same, giving the bytes as a string (for texts that were encoded).
std::optional<std::string> Base64DecodeText(std::string_view text);

}  // namespace engine

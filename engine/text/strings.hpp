#pragma once
// Text helpers in the invariant culture: case mapping, case-insensitive
// comparison, trimming, split and join. All texts are UTF-8.
//
// Case mapping covers the letters that have simple one-to-one case pairs in
// the Latin, Greek and Cyrillic blocks (ASCII, Latin-1, Latin Extended-A,
// Greek, Cyrillic); other scripts have no case here. Invalid UTF-8 comes out
// with U+FFFD in place of the bad bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

char32_t ToLowerInvariant(char32_t codePoint);
char32_t ToUpperInvariant(char32_t codePoint);
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);
// Ordinal comparison after upper-casing both sides.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Without leading and trailing Unicode white space.
std::string_view Trim(std::string_view text);

enum class SplitOptions : uint8_t {
    None = 0,
    RemoveEmpty = 1,  // drop empty pieces (after trimming, if asked)
    Trim = 2,         // trim each piece
};
constexpr SplitOptions operator|(SplitOptions a, SplitOptions b) {
    return static_cast<SplitOptions>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

// Pieces between separators; "a,,b" gives "a", "", "b" unless empty pieces
// are removed. An empty text gives one empty piece (or none).
std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options = SplitOptions::None);
// A separator text; an empty one does not split.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options = SplitOptions::None);

template <class Range>
std::string Join(std::string_view separator, const Range& parts) {
    std::string out;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) out.append(separator);
        out.append(std::string_view(part));
        first = false;
    }
    return out;
}

}  // namespace engine

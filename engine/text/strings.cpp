/*
 * Maps case code point by code point with range arithmetic and builds the text operations around
 * that. Whole strings are decoded from UTF-8, mapped and encoded again, while the case-insensitive
 * comparison decodes both sides in step and builds no strings. Trimming gives a view into the
 * caller's text, which must outlive the result; splitting copies the pieces it keeps.
 */
#include "engine/text/strings.hpp"

#include "engine/text/encoding.hpp"

namespace engine {
namespace {

// In the paired blocks upper and lower case sit next to each other; which
// of the two is upper (the even or the odd code point) depends on the block.
bool InPairRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

}  // namespace

char32_t ToLowerInvariant(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // U+00D7 is the multiplication sign, which sits among the capitals but has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x178) return 0xFF;
    // U+0130 and U+0131, the dotted capital and dotless small i, fall between the first two ranges
    // and so stay unchanged.
    if ((InPairRange(c, 0x100, 0x12F) || InPairRange(c, 0x132, 0x137) || InPairRange(c, 0x14A, 0x177)) && c % 2 == 0) {
        return c + 1;
    }
    // Capitals are odd here because the unpaired U+0138 shifts the pattern: U+0139 goes to U+013A.
    if ((InPairRange(c, 0x139, 0x148) || InPairRange(c, 0x179, 0x17E)) && c % 2 == 1) return c + 1;
    // Greek
    if (c == 0x386) return 0x3AC;
    if (InPairRange(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    // U+03A2 is unassigned; adding 32 would turn it into the final sigma U+03C2.
    if (InPairRange(c, 0x391, 0x3AB) && c != 0x3A2) return c + 32;
    // Cyrillic
    if (InPairRange(c, 0x400, 0x40F)) return c + 80;
    if (InPairRange(c, 0x410, 0x42F)) return c + 32;
    if ((InPairRange(c, 0x460, 0x481) || InPairRange(c, 0x48A, 0x4BF) || InPairRange(c, 0x4D0, 0x52F)) && c % 2 == 0) {
        return c + 1;
    }
    // The small form of U+04C0 lies at the far end of the run, so the pairs between them start on
    // odd code points.
    if (c == 0x4C0) return 0x4CF;
    if (InPairRange(c, 0x4C1, 0x4CE) && c % 2 == 1) return c + 1;
    return c;
}

char32_t ToUpperInvariant(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if ((InPairRange(c, 0x100, 0x12F) || InPairRange(c, 0x132, 0x137) || InPairRange(c, 0x14A, 0x177)) && c % 2 == 1) {
        return c - 1;
    }
    if ((InPairRange(c, 0x139, 0x148) || InPairRange(c, 0x179, 0x17E)) && c % 2 == 0) return c - 1;
    // Greek
    if (c == 0x3AC) return 0x386;
    if (InPairRange(c, 0x3AD, 0x3AF)) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    // Must come before the range below, which would give the unassigned U+03A2. Both small sigmas
    // share one capital, so they compare equal ignoring case, but lowering that capital gives
    // U+03C3.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (InPairRange(c, 0x3B1, 0x3CB)) return c - 32;
    // Cyrillic
    if (InPairRange(c, 0x450, 0x45F)) return c - 80;
    if (InPairRange(c, 0x430, 0x44F)) return c - 32;
    if ((InPairRange(c, 0x460, 0x481) || InPairRange(c, 0x48A, 0x4BF) || InPairRange(c, 0x4D0, 0x52F)) && c % 2 == 1) {
        return c - 1;
    }
    if (c == 0x4CF) return 0x4C0;
    if (InPairRange(c, 0x4C1, 0x4CE) && c % 2 == 0) return c - 1;
    return c;
}

namespace {

template <class Map>
std::string MapCase(std::string_view text, Map map) {
    std::string out;
    // Case pairs have equal UTF-8 length, so valid text fits; a bad byte replaced by the
    // three-byte U+FFFD can make it grow.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(map(b)));
            ++pos;
            continue;
        }
        AppendUtf8(out, map(DecodeUtf8(text, pos)));
    }
    return out;
}

bool IsWhite(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trimming comes first, so a piece of one space is dropped when both options are set but kept
// under RemoveEmpty alone.
void AddPiece(std::vector<std::string>& out, std::string_view piece, SplitOptions options) {
    auto bits = static_cast<uint8_t>(options);
    if (bits & static_cast<uint8_t>(SplitOptions::Trim)) piece = Trim(piece);
    if ((bits & static_cast<uint8_t>(SplitOptions::RemoveEmpty)) && piece.empty()) return;
    out.emplace_back(piece);
}

}  // namespace

std::string ToLowerInvariant(std::string_view text) {
    return MapCase(text, [](char32_t c) { return ToLowerInvariant(c); });
}

std::string ToUpperInvariant(std::string_view text) {
    return MapCase(text, [](char32_t c) { return ToUpperInvariant(c); });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (ToUpperInvariant(DecodeUtf8(a, i)) != ToUpperInvariant(DecodeUtf8(b, j))) return false;
    }
    // Both sides must be used up, otherwise a text would equal its own prefix.
    return i == a.size() && j == b.size();
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!IsWhite(DecodeUtf8(text, next))) break;
        begin = next;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        // A code point has at most four bytes, which bounds the step back. For a trailing U+3000
        // (E3 80 80) start is end - 3 and decoding lands exactly on end; landing elsewhere means
        // malformed bytes, and trimming stops there.
        size_t probe = start;
        char32_t c = DecodeUtf8(text, probe);
        if (probe != end || !IsWhite(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options) {
    return Split(text, std::string_view(&separator, 1), options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    std::vector<std::string> out;
    // Searching for an empty text matches at start without advancing, so the loop below would
    // never finish.
    if (separator.empty()) {
        AddPiece(out, text, options);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t found = text.find(separator, start);
        // The rest is a piece too: after "a," start equals the size and the last piece is empty.
        if (found == std::string_view::npos) {
            AddPiece(out, text.substr(start), options);
            return out;
        }
        AddPiece(out, text.substr(start, found - start), options);
        start = found + separator.size();
    }
}

}  // namespace engine

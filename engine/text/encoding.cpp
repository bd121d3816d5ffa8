/*
 * Converts text between UTF-8 and UTF-16, checks UTF-8, and encodes and decodes base64. DecodeUtf8
 * is the shared step for reading UTF-8: it takes one code point, moves the caller's position on
 * and gives U+FFFD for malformed bytes, and its callers loop over it until the text ends. The
 * Unicode conversions replace malformed input and go on, while base64 decoding refuses the whole
 * text. Both base64 decoders run the same template and differ only in the container they fill.
 */
#include "engine/text/encoding.hpp"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

}  // namespace

// `pos` must be below s.size(). It moves on by at least one byte even for malformed input, which
// is what ends the callers' loops.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra;
    // The bounds for the next continuation byte. Some lead bytes narrow them for the second byte
    // only, so the loop below resets them after each byte.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    char32_t cp;
    // 0xC0 and 0xC1 are left out: they could only encode values below 0x80, which have a one-byte
    // form.
    if (InRange(lead, 0xC2, 0xDF)) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        extra = 2;
        cp = lead & 0x0F;
        // A second byte below 0xA0 would give a value under 0x800, which fits in two bytes; such
        // overlong forms are malformed.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (InRange(lead, 0xF0, 0xF4)) {
        extra = 3;
        cp = lead & 0x07;
        // The bound 0x90 keeps out values below 0x10000, and 0x8F for lead byte 0xF4 keeps out
        // those above 0x10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return kReplacement;
    }
    size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || !InRange(byte(i), lo, hi)) {
            // The byte that does not fit is not consumed: E2 82 41 gives one U+FFFD for the first
            // two bytes, and the next call reads 'A'.
            pos = i;
            return kReplacement;
        }
        // Each byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(i) & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    pos = i;
    return cp;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        // Malformed bytes and a real U+FFFD decode to the same value. Length alone cannot tell
        // them apart, since a four-byte sequence cut short also uses three bytes, so the bytes are
        // compared too.
        if (DecodeUtf8(text, pos) == kReplacement) {
            // A real U+FFFD in the text is three valid bytes.
            if (pos - start != 3 || text.compare(start, 3, "\xEF\xBF\xBD") != 0) return false;
        }
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past the Unicode range have no valid UTF-8 form, so the output stays
    // valid whatever is passed in.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Gives the size Utf8ToUtf16 would return, without building the string; a malformed sequence
// counts as one unit.
size_t Utf16Length(std::string_view utf8) {
    size_t count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            ++count;
            continue;
        }
        count += DecodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
    }
    return count;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes, and four bytes give
    // two.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, pos);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give the pair D83D
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // Only a high half directly followed by a low half is joined; the length test comes before
        // the look at the next unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            // Skips the low half, which would otherwise be written again as a lone surrogate.
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// '=' gives -1 as well, so padding anywhere but at the end makes decoding fail.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `out` may hold the groups decoded so far when this returns false; both callers then drop it.
// Empty text succeeds with empty output.
template <class Out>
bool DecodeInto(std::string_view text, Out& out) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c)) compact.push_back(c);
    }
    if (compact.size() % 4 != 0) return false;
    // In "Zg=A" the '=' counts as padding although it is not last; data becomes 3, the loop then
    // meets '=' as a data character and refuses the text.
    size_t padding = 0;
    if (!compact.empty() && compact.back() == '=') ++padding;
    if (compact.size() >= 2 && compact[compact.size() - 2] == '=') ++padding;
    out.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        bool last = i + 4 == compact.size();
        size_t data = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int v = 0;
            if (k < data) {
                v = Base64Value(compact[i + k]);
                if (v < 0) return false;
            }
            group = (group << 6) | static_cast<uint32_t>(v);
        }
        out.push_back(static_cast<typename Out::value_type>((group >> 16) & 0xFF));
        // Two data characters carry one byte, three carry two and four carry three: "Zg==" gives
        // just 'f'.
        if (data > 2) out.push_back(static_cast<typename Out::value_type>((group >> 8) & 0xFF));
        if (data > 3) out.push_back(static_cast<typename Out::value_type>(group & 0xFF));
    }
    return true;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    size_t rest = bytes.size() - i;
    // One or two bytes are left, padded with zero bits: 0x66 alone gives the indexes 25 and 32, so
    // "Zg==".
    if (rest > 0) {
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// An empty optional means malformed text, while empty input gives an empty vector.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    if (!DecodeInto(text, out)) return std::nullopt;
    return out;
}

// The decoded bytes are returned as they are, with no check that they form valid UTF-8.
std::optional<std::string> Base64DecodeText(std::string_view text) {
    std::string out;
    if (!DecodeInto(text, out)) return std::nullopt;
    return out;
}

}  // namespace engine

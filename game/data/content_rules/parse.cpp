#include "game/data/content_rules/parse_table.hpp"

#include <cstdint>
#include <cstring>

namespace game::content_rules {

namespace {

// Where the run of printable ASCII (U+0020 to U+007E) from `pos` on ends.
size_t PrintableAsciiEnd(std::string_view text, size_t pos) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    while (text.size() - pos >= 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        // A byte of 0x80 or more, one below 0x20, or a 0x7F (zero once
        // xored) sets its high bit here.
        const uint64_t del = word ^ (0x7F * kOnes);
        if ((word | ((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kHigh) break;
        pos += 8;
    }
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x20 || byte >= 0x7f) break;
        ++pos;
    }
    return pos;
}

// Length of the well-formed UTF-8 sequence whose lead byte (0x80 or above)
// is at `pos`, or 0: no overlong forms, surrogates or values past U+10FFFF.
size_t SequenceLength(std::string_view text, size_t pos) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    const size_t left = text.size() - pos;
    auto follows = [&](size_t k, unsigned char lo, unsigned char hi) { return k < left && b[k] >= lo && b[k] <= hi; };
    const unsigned char lead = b[0];
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool ok = follows(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && follows(2, 0x80, 0xBF);
        return ok ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool ok = follows(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && follows(2, 0x80, 0xBF) &&
                        follows(3, 0x80, 0xBF);
        return ok ? 4 : 0;
    }
    return 0;
}

}  // namespace

// What is wrong with a cell as text, or the empty text. Cells are shown and
// compared as UTF-8, and a control character shows as nothing or breaks
// the line it is drawn on; that includes the tab, which no table uses (the
// phrase tables write a line break as the two characters \n).
std::string TextProblem(std::string_view cell) {
    // One pass: a bad sequence anywhere outweighs a control character.
    std::optional<char32_t> control;
    for (size_t pos = 0; pos < cell.size();) {
        const auto byte = static_cast<unsigned char>(cell[pos]);
        if (byte >= 0x20 && byte < 0x7f) {
            // Printable ASCII, most of every table: eight at a time when
            // they come in a run.
            pos = PrintableAsciiEnd(cell, pos + 1);
            continue;
        }
        char32_t c = byte;
        if (byte < 0x80) {
            ++pos;
        } else {
            const size_t length = SequenceLength(cell, pos);
            if (length == 0) return "is not valid UTF-8";
            // Only two-byte sequences can be C1 controls.
            if (length == 2) c = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(cell[pos + 1]) & 0x3Fu);
            pos += length;
        }
        if (!control && (c < 0x20 || (c >= 0x7f && c <= 0x9f))) control = c;
    }
    if (!control) return std::string();
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*control));
    return std::string("holds the control character ") + code;
}

Tables ParseTables(const CsvTables& texts, Report& report) {
    const Paths& p = P();
    Tables t;
    t.boss = Parse<BossDataCSV>(texts, p.boss, Need::MayBeEmpty, report);
    t.level = Parse<LevelDataFromCSV>(texts, p.level, Need::Rows, report);
    t.thema = Parse<ThemaDataCSV>(texts, p.thema, Need::Rows, report);
    t.config = Parse<EtcConfigData>(texts, p.config, Need::Rows, report);
    t.character = Parse<CharacterData>(texts, p.character, Need::Rows, report);
    t.item = Parse<ItemDataCSV>(texts, p.item, Need::Rows, report);
    t.costume = Parse<CostumeDataFromCSV>(texts, p.costume, Need::Rows, report);
    ParseShopTables(texts, report, t);
    ParseTextTables(texts, report, t);
    return t;
}

}  // namespace game::content_rules

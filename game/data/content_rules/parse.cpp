#include "game/data/content_rules/parse_table.hpp"

namespace game::content_rules {

// What is wrong with a cell as text, or the empty text. Cells are shown and
// compared as UTF-8, and a control character shows as nothing or breaks
// the line it is drawn on; that includes the tab, which no table uses (the
// phrase tables write a line break as the two characters \n).
std::string TextProblem(std::string_view cell) {
    // One pass: a bad sequence anywhere outweighs a control character.
    std::optional<char32_t> control;
    for (size_t pos = 0; pos < cell.size();) {
        const auto byte = static_cast<unsigned char>(cell[pos]);
        char32_t c = byte;
        if (byte < 0x80) {
            ++pos;
        } else {
            const size_t start = pos;
            c = engine::DecodeUtf8(cell, pos);
            // A real U+FFFD in the text is three valid bytes.
            if (c == 0xFFFD && (pos - start != 3 || cell.compare(start, 3, "\xEF\xBF\xBD") != 0)) {
                return "is not valid UTF-8";
            }
        }
        if (!control && (c < 0x20 || (c >= 0x7f && c <= 0x9f))) control = c;
    }
    if (!control) return "";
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

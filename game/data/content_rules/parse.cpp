#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

namespace {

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

// The format rules of every table, then the rows through the real reader.
template <class R>
Table<R> Parse(const CsvTables& tables, const std::string& path, Need need, Report& report) {
    Table<R> table;
    table.path = path;
    auto found = tables.find(path);
    if (found == tables.end() || !found->second) {
        report.Table(path, "not found");
        return table;
    }
    const CsvTable& csv = *found->second;
    const std::span<const std::string_view> headerCells = csv.Cells(0);
    if (csv.LineHasQuote(0)) {
        report.Header(path, "double quote in a column name");
        return table;
    }
    for (std::string_view cell : headerCells) {
        if (std::string problem = TextProblem(cell); !problem.empty()) {
            report.Header(path, "column name " + Quote(cell) + " " + problem);
        }
    }
    std::vector<std::string> names;
    bool dropped = false;
    for (std::string_view cell : headerCells) {
        if (cell.empty() || engine::ToLowerInvariant(cell) == "end") {
            dropped = true;
            continue;
        }
        if (dropped) {
            report.Header(path, "an empty or \"end\" cell stands before column " + std::string(cell) +
                                    "; such cells may only close the header");
            return table;
        }
        names.emplace_back(cell);
    }
    std::vector<std::string> missing;
    for (const CsvField<R>& field : R::Fields()) {
        if (std::find(names.begin(), names.end(), field.name) == names.end()) missing.emplace_back(field.name);
    }
    if (!missing.empty()) {
        report.Header(path,
                      "missing column" + std::string(missing.size() > 1 ? "s " : " ") + engine::Join(", ", missing));
        return table;
    }

    const typename CSV2Class<R>::Columns columns = CSV2Class<R>::ColumnsOf(names);
    std::vector<int> recordRows;
    for (size_t i = 1; i < csv.LineCount(); ++i) {
        const int row = static_cast<int>(i);
        const std::span<const std::string_view> cells = csv.Cells(i);
        if (cells.size() == 1) {
            // Blank lines are not records; a line of one cell is a record gone wrong.
            if (!engine::Trim(csv.Line(i)).empty()) {
                report.Row(path, row, "1 cell for " + std::to_string(names.size()) + " columns (the line is not read)");
            }
            continue;
        }
        recordRows.push_back(row);
        if (csv.LineHasQuote(i)) report.Row(path, row, "double quote in a cell");
        if (cells.size() < names.size()) {
            report.Row(path, row,
                       std::to_string(cells.size()) + " cells for " + std::to_string(names.size()) + " columns");
        } else if (cells.size() > headerCells.size()) {
            report.Row(path, row,
                       std::to_string(cells.size()) + " cells for " + std::to_string(headerCells.size()) +
                           " header cells (a comma inside a cell)");
        }
        for (size_t k = 0; k < names.size() && k < cells.size(); ++k) {
            if (std::string problem = TextProblem(cells[k]); !problem.empty()) {
                report.Row(path, row, "column " + names[k] + " " + problem);
            }
        }
        // Each number column as the reader converts it (the first of a name).
        R scratch{};
        for (size_t k = 0; k < names.size() && k < cells.size(); ++k) {
            if (!columns[k] || !R::IsNumber(*columns[k])) continue;
            if (scratch.SetField(*columns[k], cells[k]) == CsvCellResult::Unconvertible) {
                report.Row(path, row, "column " + names[k] + " holds " + Quote(cells[k]) + ", not a number");
            }
        }
    }

    CSV2Class<R> reader(path, CsvBadRow::KeepWithDefaults);
    reader.Load(csv);
    std::optional<std::vector<R>> rows = reader.TakeAll();
    table.rows = rows ? std::move(*rows) : std::vector<R>();
    // The reader and the pass above skip the same lines, so the rows pair up.
    table.rows.resize(std::min(table.rows.size(), recordRows.size()));
    recordRows.resize(table.rows.size());
    table.rowNumbers = std::move(recordRows);
    if (need == Need::Rows && table.rows.empty()) {
        report.Table(path, "no data rows");
        return table;
    }
    table.usable = true;
    return table;
}

}  // namespace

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
    t.material = Parse<MaterialDataFromCSV>(texts, p.material, Need::Rows, report);
    t.interior = Parse<InteriorDataCSV>(texts, p.interior, Need::Rows, report);
    t.customer = Parse<CustomerDataFromCSV>(texts, p.customer, Need::Rows, report);
    t.achievement = Parse<AchievementData>(texts, p.achievement, Need::MayBeEmpty, report);
    t.product = Parse<ProductDataCSVRow>(texts, p.product, Need::Rows, report);
    t.duration = Parse<InstantItemDurationDataFromCSV>(texts, p.duration, Need::Rows, report);
    t.event = Parse<EventDataFromCSV>(texts, p.event, Need::MayBeEmpty, report);
    t.roulette = Parse<RouletteDataFromCSV>(texts, p.roulette, Need::Rows, report);
    t.scoreBonus = Parse<ScoreBonusDataFromCSV>(texts, p.scoreBonus, Need::MayBeEmpty, report);
    t.characterName = Parse<CharacterNameDataCSV>(texts, p.characterName, Need::Rows, report);
    t.costumeName = Parse<CostumeNameDataFromCSV>(texts, p.costumeName, Need::Rows, report);
    t.interiorName = Parse<InteriorNameDataFromCSV>(texts, p.interiorName, Need::Rows, report);
    t.myinfo = Parse<MyinfoDataFromCSV>(texts, p.myinfo, Need::Rows, report);
    t.ui = Parse<DisplayStringCSV>(texts, p.ui, Need::Rows, report);
    t.mission = Parse<DisplayStringCSV>(texts, p.mission, Need::MayBeEmpty, report);
    t.achievementText = Parse<DisplayStringCSV>(texts, p.achievementText, Need::MayBeEmpty, report);
    t.productName = Parse<DisplayStringCSV>(texts, p.productName, Need::Rows, report);
    t.itemName = Parse<DisplayStringCSV>(texts, p.itemName, Need::Rows, report);
    t.country = Parse<CountryData>(texts, p.country, Need::MayBeEmpty, report);
    t.vehicleName = Parse<DisplayStringCSV>(texts, p.vehicleName, Need::MayBeEmpty, report);
    t.pattern = Parse<PlatformDataRowCSV>(texts, p.pattern, Need::Rows, report);
    t.patternItem = Parse<PatternItemDataCSV>(texts, p.patternItem, Need::Rows, report);
    t.tuning = Parse<JuxInGameConfigCSV>(texts, p.tuning, Need::Rows, report);
    t.tip = Parse<DisplayStringCSV>(texts, p.tip, Need::Rows, report);
    t.earlyUi = Parse<DisplayStringCSV>(texts, p.earlyUi, Need::MayBeEmpty, report);
    return t;
}

}  // namespace game::content_rules

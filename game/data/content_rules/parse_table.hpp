#pragma once
// The format pass every table goes through before its rules, shared by the
// files that parse the tables (it is the costly template to compile).
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

// What is wrong with a cell as text, or the empty text.
std::string TextProblem(std::string_view cell);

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

// The game tables from the materials on, in load order.
void ParseShopTables(const CsvTables& texts, Report& report, Tables& t);
// The tables of the text and runner folders, in load order.
void ParseTextTables(const CsvTables& texts, Report& report, Tables& t);

}  // namespace game::content_rules

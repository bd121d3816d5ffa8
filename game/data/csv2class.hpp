#pragma once
// CSV2Class: reads a table text (a header row of column names, one record
// per line) into rows of a row type. A row type derives from
// CSV2ClassBase<Row> and lists its columns in a static Fields() table of
// name and member; a column with no field of that name is ignored.
//
// Format, as every shipped table is written: carriage returns are dropped,
// cells are split at commas that stand outside double quotes, quotes stay
// in the cell text, empty or "end" header cells are dropped, a line of one
// cell is not a record. Empty cells give 0 or the empty text; a column that
// is missing keeps the field's initial value (no text for text fields).
//
// Breaking the format (a short record, a number that does not convert) is
// logged with the table and line. By default such a row is skipped; tables
// whose row position is an id keep the row with default values instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/ordered_map.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv_table.hpp"

namespace game {

// One column of a row type. Text fields are optional so that a column
// missing from the header (no text) stays apart from an empty cell.
template <class Row>
struct CsvField {
    using Member =
        std::variant<int32_t Row::*, std::optional<std::string> Row::*, double Row::*, float Row::*, int64_t Row::*>;
    std::string_view name;
    Member member;
};

enum class CsvCellResult { Set, NoField, Unconvertible };

template <class Row>
class CSV2ClassBase {
public:
    // Sets each named field in the map's order; the first cell that does not
    // convert is reported through `badColumn` (its field keeps 0).
    bool Load(const engine::OrderedMap<std::string, std::string>& cells, std::string* badColumn = nullptr) {
        bool clean = true;
        for (const auto& [name, text] : cells) {
            if (SetField(name, text) == CsvCellResult::Unconvertible && clean) {
                clean = false;
                if (badColumn) *badColumn = name;
            }
        }
        return clean;
    }

    CsvCellResult SetField(std::string_view name, std::string_view text) {
        if (const CsvField<Row>* field = FieldNamed(name)) return SetField(*field, text);
        return CsvCellResult::NoField;
    }
    CsvCellResult SetField(const CsvField<Row>& field, std::string_view text) {
        Row& row = static_cast<Row&>(*this);
        return std::visit([&](auto member) { return Assign(row.*member, text); }, field.member);
    }

    // The first field of that name, or none.
    static const CsvField<Row>* FieldNamed(std::string_view name) {
        for (const CsvField<Row>& field : Row::Fields()) {
            if (field.name == name) return &field;
        }
        return nullptr;
    }
    static bool IsNumber(const CsvField<Row>& field) {
        return !std::holds_alternative<std::optional<std::string> Row::*>(field.member);
    }

private:
    static CsvCellResult Assign(std::optional<std::string>& out, std::string_view text) {
        out.emplace(text);
        return CsvCellResult::Set;
    }
    template <class Number>
    static CsvCellResult Assign(Number& out, std::string_view text) {
        out = Number{};
        if (text.empty()) return CsvCellResult::Set;
        std::optional<Number> value;
        const std::string_view trimmed = engine::Trim(text);
        if constexpr (std::is_same_v<Number, int32_t>) value = engine::ParseInt32(trimmed);
        if constexpr (std::is_same_v<Number, int64_t>) value = engine::ParseInt64(trimmed);
        if constexpr (std::is_same_v<Number, float>) value = engine::ParseFloat(trimmed);
        if constexpr (std::is_same_v<Number, double>) value = engine::ParseDouble(trimmed);
        if (!value) return CsvCellResult::Unconvertible;
        out = *value;
        return CsvCellResult::Set;
    }
};

enum class CsvBadRow {
    Skip,              // drop the row (most tables)
    KeepWithDefaults,  // keep its place, bad cells 0 (row position is an id)
};

template <class T>
class CSV2Class {
public:
    // The cell separator rule, written as the expression the tables were
    // specified with; SplitCsvLine applies it in one pass (a regex engine
    // recurses per character on long lines).
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

    explicit CSV2Class(std::string tableName = "table", CsvBadRow badRow = CsvBadRow::Skip)
        : m_tableName(std::move(tableName)), m_badRow(badRow) {}

    // The field each column fills, by position among the header cells that
    // remain once empty and "end" cells are dropped; none for a name with no
    // field or one that came before (the first of a name is read).
    using Columns = std::vector<const CsvField<T>*>;
    static Columns ColumnsOf(std::span<const std::string> names) {
        Columns columns(names.size(), nullptr);
        for (size_t i = 0; i < names.size(); ++i) {
            const auto before = names.begin() + static_cast<std::ptrdiff_t>(i);
            if (std::find(names.begin(), before, names[i]) == before) columns[i] = T::FieldNamed(names[i]);
        }
        return columns;
    }
    // The column names of a header, empty and "end" cells dropped.
    static std::vector<std::string> ColumnNames(std::span<const std::string_view> header) {
        std::vector<std::string> names;
        for (std::string_view cell : header) {
            if (cell.empty() || engine::ToLowerInvariant(cell) == "end") continue;
            names.emplace_back(cell);
        }
        return names;
    }

    // Replaces the rows with those of `text`. False when some line broke the
    // format (each breach logged once); the good rows are there either way.
    bool Load(std::string_view text) {
        const CsvTable table{std::string(text)};
        return Load(table);
    }
    // Kept out of line: inlined into a caller's short-lived reader, g++ 12
    // takes the rows for uninitialised (-Wmaybe-uninitialized).
    [[gnu::noinline]] bool Load(const CsvTable& table) {
        const std::vector<std::string> names = ColumnNames(table.Cells(0));
        bool ok = true;
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (names[i] == names[j]) {
                    engine::Log::Error(m_tableName + ": column \"" + engine::EscapeForLog(names[i]) +
                                       "\" appears twice in the header; the first one is read");
                    ok = false;
                    break;
                }
            }
        }

        const Columns columns = ColumnsOf(names);
        std::vector<T> rows;
        rows.reserve(table.LineCount() - 1);
        for (size_t i = 1; i < table.LineCount(); ++i) {
            ok = ParseCells(table.Cells(i), table.LineHasQuote(i), columns, i + 1, rows) && ok;
        }
        masters.emplace(std::move(rows));
        return ok;
    }

    // Rows of the last Load in line order; none before the first Load.
    const std::optional<std::vector<T>>& All() const { return masters; }
    // Hands the rows over to a table manager.
    std::optional<std::vector<T>> TakeAll() { return std::exchange(masters, std::nullopt); }

    // One data line (1-based `lineNumber` for log lines) into a row.
    bool ParseLine(std::string_view line, const std::vector<std::string>& names, size_t lineNumber) {
        if (!masters) masters.emplace();
        return ParseCells(SplitCsvLine(line), line.find('"') != std::string_view::npos, ColumnsOf(names), lineNumber,
                          *masters);
    }

private:
    bool ParseCells(std::span<const std::string_view> cells, bool quoted, const Columns& columns, size_t lineNumber,
                    std::vector<T>& rows) {
        if (cells.size() == 1) return true;
        if (quoted) engine::Log::Warning(Where(lineNumber) + ": double quotes are kept as part of the cell text");
        if (cells.size() < columns.size()) {
            engine::Log::Error(Where(lineNumber) + ": " + std::to_string(cells.size()) + " cells for " +
                               std::to_string(columns.size()) + " columns" + Outcome());
            if (m_badRow == CsvBadRow::Skip) return false;
        }
        // Fields are set in column order; the first cell that does not
        // convert is the one reported (its field keeps 0).
        T row{};
        std::optional<size_t> bad;
        for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
            if (!columns[i]) continue;
            if (row.SetField(*columns[i], cells[i]) == CsvCellResult::Unconvertible && !bad) bad = i;
        }
        if (bad) {
            engine::Log::Error(Where(lineNumber) + ": column " + std::string(columns[*bad]->name) + " holds \"" +
                               engine::EscapeForLog(cells[*bad]) + "\", not a number" + Outcome());
            if (m_badRow == CsvBadRow::Skip) return false;
        }
        rows.push_back(std::move(row));
        return !bad && cells.size() >= columns.size();
    }

    std::string Where(size_t lineNumber) const { return m_tableName + " line " + std::to_string(lineNumber); }
    std::string Outcome() const {
        return m_badRow == CsvBadRow::Skip ? "; row skipped" : "; row kept with default values";
    }

    std::string m_tableName;
    CsvBadRow m_badRow;
    std::optional<std::vector<T>> masters;
};

}  // namespace game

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

namespace game {

// One column of a row type. Text fields are optional so that a column
// missing from the header (no text) stays apart from an empty cell.
template <class Row>
struct CsvField {
    using Member = std::variant<int32_t Row::*, std::optional<std::string> Row::*, double Row::*, float Row::*,
                                int64_t Row::*>;
    std::string_view name;
    Member member;
};

enum class CsvCellResult { Set, NoField, Unconvertible };

// Cells of one line, split at every comma followed by an even number of
// double quotes in the rest of the line. The pieces point into `line`.
inline std::vector<std::string_view> SplitCsvLine(std::string_view line) {
    size_t quotesLeft = 0;
    for (char c : line) quotesLeft += (c == '"');
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesLeft;
        } else if (line[i] == ',' && quotesLeft % 2 == 0) {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.push_back(line.substr(start));
    return cells;
}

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
        Row& row = static_cast<Row&>(*this);
        for (const CsvField<Row>& field : Row::Fields()) {
            if (field.name != name) continue;
            return std::visit([&](auto member) { return Assign(row.*member, text); }, field.member);
        }
        return CsvCellResult::NoField;
    }

private:
    static CsvCellResult Assign(std::optional<std::string>& out, std::string_view text) {
        out = std::string(text);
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

    // Replaces the rows with those of `text`. False when some line broke the
    // format (each breach logged once); the good rows are there either way.
    bool Load(std::string_view text) {
        std::string clean;
        clean.reserve(text.size() + 1);
        for (char c : engine::Trim(text)) {
            if (c != '\r') clean.push_back(c);
        }
        clean.push_back('\n');

        std::vector<std::string_view> lines = SplitLines(clean);
        std::vector<std::string> names;
        bool ok = true;
        for (std::string_view cell : SplitCsvLine(lines.front())) {
            if (cell.empty() || engine::ToLowerInvariant(cell) == "end") continue;
            names.emplace_back(cell);
        }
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

        masters.emplace();
        for (size_t i = 1; i < lines.size(); ++i) {
            ok = ParseLine(lines[i], names, i + 1) && ok;
        }
        return ok;
    }

    // Rows of the last Load in line order; none before the first Load.
    const std::optional<std::vector<T>>& All() const { return masters; }
    // Hands the rows over to a table manager.
    std::optional<std::vector<T>> TakeAll() { return std::exchange(masters, std::nullopt); }

    // One data line (1-based `lineNumber` for log lines) into a row.
    bool ParseLine(std::string_view line, const std::vector<std::string>& names, size_t lineNumber) {
        const std::vector<std::string_view> cells = SplitCsvLine(line);
        if (cells.size() == 1) return true;
        if (line.find('"') != std::string_view::npos) {
            engine::Log::Warning(Where(lineNumber) + ": double quotes are kept as part of the cell text");
        }
        if (cells.size() < names.size()) {
            engine::Log::Error(Where(lineNumber) + ": " + std::to_string(cells.size()) + " cells for " +
                               std::to_string(names.size()) + " columns" + Outcome());
            if (m_badRow == CsvBadRow::Skip) return false;
        }
        engine::OrderedMap<std::string, std::string> map;
        for (size_t i = 0; i < names.size() && i < cells.size(); ++i) {
            if (!map.Contains(names[i])) map.Set(names[i], std::string(cells[i]));
        }
        T row{};
        std::string badColumn;
        const bool clean = row.Load(map, &badColumn);
        if (!clean) {
            const std::string* cell = map.Find(badColumn);
            engine::Log::Error(Where(lineNumber) + ": column " + badColumn + " holds \"" +
                               engine::EscapeForLog(cell ? *cell : std::string()) + "\", not a number" + Outcome());
            if (m_badRow == CsvBadRow::Skip) return false;
        }
        masters->push_back(std::move(row));
        return clean && cells.size() >= names.size();
    }

private:
    static std::vector<std::string_view> SplitLines(std::string_view text) {
        std::vector<std::string_view> lines;
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        lines.push_back(text.substr(start));
        return lines;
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

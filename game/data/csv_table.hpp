#pragma once
// A table text split once into lines and cells, as every shipped table is
// written: the text trimmed, carriage returns dropped, lines split at '\n',
// cells split at every comma followed by an even number of double quotes
// in the rest of its line (the quotes stay in the cell text). The row
// mapper, the load list and the content rules all read tables through it.
//
// Lines and cells are views into the table's own copy of the text, so a
// table is never copied or moved: share it by reference or pointer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Appends the cells of one line to `out`; they point into `line`.
void AppendCsvCells(std::string_view line, std::vector<std::string_view>& out);

// Cells of one line; the pieces point into `line`.
inline std::vector<std::string_view> SplitCsvLine(std::string_view line) {
    std::vector<std::string_view> cells;
    AppendCsvCells(line, cells);
    return cells;
}

// Pieces of `text` between '\n's, the last one included even when empty.
// The pieces point into `text`.
std::vector<std::string_view> SplitTextLines(std::string_view text);

class CsvTable {
public:
    explicit CsvTable(std::string text);
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    // The text as it was handed in.
    const std::string& Text() const { return m_text; }
    // Lines of the cleaned text; there is always at least one (the header).
    size_t LineCount() const { return m_lines.size(); }
    std::string_view Line(size_t i) const { return m_lines[i]; }
    std::span<const std::string_view> Cells(size_t i) const {
        return std::span<const std::string_view>(m_cells).subspan(m_firstCell[i], m_firstCell[i + 1] - m_firstCell[i]);
    }
    bool LineHasQuote(size_t i) const { return m_lines[i].find('"') != std::string_view::npos; }

private:
    std::string m_text;
    std::string m_clean;  // only when cleaning changed the text; else the views point into m_text
    std::vector<std::string_view> m_lines;
    std::vector<std::string_view> m_cells;
    std::vector<uint32_t> m_firstCell;  // per line, and one past the last
};

// Tables of one load by resource path ("GameData/2002607933").
using CsvTables = std::map<std::string, std::shared_ptr<const CsvTable>, std::less<>>;

}  // namespace game

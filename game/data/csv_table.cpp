/*
 * Cuts a table text into lines and cells without copying each cell. The constructor trims its own
 * copy of the text, makes a second copy only if carriage returns must go, then splits that into
 * lines and appends the cells of each line to one flat list. A parallel list of start indexes
 * tells which cells belong to which line.
 */
#include "game/data/csv_table.hpp"

#include <algorithm>
#include <cstring>

#include "engine/text/strings.hpp"

namespace game {

void AppendCsvCells(std::string_view line, std::vector<std::string_view>& out) {
    const char* const data = line.data();
    const size_t size = line.size();
    size_t start = 0;
    if (line.find('"') == std::string_view::npos) {
        // No quotes: every comma splits.
        for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1) {
            out.emplace_back(data + start, comma - start);
        }
        out.emplace_back(data + start, size - start);
        return;
    }
    // Counts the quotes still to the right of the scan, so one forward pass can tell whether a
    // comma lies inside quotes. In a,"b,c",d the commas see 2, 1 and 0 quotes ahead; only the
    // middle one, being odd, stays in its cell.
    size_t quotesLeft = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '"') {
            --quotesLeft;
        } else if (data[i] == ',' && quotesLeft % 2 == 0) {
            out.emplace_back(data + start, i - start);
            start = i + 1;
        }
    }
    out.emplace_back(data + start, size - start);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

CsvTable::CsvTable(std::string text) : m_text(std::move(text)) {
    std::string_view clean = engine::Trim(m_text);
    if (clean.find('\r') != std::string_view::npos) {
        m_clean.reserve(clean.size());
        std::remove_copy(clean.begin(), clean.end(), std::back_inserter(m_clean), '\r');
        clean = m_clean;
    }
    m_lines = SplitTextLines(clean);
    // A line yields at most one cell more than its commas, so this total is enough for all cells.
    m_cells.reserve(static_cast<size_t>(std::count(clean.begin(), clean.end(), ',')) + m_lines.size());
    m_firstCell.reserve(m_lines.size() + 1);
    for (std::string_view line : m_lines) {
        m_firstCell.push_back(static_cast<uint32_t>(m_cells.size()));
        AppendCsvCells(line, m_cells);
    }
    // Closes the last line, since Cells(i) also reads entry i + 1. Lines "a,b" and "c" give 0, 2,
    // 3.
    m_firstCell.push_back(static_cast<uint32_t>(m_cells.size()));
}

}  // namespace game

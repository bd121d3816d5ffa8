/*
 * Splits CSV text into lines and cells and compares the result with literal tables, then checks
 * who owns the text behind the cells. The parameterized cases cover carriage returns, trimming,
 * quotes and empty cells. The last test calls the line splitter directly, which does not trim as
 * the table does.
 */
#include "game/data/csv_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::vector<std::string>>;

// Copies the cells into strings so that they compare with the literals and no longer depend on the
// table.
Lines CellsOf(const game::CsvTable& table) {
    Lines lines;
    for (size_t i = 0; i < table.LineCount(); ++i) {
        const auto cells = table.Cells(i);
        lines.emplace_back(cells.begin(), cells.end());
    }
    return lines;
}

struct SplitCase {
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    Lines cells;
};

class CsvTableSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CsvTableSplit, LinesAndCellsFollowTheReadersRules) {
    const SplitCase& c = GetParam();
    const game::CsvTable table(c.text);
    EXPECT_EQ(CellsOf(table), c.cells);
    EXPECT_EQ(table.Text(), c.text);  // the text as handed in, for the loaders' log lines
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTableSplit,
    testing::Values(SplitCase{"plain", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
                    SplitCase{"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
                    // A carriage return inside a line goes too, as the reader drops them all.
                    SplitCase{"lone_cr", "a,b\n1\r2,3", {{"a", "b"}, {"12", "3"}}},
                    SplitCase{"trimmed", "  \n a,b\n1,2\n\n ", {{"a", "b"}, {"1", "2"}}},
                    SplitCase{"blank_line_kept", "a,b\n\n1,2", {{"a", "b"}, {""}, {"1", "2"}}},
                    SplitCase{"empty_text", "", {{""}}},
                    SplitCase{"quotes_keep_inner_comma", "a,b\n\"x,y\",z", {{"a", "b"}, {"\"x,y\"", "z"}}},
                    SplitCase{"odd_quote_after_comma", "a,b\"c", {{"a,b\"c"}}},
                    SplitCase{"empty_cells", "a,,\n,", {{"a", "", ""}, {"", ""}}}),
    [](const testing::TestParamInfo<SplitCase>& testCase) { return std::string(testCase.param.name); });

TEST(CsvTable, CellsPointIntoTheTablesOwnText) {
    std::string text = "Id,Name\n1,abcdefghijklmnopqrstuvwxyz\n";
    const game::CsvTable table(text);
    // The new text has the same length, so cells pointing into the caller's string would read x's
    // here.
    text.assign(text.size(), 'x');  // the caller's copy changes; the table's does not
    ASSERT_EQ(table.LineCount(), 2u);
    EXPECT_EQ(table.Cells(1)[1], "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(table.LineHasQuote(1));
}

TEST(CsvTable, LineSplitterKeepsTheLastPieceEvenWhenEmpty) {
    // The final newline opens a third, empty piece. CsvTable trims the text's ends, so its "crlf"
    // case has no such line.
    EXPECT_EQ(game::SplitTextLines("a\nb\n"), (std::vector<std::string_view>{"a", "b", ""}));
    EXPECT_EQ(game::SplitTextLines(""), (std::vector<std::string_view>{""}));
}

}  // namespace

#include "game/data/csv2class.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using game::CSV2Class;
using game::CsvBadRow;
using game::CsvField;

// The numbers start at -7 so that a cell read as 0 can be told from a member the reader left
// alone.
struct Row : game::CSV2ClassBase<Row> {
    int32_t Id = -7;
    int64_t Big = -7;
    float Ratio = -7.0f;
    double Exact = -7.0;
    std::optional<std::string> Name;

    static std::span<const CsvField<Row>> Fields() {
        // Static storage keeps the array alive after the return, since the span only points to it.
        static const CsvField<Row> fields[] = {
            {"Id", &Row::Id}, {"Big", &Row::Big}, {"Ratio", &Row::Ratio}, {"Exact", &Row::Exact}, {"Name", &Row::Name},
        };
        return fields;
    }
};

class Csv2ClassTest : public testing_support::WorldTest {
protected:
    // The reader is local, so the rows are returned as a copy. Load's result is dropped here
    // because several callers pass broken rows on purpose.
    std::vector<Row> Read(const std::string& text, CsvBadRow policy = CsvBadRow::Skip) {
        CSV2Class<Row> reader("Test/1", policy);
        reader.Load(text);
        EXPECT_TRUE(reader.All().has_value());
        return reader.All().value_or(std::vector<Row>{});
    }
    static std::vector<std::string> Names(const std::vector<Row>& rows) {
        std::vector<std::string> names;
        for (const Row& r : rows) names.push_back(r.Name.value_or("<none>"));
        return names;
    }
};

TEST_F(Csv2ClassTest, ConvertsEveryFieldTypeAndKeepsLineOrder) {
    // The cells cover spaces around a number, a value beyond 32 bits, an exponent (1.5e2 is 150)
    // and a fraction without a leading zero. Ids 3 and -1 show that rows are not sorted.
    const auto rows = Read("Id,Big,Ratio,Exact,Name\n 3 ,-9000000000,1.5e2,0.1,b\n-1,0,-.5,2,a\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, 3);
    EXPECT_EQ(rows[0].Big, -9000000000LL);
    EXPECT_EQ(rows[0].Ratio, 150.0f);
    EXPECT_EQ(rows[0].Exact, 0.1);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(rows[1].Ratio, -0.5f);
}

TEST_F(Csv2ClassTest, CrLfAndLfTextsReadAlike) {
    const auto lf = Read("Id,Name\n1,x\n2,y\n");
    const auto crlf = Read("Id,Name\r\n1,x\r\n2,y\r\n");
    ASSERT_EQ(crlf.size(), 2u);
    EXPECT_EQ(Names(crlf), Names(lf));
    EXPECT_EQ(crlf[1].Id, 2);
}

TEST_F(Csv2ClassTest, DroppedHeaderCellsIgnoreTheirColumn) {
    struct Case {
        const char* text;
    };
    // A last header cell spelled end, END or End drops its column, and so do empty ones. In the
    // fourth text two header cells are empty, so zzz and qqq are both ignored.
    for (const Case& c : {Case{"Id,Name,end\n1,x,zzz\n"}, Case{"Id,Name,END\n1,x,zzz\n"},
                          Case{"Id,Name,End\n1,x,zzz\n"}, Case{"Id,Name,,\n1,x,zzz,qqq\n"}}) {
        SCOPED_TRACE(c.text);
        const auto rows = Read(c.text);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Id, 1);
        EXPECT_EQ(rows[0].Name, "x");
    }
}

TEST_F(Csv2ClassTest, QuotedCellKeepsQuotesAndInnerComma) {
    // The quotes stop the split at the inner comma but stay part of the value, and the line is
    // reported with a warning.
    const auto rows = Read("Id,Name\n1,\"a,b\"\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "\"a,b\"");
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Test/1 line 2"));
}

TEST_F(Csv2ClassTest, QuotedNumberDoesNotConvert) {
    // The quotes stay in the cell, so "5" with its quotes is not a number and the default policy
    // skips the row.
    const auto rows = Read("Id,Name\n\"5\",x\n6,y\n");
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"y"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Test/1 line 2"));
}

TEST_F(Csv2ClassTest, SplitFollowsTheEvenQuotesRule) {
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    };
    // A comma splits when the number of quotes after it is even. In the third line the comma
    // between x and y has one quote after it and stays, while the next has none and splits.
    const std::vector<Case> cases = {
        {"a,b", {"a", "b"}},
        {"a,,", {"a", "", ""}},
        {"\"x,y\",z", {"\"x,y\"", "z"}},
        {"a,b\"c", {"a,b\"c"}},     // one quote after the comma: odd, no split
        {"a\"b,c", {"a\"b", "c"}},  // none after it: even, a split
        {"\"\"\"\",a", {"\"\"\"\"", "a"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cells = game::SplitCsvLine(c.line);
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), c.cells);
    }
}

TEST_F(Csv2ClassTest, LinesOfOneCellAreNotRecords) {
    // The blank line and "lonely" each split into one cell, so they are passed over without an
    // error, unlike a record with too few cells.
    const auto rows = Read("Id,Name\n1,a\n\nlonely\n2,b\n");
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "Test/1"));
}

TEST_F(Csv2ClassTest, EmptyCellsAndMissingColumns) {
    // Two commas make three empty cells, enough for a record. An empty number cell is read as 0,
    // replacing the initial -7.
    const auto rows = Read("Id,Name,Ratio\n,,\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, 0);
    EXPECT_EQ(rows[0].Name, std::string());  // empty cell: the empty text
    EXPECT_EQ(rows[0].Ratio, 0.0f);
    EXPECT_EQ(rows[0].Big, -7);  // no column: the initial value stays

    // A record longer than the header is accepted and its extra cell has no effect.
    const auto noName = Read("Id,Big\n1,2,extra\n");
    ASSERT_EQ(noName.size(), 1u);
    EXPECT_FALSE(noName[0].Name.has_value());  // no text, not the empty text
}

TEST_F(Csv2ClassTest, ColumnNamesMatchCaseSensitively) {
    // Neither column matches a member, yet the line still makes a row, filled with initial values.
    const auto rows = Read("id,NAME\n5,x\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, -7);
    EXPECT_FALSE(rows[0].Name.has_value());
}

TEST_F(Csv2ClassTest, HeaderOnlyAndEmptyTextGiveAnEmptyList) {
    EXPECT_TRUE(Read("Id,Name\n").empty());
    EXPECT_TRUE(Read("").empty());
    // Before a load there is no list at all, which differs from the empty list a load without
    // records leaves.
    CSV2Class<Row> fresh;
    EXPECT_FALSE(fresh.All().has_value());
}

TEST_F(Csv2ClassTest, BrokenRowsAreSkippedWithOneLineEach) {
    CSV2Class<Row> reader("GameData/42");
    // Load returns false once a row is broken, but the good rows around it are kept. Row 2 is
    // short and row 3 holds text in Ratio, so a and d remain.
    EXPECT_FALSE(reader.Load("Id,Name,Ratio\n1,a,0.5\n2,b\n3,c,abc\n4,d,1\n"));
    EXPECT_EQ(Names(*reader.All()), (std::vector<std::string>{"a", "d"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "GameData/42 line 3: 2 cells for 3 columns"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "GameData/42 line 4: column Ratio holds \"abc\""));
    int errors = 0;
    for (const auto& line : LogLines()) errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 2);
}

TEST_F(Csv2ClassTest, PositionalTablesKeepBrokenRowsWithDefaults) {
    // Keeping broken rows preserves positions: b and c stay at indexes 1 and 2, where skipping
    // them would move later rows up.
    const auto rows = Read("Id,Name,Ratio\n1,a,0.5\n2,b\n3,c,abc\n", CsvBadRow::KeepWithDefaults);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rows[1].Ratio, -7.0f);  // the short row has no cell for it
    // The cell exists but does not convert, so the member becomes 0, unlike the short row above.
    EXPECT_EQ(rows[2].Ratio, 0.0f);
    EXPECT_EQ(rows[2].Id, 3);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "row kept with default values"));
}

TEST_F(Csv2ClassTest, RepeatedColumnReadsTheFirstAndIsReported) {
    const auto rows = Read("Name,Name\nfirst,second\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "first");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "appears twice"));
}

TEST_F(Csv2ClassTest, NewLoadReplacesRowsAndOldRowsStayWithTheirTaker) {
    CSV2Class<Row> reader;
    reader.Load("Id,Name\n1,a\n");
    // The taken rows belong to the caller, so the second load cannot change them.
    auto taken = reader.TakeAll();
    reader.Load("Id,Name\n2,b\n3,c\n");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(Names(*taken), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Names(*reader.All()), (std::vector<std::string>{"b", "c"}));
}

}  // namespace

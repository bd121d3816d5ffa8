#pragma once
// The rules every shipped table must meet, checked from the table texts
// alone: the CSV format, cells of UTF-8 text without control characters,
// unique ids of 0 or more, ids that must run without gaps, the rows the
// game asks for by number, and every reference from one table into
// another. The load-time validation and the content check tool run
// these same rules; the table managers add their own as they land.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Table texts by resource path ("GameData/2002607933").
using TableTexts = std::map<std::string, std::string, std::less<>>;

struct ContentBreach {
    std::string table;  // resource path
    std::string where;  // "row 3" (1-based data row), "header" or "table"
    std::string rule;
    bool fatal = false;  // a breach of the runner tuning row

    // "<table> <where>: <rule>"
    std::string Line() const;
};

using ContentBreachSink = std::function<void(const ContentBreach&)>;

// The 32 tables the rules read: the load list in its order, then the two
// early text tables.
const std::vector<std::string>& ContentTablePaths();

// Every phrase key the game reads from the interface-text table, with the
// keys it completes at run time written out.
const std::vector<std::string>& RequiredUiPhraseKeys();

// Checks every table; a table absent from `texts` is one breach. Each
// breach goes to `sink` once; returns how many there were.
int CheckContent(const TableTexts& texts, const ContentBreachSink& sink);

}  // namespace game

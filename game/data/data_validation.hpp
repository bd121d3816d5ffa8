#pragma once
// Checks of authored data, run once after the tables are loaded: the content
// rules (shared with the content check tool) over the texts of this load,
// and the checks of the tables that have no load entry. Every breach is one
// error line.
#include "game/data/content_rules.hpp"
#include "game/data/csv_table.hpp"

namespace game {

// `texts` are the tables the load read; the two early text tables, read by
// the language start-up before the load, come from the resources when
// absent. A breach of the runner tuning row is logged as fatal. Returns the
// number of breaches; `fatal`, when given, gets the number of fatal ones.
int RunDataValidation(const TableTexts& texts, int* fatal = nullptr);
// The same over the tables the load already split, each read once.
int RunDataValidation(const CsvTables& tables, int* fatal = nullptr);

// The content rules over split tables: the breaches CheckContent gives for
// their texts.
int CheckContentTables(const CsvTables& tables, const ContentBreachSink& sink);

}  // namespace game

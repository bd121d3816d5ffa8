#pragma once
// Checks of authored data, run once after the tables are loaded: the content
// rules (shared with the content check tool) over the texts of this load,
// and the checks of the tables that have no load entry. Every breach is one
// error line.
#include "game/data/content_rules.hpp"

namespace game {

// `texts` are the tables the load read; the two early text tables, read by
// the language start-up before the load, come from the resources when
// absent. A breach of the runner tuning row is logged as fatal. Returns the
// number of breaches.
int RunDataValidation(const TableTexts& texts);

}  // namespace game

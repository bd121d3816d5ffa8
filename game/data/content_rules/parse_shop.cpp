/*
 * Fills the middle part of the Tables that ParseTables has begun, one Parse call per table. A
 * broken table is reported and stays unusable, but the calls after it still run.
 */
#include "game/data/content_rules/parse_table.hpp"

namespace game::content_rules {

void ParseShopTables(const CsvTables& texts, Report& report, Tables& t) {
    const Paths& p = P();
    t.material = Parse<MaterialDataFromCSV>(texts, p.material, Need::Rows, report);
    t.interior = Parse<InteriorDataCSV>(texts, p.interior, Need::Rows, report);
    t.customer = Parse<CustomerDataFromCSV>(texts, p.customer, Need::Rows, report);
    // With MayBeEmpty a header without data rows leaves the table usable; a missing table or
    // column is still a breach.
    t.achievement = Parse<AchievementData>(texts, p.achievement, Need::MayBeEmpty, report);
    t.product = Parse<ProductDataCSVRow>(texts, p.product, Need::Rows, report);
    t.duration = Parse<InstantItemDurationDataFromCSV>(texts, p.duration, Need::Rows, report);
    t.event = Parse<EventDataFromCSV>(texts, p.event, Need::MayBeEmpty, report);
    t.roulette = Parse<RouletteDataFromCSV>(texts, p.roulette, Need::Rows, report);
    t.scoreBonus = Parse<ScoreBonusDataFromCSV>(texts, p.scoreBonus, Need::MayBeEmpty, report);
}

}  // namespace game::content_rules

/*
 * Parses the name, display text and runner tables into the Tables that ParseTables passes on after
 * the shop tables. No call reads the result of an earlier one, so the order of the lines decides
 * only the order in which breaches reach the report.
 */
#include "game/data/content_rules/parse_table.hpp"

namespace game::content_rules {

void ParseTextTables(const CsvTables& texts, Report& report, Tables& t) {
    const Paths& p = P();
    t.characterName = Parse<CharacterNameDataCSV>(texts, p.characterName, Need::Rows, report);
    t.costumeName = Parse<CostumeNameDataFromCSV>(texts, p.costumeName, Need::Rows, report);
    t.interiorName = Parse<InteriorNameDataFromCSV>(texts, p.interiorName, Need::Rows, report);
    t.myinfo = Parse<MyinfoDataFromCSV>(texts, p.myinfo, Need::Rows, report);
    // Several tables share this row type, so the path alone tells them apart, both in the lookup
    // and in a breach.
    t.ui = Parse<DisplayStringCSV>(texts, p.ui, Need::Rows, report);
    t.mission = Parse<DisplayStringCSV>(texts, p.mission, Need::MayBeEmpty, report);
    t.achievementText = Parse<DisplayStringCSV>(texts, p.achievementText, Need::MayBeEmpty, report);
    t.productName = Parse<DisplayStringCSV>(texts, p.productName, Need::Rows, report);
    t.itemName = Parse<DisplayStringCSV>(texts, p.itemName, Need::Rows, report);
    t.country = Parse<CountryData>(texts, p.country, Need::MayBeEmpty, report);
    t.vehicleName = Parse<DisplayStringCSV>(texts, p.vehicleName, Need::MayBeEmpty, report);
    t.pattern = Parse<PlatformDataRowCSV>(texts, p.pattern, Need::Rows, report);
    t.patternItem = Parse<PatternItemDataCSV>(texts, p.patternItem, Need::Rows, report);
    t.tuning = Parse<JuxInGameConfigCSV>(texts, p.tuning, Need::Rows, report);
    t.tip = Parse<DisplayStringCSV>(texts, p.tip, Need::Rows, report);
    // Without data rows Size() is 0 under either Need; only Need::Rows makes that a breach.
    t.earlyUi = Parse<DisplayStringCSV>(texts, p.earlyUi, Need::MayBeEmpty, report);
}

}  // namespace game::content_rules

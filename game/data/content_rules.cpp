/*
 * Runs the content rules over a set of tables and returns the number of breaches. CheckContent
 * wraps the texts as tables for CheckContentTables, which parses them, indexes the parsed rows and
 * passes both to one check after another. The checks share one report, which also holds the count.
 */
#include "game/data/content_rules.hpp"

#include <memory>
#include <string>
#include <vector>

#include "game/data/content_rules/rules.hpp"
#include "game/data/csv_table.hpp"
#include "game/data/data_validation.hpp"

namespace game {

std::string ContentBreach::Line() const { return table + " " + where + ": " + rule; }

using namespace content_rules;

const std::vector<std::string>& ContentTablePaths() {
    static const std::vector<std::string> paths = {
        P().boss,         P().level,    P().thema,       P().config,     P().character,       P().item,
        P().costume,      P().material, P().interior,    P().customer,   P().achievement,     P().product,
        P().duration,     P().event,    P().roulette,    P().scoreBonus, P().characterName,   P().costumeName,
        P().interiorName, P().myinfo,   P().ui,          P().mission,    P().achievementText, P().productName,
        P().itemName,     P().country,  P().vehicleName, P().pattern,    P().patternItem,     P().tuning,
        P().tip,          P().earlyUi,
    };
    return paths;
}

int CheckContent(const TableTexts& texts, const ContentBreachSink& sink) {
    CsvTables tables;
    for (const std::string& path : ContentTablePaths()) {
        // A path with no text gets no entry, so the later steps see it as absent; texts under
        // paths outside the list are ignored.
        if (auto found = texts.find(path); found != texts.end()) {
            tables.emplace(path, std::make_shared<const CsvTable>(found->second));
        }
    }
    return CheckContentTables(tables, sink);
}

int CheckContentTables(const CsvTables& tables, const ContentBreachSink& sink) {
    Report report(sink, P().tuning);
    const Tables t = ParseTables(tables, report);
    // The index holds pointers to rows of t, so t must outlive it and its rows must not move once
    // it is built.
    const Index x = BuildIndex(t);
    CheckBosses(report, t, x);
    CheckLevels(report, t, x);
    CheckThemes(report, t, x);
    CheckConfig(report, t, x);
    CheckCharacters(report, t);
    CheckItems(report, t, x);
    CheckCostumes(report, t, x);
    // The patterns serve twice: DropThemes derives from them the themes the material check needs,
    // and the coverage check reads them again.
    const std::vector<Pattern> patterns = CheckPatternTable(report, t, x);
    CheckMaterials(report, t, x, DropThemes(t, x, patterns));
    CheckInteriors(report, t, x);
    CheckCustomers(report, t, x);
    CheckAchievements(report, t, x);
    CheckProducts(report, t, x);
    CheckDurations(report, t, x);
    CheckEvents(report, t, x);
    CheckRoulette(report, t);
    CheckScoreBonus(report, t);
    CheckTexts(report, t, x);
    CheckPatternCoverage(report, t, x, patterns);
    CheckPatternItems(report, t);
    CheckTuning(report, t);
    return report.Count();
}

}  // namespace game

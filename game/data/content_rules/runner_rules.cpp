/*
 * Validates the runner's pattern, pattern item and tuning tables and writes each broken rule to a
 * Report. CheckPatternTable has to run first, because it folds the flat lane rows into the Pattern
 * values that DropThemes and CheckPatternCoverage take as input. Those two walk the same path: the
 * played themes, the groups a run on each theme asks for, then the patterns able to serve that
 * pair. CheckPatternItems and CheckTuning need only their own table. A table marked unusable is
 * left alone, so its absence does not set off follow-up messages here.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

namespace {

std::vector<std::string_view> CellsOf(const PlatformDataRowCSV& row) {
    return {Text(row.path0), Text(row.path1), Text(row.path2), Text(row.path3), Text(row.path4)};
}

}  // namespace

// Works as a small state machine: a Name row opens a pattern, the rows after it are lanes, and an
// E row closes it. Until that E, the header waits in open and the cells in lanes. Name, two lane
// rows with three filled cells in all, then E gives one Pattern with three cells; which lane a
// cell came from is not kept.
std::vector<Pattern> CheckPatternTable(Report& report, const Tables& t, const Index& x) {
    std::vector<Pattern> patterns;
    const auto& table = t.pattern;
    if (!table.usable) return patterns;
    std::optional<Pattern> open;
    std::vector<std::string> lanes;
    int firstLaneRow = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PlatformDataRowCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const std::string_view head = Text(row.path0);
        if (head == "Name") {
            // Lane rows still waiting here were never closed. Without the clear they would end up
            // as cells of the pattern that starts on this row.
            if (!lanes.empty()) report.Row(table.path, r, "a Name row before the E that closes the lane rows above it");
            lanes.clear();
            Pattern pattern;
            pattern.group = Text(row.path1);
            pattern.filter = Text(row.path4);
            pattern.row = r;
            // "None" is a member name of the enum but no group to draw from, hence the extra test.
            // Boss groups are accepted from a list of their own.
            const bool group = (EnumOf(kPatternTypeNames, pattern.group) && pattern.group != "None") ||
                               std::find(kBossGroups.begin(), kBossGroups.end(), pattern.group) != kBossGroups.end();
            if (!group) report.Row(table.path, r, "group " + Quote(pattern.group) + " is no pattern group");
            const std::string_view weight = Text(row.path3);
            // An empty weight means 100. A weight of 0 is legal and keeps the pattern in the table
            // while Serves refuses it; a negative or unreadable one is reported and then treated
            // as 0, so it cannot count as coverage later.
            std::optional<int64_t> value = weight.empty() ? std::optional<int64_t>(100) : engine::ParseInt64(weight);
            if (!value || *value < 0) {
                report.Row(table.path, r, "weight " + Quote(weight) + " is not a whole number");
                value = 0;
            }
            pattern.weight = *value;
            const bool filter = pattern.filter.empty() ||
                                std::any_of(std::begin(kThemaTypeNames), std::end(kThemaTypeNames), [&](const auto& e) {
                                    return engine::EqualsIgnoreCase(e.name, pattern.filter);
                                });
            if (!filter) report.Row(table.path, r, "theme filter " + Quote(pattern.filter) + " is no theme name");
            // The pattern is opened even when its group, weight or filter was reported, so that
            // its lane rows and its E are still read as belonging to it.
            open = std::move(pattern);
        } else if (head == "E") {
            if (!open) {
                report.Row(table.path, r, "an E with no Name row before it");
            } else if (lanes.empty()) {
                // Points at the Name row rather than the E, since that is where the empty pattern
                // is declared.
                report.Row(table.path, open->row, "the pattern has no lane rows");
            } else {
                open->cells = std::move(lanes);
                patterns.push_back(std::move(*open));
            }
            // Moving out of an optional leaves it engaged, so without this reset the finished
            // pattern would still look open and the check after the loop would report it.
            open.reset();
            lanes.clear();
        } else {
            if (lanes.empty()) firstLaneRow = r;
            for (std::string_view cell : CellsOf(row)) {
                if (cell.empty()) continue;
                // An unknown cell is reported but still stored. HoldsType skips cells it cannot
                // find in the index.
                if (t.patternItem.usable && !x.patternItems.count(std::string(cell))) {
                    report.Row(table.path, r, "cell " + Quote(cell) + " is no PatternName of " + P().patternItem);
                }
                lanes.emplace_back(cell);
            }
            if (lanes.empty()) lanes.emplace_back();  // an empty lane row still counts
        }
    }
    // Something is left over if lane rows or a Name row came without a closing E. The message
    // takes the first such lane row; with no lanes the condition guarantees that open is set, so
    // its row can be read.
    if (!lanes.empty() || open) {
        report.Row(table.path, lanes.empty() ? open->row : firstLaneRow, "rows after the last E are dropped");
    }
    return patterns;
}

bool HoldsType(const Pattern& pattern, const Index& x, std::string_view type) {
    return std::any_of(pattern.cells.begin(), pattern.cells.end(), [&](const std::string& cell) {
        auto found = x.patternItems.find(cell);
        return found != x.patternItems.end() && Text(found->second->Type) == type;
    });
}

// The weight must be above 0, so a pattern of weight 0 serves nobody. An empty filter fits every
// theme, while a filled one must equal the theme name, ignoring case just as the table check does.
bool Serves(const Pattern& pattern, std::string_view group, std::string_view theme) {
    return pattern.group == group && pattern.weight > 0 &&
           (pattern.filter.empty() || engine::EqualsIgnoreCase(pattern.filter, theme));
}

// The pattern groups a run on a theme asks for.
std::vector<std::string> GroupsOf(ThemaType theme) {
    // Beach asks for two difficulties and no boss groups; the other themes get the world map
    // difficulties plus all boss groups.
    if (theme == ThemaType::Beach) return {"Easy", "Normal"};
    std::vector<std::string> groups;
    groups.reserve(kWorldMapDifficulties.size() + kBossGroups.size());
    for (PatternType difficulty : kWorldMapDifficulties) groups.emplace_back(EnumText(kPatternTypeNames, difficulty));
    groups.insert(groups.end(), kBossGroups.begin(), kBossGroups.end());
    if (theme == ThemaType::BakeryTown) groups.emplace_back("Tutorial");
    return groups;
}

std::vector<ThemaType> PlayedThemes(const Index& x) {
    std::vector<ThemaType> themes;
    for (const auto& [type, row] : x.themesByType) {
        if (type != ThemaType::None && type != ThemaType::Turnel) themes.push_back(type);
    }
    return themes;
}

// Themes whose runs can give a material: a material box in their patterns,
// or a MATERIAL score bonus at a difficulty they are played at.
std::set<ThemaType> DropThemes(const Tables& t, const Index& x, const std::vector<Pattern>& patterns) {
    std::set<ThemaType> themes;
    // Item types come from the pattern item table, so without it the result is an empty set, not a
    // statement that no theme gives materials.
    if (!t.patternItem.usable) return themes;
    for (ThemaType theme : PlayedThemes(x)) {
        const std::string_view name = EnumText(kThemaTypeNames, theme);
        for (const std::string& group : GroupsOf(theme)) {
            for (const Pattern& pattern : patterns) {
                if (Serves(pattern, group, name) && HoldsType(pattern, x, "Material")) themes.insert(theme);
            }
            if (theme == ThemaType::Beach || group == "Tutorial") continue;  // no score bonus there
            // Difficulty is matched with the group by text. A MATERIAL row at "Normal" therefore
            // adds each theme whose groups include "Normal", even if none of its patterns holds a
            // material box.
            for (size_t i = 0; i < t.scoreBonus.Size(); ++i) {
                const ScoreBonusDataFromCSV& row = t.scoreBonus.rows[i];
                if (Text(row.Difficulty) == group && Text(row.ItemID) == "MATERIAL") themes.insert(theme);
            }
        }
    }
    return themes;
}

void CheckPatternCoverage(Report& report, const Tables& t, const Index& x, const std::vector<Pattern>& patterns) {
    // With an unusable pattern table the pattern list is empty and every group would be reported
    // as uncovered.
    if (!t.pattern.usable || !t.thema.usable) return;
    std::map<std::string, std::vector<std::string>> uncovered;  // group -> themes
    // The map sorts by group name; this list keeps the order in which gaps were met. Each group
    // gets one message naming all its themes, so two themes lacking "Easy" give one line, not two.
    std::vector<std::string> order;
    for (ThemaType theme : PlayedThemes(x)) {
        const std::string_view name = EnumText(kThemaTypeNames, theme);
        for (const std::string& group : GroupsOf(theme)) {
            const bool served =
                std::any_of(patterns.begin(), patterns.end(), [&](const Pattern& p) { return Serves(p, group, name); });
            if (served) continue;
            if (!uncovered.count(group)) order.push_back(group);
            uncovered[group].emplace_back(name);
        }
    }
    for (const std::string& group : order) {
        report.Table(t.pattern.path, "no pattern of group " + group + " with a weight above 0 serves theme" +
                                         (uncovered[group].size() > 1 ? "s " : " ") +
                                         engine::Join(", ", uncovered[group]));
    }
    if (!t.patternItem.usable) return;
    for (const Pattern& pattern : patterns) {
        if (pattern.group == "Boss_Rocket" && !HoldsType(pattern, x, "Rocket")) {
            report.Row(t.pattern.path, pattern.row, "a Boss_Rocket pattern without a Rocket cell");
        }
    }
}

void CheckPatternItems(Report& report, const Tables& t) {
    const auto& table = t.patternItem;
    if (!table.usable) return;
    // An empty name yields no key here and gets its own message in the loop below.
    CheckUnique(report, table, "PatternName", [](const PatternItemDataCSV& row) {
        return Text(row.PatternName).empty() ? std::nullopt : std::optional<std::string>(Text(row.PatternName));
    });
    bool coin = false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PatternItemDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        if (Text(row.PatternName).empty()) report.Row(table.path, r, "PatternName is empty");
        CheckName(report, table.path, r, "Type", row.Type, kJuxInGameObjectTypeNames, false);
        CheckName(report, table.path, r, "Batch_type", row.Batch_type, kJuxInGameObjectBatchTypeNames, false);
        // Holds pointers to the cells of the current row, so the same tests can run over every
        // theme column without copying text.
        const std::pair<std::string_view, const std::optional<std::string>*> templates[] = {
            {"PN_BakeryTown", &row.PN_BakeryTown}, {"PN_Bakeshop", &row.PN_Bakeshop},
            {"PN_Bathroom", &row.PN_Bathroom},     {"PN_Harlem", &row.PN_Harlem},
            {"PN_HumBakery", &row.PN_HumBakery},   {"PN_Castle", &row.PN_Castle},
            {"PN_Beach", &row.PN_Beach},
        };
        bool box = false;
        for (const auto& [column, cell] : templates) {
            CheckResourceName(report, table.path, r, column, *cell, false);
            coin = coin || Text(*cell) == "Coin";
            box = box || Text(*cell) == "Material" || Text(*cell) == "Material_T";
        }
        // The end of a throw; the flight peaks at the apex, so an end at or above it has no arc.
        if (Text(row.Batch_type) == "THROW" && !(row.posY < kThrowApexHeight)) {
            report.Row(table.path, r,
                       "a thrown item's posY " + engine::FormatFloat(row.posY) +
                           " must lie below the throws' apex height " + engine::FormatFloat(kThrowApexHeight));
        }
        // DropThemes finds material boxes by Type alone, so a box template under another type
        // would be missed there. The rule runs one way: a Material row without such a template
        // passes.
        if (box && Text(row.Type) != "Material") {
            report.Row(table.path, r,
                       "a Material or Material_T template comes from the material pool; Type must be Material");
        }
    }
    if (!coin) {
        report.Table(table.path, "no pattern item with the template \"Coin\" (roof and layout coins spawn it by name)");
    }
}

void CheckTuning(Report& report, const Tables& t) {
    const auto& table = t.tuning;
    if (!table.usable) return;
    if (table.rows.size() != 1) {
        // When there are several rows, the rules below are applied to the first one only.
        report.Table(table.path, std::to_string(table.rows.size()) + " data rows; the runner reads exactly one");
    }
    const JuxInGameConfigCSV& c = table.rows.front();
    const int r = table.RowOf(0);
    // Takes the condition that must hold, not the fault. A failed rule does not stop the rest, so
    // one pass lists them all.
    auto need = [&](bool ok, std::string rule) {
        if (!ok) report.Row(table.path, r, std::move(rule));
    };
    need(c.initSpeed > 0, "initSpeed must be above 0");
    need(c.finalSpeed > c.initSpeed, "finalSpeed must be above initSpeed");
    need(c.speedIncreasePerDistance > 0, "speedIncreasePerDistance must be above 0");
    need(c.patternUnitSize > 0, "patternUnitSize must be above 0");
    need(c.ChangeThemeDistance > 0, "ChangeThemeDistance must be above 0");
    need(c.MinBossPattern >= 0, "MinBossPattern must not be below 0");
    // Kept as authored: with 0 no rocket pattern is drawn and a battle ends only by hit points.
    if (c.MinBossRocketPattern < 1) report.RowWarning(table.path, r, "MinBossRocketPattern must be 1 or more");
    need(c.LoopBossPattern >= 0, "LoopBossPattern must not be below 0");
    need(c.BossMaxHp >= 1, "BossMaxHp must be 1 or more");
    need(c.MultiplySpeedMode > 0, "MultiplySpeedMode must be above 0");
    need(c.rollingDuration > 0, "rollingDuration must be above 0");
    need(c.jumpHeight > 0, "jumpHeight must be above 0");
    need(c.gravityScale > 0, "gravityScale must be above 0");
    need(c.busShiftSpeed > 0, "busShiftSpeed must be above 0");
    need(c.busShiftTailSpeed > 0, "busShiftTailSpeed must be above 0");
    need(c.shiftingTime > 0, "shiftingTime must be above 0");
    // Equal neighbours pass: 100, 100, 300 is fine, while 100, 300, 200 is reported.
    need(c.easyPatternDistance <= c.normalPatternDistance && c.normalPatternDistance <= c.hardPatternDistance,
         "easyPatternDistance, normalPatternDistance and hardPatternDistance must ascend");
    need(c.specialJumpPercent >= 0 && c.specialJumpPercent <= 100, "specialJumpPercent must be within 0..100");
    need(c.goldPocketCoin >= 0, "goldPocketCoin must not be below 0");
    need(c.throwedBallSpeed > 0, "throwedBallSpeed must be above 0");
    need(c.resultWorseTime < c.resultNormalTime, "resultWorseTime must be below resultNormalTime");
    need(c.materialPriceByDia > 0, "materialPriceByDia must be above 0");
    need(c.materialCompensationByDia > 0, "materialCompensationByDia must be above 0");
}

}  // namespace game::content_rules

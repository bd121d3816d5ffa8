/*
 * Validates the achievement, product, item duration, event, roulette and score bonus tables,
 * reporting broken rules row by row and carrying on so that one pass can show many of them. Item
 * texts are resolved to ids first, and the id then decides how the neighbouring count column must
 * be written, for example as a costume pair instead of a number. Some checks also gather values
 * across rows and judge them after the loop: products sold singly, item and level pairs, the sum
 * of the roulette weights. The functions share nothing but the Report and the read-only tables and
 * index, so they can run in any order.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

// CompleteCountList and RewardItemCountList are parallel lists split at ';', one entry per tier.
// "10;50;100" with "1;2;3" passes as three tiers, while "10;50" with "1;2;3" is reported as 2
// against 3.
void CheckAchievements(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.achievement;
    if (!table.usable) return;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const AchievementData& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<int> event = NameIndex(kUserTaskEventTypeNames, Text(row.EventType));
        // The first and the last name of the list are refused along with unknown ones. In a list
        // of ten names, only indexes 1 to 8 would pass.
        if (!event || *event == 0 || *event + 1 == static_cast<int>(kUserTaskEventTypeNames.size())) {
            report.Row(table.path, r, "EventType " + Quote(Text(row.EventType)) + " is no task event name");
        }
        // A piece is accepted as soon as one of three vocabularies knows it: items, action targets
        // or running lanes. The check does not tie the vocabulary to the EventType of the row.
        for (const std::string& piece : Pieces(Text(row.TargetItemIDList), ';')) {
            const bool known = ItemIdOf(piece).has_value() || NameIndex(kActionTargetNames, piece) ||
                               NameIndex(kRunningLaneNames, piece);
            if (!known) {
                report.Row(table.path, r, "TargetItemIDList piece " + Quote(piece) + " names no item, target or lane");
            }
        }
        for (const std::string& piece : Pieces(Text(row.ResetEventType), ';')) {
            if (!NameIndex(kResetEventTypeNames, piece)) {
                report.Row(table.path, r, "ResetEventType piece " + Quote(piece) + " is no reset event name");
            }
        }
        const std::vector<std::string> targets = Pieces(Text(row.CompleteCountList), ';');
        const std::vector<std::string> rewards = Pieces(Text(row.RewardItemCountList), ';');
        // Holds the last accepted target. The loop leaves at the first bad piece, because later
        // ones would have no sound value to be compared with, and the row gets one message instead
        // of a string of them.
        std::optional<int64_t> previous;
        for (const std::string& piece : targets) {
            std::optional<int64_t> target = engine::ParseInt64(piece);
            if (!target || *target <= 0) {
                report.Row(table.path, r, "CompleteCountList piece " + Quote(piece) + " is not an integer above 0");
                break;
            }
            // Equal targets are allowed: "10;10;20" passes, "10;5" does not.
            if (previous && *target < *previous) {
                report.Row(table.path, r, "CompleteCountList is not ascending");
                break;
            }
            previous = target;
        }
        for (const std::string& piece : rewards) {
            if (!engine::ParseInt32(piece)) {
                report.Row(table.path, r, "RewardItemCountList piece " + Quote(piece) + " is not an integer");
                break;
            }
        }
        // Compares the lengths of the split lists, so it still works when one of the loops above
        // left early.
        if (targets.size() != rewards.size()) {
            report.Row(table.path, r,
                       "CompleteCountList has " + std::to_string(targets.size()) + " tiers and RewardItemCountList " +
                           std::to_string(rewards.size()));
        }
        ItemRef(report, t, x, table.path, r, "RewardItemID", Text(row.RewardItemID), true);
    }
}

// Each row is either a single product or a package, and that choice sets the form of ItemID, Count
// and BonusCount. In a package the lists line up by position: ItemID "COIN;SKIN" with Count
// "100;3_2" means a plain 100 for the coins and costume 2 of character 3 for the skin.
void CheckProducts(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.product;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const ProductDataCSVRow& row) { return row.ID; });
    CheckUnique(report, table, "SKU", [](const ProductDataCSVRow& row) {
        return Text(row.SKU).empty() ? std::nullopt : std::optional<std::string>(Text(row.SKU));
    });
    // Maps an item id to the indexes of the rows that sell it alone. It is filled in the row loop
    // and read afterwards by the two coverage checks, so those must stay below the loop.
    std::map<int32_t, std::vector<size_t>> singlesOfItem;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ProductDataCSVRow& row = table.rows[i];
        const int r = table.RowOf(i);
        ItemRef(report, t, x, table.path, r, "PrerequisiteItemID", Text(row.PrerequisiteItemID), true);
        const bool package = IsPackage(row);
        const std::vector<std::string> items = Pieces(Text(row.ItemID), ';');
        // Gets one entry per ItemID piece, empty when the piece did not resolve. Dropping
        // unresolved entries would shift the later ids against their counts.
        std::vector<std::optional<int32_t>> ids;
        if (items.empty()) report.Row(table.path, r, "ItemID is empty; an item name or number is needed");
        for (const std::string& piece : items) {
            ids.push_back(ItemRef(report, t, x, table.path, r, "ItemID", piece, false));
            // An empty optional never equals an id, so an unresolved piece does not match here.
            if (ids.back() == T_RANDOM_BOX) {
                report.Row(table.path, r, "T_RANDOM_BOX is not sold: a box has no lottery to open it");
            }
        }
        // One count per entry; costumes as "<char>_<costume>", material entries as "<material item>_<count>".
        auto checkCount = [&](std::string_view piece, std::optional<int32_t> id) {
            // The id picks the reading of the text. SKIN needs a pair in singles and packages
            // alike, MATERIAL needs one only inside a package, and everything else, an unresolved
            // id included, takes a plain integer or nothing.
            if (id == SKIN) {
                std::optional<std::pair<int32_t, int32_t>> costume = PairOf(piece);
                if (!costume) {
                    report.Row(table.path, r,
                               "Count " + Quote(piece) + " of a SKIN entry is not \"<character>_<costume>\"");
                } else if (t.costume.usable && !x.costumes.count(*costume)) {
                    report.Row(table.path, r, "Count " + std::string(piece) + " names no costume of " + P().costume);
                }
            } else if (id == MATERIAL && package) {
                std::optional<std::pair<int32_t, int32_t>> material = PairOf(piece);
                if (!material) {
                    report.Row(table.path, r,
                               "Count " + Quote(piece) + " of a MATERIAL entry is not \"<material item>_<count>\"");
                } else if (t.material.usable) {
                    // Only the first number of the pair is looked up; the second is the amount.
                    // For "12_5" the material table must have a row with ITEM_ID 12.
                    const bool found =
                        std::any_of(t.material.rows.begin(), t.material.rows.end(),
                                    [&](const MaterialDataFromCSV& m) { return m.ITEM_ID == material->first; });
                    if (!found) {
                        report.Row(table.path, r,
                                   "Count " + std::string(piece) + " names no material item of " + P().material);
                    }
                }
            } else if (!piece.empty() && !engine::ParseInt32(piece)) {
                report.Row(table.path, r, "Count " + Quote(piece) + " is not an integer");
            }
        };
        if (!package) {
            // A row with an empty ItemID has no ids, so front() may not be called; its Count is
            // then held to the plain integer rule.
            checkCount(Text(row.Count), ids.empty() ? std::nullopt : ids.front());
            const std::string_view bonus = Text(row.BonusCount);
            if (!bonus.empty() && !engine::ParseInt32(bonus)) {
                report.Row(table.path, r, "BonusCount " + Quote(bonus) + " is not an integer");
            }
            // Only singles are recorded. An item found solely in packages still counts as not sold
            // in the checks after the loop.
            if (!ids.empty() && ids.front()) singlesOfItem[*ids.front()].push_back(i);
        } else {
            const std::vector<std::string> counts = Pieces(Text(row.Count), ';');
            // With unequal lengths the entries cannot be paired, and ids[k] could run past its
            // end, so the single counts are checked only when both lists match.
            if (counts.size() != items.size()) {
                report.Row(table.path, r,
                           "ItemID has " + std::to_string(items.size()) + " entries and Count " +
                               std::to_string(counts.size()));
            } else {
                for (size_t k = 0; k < counts.size(); ++k) checkCount(counts[k], ids[k]);
            }
            const std::string_view bonusText = Text(row.BonusCount);
            const std::vector<std::string> bonus = Pieces(bonusText, ';');
            // An empty BonusCount means no bonus. Otherwise there must be at least one piece per
            // item: for three items "1;2" is reported, while "1;2;3;4" passes this test.
            if (!bonusText.empty() && bonus.size() < items.size()) {
                report.Row(table.path, r,
                           "BonusCount has " + std::to_string(bonus.size()) + " pieces for " +
                               std::to_string(items.size()) + " entries");
            }
            for (const std::string& piece : bonus) {
                if (!engine::ParseInt32(piece)) {
                    report.Row(table.path, r, "BonusCount piece " + Quote(piece) + " is not an integer");
                    break;
                }
            }
        }
        // The payment is written as an item and resolved like one, but just three items are
        // accepted as currency. Only CASH also demands a SKU.
        const int32_t payment = ItemIdOf(Text(row.PaymentType)).value_or(0);
        if (payment != COIN && payment != PEANUT && payment != CASH) {
            report.Row(table.path, r, "PaymentType " + Quote(Text(row.PaymentType)) + " is not PEANUT, COIN or CASH");
        } else if (payment == CASH && Text(row.SKU).empty()) {
            report.Row(table.path, r, "a CASH product needs a SKU");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        const std::string_view custom = Text(row.CustomValue);
        if (!custom.empty()) {
            const std::vector<std::string> fields = engine::Split(custom, ':');
            // The size test comes first because the later terms index into fields. "LEVEL:12" and
            // "LEVEL:12:30" pass; "LEVEL", ":12" and "LEVEL:x" do not.
            const bool form = (fields.size() == 2 || fields.size() == 3) && !fields[0].empty() &&
                              engine::ParseInt32(fields[1]) && (fields.size() == 2 || engine::ParseInt32(fields[2]));
            if (!form) {
                report.Row(table.path, r, "CustomValue " + Quote(custom) + " is not \"KEY:integer[:discount]\"");
            } else if (fields[0] == "LEVEL") {
                if (!package) report.Row(table.path, r, "a LEVEL offer must be a package (an ItemID holding ';')");
                if (row.ID == PlayerPrefsValue::DEFAULT_PACKAGE_ID) {
                    report.Row(table.path, r, "a LEVEL offer cannot have the id 2001, which counts as offered already");
                }
            }
        }
        CheckResourceName(report, table.path, r, "IconFileName", row.IconFileName, false);
    }
    // These two ids must exist whatever else the table sells, and each must be a package.
    for (int32_t id : {151, 1000000}) {
        auto found = x.products.find(id);
        if (found == x.products.end()) {
            report.Table(table.path, "no row for product " + std::to_string(id));
        } else if (!IsPackage(*found->second)) {
            report.Table(table.path, "product " + std::to_string(id) + " must be a package (an ItemID holding ';')");
        }
    }
    // Everything in this list needs at least one row that sells it alone. The bones are added by
    // counting up from DT_BONE1, which relies on their ids being consecutive.
    std::vector<int32_t> sold = {COIN, PEANUT};
    sold.insert(sold.end(), kRunItems.begin(), kRunItems.end());
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) sold.push_back(id);
    for (int32_t id : sold) {
        if (!singlesOfItem.count(id)) report.Table(table.path, "no single product of " + ItemName(id));
    }
    // Upgrade steps 0..5 and the full row, at consecutive ids.
    for (int32_t item = U_BOOSTER; item <= U_2X_OBTAIN; ++item) {
        auto found = singlesOfItem.find(item);
        if (found == singlesOfItem.end()) continue;
        // Sorted by ID on a copy, since table order need not follow the ids and the step number
        // below is the position in the sorted chain.
        std::vector<size_t> chain = found->second;
        std::sort(chain.begin(), chain.end(), [&](size_t a, size_t b) { return table.rows[a].ID < table.rows[b].ID; });
        const std::string name = ItemName(item);
        // With any other length a position no longer tells which step a row stands for, so the
        // step rules are skipped.
        if (chain.size() != 7) {
            report.Table(table.path, "the " + name + " upgrade chain has " + std::to_string(chain.size()) +
                                         " rows; it needs 7 (steps 0..5 and the full row)");
            continue;
        }
        // If the lowest id is 301, the rows must be 301 to 307 with PrerequisiteItemCount 0 to 6,
        // each requiring the item itself. Count must be "1" for steps 0 to 5; the seventh, full
        // row is free in that. The first broken rule ends the chain, because one gap in the ids
        // would make every later step fail as well.
        for (size_t k = 0; k < chain.size(); ++k) {
            const ProductDataCSVRow& row = table.rows[chain[k]];
            std::string problem;
            if (row.ID != table.rows[chain.front()].ID + static_cast<int32_t>(k)) {
                problem = "ids are not consecutive";
            } else if (ItemIdOf(Text(row.PrerequisiteItemID)) != item) {
                problem = "PrerequisiteItemID must be " + name;
            } else if (row.PrerequisiteItemCount != static_cast<int32_t>(k)) {
                problem = "PrerequisiteItemCount must be " + std::to_string(k);
            } else if (k < 6 && Text(row.Count) != "1") {
                problem = "Count must be 1";
            }
            if (!problem.empty()) {
                report.Row(table.path, table.RowOf(chain[k]),
                           "step " + std::to_string(k) + " of the " + name + " upgrade chain: " + problem);
                break;
            }
        }
    }
}

void CheckDurations(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.duration;
    if (!table.usable) return;
    std::set<std::pair<int32_t, int64_t>> pairs;
    // Remembers the row where each item and level pair first appeared. It serves both the
    // duplicate check in the loop and the search for absent pairs after it.
    std::map<std::pair<int32_t, int64_t>, int> rowOfPair;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const InstantItemDurationDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<int32_t> id = ItemRef(report, t, x, table.path, r, "ID", Text(row.ID), false);
        if (!id) continue;
        // emplace leaves an existing entry untouched, so a second and a third repeat both name the
        // first row.
        if (auto [it, added] = rowOfPair.emplace(std::pair{*id, row.Upgrade}, r); !added) {
            report.Row(table.path, r,
                       ItemName(*id) + " at level " + std::to_string(row.Upgrade) + " repeats row " +
                           std::to_string(it->second));
        }
    }
    // Lists the pairs that must be present: three items at every level from 0 up to and including
    // the maximum, and three more at level 0 alone. Were the maximum 5, each of the first three
    // would need six rows. Further pairs in the table are not reported.
    std::vector<std::pair<int32_t, int64_t>> needed;
    for (int32_t id : {II_BOOSTER, II_SHOES, II_VACUUM_CLEANER}) {
        for (int64_t level = 0; level <= GameConstant::MAX_UPGRADE_COUNT; ++level) needed.emplace_back(id, level);
    }
    for (int32_t id : {ITEM_01, ITEM_02, II_2X_OBTAIN}) needed.emplace_back(id, 0);
    for (const auto& pair : needed) {
        if (!rowOfPair.count(pair)) {
            report.Table(table.path, "no row for " + ItemName(pair.first) + " at level " + std::to_string(pair.second));
        }
    }
}

void CheckEvents(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.event;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const EventDataFromCSV& row) { return row.ID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const EventDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        std::optional<int32_t> item =
            ItemRef(report, t, x, table.path, r, "RewardItemID", Text(row.RewardItemID), false);
        // RewardCount must be a pair for every reward, plain items included. The checks below read
        // both halves, so a row without a valid pair ends here.
        std::optional<std::pair<int32_t, int32_t>> pair = PairOf(Text(row.RewardCount));
        if (!pair) {
            report.Row(table.path, r,
                       "RewardCount " + Quote(Text(row.RewardCount)) + " is not two integers joined by '_'");
            continue;
        }
        if (item == INTERIOR) {
            if (event.empty() || event == "None") {
                report.Row(table.path, r,
                           "an INTERIOR reward needs its event: with no event running the goal popup takes it");
            }
            if (!t.interior.usable) continue;
            // Read both as product_design and as category_design: the product's category must be its own id.
            auto product = x.designs.find(pair->first);
            // For "12_3", product 12 must list a design whose number is 3, and the category number
            // of that product must be 12 too. The category test is reached only after a design was
            // found, so the product's list has a first element to read.
            const bool design =
                product != x.designs.end() && std::any_of(product->second.begin(), product->second.end(),
                                                          [&](const auto& d) { return d.first == pair->second; });
            if (!design) {
                report.Row(table.path, r,
                           "RewardCount " + PairKey(pair->first, pair->second) + " names no design of " + P().interior);
            } else if (InteriorNumber(product->second.front().second->CATEGORY_ID) != pair->first) {
                report.Row(table.path, r,
                           "product " + std::to_string(pair->first) +
                               " of an event design must have the same CATEGORY_ID as its PRODUCT_ID");
            }
        } else if (item == SKIN && t.costume.usable && !x.costumes.count(*pair)) {
            report.Row(table.path, r,
                       "RewardCount " + PairKey(pair->first, pair->second) + " names no costume of " + P().costume);
        }
    }
}

void CheckRoulette(Report& report, const Tables& t) {
    const auto& table = t.roulette;
    if (!table.usable) return;
    // The weights are summed in a first pass, because the limit for each row depends on the
    // finished total. They need not add up to 100.
    float total = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        CheckName(report, table.path, table.RowOf(i), "ItemID", table.rows[i].ItemID, kRouletteItemNames, false);
        total += table.rows[i].Percent;
    }
    // The negated comparison also catches a NaN total. Returning here spares the rows from being
    // measured against half of a total that is not positive.
    if (!(total > 0)) {
        report.Table(table.path, "the Percent weights add up to " + Num(total) + "; they must add up to more than 0");
        return;
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        // Exactly half is too much: with 50, 30, 20 the first row is reported, while 40, 35, 25
        // passes. It follows that a table needs three rows or more to pass, since one of two
        // weights always reaches half of their sum.
        if (!(table.rows[i].Percent < total / 2)) {
            report.Row(table.path, table.RowOf(i),
                       "Percent " + Num(table.rows[i].Percent) + " is not below half the total " + Num(total));
        }
    }
}

void CheckScoreBonus(Report& report, const Tables& t) {
    const auto& table = t.scoreBonus;
    if (!table.usable) return;
    // Keeps the highest target so far for each difficulty, so rows of different difficulties may
    // be mixed as long as each one rises within itself.
    std::map<PatternType, float> previous;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ScoreBonusDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<PatternType> difficulty = EnumOf(kPatternTypeNames, Text(row.Difficulty));
        if (!difficulty) report.Row(table.path, r, "Difficulty " + Quote(Text(row.Difficulty)) + " is no member name");
        CheckName(report, table.path, r, "ItemID", row.ItemID, kScoreBonusItemIDNames, false);
        // Placed after the ItemID check so that a row with an unknown difficulty still has its
        // item name tested.
        if (!difficulty) continue;
        // A difficulty starts at 0, which means its first target must already be above 0.
        auto [it, first] = previous.emplace(*difficulty, 0.0f);
        if (!(row.TargetScore > it->second)) {
            report.Row(table.path, r,
                       "TargetScore " + Num(row.TargetScore) + " must be above " + Num(it->second) +
                           " (targets of a difficulty rise in table order)");
        }
        // Keeps the maximum instead of the latest value, so a dip does not lower the bar. With
        // 100, 50, 70 both 50 and 70 are reported against 100.
        it->second = std::max(it->second, row.TargetScore);
    }
}

}  // namespace game::content_rules

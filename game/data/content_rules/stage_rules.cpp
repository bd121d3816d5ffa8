/*
 * Checks the level, boss, theme, character, item and costume tables and writes every finding to a
 * shared Report instead of stopping at the first. A check returns at once when its own table is
 * not usable, and links to another table are mostly followed only when that one is usable too,
 * which avoids a string of follow-up messages. Tables holds the rows in table order, while Index
 * holds lookups by id that must be filled beforehand. Findings about one row carry its row number;
 * absent rows are reported against the table.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

// The row loop fills rowOfLevel and the gap check then walks that map in ascending order, so the
// rows may stand in any order in the table.
void CheckLevels(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.level;
    if (!table.usable) return;
    std::map<int32_t, int> rowOfLevel;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const LevelDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        // Levels below 1 stay out of rowOfLevel. emplace leaves an existing entry alone, so a
        // level found in rows 4, 7 and 9 gives two messages, both pointing back to row 4.
        if (row.Level < 1) {
            report.Row(table.path, r, "Level " + std::to_string(row.Level) + " is below 1");
        } else if (auto [it, added] = rowOfLevel.emplace(row.Level, r); !added) {
            report.Row(table.path, r,
                       "Level " + std::to_string(row.Level) + " repeats row " + std::to_string(it->second));
        }
        if (row.RequiredExp <= 0) report.Row(table.path, r, "RequiredExp must be above 0");
        if (row.OldRequiredExp <= 0) report.Row(table.path, r, "OldRequiredExp must be above 0");

        // The two cells are parallel lists. Two ids against one count is reported, yet the pieces
        // of both cells are still checked below, so one run shows the problems of both columns.
        const std::vector<std::string> ids = Pieces(Text(row.RewardID), ';');
        const std::vector<std::string> counts = Pieces(Text(row.RewardCount), ';');
        if (ids.size() != counts.size()) {
            report.Row(table.path, r,
                       "RewardID has " + std::to_string(ids.size()) + " pieces and RewardCount " +
                           std::to_string(counts.size()));
        }
        for (const std::string& piece : ids) {
            // The test looks for MAT anywhere in the piece, not just at its start. Pieces without
            // it are treated as ordinary items.
            if (piece.find("MAT") == std::string::npos) {
                ItemRef(report, t, x, table.path, r, "RewardID", piece, false);
                continue;
            }
            std::string number = piece;
            // The search restarts after each removal until no MAT is left: "MAT12" becomes "12",
            // and so does "MAT1MAT2".
            for (size_t at; (at = number.find("MAT")) != std::string::npos;) number.erase(at, 3);
            std::optional<int32_t> material = engine::ParseInt32(number);
            if (!material) {
                report.Row(table.path, r, "RewardID " + Quote(piece) + " is no \"MAT\" and material id");
            } else if (t.material.usable) {
                // Both the lookup key and the row's ITEM_ID have to agree with the number: "MAT12"
                // needs a material found under 12 whose ITEM_ID is also 12.
                auto found = x.materials.find(*material);
                if (found == x.materials.end()) {
                    report.Row(table.path, r, "RewardID " + piece + " names no material of " + P().material);
                } else if (found->second->ITEM_ID != *material) {
                    report.Row(table.path, r,
                               "RewardID " + piece + " names a material whose ITEM_ID differs from its ID");
                }
            }
        }
        for (const std::string& piece : counts) {
            if (!engine::ParseInt32(piece)) {
                report.Row(table.path, r, "RewardCount " + Quote(piece) + " is not an integer");
            }
        }
    }
    int32_t expected = 1;
    std::vector<std::string> gaps;
    // The map is sorted and free of repeats, so expected is the next level that should appear.
    // With levels 1, 2 and 5, expected is 3 on reaching 5, so 3 and 4 become gaps and expected
    // moves to 6. Counting starts at 1, so a missing level 1 is a gap as well.
    for (const auto& [level, row] : rowOfLevel) {
        for (; expected < level; ++expected) gaps.push_back(std::to_string(expected));
        expected = level + 1;
    }
    if (!gaps.empty()) report.Table(table.path, "levels run 1..N without gaps; no row for " + engine::Join(", ", gaps));
}

// The link is checked from boss to theme only: a boss with an unknown ThemaID is reported, a theme
// without a boss is not.
void CheckBosses(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.boss;
    if (!table.usable) return;
    CheckIds(report, table, "BossID", 0, [](const BossDataCSV& row) { return row.BossID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const BossDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        CheckResourceName(report, table.path, r, "TemplateGameModelFile", row.TemplateGameModelFile, true);
        // The theme's boss is looked up by this id.
        if (t.thema.usable && !x.themeIds.count(row.ThemaID)) {
            report.Row(table.path, r, "ThemaID " + std::to_string(row.ThemaID) + " has no row in " + P().thema);
        }
    }
}

// The row loop looks at themes one by one. What follows asks which theme types must exist
// somewhere in the table, and goes by type, not by ThemaID.
void CheckThemes(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.thema;
    if (!table.usable) return;
    CheckIds(report, table, "ThemaID", 0, [](const ThemaDataCSV& row) { return row.ThemaID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ThemaDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        if (!EnumOf(kThemaTypeNames, Text(row.ThemaType))) {
            report.Row(table.path, r, "ThemaType " + Quote(Text(row.ThemaType)) + " is no member name");
        }
        const std::string_view background = Text(row.BackgroundName);
        if (background.empty()) {
            report.Row(table.path, r, "BackgroundName is empty; a theme needs its segments");
        } else {
            // The first empty piece, as in "a;;b", ends the loop, so a row gets one such message
            // and the pieces after it are not looked at.
            for (const std::string& piece : engine::Split(background, ';')) {
                if (piece.empty()) {
                    report.Row(table.path, r, "BackgroundName has an empty piece, which spawns nothing");
                    break;
                }
                if (!IsSafeResourceName(piece)) {
                    report.Row(table.path, r, "BackgroundName piece " + Quote(piece) + " is no resource name");
                }
            }
        }
        // A limit equal to the top level passes: with a top level of 30, 30 is accepted and 31 is
        // reported.
        if (t.level.usable && row.LevelLimit > x.topLevel) {
            report.Row(table.path, r,
                       "LevelLimit " + std::to_string(row.LevelLimit) + " is above the top level " +
                           std::to_string(x.topLevel));
        }
    }
    // These two are needed whatever the materials say. A DROP_THEMA_ID that is None or no member
    // name adds nothing, and the set keeps a type once however many materials name it, so a
    // missing theme gives one message.
    std::set<ThemaType> needed = {ThemaType::BakeryTown, ThemaType::Beach};
    for (size_t i = 0; i < t.material.Size(); ++i) {
        std::optional<ThemaType> type = EnumOf(kThemaTypeNames, Text(t.material.rows[i].DROP_THEMA_ID));
        if (type && *type != ThemaType::None) needed.insert(*type);
    }
    for (ThemaType type : needed) {
        if (x.themesByType.count(type)) continue;
        // The reason follows from the type alone, so BakeryTown shows the default-theme reason
        // even when a material names it too.
        const char* why = type == ThemaType::BakeryTown ? " (the default theme and the runner tutorial)"
                          : type == ThemaType::Beach    ? " (the summer runs)"
                                                        : " (a material's DROP_THEMA_ID)";
        report.Table(table.path, "no row for theme " + std::string(EnumText(kThemaTypeNames, type)) + why);
    }
    // The loop above has already reported a missing BakeryTown, so LevelLimit is read only when
    // the row exists.
    if (auto town = x.themesByType.find(ThemaType::BakeryTown);
        town != x.themesByType.end() && town->second->LevelLimit != 1) {
        report.Table(table.path, "the BakeryTown theme has LevelLimit " + std::to_string(town->second->LevelLimit) +
                                     "; it must be 1");
    }
}

// Position is identity here. With exactly 8 rows and each id equal to its index, repeated and
// out-of-range ids need no test of their own.
void CheckCharacters(Report& report, const Tables& t) {
    const auto& table = t.character;
    if (!table.usable) return;
    // A wrong count ends the check, because one row lost near the top would shift the rest and
    // give a message for each of them.
    if (table.rows.size() != 8) {
        report.Table(table.path, std::to_string(table.rows.size()) + " rows; the characters are exactly 0..7");
        return;
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].CharacterID != static_cast<int32_t>(i)) {
            report.Row(table.path, table.RowOf(i),
                       "CharacterID " + std::to_string(table.rows[i].CharacterID) + " where " + std::to_string(i) +
                           " belongs (the row order is the id)");
        }
    }
}

// The row loop has to come first: it fills rowOfId, from which need later takes the row numbers
// for its messages.
void CheckItems(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.item;
    if (!table.usable) return;
    std::map<int32_t, int> rowOfId;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ItemDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        // ItemIdOf accepts a name or a number and gives one id for both, so an item listed once by
        // name and once by number counts as a repeat.
        std::optional<int32_t> id = ItemIdOf(Text(row.ID));
        if (!id || *id == 0) {
            report.Row(table.path, r, "ID " + Quote(Text(row.ID)) + " is no item name or number");
        } else if (auto [it, added] = rowOfId.emplace(*id, r); !added) {
            report.Row(table.path, r, "item " + ItemName(*id) + " repeats row " + std::to_string(it->second));
        }
        // Blank cells pass; other text must parse. The message picks the column name by comparing
        // addresses, which works because the list points into row itself.
        for (const auto* column : {&row.StartingPointConsumeLimit, &row.StartingPointDisplayOrder}) {
            const std::string_view text = Text(*column);
            if (!text.empty() && !engine::ParseInt32(text)) {
                report.Row(table.path, r,
                           std::string(column == &row.StartingPointConsumeLimit ? "StartingPointConsumeLimit"
                                                                                : "StartingPointDisplayOrder") +
                               " " + Quote(text) + " is not an integer");
            }
        }
        CheckMember<ITEM_CATEGORY_TYPE>(report, table.path, r, "Category", row.Category, false);
        CheckMember<ITEM_CONSUME_PLACE_TYPE>(report, table.path, r, "ConsumePlace", row.ConsumePlace, true);
    }

    // Items the inventory, the products and the screens look up by id.
    std::vector<int32_t> required = {COIN,        S_MULTIPLY_SCORE, PEANUT, U_BOOSTER, U_BOOSTER + 1, U_BOOSTER + 2,
                                     U_2X_OBTAIN, COIN_2X_OBTAIN,   SKIN,   MATERIAL,  AD_REMOVE,     T_RANDOM_BOX};
    required.insert(required.end(), kRunItems.begin(), kRunItems.end());
    // These loops count through the enum values, so an id inserted between the two ends would
    // become a required item as well.
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) required.push_back(id);
    for (int32_t id = T_SKIP_MISSION_1; id <= T_SKIP_MISSION_3; ++id) required.push_back(id);
    // Sorted so that messages about missing items come out in id order.
    std::sort(required.begin(), required.end());
    for (int32_t id : required) {
        if (!x.items.count(id)) report.Table(table.path, "no row for item " + ItemName(id));
    }

    // An absent item is skipped, since the required list deals with absence. An empty place means
    // that ConsumePlace is not tested. Both texts must match exactly, and an item that fails both
    // tests gets two messages.
    auto need = [&](int32_t id, std::string_view category, std::string_view place) {
        auto found = x.items.find(id);
        if (found == x.items.end()) return;
        const int r = rowOfId[id];
        if (Text(found->second->Category) != category) {
            report.Row(table.path, r, ItemName(id) + " needs Category " + std::string(category));
        }
        if (!place.empty() && Text(found->second->ConsumePlace) != place) {
            report.Row(table.path, r, ItemName(id) + " needs ConsumePlace " + std::string(place));
        }
    };
    need(COIN, "GAME_CASH", "");
    need(PEANUT, "GAME_CASH", "");
    for (int32_t id : kRunItems) need(id, "TICKET", "GAME_START_UP");
    for (int32_t id = U_BOOSTER; id <= U_2X_OBTAIN; ++id) need(id, "UPGRADE", "");
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) need(id, "DOGTOY", "");
}

// Row order matters, as a character's costumes are numbered by it. The last loop then asks the
// reverse question, whether each character has a costume 0.
void CheckCostumes(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.costume;
    if (!table.usable) return;
    std::map<int32_t, int32_t> nextCostume;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CostumeDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const bool character = row.CharacterID >= 0 && row.CharacterID <= 7;
        if (!character) {
            report.Row(table.path, r, "CharacterID " + std::to_string(row.CharacterID) + " names no character (0..7)");
        } else {
            // A character's first row creates its entry with 0, so counting starts there. Rows of
            // other characters may lie in between, as each has its own counter.
            int32_t& next = nextCostume[row.CharacterID];
            if (row.CostumeID != next) {
                report.Row(table.path, r,
                           "CostumeID " + std::to_string(row.CostumeID) + " where " + std::to_string(next) +
                               " comes next (a character's costumes run 0, 1, 2... in table order)");
            }
            // Counting resumes from the id found, not the one expected: 0, 1, 3, 4 gives one
            // message, at 3, and 4 is then accepted.
            next = row.CostumeID + 1;
        }
        if (row.CostumeID == 0 && row.NeedBaseCostume == 1) {
            report.Row(table.path, r, "costume 0 cannot need the base costume (NeedBaseCostume 1)");
        }
        // 0 when the cell names no item.
        const int32_t payment = ItemIdOf(Text(row.PaymentType)).value_or(0);
        // T_LOGIN_FACEBOOK marks a costume that is granted, never bought:
        // its select button stays off.
        const bool paid = payment == COIN || payment == PEANUT || payment == CASH || payment == T_LOGIN_FACEBOOK;
        if (!paid) {
            report.Row(
                table.path, r,
                "PaymentType " + Quote(Text(row.PaymentType)) + " is not COIN, PEANUT, CASH or T_LOGIN_FACEBOOK");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        const bool regular = event.empty() || event == "None";
        // The price rule concerns costume 0 alone. The default character, event costumes and rows
        // with an unaccepted PaymentType are exempt, as is CASH, which has the product check below
        // instead.
        if (row.CostumeID == 0 && row.CharacterID != PlayerPrefsValue::DEFAULT_CHARACTER_ID && regular && paid &&
            payment != CASH && row.Price <= 0) {
            report.Row(table.path, r,
                       "the base costume of character " + std::to_string(row.CharacterID) +
                           " is bought; its Price must be above 0");
        }
        // product stays empty for a blank cell as well as for unreadable text. Just the second is
        // reported here, whatever the payment type.
        const std::string_view productId = Text(row.ProductID);
        std::optional<int32_t> product;
        if (!productId.empty()) {
            product = engine::ParseInt32(productId);
            if (!product) report.Row(table.path, r, "ProductID " + Quote(productId) + " is not an integer");
        }
        if (payment == CASH) {
            const std::string key = PairKey(row.CharacterID, row.CostumeID);
            if (!product) {
                // Unreadable text already has its message from above, so a blank cell is the one
                // case left to report.
                if (productId.empty()) report.Row(table.path, r, "a CASH costume needs a ProductID");
            } else if (t.product.usable) {
                // The product must point back at this costume: a single SKIN item whose Count cell
                // holds the PairKey text, not a quantity. An ItemID that names no item gives an
                // empty optional, which differs from SKIN and is reported too.
                auto found = x.products.find(*product);
                if (found == x.products.end()) {
                    report.Row(table.path, r,
                               "ProductID " + std::to_string(*product) + " has no row in " + P().product);
                } else if (IsPackage(*found->second) || ItemIdOf(Text(found->second->ItemID)) != SKIN ||
                           Text(found->second->Count) != key) {
                    report.Row(table.path, r,
                               "ProductID " + std::to_string(*product) + " is not a single SKIN product of " + key);
                }
            }
        }
        CheckResourceName(report, table.path, r, "TemplateUIModelFile", row.TemplateUIModelFile, false);
        CheckResourceName(report, table.path, r, "TemplateGameModelFile", row.TemplateGameModelFile, true);
        CheckResourceName(report, table.path, r, "IconName", row.IconName, true);
    }
    // The row loop cannot notice a character that has no rows at all, so the index is asked for
    // costume 0 of each.
    for (int32_t character = 0; character <= 7; ++character) {
        if (!x.costumes.count({character, 0})) {
            report.Table(table.path, "character " + std::to_string(character) + " has no costume 0");
        }
    }
}

}  // namespace game::content_rules

/*
 * Holds the helpers and the index that the rule checks share. Small readers turn cell text into
 * ids or pairs and give none for what they can't read, while the reporting helpers record a breach
 * and let the caller go on. BuildIndex runs on the parsed tables and gives the checks lookups by
 * id, type or name, many of them pointing straight at the table rows.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

// The cell is escaped before it is quoted, so unusual characters in a table don't garble the
// breach line.
std::string Quote(std::string_view text) { return "\"" + engine::EscapeForLog(text) + "\""; }

std::vector<std::string> Pieces(std::string_view text, char separator) {
    // Empty pieces are dropped: "a,,b" split at ',' gives two pieces.
    return engine::Split(text, separator, engine::SplitOptions::RemoveEmpty);
}

std::optional<int32_t> ItemIdOf(std::string_view text) { return TryConvertItemId(text); }

std::string ItemName(int32_t id) {
    // Numbers of 0 or less are printed as they are, without a look at the enum names.
    if (id <= 0) return std::to_string(id);
    return engine::EnumName(static_cast<ITEM_PREDEFINED_ID>(id));
}

std::optional<std::pair<int32_t, int32_t>> PairOf(std::string_view text) {
    const std::vector<std::string> parts = engine::Split(text, '_');
    // "3_1" gives 3 and 1, while "3" and "3_1_2" give none because they don't split into two
    // parts.
    if (parts.size() != 2) return std::nullopt;
    std::optional<int32_t> a = engine::ParseInt32(parts[0]);
    std::optional<int32_t> b = engine::ParseInt32(parts[1]);
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::string PairKey(int32_t a, int32_t b) { return std::to_string(a) + "_" + std::to_string(b); }

void CheckResourceName(Report& report, std::string_view path, int row, std::string_view column,
                       const std::optional<std::string>& cell, bool required) {
    const std::string_view name = Text(cell);
    if (name.empty()) {
        if (required) report.Row(path, row, std::string(column) + " is empty; a resource name is needed");
        return;
    }
    if (!IsSafeResourceName(name)) {
        report.Row(path, row,
                   std::string(column) + " " + Quote(name) +
                       " is no resource name (letters, digits, '_', '-', '.'; no \"..\")");
    }
}

bool IsEventName(std::string_view text) {
    const std::optional<EventType> event = MemberNamed<EventType>(text);
    // MAX converts like the other members but is refused as an event.
    return event && *event != EventType::MAX;
}

const Paths& P() {
    static const Paths paths;
    return paths;
}

std::optional<int32_t> ItemRef(Report& report, const Tables& t, const Index& x, std::string_view path, int row,
                               std::string_view column, std::string_view text, bool emptyAllowed) {
    if (text.empty()) {
        if (!emptyAllowed) report.Row(path, row, std::string(column) + " is empty; an item name or number is needed");
        return std::nullopt;
    }
    std::optional<int32_t> id = ItemIdOf(text);
    if (!id || *id == 0) {
        report.Row(path, row, std::string(column) + " " + Quote(text) + " is no item name or number");
        return std::nullopt;
    }
    // The id is returned even when its row is missing, so a caller can go on with it. With an
    // unusable item table the lookup is skipped, as it would flag good references.
    if (t.item.usable && !x.items.count(*id)) {
        report.Row(path, row, std::string(column) + " " + std::string(text) + " has no row in " + P().item);
    }
    return id;
}

bool IsPackage(const ProductDataCSVRow& row) { return Text(row.ItemID).find(';') != std::string_view::npos; }

std::optional<int32_t> InteriorNumber(const std::optional<std::string>& cell) {
    return engine::ParseInt32(engine::Trim(Text(cell)));
}

Index BuildIndex(const Tables& t) {
    Index x;
    for (size_t i = 0; i < t.item.Size(); ++i) {
        const ItemDataCSV& row = t.item.rows[i];
        // Unreadable ids and 0 stay out of the index, the same ids that ItemRef refuses.
        if (std::optional<int32_t> id = ItemIdOf(Text(row.ID)); id && *id != 0) x.items.emplace(*id, &row);
    }
    for (size_t i = 0; i < t.material.Size(); ++i) {
        // The first row of an id wins, and materialRows keeps those rows in table order, which the
        // tab lists of the customer check depend on.
        if (x.materials.emplace(t.material.rows[i].ID, &t.material.rows[i]).second) {
            x.materialRows.push_back(&t.material.rows[i]);
        }
    }
    for (size_t i = 0; i < t.thema.Size(); ++i) {
        const ThemaDataCSV& row = t.thema.rows[i];
        x.themeIds.insert(row.ThemaID);
        if (std::optional<ThemaType> type = EnumOf(kThemaTypeNames, Text(row.ThemaType))) {
            x.themesByType.emplace(*type, &row);
        }
    }
    for (size_t i = 0; i < t.costume.Size(); ++i) {
        x.costumes.emplace(t.costume.rows[i].CharacterID, t.costume.rows[i].CostumeID);
    }
    for (size_t i = 0; i < t.product.Size(); ++i) x.products.emplace(t.product.rows[i].ID, &t.product.rows[i]);
    for (size_t i = 0; i < t.interior.Size(); ++i) {
        const InteriorDataCSV& row = t.interior.rows[i];
        std::optional<int32_t> product = InteriorNumber(row.PRODUCT_ID);
        std::optional<int32_t> design = InteriorNumber(row.DESIGN_ID);
        // Both numbers must convert. Repeated designs stay in the list, in table order.
        if (product && design) x.designs[*product].emplace_back(*design, &row);
    }
    for (size_t i = 0; i < t.patternItem.Size(); ++i) {
        // Assignment lets the last row of a repeated name win, unlike the materials above.
        x.patternItems[std::string(Text(t.patternItem.rows[i].PatternName))] = &t.patternItem.rows[i];
    }
    for (size_t i = 0; i < t.level.Size(); ++i) x.topLevel = std::max(x.topLevel, t.level.rows[i].Level);
    return x;
}

}  // namespace game::content_rules

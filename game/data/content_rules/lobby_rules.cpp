/*
 * Checks the customer, material and interior tables against what the styling screen, the draws and
 * the tutorials need. A customer's wishes are checked in slot order, because the shape wish fixes
 * the cream type that decides which tabs the other wishes must be on. The material check gathers
 * flags over the rows and judges them afterwards. The interior check collects products and designs
 * first, then tests their numbering and the tutorial's purchase. The checks take lookups from the
 * shared index, write to one report and return at once when their own table is unusable.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

namespace {

// Tab lists of the styling screen.
std::vector<std::string_view> ShapeCreams(std::string_view customerType) {
    // The cream types whose shapes a customer type is offered, in tab order. The order matters
    // because the position of a material in the joined list is compared with kTabItemViews. A type
    // not named here gets an empty list, so a shape wish of such a customer is reported as not
    // listed.
    if (customerType == "CUPCAKE" || customerType == "CHILD") return {"BASIC", "BERET", "PONY", "PUCCA", "SOFT"};
    if (customerType == "DOUGHNUT") return {"POMADE", "WAVE", "BOB"};
    if (customerType == "TART") return {"SOFTTART", "BANGPONY", "MOUSSE"};
    if (customerType == "MINICAKE") return {"BANGS", "REGENT", "BASICMINI"};
    return {};
}

// The vertical types that go with a cream type, in the order their materials follow each other on
// a decoration tab. The NOT_ entries carry materials for creams other than the one they name,
// which is why WAVE lacks NOT_WAVE and BANGPONY lacks NOT_BANGPONY.
std::vector<std::string_view> DecoVerticals(std::string_view cream) {
    if (cream == "BASIC" || cream == "SOFT") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "BASIC", "CLASSIC"};
    if (cream == "BERET") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "ROUND", "CLASSIC"};
    if (cream == "PONY") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "LOW", "CLASSIC", "RIBBON"};
    if (cream == "PUCCA") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "LOW", "CLASSIC"};
    if (cream == "BOB") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "DONUT", "RIBBON"};
    if (cream == "POMADE") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "POMADE", "RIBBON"};
    if (cream == "WAVE") return {"NONE", "NOT_BANGPONY", "DONUT", "RIBBON"};
    if (cream == "BANGPONY") return {"NONE", "NOT_WAVE", "BANGPONY"};
    if (cream == "SOFTTART" || cream == "MOUSSE" || cream == "BANGS" || cream == "REGENT" || cream == "BASICMINI") {
        // These creams use their own name as the vertical type. The list holds a view of the
        // caller's text, which must outlive it.
        return {"NONE", "NOT_BANGPONY", "NOT_WAVE", cream};
    }
    return {"NONE", "NOT_BANGPONY", "NOT_WAVE"};
}

// The materials of (deco, vertical, cream) categories, concatenated in the
// order given, each in table order (the first row of an id).
std::vector<int32_t> TabList(const Index& x, std::string_view deco,
                             const std::vector<std::pair<std::string_view, std::string_view>>& categories) {
    // Category order comes before table order: with NONE then BASIC, a NONE material from a late
    // row still stands ahead of a BASIC one from the first row.
    std::vector<int32_t> list;
    for (const auto& [vertical, cream] : categories) {
        for (const MaterialDataFromCSV* row : x.materialRows) {
            const MaterialDataFromCSV& m = *row;
            if (Text(m.DECO_TYPE) == deco && Text(m.VERTICAL_TYPE) == vertical && Text(m.CREAM_TYPE) == cream) {
                list.push_back(m.ID);
            }
        }
    }
    return list;
}

// How many places of a tab list count as reachable. Positions start at 0, so 0..19 pass and a
// material at position 20 is reported.
constexpr size_t kTabItemViews = 20;

}  // namespace

// A row goes through its own cells first, then its wishes; the customers needed by id or by type
// are tested after the loop, when the whole table has been seen.
void CheckCustomers(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.customer;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const CustomerDataFromCSV& row) { return row.ID; });
    // The types that have a customer of level 1 and grade 1. The views point into the table rows,
    // which outlive the set.
    std::set<std::string_view> firstLevelTypes;
    std::map<int32_t, size_t> rowOfId;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CustomerDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        // emplace keeps the first row of a repeated id, so the tutorial test below reads that one.
        rowOfId.emplace(row.ID, i);
        const std::string_view type = Text(row.TYPE);
        const bool typeKnown = NameIndex(kCustomerTypeNames, type).has_value();
        if (!typeKnown) report.Row(table.path, r, "TYPE " + Quote(type) + " is no member name");
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, true);
        // Spaces around the number are allowed, since the cell is trimmed before it is parsed.
        if (!engine::ParseFloat(engine::Trim(Text(row.EXTRA_REWARD_RATE)))) {
            report.Row(table.path, r, "EXTRA_REWARD_RATE " + Quote(Text(row.EXTRA_REWARD_RATE)) + " is not a number");
        }
        if (row.GRADE < 1 || row.GRADE > 5) {
            report.Row(table.path, r, "GRADE " + std::to_string(row.GRADE) + " is outside 1..5");
        }
        // A level of 99 is exempt from the limit. With a top level of 40, 41 is reported and 99 is
        // not.
        if (t.level.usable && row.PLAYER_LEVEL != 99 && row.PLAYER_LEVEL > x.topLevel) {
            report.Row(table.path, r,
                       "PLAYER_LEVEL " + std::to_string(row.PLAYER_LEVEL) + " is above the top level " +
                           std::to_string(x.topLevel));
        }
        // Recorded before the exit below, so SOBORO rows count here although their wishes are not
        // checked.
        if (typeKnown && row.PLAYER_LEVEL == 1 && row.GRADE == 1) firstLevelTypes.insert(type);
        // Without a known type there is no tab to search, and without a usable material table each
        // wish would look wrong.
        if (!typeKnown || type == "SOBORO" || !t.material.usable) continue;

        // The wishes: a shape and a colour at least, each on the tab that lists it.
        const std::array<int32_t, 5> wishes = {row.COND_DECO1, row.COND_DECO2, row.COND_DECO3, row.COND_DECO4,
                                               row.COND_DECO5};
        // In the wish columns -1 means no wish. The first two slots may not be left empty; the
        // other three may.
        if (wishes[0] == -1) report.Row(table.path, r, "COND_DECO1 is -1; a shape wish is needed");
        if (wishes[1] == -1) report.Row(table.path, r, "COND_DECO2 is -1; a colour wish is needed");
        // The cream type of the shape wish, set in slot 0 and read by the later slots. The slots
        // must therefore be walked in order.
        std::optional<std::string_view> cream;
        for (size_t slot = 0; slot < wishes.size(); ++slot) {
            const int32_t wish = wishes[slot];
            if (wish == -1) continue;
            const std::string column = "COND_DECO" + std::to_string(slot + 1);
            // Looked up by id first, to tell a material that doesn't exist from one that exists
            // but is on another tab.
            auto found = x.materials.find(wish);
            if (found == x.materials.end()) {
                report.Row(table.path, r,
                           column + " " + std::to_string(wish) + " names no material of " + P().material);
                continue;
            }
            const MaterialDataFromCSV& material = *found->second;
            std::vector<int32_t> list;
            std::string tab;
            if (slot == 0) {
                std::vector<std::pair<std::string_view, std::string_view>> categories;
                // Shapes are stored under the vertical type NONE, with the cream type telling them
                // apart.
                for (std::string_view c : ShapeCreams(type)) categories.emplace_back("NONE", c);
                list = TabList(x, "CREAMSHAPE", categories);
                tab = "the shape tab of a " + std::string(type);
            } else if (!cream) {
                continue;  // no valid shape: the other tabs cannot be told
            } else if (slot == 1) {
                // The colour tab depends on the chosen shape alone, so it is a single category.
                list = TabList(x, "CREAMCOLOR", {{"NONE", *cream}});
                tab = "the colour tab of a " + std::string(*cream) + " shape";
            } else {
                std::vector<std::pair<std::string_view, std::string_view>> categories;
                for (std::string_view v : DecoVerticals(*cream)) categories.emplace_back(v, "ALL");
                // The slot number doubles as an index into the deco type names: slots 2, 3 and 4
                // take the names at those positions. Reordering either the names or the wishes
                // would send a wish to the wrong tab.
                const std::string_view deco = kDecoTypeNames[slot];
                list = TabList(x, deco, categories);
                tab = "the " + std::string(deco) + " tab of a " + std::string(*cream) + " shape";
            }
            const auto at = std::find(list.begin(), list.end(), wish);
            if (at == list.end()) {
                report.Row(table.path, r, column + " material " + std::to_string(wish) + " is not listed on " + tab);
                // In slot 0 this leaves `cream` unset, so a shape from the wrong tab also stops
                // the checks of the later slots, which would be judged by a shape the customer
                // can't have.
                continue;
            }
            // The material is on the right tab but too far down. This is reported without leaving
            // the slot, so a shape found here still sets the cream type.
            if (static_cast<size_t>(at - list.begin()) >= kTabItemViews) {
                report.Row(table.path, r,
                           column + " material " + std::to_string(wish) + " is past the first " +
                               std::to_string(kTabItemViews) + " of " + tab);
            }
            if (slot == 0) cream = Text(material.CREAM_TYPE);
            std::optional<ThemaType> theme = EnumOf(kThemaTypeNames, Text(material.DROP_THEMA_ID));
            if (theme && *theme != ThemaType::None) {
                auto themeRow = x.themesByType.find(*theme);
                // A wish for a theme that opens later than the customer can't be met: a LevelLimit
                // of 5 with a PLAYER_LEVEL of 3 is reported, with 5 it passes. A theme without a
                // row sets no limit here.
                if (themeRow != x.themesByType.end() && themeRow->second->LevelLimit > row.PLAYER_LEVEL) {
                    report.Row(table.path, r,
                               column + " material " + std::to_string(wish) + " belongs to theme " +
                                   std::string(Text(material.DROP_THEMA_ID)) + ", hidden below level " +
                                   std::to_string(themeRow->second->LevelLimit));
                }
            }
            // The column is text, so it has to be parsed here; the test is made for materials that
            // a customer wishes for.
            if (!engine::ParseInt32(Text(material.EXPECTED_REWARD_VALUE))) {
                report.Row(table.path, r,
                           column + " material " + std::to_string(wish) + " has no integer EXPECTED_REWARD_VALUE");
            }
        }
    }
    for (int32_t id : {10000, 20000, 40000, 50000}) {
        if (!rowOfId.count(id)) report.Table(table.path, "no row for customer " + std::to_string(id));
    }
    if (auto guest = rowOfId.find(10000); guest != rowOfId.end()) {
        const CustomerDataFromCSV& row = table.rows[guest->second];
        const int r = table.RowOf(guest->second);
        const std::string_view type = Text(row.TYPE);
        // Narrower than the test for a known type: CHILD and SOBORO, for instance, are refused for
        // this guest.
        if (type != "CUPCAKE" && type != "DOUGHNUT" && type != "TART" && type != "MINICAKE") {
            report.Row(table.path, r,
                       "the tutorial guest 10000 must be a basic type (CUPCAKE, DOUGHNUT, TART or MINICAKE)");
        }
        for (int32_t wish : {row.COND_DECO2, row.COND_DECO3, row.COND_DECO4, row.COND_DECO5}) {
            // An empty wish passes. COND_DECO1 is not in the list because the shape is checked
            // with the ordinary wishes above.
            if (wish != -1 && wish != 5 && wish != 47) {
                report.Row(table.path, r,
                           "the tutorial guest 10000 wishes material " + std::to_string(wish) +
                               "; the tutorial gives only materials 5 and 47");
                // One breach is enough for this guest, so the first wrong wish ends the loop.
                break;
            }
        }
    }
    for (std::string_view type : kCustomerTypeNames) {
        // Runs over the type names, not the rows, so a type with no customers at all is found too.
        if (!firstLevelTypes.count(type)) {
            report.Table(table.path, "no " + std::string(type) + " row with PLAYER_LEVEL 1 and GRADE 1");
        }
    }
}

// Besides the cells of a row, this tests that the draws have something to give: a draw is sound
// when at least one row suits it, which is known only after the loop. The themes in `dropThemes`
// come from the runner patterns.
void CheckMaterials(Report& report, const Tables& t, const Index& x, const std::set<ThemaType>& dropThemes) {
    const auto& table = t.material;
    if (!table.usable) return;
    // -1 stands for "no material" in the customers' wishes, so no material has it.
    CheckIds(report, table, "ID", 0, [](const MaterialDataFromCSV& row) { return row.ID; });
    // Set when one row suits the draw, and never set back; the breach is decided after the loop.
    bool lobbyDraw = false;
    bool beachColour = false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const MaterialDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        CheckName(report, table.path, r, "DECO_TYPE", row.DECO_TYPE, kDecoTypeNames, false);
        CheckName(report, table.path, r, "CREAM_TYPE", row.CREAM_TYPE, kDecoCreamTypeNames, false);
        CheckName(report, table.path, r, "VERTICAL_TYPE", row.VERTICAL_TYPE, kDecoVerticalTypeNames, false);
        CheckName(report, table.path, r, "EXPECTED_REWARD_TYPE", row.EXPECTED_REWARD_TYPE, kRewardTypeNames, false);
        std::optional<ThemaType> theme = EnumOf(kThemaTypeNames, Text(row.DROP_THEMA_ID));
        if (!theme) report.Row(table.path, r, "DROP_THEMA_ID " + Quote(Text(row.DROP_THEMA_ID)) + " is no member name");
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, true);
        CheckResourceName(report, table.path, r, "SPRITE_ICON", row.SPRITE_ICON, true);
        // Both columns hold the same number, so a row of ID 12 must have ITEM_ID 12.
        if (row.ITEM_ID != row.ID) {
            report.Row(table.path, r,
                       "ITEM_ID " + std::to_string(row.ITEM_ID) + " differs from ID " + std::to_string(row.ID));
        }
        const std::string_view deco = Text(row.DECO_TYPE);
        // Levels below 1 count as well, and the drop rate plays no part in this draw's test.
        if (deco != "CREAMSHAPE" && row.DROP_LEVEL <= 1) lobbyDraw = true;
        // An unknown theme was reported above, so it is left out here and gives no second breach.
        if (deco == "CREAMCOLOR" && theme) {
            if (*theme == ThemaType::None) {
                report.Row(table.path, r,
                           "a CREAMCOLOR material needs a theme in DROP_THEMA_ID (the Beach draw reads "
                           "its level limit)");
            } else if (auto themeRow = x.themesByType.find(*theme);
                       row.DROP_RATE > 0 && themeRow != x.themesByType.end() && themeRow->second->LevelLimit <= 1) {
                beachColour = true;
            }
        }
    }
    for (int32_t id : {5, 47}) {
        // The index is enough here, as it holds the ids of the whole material table.
        if (!x.materials.count(id)) {
            report.Table(table.path, "no row for material " + std::to_string(id) + " (the tutorials)");
        }
    }
    if (!lobbyDraw) {
        report.Table(table.path, "no material outside CREAMSHAPE with DROP_LEVEL 1 (the lobby's material ad)");
    }
    // Needed only when the Beach theme has a row. A colour counts when its rate is above 0 and its
    // own theme opens at level 1 or lower.
    if (x.themesByType.count(ThemaType::Beach) && !beachColour) {
        report.Table(table.path, "no CREAMCOLOR material with DROP_RATE above 0 of a level-1 theme (the Beach draw)");
    }
    for (ThemaType theme : dropThemes) {
        if (theme == ThemaType::Beach) continue;  // Beach draws the colours of the other themes
        bool drops = false;
        for (const MaterialDataFromCSV& row : table.rows) {
            // An unreadable theme name gives none, which never equals a theme, so such rows don't
            // count as drops.
            drops = drops || (EnumOf(kThemaTypeNames, Text(row.DROP_THEMA_ID)) == theme && row.DROP_RATE > 0);
        }
        if (!drops) {
            report.Table(table.path, "no material with DROP_RATE above 0 for theme " +
                                         std::string(EnumText(kThemaTypeNames, theme)) +
                                         ", whose runs hold material boxes or MATERIAL score bonuses");
        }
    }
}

// The row loop collects the products and designs, and the tests after it look at them as a whole.
// A row with an unreadable or negative product takes no part in those tests.
void CheckInteriors(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.interior;
    if (!table.usable) return;
    std::set<std::pair<int32_t, int32_t>> seen;
    // The row number where a product and design pair first appeared, named in the breach for a
    // repeat.
    std::map<std::pair<int32_t, int32_t>, int> rowOfDesign;
    std::vector<std::pair<int32_t, size_t>> firstRows;  // product -> its first row, in order of appearance
    // An ordered set, so its last element is the highest product number.
    std::set<int32_t> products;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const InteriorDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        bool numbers = true;  // every number cell converts
        for (const auto& [name, cell] :
             {std::pair{"CATEGORY_ID", &row.CATEGORY_ID}, std::pair{"PRODUCT_ID", &row.PRODUCT_ID},
              std::pair{"DESIGN_ID", &row.DESIGN_ID}, std::pair{"PRICE", &row.PRICE}}) {
            if (!InteriorNumber(*cell)) {
                report.Row(table.path, r, std::string(name) + " " + Quote(Text(*cell)) + " is not a decimal integer");
                numbers = false;
            }
        }
        // Unreadable text becomes 0, which is neither of the two currencies, so it is reported
        // like a wrong item.
        const int32_t payment = ItemIdOf(Text(row.PURCAHSE_TYPE)).value_or(0);
        if (payment != COIN && payment != PEANUT) {
            report.Row(table.path, r, "PURCAHSE_TYPE " + Quote(Text(row.PURCAHSE_TYPE)) + " is not COIN or PEANUT");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        // The model may be empty here, unlike for customers and materials; a name that is given
        // must still be well formed.
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, false);
        // A bad PRICE or CATEGORY_ID alone doesn't end the row. Its product and design are still
        // known, and dropping them would produce false gaps below.
        if (!numbers && !(InteriorNumber(row.PRODUCT_ID) && InteriorNumber(row.DESIGN_ID))) continue;
        const int32_t product = *InteriorNumber(row.PRODUCT_ID);
        const int32_t design = *InteriorNumber(row.DESIGN_ID);
        if (product < 0) {
            report.Row(table.path, r, "PRODUCT_ID " + std::to_string(product) + " is below 0");
            continue;
        }
        if (auto [it, added] = rowOfDesign.emplace(std::pair{product, design}, r); !added) {
            report.Row(table.path, r,
                       "design " + PairKey(product, design) + " repeats row " + std::to_string(it->second));
        }
        // insert tells whether the product is new, so firstRows gets one entry per product, in
        // table order.
        if (products.insert(product).second) firstRows.emplace_back(product, i);
        const bool regular = event.empty() || event == "None";
        // An event design may have a higher number: 3 is reported for an empty EVENT_TYPE or
        // "None", but not for a real event.
        if (regular && design >= 3) {
            report.Row(table.path, r,
                       "regular design " + std::to_string(design) + " is never listed (regular designs are 0..2)");
        }
    }
    // Products index the shop's holders and the first three are the styling chairs.
    const int32_t last = std::max<int32_t>(products.empty() ? -1 : *products.rbegin(), 2);
    std::vector<std::string> gaps;
    // Products 0, 1, 2 and 5 give the gaps 3 and 4. An empty table still runs to 2 and reports 0,
    // 1 and 2.
    for (int32_t p = 0; p <= last; ++p) {
        if (!products.count(p)) gaps.push_back(std::to_string(p));
    }
    if (!gaps.empty()) {
        report.Table(table.path,
                     "products run 0..P-1 without gaps and 0..2 are the styling chairs; no row for product " +
                         engine::Join(", ", gaps));
    }
    // The number the next new category must have. It is judged by the first row of each product,
    // so a category that changes in a later row of the same product isn't noticed here.
    int32_t nextCategory = 0;
    std::set<int32_t> categories;
    for (const auto& [product, i] : firstRows) {
        std::optional<int32_t> number = InteriorNumber(table.rows[i].CATEGORY_ID);
        if (!number) break;  // reported with the row
        const int32_t category = *number;
        // A category already counted may come back later: 0, 1, 0, 2 passes.
        if (categories.count(category)) continue;
        if (category != nextCategory) {
            report.Row(table.path, table.RowOf(i),
                       "CATEGORY_ID " + std::to_string(category) + " where category " + std::to_string(nextCategory) +
                           " comes next (categories run 0..C-1 in order of first appearance)");
            // With 0, 1, 3 the breach is at 3, where 2 was due. The walk stops there, as the
            // numbers after it would be off for the same reason.
            break;
        }
        categories.insert(category);
        ++nextCategory;
    }
    for (int32_t product : products) {
        // Tested per product after the loop, so design 0 may stand anywhere among the product's
        // rows.
        if (!rowOfDesign.count({product, 0})) {
            report.Table(table.path, "product " + std::to_string(product) + " has no design 0 (owned from the start)");
        }
    }
    auto tutorial = x.designs.find(0);
    const InteriorDataCSV* chair = nullptr;
    if (tutorial != x.designs.end()) {
        for (const auto& [design, row] : tutorial->second) {
            // The first row of design 1 is taken, the same one whose number rowOfDesign kept.
            if (design == 1) {
                chair = row;
                break;
            }
        }
    }
    if (!chair) {
        report.Table(table.path, "no design 1 of product 0 (the barber tutorial buys it)");
    } else {
        // The chair's product and design both converted, so the row loop has stored this key and
        // the lookup finds it instead of adding a zero.
        const int r = rowOfDesign[{0, 1}];
        // Stricter than the regular designs above: EVENT_TYPE must be empty here, and "None" is
        // refused. A PRICE that doesn't convert counts as 0 and fails too.
        if (ItemIdOf(Text(chair->PURCAHSE_TYPE)) != COIN || !Text(chair->EVENT_TYPE).empty() ||
            InteriorNumber(chair->PRICE).value_or(0) <= 0) {
            report.Row(table.path, r,
                       "design 0_1 is the barber tutorial's buy: COIN, no EVENT_TYPE and a PRICE above 0");
        }
    }
}

}  // namespace game::content_rules

/*
 * Holds the rows of the barber shop's three tables as they come from the file, one type for each
 * table. A row type lists its columns in Fields(), where each entry ties a header name to a
 * member, and the member's type settles how the cell is kept. The interior row is text throughout,
 * while the material and customer rows mix numbers with text. Type, category and theme names are
 * not checked here, so a bad one can surface only when a reader converts it.
 */
#pragma once
// Rows of the barber shop's tables: hair materials, interiors and customers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

struct MaterialDataFromCSV : CSV2ClassBase<MaterialDataFromCSV> {
    int32_t ID = 0;
    std::optional<std::string> NAME;  // not read by the game
    std::optional<std::string> MODEL;
    std::optional<std::string> DECO_TYPE;
    std::optional<std::string> CREAM_TYPE;
    std::optional<std::string> VERTICAL_TYPE;
    std::optional<std::string> EXPECTED_REWARD_TYPE;
    // As optional text, a missing value can be told from a written "0"; an int32_t member would
    // show 0 for both.
    std::optional<std::string> EXPECTED_REWARD_VALUE;  // an integer, kept as text
    int32_t DROP_RATE = 0;
    int32_t DROP_LEVEL = 0;
    std::optional<std::string> SPRITE_ICON;
    int32_t ITEM_ID = 0;
    // Text to be matched against member names, despite the ID in its name; the ThemaID columns of
    // the stage tables are numbers.
    std::optional<std::string> DROP_THEMA_ID;  // a ThemaType member name

    static std::span<const CsvField<MaterialDataFromCSV>> Fields() {
        // Static, because the caller gets a view of this array and not a copy.
        static const CsvField<MaterialDataFromCSV> fields[] = {
            {"ID", &MaterialDataFromCSV::ID},
            {"NAME", &MaterialDataFromCSV::NAME},
            {"MODEL", &MaterialDataFromCSV::MODEL},
            {"DECO_TYPE", &MaterialDataFromCSV::DECO_TYPE},
            {"CREAM_TYPE", &MaterialDataFromCSV::CREAM_TYPE},
            {"VERTICAL_TYPE", &MaterialDataFromCSV::VERTICAL_TYPE},
            {"EXPECTED_REWARD_TYPE", &MaterialDataFromCSV::EXPECTED_REWARD_TYPE},
            {"EXPECTED_REWARD_VALUE", &MaterialDataFromCSV::EXPECTED_REWARD_VALUE},
            {"DROP_RATE", &MaterialDataFromCSV::DROP_RATE},
            {"DROP_LEVEL", &MaterialDataFromCSV::DROP_LEVEL},
            {"SPRITE_ICON", &MaterialDataFromCSV::SPRITE_ICON},
            {"ITEM_ID", &MaterialDataFromCSV::ITEM_ID},
            {"DROP_THEMA_ID", &MaterialDataFromCSV::DROP_THEMA_ID},
        };
        return fields;
    }
};

// Every column is text; the interior manager converts each one.
struct InteriorDataCSV : CSV2ClassBase<InteriorDataCSV> {
    std::optional<std::string> CATEGORY;
    std::optional<std::string> CATEGORY_ID;
    // Together with DESIGN_ID it forms the key used by the interior name table: product 4 with
    // design 2 matches "4_2".
    std::optional<std::string> PRODUCT_ID;
    std::optional<std::string> DESIGN_ID;
    std::optional<std::string> MODEL;
    // The string in Fields() has to keep this spelling to match the header. The member itself
    // could be renamed, as long as its pointer follows.
    std::optional<std::string> PURCAHSE_TYPE;  // spelled so in the table
    std::optional<std::string> PRICE;
    std::optional<std::string> EVENT_TYPE;

    static std::span<const CsvField<InteriorDataCSV>> Fields() {
        static const CsvField<InteriorDataCSV> fields[] = {
            {"CATEGORY", &InteriorDataCSV::CATEGORY},     {"CATEGORY_ID", &InteriorDataCSV::CATEGORY_ID},
            {"PRODUCT_ID", &InteriorDataCSV::PRODUCT_ID}, {"DESIGN_ID", &InteriorDataCSV::DESIGN_ID},
            {"MODEL", &InteriorDataCSV::MODEL},           {"PURCAHSE_TYPE", &InteriorDataCSV::PURCAHSE_TYPE},
            {"PRICE", &InteriorDataCSV::PRICE},           {"EVENT_TYPE", &InteriorDataCSV::EVENT_TYPE},
        };
        return fields;
    }
};

struct CustomerDataFromCSV : CSV2ClassBase<CustomerDataFromCSV> {
    int32_t ID = 0;
    std::optional<std::string> TYPE;
    std::optional<std::string> MODEL;
    // Wished material ids of the five styling steps; -1 wishes nothing.
    int32_t COND_DECO1 = 0;
    // Each step has its own column, so position carries the meaning: 7, -1, 3, -1, -1 wishes
    // material 7 at the first step and material 3 at the third.
    int32_t COND_DECO2 = 0;
    int32_t COND_DECO3 = 0;
    int32_t COND_DECO4 = 0;
    int32_t COND_DECO5 = 0;
    // Conversion is left to the reader of the row, so a fraction such as "0.5" is not cut off on
    // loading.
    std::optional<std::string> EXTRA_REWARD_RATE;  // a number, kept as text
    int32_t CostDiaForHint = 0;
    int32_t PLAYER_LEVEL = 0;
    float DECO_TIME = 0.0f;
    int32_t GRADE = 0;
    // A number, whereas the interior row's EVENT_TYPE is text; the two cannot be compared
    // directly.
    int32_t EVENT = 0;

    static std::span<const CsvField<CustomerDataFromCSV>> Fields() {
        // Swapping the pointers of two COND_DECO entries would still compile but would move a wish
        // to another styling step.
        static const CsvField<CustomerDataFromCSV> fields[] = {
            {"ID", &CustomerDataFromCSV::ID},
            {"TYPE", &CustomerDataFromCSV::TYPE},
            {"MODEL", &CustomerDataFromCSV::MODEL},
            {"COND_DECO1", &CustomerDataFromCSV::COND_DECO1},
            {"COND_DECO2", &CustomerDataFromCSV::COND_DECO2},
            {"COND_DECO3", &CustomerDataFromCSV::COND_DECO3},
            {"COND_DECO4", &CustomerDataFromCSV::COND_DECO4},
            {"COND_DECO5", &CustomerDataFromCSV::COND_DECO5},
            {"EXTRA_REWARD_RATE", &CustomerDataFromCSV::EXTRA_REWARD_RATE},
            {"CostDiaForHint", &CustomerDataFromCSV::CostDiaForHint},
            {"PLAYER_LEVEL", &CustomerDataFromCSV::PLAYER_LEVEL},
            {"DECO_TIME", &CustomerDataFromCSV::DECO_TIME},
            {"GRADE", &CustomerDataFromCSV::GRADE},
            {"EVENT", &CustomerDataFromCSV::EVENT},
        };
        return fields;
    }
};

}  // namespace game

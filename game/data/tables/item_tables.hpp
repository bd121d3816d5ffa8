#pragma once
// Row of the item table. Every column is text: the item catalogue converts
// each one (ids are written as member names or numbers).
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

struct ItemDataCSV : CSV2ClassBase<ItemDataCSV> {
    std::optional<std::string> ID;                         // item name or number
    std::optional<std::string> StartingPointConsumeLimit;  // empty: no limit
    std::optional<std::string> StartingPointDisplayOrder;  // empty: 0
    std::optional<std::string> Category;                   // required category name
    std::optional<std::string> ConsumePlace;               // empty: NULL

    static std::span<const CsvField<ItemDataCSV>> Fields() {
        static const CsvField<ItemDataCSV> fields[] = {
            {"ID", &ItemDataCSV::ID},
            {"StartingPointConsumeLimit", &ItemDataCSV::StartingPointConsumeLimit},
            {"StartingPointDisplayOrder", &ItemDataCSV::StartingPointDisplayOrder},
            {"Category", &ItemDataCSV::Category},
            {"ConsumePlace", &ItemDataCSV::ConsumePlace},
        };
        return fields;
    }
};

}  // namespace game

/*
 * Declares four row types that turn lines of the lobby's tables into typed members. Each type
 * derives from CSV2ClassBase with itself as the argument and supplies a static Fields(), which
 * pairs a column name with a pointer to the member that receives the cell. Text cells sit in
 * std::optional, so a missing value stays distinct from an empty string, while numbers start at
 * zero. Lists and compound values stay as raw joined text, since nothing in these types splits or
 * checks them.
 */
#pragma once
// Rows of the lobby's tables: achievements, store products, the seasonal
// exchange and the roulette.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

// Tiers are spread over two lists that belong together by position, so both need the same number
// of entries. A CompleteCountList of "10;50;100" names three tiers and calls for three counts in
// RewardItemCountList.
struct AchievementData : CSV2ClassBase<AchievementData> {
    int32_t Index = 0;  // not read: the row position is the index
    std::optional<std::string> EventType;
    std::optional<std::string> TargetItemIDList;
    std::optional<std::string> ResetEventType;
    std::optional<std::string> CompleteCountList;  // tier targets joined by ';'
    std::optional<std::string> RewardItemID;
    std::optional<std::string> RewardItemCountList;  // one count per tier
    int32_t isActive = 0;

    static std::span<const CsvField<AchievementData>> Fields() {
        // Static because the returned span only points at the array; a plain local would be gone
        // by the time the caller reads it. It is built once, on the first call.
        static const CsvField<AchievementData> fields[] = {
            {"Index", &AchievementData::Index},
            {"EventType", &AchievementData::EventType},
            {"TargetItemIDList", &AchievementData::TargetItemIDList},
            {"ResetEventType", &AchievementData::ResetEventType},
            {"CompleteCountList", &AchievementData::CompleteCountList},
            {"RewardItemID", &AchievementData::RewardItemID},
            {"RewardItemCountList", &AchievementData::RewardItemCountList},
            {"isActive", &AchievementData::isActive},
        };
        return fields;
    }
};

struct ProductDataCSVRow : CSV2ClassBase<ProductDataCSVRow> {
    int32_t ID = 0;
    std::optional<std::string> PrerequisiteItemID;
    int32_t PrerequisiteItemCount = 0;
    std::optional<std::string> ItemID;  // a ';' makes the row a package
    // Text, unlike PrerequisiteItemCount, so a cell that is not one plain integer survives the
    // load.
    std::optional<std::string> Count;
    std::optional<std::string> BonusCount;
    int32_t Price = 0;
    std::optional<std::string> PaymentType;
    std::optional<std::string> IconID;  // not read by the game
    std::optional<std::string> SKU;
    std::optional<std::string> CurrencyCode;
    // Kept as text, so the amount stays as written, without float rounding.
    std::optional<std::string> CashPrice;
    int32_t Consumable = 0;
    int32_t ExpireTime = 0;
    std::optional<std::string> IconFileName;
    std::optional<std::string> EVENT_TYPE;
    // "KEY:5" carries no discount, "KEY:5:20" a discount of 20. The member holds the whole string,
    // and splitting it is up to the reader of the row.
    std::optional<std::string> CustomValue;  // "KEY:int[:discount]"

    static std::span<const CsvField<ProductDataCSVRow>> Fields() {
        // A new column needs both a member and an entry here. The strings are the header
        // spellings, so a member can be renamed without touching the table, but a string cannot.
        static const CsvField<ProductDataCSVRow> fields[] = {
            {"ID", &ProductDataCSVRow::ID},
            {"PrerequisiteItemID", &ProductDataCSVRow::PrerequisiteItemID},
            {"PrerequisiteItemCount", &ProductDataCSVRow::PrerequisiteItemCount},
            {"ItemID", &ProductDataCSVRow::ItemID},
            {"Count", &ProductDataCSVRow::Count},
            {"BonusCount", &ProductDataCSVRow::BonusCount},
            {"Price", &ProductDataCSVRow::Price},
            {"PaymentType", &ProductDataCSVRow::PaymentType},
            {"IconID", &ProductDataCSVRow::IconID},
            {"SKU", &ProductDataCSVRow::SKU},
            {"CurrencyCode", &ProductDataCSVRow::CurrencyCode},
            {"CashPrice", &ProductDataCSVRow::CashPrice},
            {"Consumable", &ProductDataCSVRow::Consumable},
            {"ExpireTime", &ProductDataCSVRow::ExpireTime},
            {"IconFileName", &ProductDataCSVRow::IconFileName},
            {"EVENT_TYPE", &ProductDataCSVRow::EVENT_TYPE},
            {"CustomValue", &ProductDataCSVRow::CustomValue},
        };
        return fields;
    }
};

struct EventDataFromCSV : CSV2ClassBase<EventDataFromCSV> {
    std::optional<std::string> EVENT_TYPE;
    int32_t ID = 0;
    std::optional<std::string> RewardItemID;
    // For example "3_10" holds 3 and 10; the '_' is why this cannot be an integer member like
    // Price.
    std::optional<std::string> RewardCount;  // two integers joined by '_'
    int32_t Price = 0;
    std::optional<std::string> Name;    // not kept
    std::optional<std::string> Remark;  // not kept

    static std::span<const CsvField<EventDataFromCSV>> Fields() {
        static const CsvField<EventDataFromCSV> fields[] = {
            {"EVENT_TYPE", &EventDataFromCSV::EVENT_TYPE},
            {"ID", &EventDataFromCSV::ID},
            {"RewardItemID", &EventDataFromCSV::RewardItemID},
            {"RewardCount", &EventDataFromCSV::RewardCount},
            {"Price", &EventDataFromCSV::Price},
            {"Name", &EventDataFromCSV::Name},
            {"Remark", &EventDataFromCSV::Remark},
        };
        return fields;
    }
};

struct RouletteDataFromCSV : CSV2ClassBase<RouletteDataFromCSV> {
    std::optional<std::string> ItemID;  // COIN, PEANUT or LUCKYBAG
    int32_t Count = 0;
    // A float, unlike Count, so a cell of 12.5 keeps its half.
    float Percent = 0.0f;  // weight of the sector

    static std::span<const CsvField<RouletteDataFromCSV>> Fields() {
        static const CsvField<RouletteDataFromCSV> fields[] = {
            {"ItemID", &RouletteDataFromCSV::ItemID},
            {"Count", &RouletteDataFromCSV::Count},
            {"Percent", &RouletteDataFromCSV::Percent},
        };
        return fields;
    }
};

}  // namespace game

/*
 * Supplies typed rows for five stage tables, with Fields() telling the reader which member takes
 * which column. ThemaDataManager shows the path a row takes: it loads the table through
 * CSV2Class<ThemaDataCSV>, then converts each row into a ThemaData, turning names into enum values
 * and splitting joined lists. Until such a step, cells that name an enum member or hold a list are
 * plain text and may be invalid.
 */
#pragma once
// Rows of the runner's stage tables: bosses, themes, pattern items, timed-item
// durations and the score bonus.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

struct BossDataCSV : CSV2ClassBase<BossDataCSV> {
    int32_t BossID = 0;
    std::optional<std::string> TemplateGameModelFile;
    int32_t ThemaID = 0;

    static std::span<const CsvField<BossDataCSV>> Fields() {
        static const CsvField<BossDataCSV> fields[] = {
            {"BossID", &BossDataCSV::BossID},
            {"TemplateGameModelFile", &BossDataCSV::TemplateGameModelFile},
            {"ThemaID", &BossDataCSV::ThemaID},
        };
        return fields;
    }
};

struct ThemaDataCSV : CSV2ClassBase<ThemaDataCSV> {
    // Key of the loaded themes: ThemaDataManager keeps the first row stored for an id and skips
    // later ones with a warning.
    int32_t ThemaID = 0;
    // A missing or unknown name makes ThemaDataManager log an error and leave the row out.
    std::optional<std::string> ThemaType;       // a ThemaType member name
    // "A;B" gives two segments. Without this column the theme is still loaded, but an error is
    // logged and it has no segments.
    std::optional<std::string> BackgroundName;  // segment template names joined by ';'
    int32_t LevelLimit = 0;

    static std::span<const CsvField<ThemaDataCSV>> Fields() {
        static const CsvField<ThemaDataCSV> fields[] = {
            {"ThemaID", &ThemaDataCSV::ThemaID},
            {"ThemaType", &ThemaDataCSV::ThemaType},
            {"BackgroundName", &ThemaDataCSV::BackgroundName},
            {"LevelLimit", &ThemaDataCSV::LevelLimit},
        };
        return fields;
    }
};

struct PatternItemDataCSV : CSV2ClassBase<PatternItemDataCSV> {
    std::optional<std::string> PatternName;
    std::optional<std::string> Type;  // a track object type name
    // Template per theme; BakeryTown's stands in for a theme left empty.
    std::optional<std::string> PN_BakeryTown;
    std::optional<std::string> PN_Bakeshop;
    std::optional<std::string> PN_Bathroom;
    std::optional<std::string> PN_Harlem;
    std::optional<std::string> PN_HumBakery;
    std::optional<std::string> PN_Castle;
    std::optional<std::string> PN_Beach;
    float posY = 0.0f;
    std::optional<std::string> Batch_type;

    static std::span<const CsvField<PatternItemDataCSV>> Fields() {
        // A further theme needs its own PN_ member and its own entry here; the list is written by
        // hand and does not follow the ThemaType enum.
        static const CsvField<PatternItemDataCSV> fields[] = {
            {"PatternName", &PatternItemDataCSV::PatternName},     {"Type", &PatternItemDataCSV::Type},
            {"PN_BakeryTown", &PatternItemDataCSV::PN_BakeryTown}, {"PN_Bakeshop", &PatternItemDataCSV::PN_Bakeshop},
            {"PN_Bathroom", &PatternItemDataCSV::PN_Bathroom},     {"PN_Harlem", &PatternItemDataCSV::PN_Harlem},
            {"PN_HumBakery", &PatternItemDataCSV::PN_HumBakery},   {"PN_Castle", &PatternItemDataCSV::PN_Castle},
            {"PN_Beach", &PatternItemDataCSV::PN_Beach},           {"posY", &PatternItemDataCSV::posY},
            {"Batch_type", &PatternItemDataCSV::Batch_type},
        };
        return fields;
    }
};

struct InstantItemDurationDataFromCSV : CSV2ClassBase<InstantItemDurationDataFromCSV> {
    std::optional<std::string> ID;  // item name or number
    // 64 bits wide, unlike the other integers in these rows, so copying it into an int32_t could
    // lose the high bits.
    int64_t Upgrade = 0;
    float Duration = 0.0f;  // seconds

    static std::span<const CsvField<InstantItemDurationDataFromCSV>> Fields() {
        static const CsvField<InstantItemDurationDataFromCSV> fields[] = {
            {"ID", &InstantItemDurationDataFromCSV::ID},
            {"Upgrade", &InstantItemDurationDataFromCSV::Upgrade},
            {"Duration", &InstantItemDurationDataFromCSV::Duration},
        };
        return fields;
    }
};

struct ScoreBonusDataFromCSV : CSV2ClassBase<ScoreBonusDataFromCSV> {
    std::optional<std::string> Difficulty;  // a PatternType member name
    std::optional<std::string> ItemID;      // COIN, PEANUT or MATERIAL
    int32_t Count = 0;
    // Absolute means counted from zero and not added to the row before: targets of 1000 and 3000
    // are met at 1000 and 3000, not at 1000 and 4000.
    float TargetScore = 0.0f;  // absolute score

    static std::span<const CsvField<ScoreBonusDataFromCSV>> Fields() {
        // Static, as the returned span refers to this array beyond the call.
        static const CsvField<ScoreBonusDataFromCSV> fields[] = {
            {"Difficulty", &ScoreBonusDataFromCSV::Difficulty},
            {"ItemID", &ScoreBonusDataFromCSV::ItemID},
            {"Count", &ScoreBonusDataFromCSV::Count},
            {"TargetScore", &ScoreBonusDataFromCSV::TargetScore},
        };
        return fields;
    }
};

}  // namespace game

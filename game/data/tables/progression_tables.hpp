/*
 * Gives the level, character and costume tables their typed rows. Fields() in each type lists the
 * column names with the members that take the cells. Rows hold the cells as loaded: joined lists,
 * item names and references to other tables stay unresolved. Numeric members start at zero, so a
 * zero may mean an unfilled cell as well as a written one.
 */
#pragma once
// Rows of the level, character and costume tables.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

struct LevelDataFromCSV : CSV2ClassBase<LevelDataFromCSV> {
    int32_t Level = 0;
    int32_t RequiredExp = 0;
    int32_t OldRequiredExp = 0;
    // Pairs by position with RewardCount, so both lists need the same length: "COIN;MAT12" with
    // "100;3" means 100 COIN and 3 of material 12.
    std::optional<std::string> RewardID;     // item names or "MAT" + material id, joined by ';'
    std::optional<std::string> RewardCount;  // one count per reward, joined by ';'

    static std::span<const CsvField<LevelDataFromCSV>> Fields() {
        // Needs static storage, since the span returned below owns nothing and is read after the
        // call ends.
        static const CsvField<LevelDataFromCSV> fields[] = {
            {"Level", &LevelDataFromCSV::Level},
            {"RequiredExp", &LevelDataFromCSV::RequiredExp},
            {"OldRequiredExp", &LevelDataFromCSV::OldRequiredExp},
            {"RewardID", &LevelDataFromCSV::RewardID},
            {"RewardCount", &LevelDataFromCSV::RewardCount},
        };
        return fields;
    }
};

struct CharacterData : CSV2ClassBase<CharacterData> {
    int32_t CharacterID = 0;
    float VoicePitch = 0.0f;

    static std::span<const CsvField<CharacterData>> Fields() {
        static const CsvField<CharacterData> fields[] = {
            {"CharacterID", &CharacterData::CharacterID},
            {"VoicePitch", &CharacterData::VoicePitch},
        };
        return fields;
    }
};

struct CostumeDataFromCSV : CSV2ClassBase<CostumeDataFromCSV> {
    int32_t CharacterID = 0;
    // Identifies a costume together with CharacterID. The costume name table joins the two as its
    // key, so character 3 with costume 2 matches "3_2" there.
    int32_t CostumeID = 0;
    std::optional<std::string> TemplateUIModelFile;
    std::optional<std::string> TemplateGameModelFile;
    std::optional<std::string> PaymentType;  // item name or number
    int32_t Price = 0;
    std::optional<std::string> ProductID;  // empty: not sold for real money
    int32_t NeedBaseCostume = 0;
    float BonusMaterial = 0.0f;
    std::optional<std::string> IconName;
    std::optional<std::string> EVENT_TYPE;  // an event name; empty for regular costumes

    static std::span<const CsvField<CostumeDataFromCSV>> Fields() {
        static const CsvField<CostumeDataFromCSV> fields[] = {
            {"CharacterID", &CostumeDataFromCSV::CharacterID},
            {"CostumeID", &CostumeDataFromCSV::CostumeID},
            {"TemplateUIModelFile", &CostumeDataFromCSV::TemplateUIModelFile},
            {"TemplateGameModelFile", &CostumeDataFromCSV::TemplateGameModelFile},
            {"PaymentType", &CostumeDataFromCSV::PaymentType},
            {"Price", &CostumeDataFromCSV::Price},
            {"ProductID", &CostumeDataFromCSV::ProductID},
            {"NeedBaseCostume", &CostumeDataFromCSV::NeedBaseCostume},
            {"BonusMaterial", &CostumeDataFromCSV::BonusMaterial},
            {"IconName", &CostumeDataFromCSV::IconName},
            {"EVENT_TYPE", &CostumeDataFromCSV::EVENT_TYPE},
        };
        return fields;
    }
};

}  // namespace game

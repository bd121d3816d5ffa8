/*
 * Describes two tables of very different shape through the same Fields() mechanism. The pattern
 * table is a sequence: its rows make sense only in file order, since a pattern is what lies
 * between an opening and a closing line. The tuning table is one wide row with a member for each
 * number. Both types only carry cells; grouping lines into patterns and applying the numbers is
 * left to the code that reads them.
 */
#pragma once
// Rows of the runner's own tables: the obstacle pattern table and the one
// tuning row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

// One line of the pattern table. The first cell tells the kind: "Name"
// opens a pattern, "E" closes it, anything else is a row of five lanes.
struct PlatformDataRowCSV : CSV2ClassBase<PlatformDataRowCSV> {
    // Serves both as the marker cell and as the first lane, so a lane value of "Name" or "E" would
    // be taken for a marker. Four lines with "Name", "a", "b" and "E" in this column make one
    // pattern of two rows.
    std::optional<std::string> path0;
    std::optional<std::string> path1;
    std::optional<std::string> path2;
    std::optional<std::string> path3;
    std::optional<std::string> path4;

    static std::span<const CsvField<PlatformDataRowCSV>> Fields() {
        // Static, so that the span handed out stays valid after the call.
        static const CsvField<PlatformDataRowCSV> fields[] = {
            {"path0", &PlatformDataRowCSV::path0}, {"path1", &PlatformDataRowCSV::path1},
            {"path2", &PlatformDataRowCSV::path2}, {"path3", &PlatformDataRowCSV::path3},
            {"path4", &PlatformDataRowCSV::path4},
        };
        return fields;
    }
};

// The runner's physics, pacing, boss and result numbers; only the first
// data row of the table is used.
struct JuxInGameConfigCSV : CSV2ClassBase<JuxInGameConfigCSV> {
    // A member that gets no cell stays at zero, and nothing in this type tells a missing speed or
    // time from one written as 0.
    float initSpeed = 0.0f;
    float finalSpeed = 0.0f;
    float speedIncreasePerDistance = 0.0f;
    float patternUnitCountPerBus = 0.0f;
    float patternUnitSize = 0.0f;
    float ChangeThemeDistance = 0.0f;
    int32_t MinBossPattern = 0;
    int32_t MinBossRocketPattern = 0;
    int32_t LoopBossPattern = 0;
    int32_t BossMaxHp = 0;
    float MultiplySpeedMode = 0.0f;
    float rollingDuration = 0.0f;
    float jumpHeight = 0.0f;
    float shoesJumpHeight = 0.0f;
    float pogoJumpHeight = 0.0f;
    float jetpackJumpHeight = 0.0f;
    float gravityScale = 0.0f;
    float busShiftSpeed = 0.0f;
    float busShiftTailSpeed = 0.0f;
    float shiftingTime = 0.0f;
    float easyPatternDistance = 0.0f;
    float normalPatternDistance = 0.0f;
    float hardPatternDistance = 0.0f;
    float specialJumpStartCoolTime = 0.0f;
    float specialJumpCoolTime = 0.0f;
    // Holds whole numbers only, whereas goldPocketPercent is a float: 12.5 fits there but not
    // here.
    int32_t specialJumpPercent = 0;
    float goldPocketTime = 0.0f;
    int32_t goldPocketCoin = 0;
    float goldPocketPercent = 0.0f;
    float continueTime = 0.0f;
    float throwedBallSpeed = 0.0f;
    float throwedBallRollSpeed = 0.0f;
    float resultWorseTime = 0.0f;
    float resultNormalTime = 0.0f;
    // The three exp percentages are integers too, so a value such as 7.5 needs a float member; the
    // entry in Fields() names only the member and can stay as it is.
    int32_t expPercentByDistance = 0;
    int32_t expPercentByDeco = 0;
    int32_t expPercentByFurniture = 0;
    int32_t materialPriceByDia = 0;
    int32_t materialCompensationByDia = 0;

    static std::span<const CsvField<JuxInGameConfigCSV>> Fields() {
        using C = JuxInGameConfigCSV;
        // The compiler checks the member pointers but not the strings: a misspelt column name, or
        // a member with no entry, still builds. Add or rename a member and its entry together, and
        // keep each string equal to the table's header.
        static const CsvField<C> fields[] = {
            {"initSpeed", &C::initSpeed},
            {"finalSpeed", &C::finalSpeed},
            {"speedIncreasePerDistance", &C::speedIncreasePerDistance},
            {"patternUnitCountPerBus", &C::patternUnitCountPerBus},
            {"patternUnitSize", &C::patternUnitSize},
            {"ChangeThemeDistance", &C::ChangeThemeDistance},
            {"MinBossPattern", &C::MinBossPattern},
            {"MinBossRocketPattern", &C::MinBossRocketPattern},
            {"LoopBossPattern", &C::LoopBossPattern},
            {"BossMaxHp", &C::BossMaxHp},
            {"MultiplySpeedMode", &C::MultiplySpeedMode},
            {"rollingDuration", &C::rollingDuration},
            {"jumpHeight", &C::jumpHeight},
            {"shoesJumpHeight", &C::shoesJumpHeight},
            {"pogoJumpHeight", &C::pogoJumpHeight},
            {"jetpackJumpHeight", &C::jetpackJumpHeight},
            {"gravityScale", &C::gravityScale},
            {"busShiftSpeed", &C::busShiftSpeed},
            {"busShiftTailSpeed", &C::busShiftTailSpeed},
            {"shiftingTime", &C::shiftingTime},
            {"easyPatternDistance", &C::easyPatternDistance},
            {"normalPatternDistance", &C::normalPatternDistance},
            {"hardPatternDistance", &C::hardPatternDistance},
            {"specialJumpStartCoolTime", &C::specialJumpStartCoolTime},
            {"specialJumpCoolTime", &C::specialJumpCoolTime},
            {"specialJumpPercent", &C::specialJumpPercent},
            {"goldPocketTime", &C::goldPocketTime},
            {"goldPocketCoin", &C::goldPocketCoin},
            {"goldPocketPercent", &C::goldPocketPercent},
            {"continueTime", &C::continueTime},
            {"throwedBallSpeed", &C::throwedBallSpeed},
            {"throwedBallRollSpeed", &C::throwedBallRollSpeed},
            {"resultWorseTime", &C::resultWorseTime},
            {"resultNormalTime", &C::resultNormalTime},
            {"expPercentByDistance", &C::expPercentByDistance},
            {"expPercentByDeco", &C::expPercentByDeco},
            {"expPercentByFurniture", &C::expPercentByFurniture},
            {"materialPriceByDia", &C::materialPriceByDia},
            {"materialCompensationByDia", &C::materialCompensationByDia},
        };
        // The span takes its length from the array type, so a new entry needs no count to be
        // updated.
        return fields;
    }
};

}  // namespace game

#pragma once
// A runner tuning table that meets its rules. A load without one stops the
// start-up, so every content folder a test loads the list over carries it.
#include <string>

namespace game_test {

inline const std::string kTuningTablePath = "InGameData/1072829231";
// The header names every column in the row type's order.
inline const std::string kTuningHeader =
    "initSpeed,finalSpeed,speedIncreasePerDistance,patternUnitCountPerBus,patternUnitSize,ChangeThemeDistance,"
    "MinBossPattern,MinBossRocketPattern,LoopBossPattern,BossMaxHp,MultiplySpeedMode,rollingDuration,jumpHeight,"
    "shoesJumpHeight,pogoJumpHeight,jetpackJumpHeight,gravityScale,busShiftSpeed,busShiftTailSpeed,shiftingTime,"
    "easyPatternDistance,normalPatternDistance,hardPatternDistance,specialJumpStartCoolTime,specialJumpCoolTime,"
    "specialJumpPercent,goldPocketTime,goldPocketCoin,goldPocketPercent,continueTime,throwedBallSpeed,"
    "throwedBallRollSpeed,resultWorseTime,resultNormalTime,expPercentByDistance,expPercentByDeco,"
    "expPercentByFurniture,materialPriceByDia,materialCompensationByDia\n";
inline const std::string kTuningTableText =
    kTuningHeader +
    "12,24,0.003,3,6,1500,2,1,4,3,1.3,0.7,2.2,6,8,7,45,3,3,1.5,500,1500,3000,30,20,0,5,50,0,10,10,360,30,"
    "90,0,0,0,5,3\n";
// Its manifest entry, for a manifest written by hand.
inline const std::string kTuningManifestEntry =
    R"("InGameData/1072829231": {"kind": "text", "file": "InGameData/1072829231.csv"})";

}  // namespace game_test

#pragma once
// The item table's header and its thirteen predefined items: what a test
// needs so the inventory it builds is complete. Tests append their own rows.

namespace game_test {

inline constexpr const char* kPredefinedItemTable =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "COIN,,,GAME_CASH,\nPEANUT,,,GAME_CASH,\nS_MULTIPLY_SCORE,,,STAT,\n"
    "T_USE_RIDE,,3,TICKET,GAME_START_UP\nT_MEGA_HEAD_START,,1,TICKET,GAME_START_UP\n"
    "T_2X_OBTAIN_START,,3,TICKET,GAME_START_UP\nT_RIDE_TIME_BOOSTER,,,UPGRADE,\n"
    "T_RIDE_COOLTIME_REDUCER,,,UPGRADE,\nU_BOOSTER,,,UPGRADE,LOBBY\nU_SHOES,,,UPGRADE,LOBBY\n"
    "U_VACUUM_CLEANER,,,UPGRADE,LOBBY\nU_2X_OBTAIN,,,UPGRADE,LOBBY\nCOIN_2X_OBTAIN,,,STAT,\n";

}  // namespace game_test

#pragma once
// Table ids: each value is the resource number of its table inside its
// folder ("GameData/", "StringData/", "InGameData/"). MAX ends each list and
// names no table.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct DataGID {
    enum class GameDataGID : int32_t {
        CHARACTER = 0,
        COSTUME = 1786411910,
        LEVEL = 1554335889,
        ITEM = 2002607933,
        INSTANT_ITEM_DURATION = 1425593076,
        EVENT = 130682105,
        PRODUCT = 2058892670,
        MATERIAL = 1876815689,
        INTERIOR = 341516137,
        CUSTOMERS = 800507852,
        ETC_CONFIG = 1683585220,
        ACHIEVEMENT = 1930809870,
        Boss = 537517058,
        Thema = 985623863,
        Roulette = 1577992243,
        ScoreBonus = 251139201,
        MAX = 2147483647,
    };

    enum class StringDataGID : int32_t {
        CHARACTER_NAME = 0,
        COSTUME_NAME = 590907350,
        INTERIOR_NAME = 677076913,
        MYINFO_DATA = 1609055414,
        VEHICLE_NAME = 1986664788,
        EARLY_UI = 1908812550,
        UI = 1787357625,
        TIP = 1210375186,
        MISSION = 1876436624,
        ACHIEVEMENT = 821677808,
        PRODUCT = 1841404433,
        ITEM = 2030112969,
        COUNTRY = 110851459,
        MAX = 2147483647,
    };

    enum class InGameDataGID : int32_t {
        PLATFORM_DATA = 0,
        PATTERNITEM_DATA = 637830684,
        CONFING = 1072829231,
        MAX = 2147483647,
    };

    // Every member of GameDataGID but MAX, with its name, in ascending order
    // of value.
    static const std::vector<std::pair<std::string_view, GameDataGID>>& GameDataMembers();
};

inline constexpr std::string_view kGameDataFolder = "GameData/";
inline constexpr std::string_view kStringDataFolder = "StringData/";
inline constexpr std::string_view kInGameDataFolder = "InGameData/";

// The resource path of a table: its folder followed by the id in decimal,
// no extension ("GameData/2002607933"). Every table path is built here.
std::string TablePath(std::string_view folder, int32_t id);
inline std::string TablePath(DataGID::GameDataGID id) { return TablePath(kGameDataFolder, static_cast<int32_t>(id)); }
inline std::string TablePath(DataGID::StringDataGID id) {
    return TablePath(kStringDataFolder, static_cast<int32_t>(id));
}
inline std::string TablePath(DataGID::InGameDataGID id) {
    return TablePath(kInGameDataFolder, static_cast<int32_t>(id));
}

}  // namespace game

#pragma once
// Shared constants: defaults of saved keys, gameplay numbers and the
// resource folders of models and sprites. Nothing here is ever made as an
// object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/resource_name.hpp"
#include "game/data/player_prefs_key.hpp"

namespace game {

// Defaults the owners of the keys use while a key is not stored yet.
struct PlayerPrefsValue {
    static constexpr int32_t TRUE = 1;
    static constexpr int32_t FALSE = 0;
    static constexpr int32_t DEFAULT_LEVEL = 1;
    static constexpr float DEFAULT_EXP = 0.0f;
    static constexpr int32_t DEFAULT_CHARACTER_ID = 1;
    static constexpr int32_t DEFAULT_VEHICLE_ID = 0;
    static constexpr int32_t DEFAULT_COSTUME_ID = 0;
    static constexpr std::string_view DEFAULT_COSTUME_ID_LIST = "0,0,0,0";
    static constexpr int32_t DEFAULT_INTERIOR_PROUDCT_ID = 0;
    static constexpr std::string_view DEFAULT_INTERIOR_DESIGN_ID_LIST = "0,0";
    static constexpr std::string_view DEFAULT_NOTPREDEFINEDITEMLIST = "";
    static constexpr int32_t EMPTY_COUNTRY_ID = -1;
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";
    static constexpr int32_t DEFAULT_SCORE_MULTIPLIER = 1;
    // Dates as text; the profile reads them with its date parser.
    static constexpr std::string_view DEFAULT_ADBONUS_COINTIME = "Jan 1, 2000";
    static constexpr std::string_view DEFAULT_ADBONUS_DECOTIME = "Jan 1, 2000";
    static constexpr std::string_view DEFAULT_ADBONUS_MATTIME = "Jan 1, 2000";
    static constexpr std::string_view DEFAULT_HIDDEN_COIN_TIME = "Jan 1, 2000";
    static constexpr int32_t DEFAULT_PACKAGE_ID = 2001;
    static constexpr int32_t DEFAULT_DAILY_MISSION_DAY_COUNT = 1;
    static constexpr int32_t DEFAULT_WEEKLY_EVENT_CURRENT_WEEK_NUMBER = -1;
    static constexpr int64_t DEFAULT_DEVICE_ID = 0;
    static constexpr std::string_view DEFAULT_DEVICE_KEY = "00000000000000000000000000000000";
    static constexpr int64_t DEFAULT_WEEKLY_RANKING_SCORE = 0;
    static constexpr std::string_view DEFAULT_LOCAL_HIGH_SCORE_OWNER = "Local";
    // The password of an encrypted store is not kept here: that store is not
    // used, and a secret would come from the settings file, not the code.

    static constexpr int32_t DEFAULT_MY_TOP_SCORE = 0;
    static constexpr int32_t DEFAULT_MY_TOTAL_SCORE = 0;
    static constexpr int32_t DEFAULT_TOTAL_PLAYCOUNT = 0;
    static constexpr int32_t DEFAULT_TOTAL_DECOCOUNT = 0;
    static constexpr int32_t DEFAULT_SUCCESS_DECOCOUNT = 0;
    static constexpr int32_t DEFAULT_FAIL_DECOCOUNT = 0;
    static constexpr int32_t DEFAULT_COIN = 0;
    static constexpr int32_t DEFAULT_KEY = 0;
    static constexpr int32_t DEFAULT_RIDE = 0;
    static constexpr int32_t DEFAULT_RANDOMBOX = 0;
    static constexpr int32_t DEFAULT_MEGAHEAD_START = 0;
    static constexpr int32_t DEFAULT_OBTAIN_2X_START = 0;
    static constexpr int32_t DEFAULT_RIDE_TIME_BOOSTER = 0;
    static constexpr int32_t DEFAULT_RIDE_COOLTIME_REDUCER = 0;
    static constexpr int32_t DEFAULT_SKIP_MISSION1 = 0;
    static constexpr int32_t DEFAULT_SKIP_MISSION2 = 0;
    static constexpr int32_t DEFAULT_SKIP_MISSION3 = 0;
    static constexpr int32_t DEFAULT_UPGRADE_BOOSTER = 0;
    static constexpr int32_t DEFAULT_UPGRADE_SHOES = 0;
    static constexpr int32_t DEFAULT_UPGRADE_VACUUM_CLEANER = 0;
    static constexpr int32_t DEFAULT_UPGRADE_OBTAIN_2X = 0;
    static constexpr int32_t DEFAULT_COIN_2X_OBTAIN = 0;
    static constexpr int32_t DEFAULT_WEEKLY_EVENT_OBTAIN_ITEM_COUNT = 0;
    static constexpr int32_t DEFAULT_WEEKLY_EVENT_RAISE_COUNT = 0;
    static constexpr int32_t DEFAULT_DAILY_HIDDEN_COIN_COUNT = 0;
};

struct GameConstant {
    static constexpr int32_t SCORE_AMPLIFICATION_FACTOR = 100;
    static constexpr int32_t SCORE_PER_COIN = 2;
    static constexpr int32_t COIN_COUNT_PER_SPECIAL_COIN = 5;
    static constexpr int32_t MAX_DAILY_MISSION_DAY_COUNT = 5;
    static constexpr int32_t SCORE_MULTIPLIER_ITEM_VALUE = 2;
    static constexpr int32_t SCORE_BOOSTER_VALUE = 2;
    static constexpr int32_t MAX_UPGRADE_COUNT = 6;
    static constexpr float RIDE_DURATION = 30.0f;  // seconds, as the other times here
    static constexpr float RIDE_TIME_BOOSTER_FIRST_DELTA = 5.0f;
    static constexpr float RIDE_TIME_BOOSTER_ADDITIONAL_DELTA = 1.0f;
    static constexpr float RIDE_INHIBIT_TIME = 5.0f;
    static constexpr float RIDE_INHIBIT_TIME_WITH_REDUCER = 1.5f;
    static constexpr int32_t DEFAULT_WEEKLY_EVENT_TARGET_ITEM_COUNT = 10;
};

// Folders of 3D model templates; a model's path is the folder followed by
// its file name from a table, or by its id. Names from tables go through
// MakeResourcePath (game/core/resource_name.hpp) on the way.
struct ModelPath {
    static constexpr std::string_view CHARACTER = "ArtResources/Prefabs/Character/";
    static constexpr std::string_view CUSTOMER = "ArtResources/Prefabs/Customer/";
    static constexpr std::string_view MATERIAL = "ArtResources/Prefabs/Hair/";
    static constexpr std::string_view VEHICLE = "ArtResources/Prefabs/Wing/";
    static constexpr std::string_view ITEM = "ArtResources/Prefabs/Item/";
    static constexpr std::string_view TOY = "ArtResources/Prefabs/Toy/";
};

// Folders of UI sprites.
struct SpritePath {
    static constexpr std::string_view CHARACTER_PORTRAIT = "Sprite/CharacterPortrait/";
    static constexpr std::string_view COSTUME_ICON = "Sprite/CostumeIcon/";
    static constexpr std::string_view HAIR_STYLING_DECO = "Sprite/HairStyling/Deco/";
    static constexpr std::string_view INTERIOR_ICON_CATEGORY = "Sprite/InteriorIcon/Category/";
    static constexpr std::string_view INTERIOR_ICON_SKIN = "Sprite/InteriorIcon/Skin/";
    static constexpr std::string_view ITEM_ICON = "Sprite/ItemIcon/";
    static constexpr std::string_view EVENT_PRODUCT_ICON = "Sprite/EventProductIcon/";
    static constexpr std::string_view STORE_PRODUCT_ICON = "Sprite/StoreProductIcon/";
    static constexpr std::string_view WING_PORTRAIT = "Sprite/WingPortrait/";
    static constexpr std::string_view VEHICLE_SKILL_ICON = "Sprite/VehicleSkill/";
    static constexpr std::string_view VEHICLE_SKILL_ICON_MINI = "Sprite/VehicleSkill/Mini/";
};

}  // namespace game

/*
 * Builds a complete set of content tables that meets the rules, then damages it in one place at a
 * time and checks that the damage is reported exactly once. ValidTables supplies the texts, Check
 * runs the rules and collects the breaches, and the long list of mutations feeds one parameterised
 * test. Separate tests cover what must not be reported, such as other line endings, blank lines
 * and unusual but well-formed characters. The last test goes through the load-time entry, which
 * also logs the breaches and marks those of the tuning table as fatal.
 */
#include "game/data/content_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/resources.hpp"
#include "game/data/data_validation.hpp"
#include "game/data/etc_config_manager.hpp"
#include "tests/game/data/tuning_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ContentBreach;
using game::TableTexts;

// Twelve column names without the key column or a line break; TextTable adds both. Together with
// the key this makes the 13 header cells that the rule about a comma in a cell counts.
const std::string kLanguages =
    "Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,Turkish,"
    "Russian";

// A row of a table with one text column per language, every text "x".
std::string Texts(const std::string& key) {
    // The twelve cells must match the number of languages above: one more or fewer and the row no
    // longer fits its header.
    std::string line = key;
    for (int i = 0; i < 12; ++i) line += ",x";
    return line + "\n";
}

// With an empty key list only the header is left. The valid set uses that for two text tables that
// may have no rows, while a table such as the one with TIP_1 is reported when its only row is
// removed.
std::string TextTable(const std::string& keyColumn, const std::vector<std::string>& keys) {
    std::string text = keyColumn + "," + kLanguages + "\n";
    for (const std::string& key : keys) text += Texts(key);
    return text;
}

// One row per item in the column order of the item header in ValidTables: id, consume limit,
// display order, category and consume place. The name before the first comma is reused as a key of
// the item name table, so an item added here gets its name row as well.
const std::vector<std::string> kItems = {
    "PEANUT,,,GAME_CASH,",
    "COIN,,,GAME_CASH,",
    "ADS,,,GAME_ASSET,",
    "SCORE,,,STAT,",
    "S_MULTIPLY_SCORE,,,STAT,",
    "T_USE_RIDE,1,1,TICKET,GAME_START_UP",
    "T_RANDOM_BOX,,,TICKET,LOBBY",
    "T_MEGA_HEAD_START,3,2,TICKET,GAME_START_UP",
    "T_2X_OBTAIN_START,1,3,TICKET,GAME_START_UP",
    "T_RIDE_TIME_BOOSTER,3,4,TICKET,GAME_START_UP",
    "T_RIDE_COOLTIME_REDUCER,1,5,TICKET,GAME_START_UP",
    "T_SKIP_MISSION_1,,,TICKET,LOBBY",
    "T_SKIP_MISSION_2,,,TICKET,LOBBY",
    "T_SKIP_MISSION_3,,,TICKET,LOBBY",
    "II_BOOSTER,,,INSTANT_ITEM,IN_GAME",
    "II_SHOES,,,INSTANT_ITEM,IN_GAME",
    "II_VACUUM_CLEANER,,,INSTANT_ITEM,IN_GAME",
    "ITEM_01,,,INSTANT_ITEM,IN_GAME",
    "ITEM_02,,,INSTANT_ITEM,IN_GAME",
    "II_2X_OBTAIN,,,INSTANT_ITEM,IN_GAME",
    "U_BOOSTER,,,UPGRADE,",
    "U_SHOES,,,UPGRADE,",
    "U_VACUUM_CLEANER,,,UPGRADE,",
    "U_2X_OBTAIN,,,UPGRADE,",
    "T_LOGIN_FACEBOOK,,,TICKET,",
    "CASH,,,REAL_MONEY,",
    "WEEKLY_EVENT_ITEM,,,WEEKLY_EVENT,IN_GAME",
    "COIN_2X_OBTAIN,,,GAME_ASSET,",
    "T_SUPER_RANDOM_BOX,,,TICKET,LOBBY",
    "DT_BONE1,,,DOGTOY,",
    "DT_BONE2,,,DOGTOY,",
    "DT_BONE3,,,DOGTOY,",
    "DT_BONE4,,,DOGTOY,",
    "DT_BONE5,,,DOGTOY,",
    "SKIN,,,GAME_ASSET,",
    "MATERIAL,,,GAME_ASSET,",
    "AD_REMOVE,,,GAME_ASSET,",
    "38,,,GAME_ASSET,",  // INTERIOR, written as its number
};

const std::string kTuningHeader = game_test::kTuningHeader;
// The one data row the runner accepts, closed by a line break. Tests edit it through fragments of
// its text, such as ",6,1500,2,1,3," in the mutation list, so a change of numbers here has to be
// carried over to those fragments.
const std::string kTuningRow =
    "12,24,0.003,3,6,1500,2,1,3,3,1.3,0.7,2.2,6,8,7,45,3,3,1.5,500,1500,3000,30,20,0,5,50,0,10,10,360,30,90,0,0,0,5,"
    "3\n";

// The smallest table set that meets every rule: two levels, two themes, the
// eight characters, every item, the materials and customers the tutorials
// and the styling tabs need, four interior products and the required
// products, patterns and texts.
TableTexts ValidTables() {
    // The result is returned by value, so each test damages a copy of its own. The tables refer to
    // one another: costume 1_1 names product 500, the WhiteDay event gives design 0_3, and each
    // costume, design, product and item needs its name row. A row added or removed here usually
    // needs its partner changed too.
    TableTexts t;
    t["GameData/537517058"] = "BossID,TemplateGameModelFile,ThemaID\n1,boss_town,1\n2,boss_beach,2\n";
    // Reward ids and counts are lists paired by position: level 1 gives 100 COIN and one of
    // material 5. The mutation that shortens "100;1" to "100" breaks that pairing, and MAT99
    // breaks the link to the material table. Level 2 shows that both lists may be empty.
    t["GameData/1554335889"] =
        "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n1,5,5,COIN;MAT5,100;1\n2,10,10,,\n";
    // Theme 1 has two backgrounds in one cell, separated by a semicolon. Both themes open at level
    // 1, which lets the Beach colour below satisfy the rule that asks for a droppable colour of a
    // level-1 theme.
    t["GameData/985623863"] =
        "ThemaID,ThemaType,BackgroundName,LevelLimit\n1,BakeryTown,town_a;town_b,1\n2,Beach,beach_a,1\n";
    // One row per configuration key, in three forms that the mutations attack: plain numbers,
    // ITEM:count pairs, and ranges split over two keys. For a range the lower key must not exceed
    // the upper one. Raising Walker_AD_MinTime from 30 to 90 puts it above the maximum of 60 and
    // is reported once.
    t["GameData/1683585220"] =
        "Key,Value\nADBonus_ActiveMinutes_DecoTime,10\nADReward_DecoSeconds,10\nADBonus_ActiveMinutes_Material,10\n"
        "ADBonus_CoolMinutes_Coin,10\nADReward_MultiplyMaterials,1\nSpeedMode_MultiplyMaterials,0.5\nADReward_Coin,"
        "300\n"
        "AdReward_Lobby,PEANUT:5\nAdReward_Lobby_Coin,COIN:300\nAdReward_Lobby_Material,MATERIAL:2\n"
        "AdReward_Result,COIN:100\nAdReward_Countinue,PEANUT:5\nAdReward_Youtube,PEANUT:30\nReward_Hidden_Coin,COIN:"
        "10\n"
        "Hidden_Coin_DailyLimit,5\nHidden_Coin_MinTime,20\nHidden_Coin_MaxTime,40\nWalker_AD_MinTime,30\n"
        "Walker_AD_MaxTime,60\nReputation_DecoSuccess,0.3\nReputation_DecoOk,0.1\nReputation_DecoFail,-0.2\n"
        "Soboro_Game_LimitTime,15\nRewardCoin_Soboro,50\nSoboro_NeedGuest_Min,3\nSoboro_NeedGuest_Max,5\n"
        "SpecialPackage_Popup_LimitTime,180\nStarterPackage_Popup_Level,5\nMegaHeadStartDuration_Base,5\n"
        "MegaHeadStartDuration_Delta,2\nGame_Countinue_First,5\nReviewOpen_GamePlayCount,5\n"
        "Christmas_Event_CollectCount,50\nNewYear_Event_CollectCount,10\nNewYear_Event_MaxBagCount,99\n"
        "Whiteday_Event_DecoCount,10\nWhiteday_Event_CollectCount,50\n";
    t["GameData/0"] = "CharacterID,VoicePitch\n0,1.0\n1,1.0\n2,1.0\n3,1.0\n4,1.0\n5,1.0\n6,1.0\n7,1.0\n";

    // The item table and the list of its names grow in the same loop, so the name table at the end
    // of this function cannot miss an item.
    std::string items = "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n";
    std::vector<std::string> itemNames;
    for (const std::string& row : kItems) {
        items += row + "\n";
        itemNames.push_back(row.substr(0, row.find(',')));
    }
    t["GameData/2002607933"] = items;

    std::string costumes =
        "CharacterID,CostumeID,TemplateUIModelFile,TemplateGameModelFile,PaymentType,Price,ProductID,NeedBaseCostume,"
        "BonusMaterial,IconName,EVENT_TYPE\n";
    std::vector<std::string> costumeKeys;
    // Character 1 gets its base costume for 0 while the others cost 2000. That split is a rule of
    // its own: setting the price of character 5 to 0 is a breach, but the 0 for character 1 is
    // not.
    for (int c = 0; c <= 7; ++c) {
        const std::string id = std::to_string(c);
        costumes += id + ",0,,hero_" + id + ",COIN," + (c == 1 ? "0" : "2000") + ",,0,0.1,costume_" + id + "_0,\n";
        costumeKeys.push_back(id + "_0");
        // The only second costume. It is paid in CASH and therefore needs a product, here 500,
        // which in turn sells SKIN 1_1. The WhiteDay neighbour in the event table, a Christmas
        // reward, names the same costume.
        if (c == 1) {
            costumes += "1,1,,hero_1_b,CASH,0,500,1,0.3,costume_1_1,\n";
            costumeKeys.push_back("1_1");
        }
    }
    t["GameData/1786411910"] = costumes;
    costumeKeys.push_back("2_5");  // a name waiting for its costume is harmless

    // Ids 1 to 4 are shapes and 5 to 8 colours, one of each per cream type, so each guest type
    // finds both on its styling tabs. Only 5 (Beach) and 47 (BakeryTown) have a DROP_RATE above 0.
    // Setting 47 to 0 leaves BakeryTown with nothing to drop, and setting 5 to 0 leaves no colour
    // to draw; each gives a single breach because the two rules rest on different rows.
    t["GameData/1876815689"] =
        "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
        "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
        "1,shape basic,hair_1,CREAMSHAPE,BASIC,NONE,COIN,10,0,1,deco_1,1,None\n"
        "2,shape pomade,hair_2,CREAMSHAPE,POMADE,NONE,COIN,10,0,1,deco_2,2,None\n"
        "3,shape softtart,hair_3,CREAMSHAPE,SOFTTART,NONE,COIN,10,0,1,deco_3,3,None\n"
        "4,shape bangs,hair_4,CREAMSHAPE,BANGS,NONE,COIN,10,0,1,deco_4,4,None\n"
        "5,colour basic,hair_5,CREAMCOLOR,BASIC,NONE,COIN,20,10,1,deco_5,5,Beach\n"
        "6,colour pomade,hair_6,CREAMCOLOR,POMADE,NONE,COIN,20,0,1,deco_6,6,BakeryTown\n"
        "7,colour softtart,hair_7,CREAMCOLOR,SOFTTART,NONE,COIN,20,0,1,deco_7,7,BakeryTown\n"
        "8,colour bangs,hair_8,CREAMCOLOR,BANGS,NONE,COIN,20,0,1,deco_8,8,BakeryTown\n"
        "47,centre,hair_47,CENTER,ALL,NONE,COIN,30,10,1,deco_47,47,BakeryTown\n"
        "48,outer,hair_48,OUTER,ALL,NONE,COIN,30,0,2,deco_48,48,BakeryTown\n";
    // Designs belong to a product, so product 0 has the designs 0, 1 and 3. The gap at 2 is
    // accepted because 3 is a WhiteDay design: take its event away and it becomes a regular design
    // that is never listed. Design 0_1 must keep a price above 0, as the barber tutorial buys it.
    t["GameData/341516137"] =
        "CATEGORY,CATEGORY_ID,PRODUCT_ID,DESIGN_ID,MODEL,PURCAHSE_TYPE,PRICE,EVENT_TYPE\n"
        "Chair,0,0,0,chair_0_0,COIN,0,\n"
        "Chair,0,0,1,chair_0_1,COIN,100,\n"
        "Chair,0,0,3,chair_0_3,PEANUT,20,WhiteDay\n"
        "Chair,0,1,0,chair_1_0,COIN,0,\n"
        "Chair,0,2,0,chair_2_0,COIN,0,\n"
        "Wall,1,3,0,wall_3_0,PEANUT,20,\n";
    // COND_DECO1 is the shape wish and COND_DECO2 the colour wish, with -1 for no wish. A shape
    // has to suit the guest's type: the doughnut wishes 2 (POMADE), and asking for 1 (BASIC) is a
    // breach. The soboro guest has no wishes and still passes. Ids 0 to 6 give each type a
    // first-level row, while 10000 is the tutorial guest and 20000, 40000 and 50000 are walkers
    // that must exist.
    t["GameData/800507852"] =
        "ID,TYPE,MODEL,COND_DECO1,COND_DECO2,COND_DECO3,COND_DECO4,COND_DECO5,EXTRA_REWARD_RATE,CostDiaForHint,"
        "PLAYER_LEVEL,DECO_TIME,GRADE,EVENT\n"
        "0,CUPCAKE,guest_cupcake,1,5,47,-1,-1,1.0,3,1,30,1,0\n"
        "2,DOUGHNUT,guest_doughnut,2,6,-1,-1,-1,1.0,3,1,30,1,0\n"
        "3,TART,guest_tart,3,7,-1,-1,-1,1.0,3,1,30,1,0\n"
        "4,MINICAKE,guest_minicake,4,8,-1,-1,-1,1.0,3,1,30,1,0\n"
        "5,CHILD,guest_child,1,5,-1,-1,-1,1.0,3,1,30,1,0\n"
        "6,SOBORO,guest_soboro,-1,-1,-1,-1,-1,1.0,3,1,30,1,0\n"
        "10000,CUPCAKE,guest_cupcake,1,5,47,-1,-1,1.0,3,1,45,1,0\n"
        "20000,CUPCAKE,walker_a,1,5,-1,-1,-1,1.0,3,99,30,1,0\n"
        "40000,CUPCAKE,walker_b,1,5,-1,-1,-1,1.0,3,99,30,1,0\n"
        "50000,CUPCAKE,walker_c,1,5,-1,-1,-1,1.0,3,99,30,1,0\n";
    // Three tiers with three reward counts, paired by position: 10 completions give 5 PEANUT, 50
    // give 10 and 200 give 20. Index 0 needs the two text rows "0" and "0s" further down.
    t["GameData/1930809870"] =
        "Index,EventType,TargetItemIDList,ResetEventType,CompleteCountList,RewardItemID,RewardItemCountList,isActive\n"
        "0,JUMP,AT_LANE_LEFT,START_RUNNING,10;50;200,PEANUT,5;10;20,1\n";

    // Seventeen cells per row. A semicolon in ItemID makes the product a package even with one
    // item, as in "AD_REMOVE;" for product 200, whose CustomValue holds a LEVEL offer and so
    // requires a package. In product 600 the counts follow the items by position, so "5_3" belongs
    // to MATERIAL and names material 5. Products paid in CASH carry a SKU that must not repeat.
    std::string products =
        "ID,PrerequisiteItemID,PrerequisiteItemCount,ItemID,Count,BonusCount,Price,PaymentType,IconID,SKU,CurrencyCode,"
        "CashPrice,Consumable,ExpireTime,IconFileName,EVENT_TYPE,CustomValue\n"
        "1,,0,COIN,1000,100,10,PEANUT,,,,,1,0,coin_pack,,\n"
        "2,,0,PEANUT,50,5,0,CASH,,pelmo.peanut.50,USD,$0.99,1,0,peanut_pack,,\n"
        "10,,0,T_USE_RIDE,1,0,100,COIN,,,,,1,0,ride,,\n"
        "11,,0,T_MEGA_HEAD_START,1,0,100,COIN,,,,,1,0,mega,,\n"
        "12,,0,T_2X_OBTAIN_START,1,0,100,COIN,,,,,1,0,double,,\n"
        "13,,0,T_RIDE_TIME_BOOSTER,1,0,100,COIN,,,,,1,0,ride_time,,\n"
        "14,,0,T_RIDE_COOLTIME_REDUCER,1,0,100,COIN,,,,,1,0,ride_cool,,\n"
        "151,,0,COIN;PEANUT,5000;100,,0,CASH,,pelmo.starter,USD,$4.99,1,0,starter,,\n"
        "200,,0,AD_REMOVE;,1,,0,CASH,,pelmo.noads,USD,$1.99,0,0,noads,,LEVEL:2:50\n"
        "500,,0,SKIN,1_1,,0,CASH,,pelmo.skin.1_1,USD,$1.99,0,0,skin_1_1,,\n"
        "600,,0,COIN;MATERIAL,100;5_3,,50,PEANUT,,,,,1,0,material_pack,WhiteDay,\n"
        "1000000,,0,COIN_2X_OBTAIN;,1,,0,CASH,,pelmo.coin2x,USD,$2.99,0,0,coin2x,,\n";
    // Collects each product id for the product name table below. The two loops add their own ids
    // as they write their rows.
    std::vector<std::string> productIds = {"1",  "2",   "10",  "11",  "12",  "13",
                                           "14", "151", "200", "500", "600", "1000000"};
    // Gives the ids 20 to 24 to DT_BONE1 to DT_BONE5.
    for (int k = 1; k <= 5; ++k) {
        const std::string id = std::to_string(19 + k);
        products += id + ",,0,DT_BONE" + std::to_string(k) + ",1,0,500,COIN,,,,,0,0,bone,,\n";
        productIds.push_back(id);
    }
    // An upgrade chain of seven steps, 300 to 306, where step k requires k upgrades already owned.
    // Product 303 therefore needs a PrerequisiteItemCount of 3, and changing it to 4 breaks only
    // that step. The last step, 306, has a Count of 0 where the others have 1.
    for (int k = 0; k <= 6; ++k) {
        const std::string id = std::to_string(300 + k);
        products += id + ",U_BOOSTER," + std::to_string(k) + ",U_BOOSTER," + (k < 6 ? "1" : "0") +
                    ",0,500,COIN,,,,,1,0,booster,,\n";
        productIds.push_back(id);
    }
    t["GameData/2058892670"] = products;

    // Three items have a row for each level from 0 to 6, lasting 8 + 2 * level, so level 6 gives
    // 20. The mutation list removes "II_SHOES,6,20" by its text, which ties that entry to this
    // formula. The remaining items need only level 0.
    std::string durations = "ID,Upgrade,Duration\n";
    for (const char* item : {"II_BOOSTER", "II_SHOES", "II_VACUUM_CLEANER"}) {
        for (int level = 0; level <= 6; ++level) {
            durations += std::string(item) + "," + std::to_string(level) + "," + std::to_string(8 + 2 * level) + "\n";
        }
    }
    t["GameData/1425593076"] = durations + "ITEM_01,0,5\nITEM_02,0,8\nII_2X_OBTAIN,0,10\n";
    // The RewardCount cell holds a key instead of a number here: 0_3 is product 0 with design 3,
    // and 1_1 is character 1 with costume 1. Both must exist in their tables. An INTERIOR reward
    // also needs an event.
    t["GameData/130682105"] =
        "EVENT_TYPE,ID,RewardItemID,RewardCount,Price,Name,Remark\nWhiteDay,1,INTERIOR,0_3,10,chair,\n"
        "Christmas,2,SKIN,1_1,50,skin,\n";
    // Columns in an order of their own: they are matched by name.
    t["GameData/1577992243"] = "Percent,ItemID,Count\n30,COIN,100\n20,PEANUT,5\n25,LUCKYBAG,1\n";
    // Target scores rise from row to row across the difficulties: 300, 800, 1500. Lowering the
    // second to 200 is a breach because it must be above the 300 before it.
    t["GameData/251139201"] =
        "Difficulty,ItemID,Count,TargetScore\nEasy,COIN,30,300\nEasy,MATERIAL,1,800\nNormal,PEANUT,2,1500\n";

    // The name tables follow from here. Those for costumes, products and items use the keys
    // gathered above, while the character, design and achievement keys are written out and must be
    // kept in step with their tables by hand.
    t["StringData/0"] = TextTable("CharacterID", {"0", "1", "2", "3", "4", "5", "6", "7"});
    t["StringData/590907350"] = TextTable("CostumeID", costumeKeys);
    // Keys are product and design joined by an underscore. The category is not part of them, so
    // the wall with product 3 and design 0 is found as 3_0.
    t["StringData/677076913"] = TextTable("InteriorID", {"0_0", "0_1", "0_3", "1_0", "2_0", "3_0"});
    t["StringData/1609055414"] = TextTable("ID", {"LEV", "EXP", "ACC_COIN", "ACC_DIA", "BEST_SCORE", "ACC_SCORE",
                                                  "ACC_CUS", "ACC_SUCCESS", "ACC_FAIL", "ACC_BOOK", "ACC_INTERIOR"});
    // The keys come from the list the rules themselves use, so this table follows any change to
    // it. The size and a sample of that list are pinned by a test of their own further down.
    t["StringData/1787357625"] = TextTable("ID", game::RequiredUiPhraseKeys());
    t["StringData/1876436624"] = TextTable("ID", {});
    t["StringData/821677808"] = TextTable("ID", {"0", "0s"});
    t["StringData/1841404433"] = TextTable("ID", productIds);
    t["StringData/2030112969"] = TextTable("ID", itemNames);
    // A closing marker column is dropped, with the cells under it.
    t["StringData/110851459"] = "ID,Name,Code,end\n1,Korea,KR,x\n2,France,FR,x\n";
    t["StringData/1986664788"] = TextTable("ID", {});
    t["StringData/1210375186"] = TextTable("ID", {"TIP_1"});
    t["StringData/1908812550"] = TextTable("ID", {"LOADING"});

    // Each pattern starts with a Name row holding its group, a weight in the fourth cell and a
    // theme filter in the fifth, goes on with rows of five lanes, and closes with E. An empty
    // filter serves all themes, so limiting Normal to Castle leaves BakeryTown and Beach without a
    // pattern. Without its Name row the second Easy pattern ends in an E that closes nothing. Lane
    // cells must name a row of the next table.
    t["InGameData/0"] =
        "path0,path1,path2,path3,path4\n"
        "Name,VeryEasy,,100,\n,,Coin,,\nE,,,,\n"
        "Name,Easy,,100,\n,Coin,,Coin,\nE,,,,\n"
        "Name,Easy,,50,\n,,Material,,\n,,Coin,,\nE,,,,\n"
        "Name,Normal,,100,\nBlock,,Coin,,Block\nE,,,,\n"
        "Name,Hard,,100,\nBlock,Block,,Block,Block\nE,,,,\n"
        "Name,Tutorial,,100,bakerytown\n,,Coin,,\nE,,,,\n"  // the theme filter ignores case
        "Name,Boss,,100,\n,Ball_T,,Block,\nE,,,,\n"
        "Name,Boss_Rocket,,100,\n,,Rocket,,\nE,,,,\n"
        "Name,Boss_Clear,,,\n,,Coin,,\nE,,,,\n";  // an empty weight is 100
    // The first column is the name that lane cells use, followed by the type and one template
    // column per theme. Theme columns may be empty: Beach is filled only for Block. Ball_T is the
    // only thrown item, at a height of 1.5, well below the apex of 10 that thrown items must not
    // reach.
    t["InGameData/637830684"] =
        "PatternName,Type,PN_BakeryTown,PN_Bakeshop,PN_Bathroom,PN_Harlem,PN_HumBakery,PN_Castle,PN_Beach,posY,Batch_"
        "type\n"
        "Coin,Coin,Coin,,,,,,,0,GROUND\n"
        "Block,Block,Ob_Block,,,,,,Ob_Beach_Block,0,GROUND\n"
        "Ball_T,Ball,Ob_Ball,,,,,,,1.5,THROW\n"
        "Material,Material,Material,,,,,,,0,GROUND\n"
        "Rocket,Rocket,Rocket,,,,,,,0,GROUND\n";
    t["InGameData/1072829231"] = kTuningHeader + kTuningRow;
    return t;
}

// Gathers the breaches in the order they are reported and also checks that the returned count
// equals the number of callbacks, so each test that uses it covers both.
std::vector<ContentBreach> Check(const TableTexts& texts) {
    std::vector<ContentBreach> breaches;
    const int count = game::CheckContent(texts, [&](const ContentBreach& b) { breaches.push_back(b); });
    EXPECT_EQ(count, static_cast<int>(breaches.size()));
    return breaches;
}

// Joins the breaches into one text for failure messages, so a wrong count shows what was found.
std::string Lines(const std::vector<ContentBreach>& breaches) {
    std::string out;
    for (const ContentBreach& b : breaches) out += b.Line() + "\n";
    return out;
}

// The 1-based data row of the first line holding `fragment`.
int RowOf(const std::string& text, const std::string& fragment) {
    // Counts the line breaks before the match, which makes the header row 0 and the first data row
    // 1. A fragment that starts with a line break matches at the end of the previous line, so that
    // one break is counted too: in "H\nA\nB\n" the fragment "\nB" is found at 3, the breaks at 1
    // and 3 count, and the answer is 2. The fragment must not be empty, and -1 means it was not
    // found.
    const size_t at = text.find(fragment);
    if (at == std::string::npos) return -1;
    int row = 0;
    for (size_t i = 0; i < at + (fragment.front() == '\n' ? 1 : 0); ++i) row += text[i] == '\n';
    return row;
}

class ContentRulesTest : public testing_support::WorldTest {};

// The base for the mutation test: only if the untouched set is without breaches can a single
// breach be put down to the one edit.
TEST_F(ContentRulesTest, TheValidSetHasNoBreach) {
    const std::vector<ContentBreach> breaches = Check(ValidTables());
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);
}

TEST_F(ContentRulesTest, CarriageReturnsAndBlankLinesChangeNothing) {
    TableTexts texts = ValidTables();
    // Each table gets a blank line before its header, carriage returns on its lines and another
    // blank line at the end. None of this may be taken for a header, a row or part of the last
    // cell.
    for (auto& [path, text] : texts) {
        std::string crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text = "\n" + crlf + "\r\n";
    }
    std::string& levels = texts["GameData/1554335889"];
    // Adds a blank line between two data rows as well. It goes in after the loop, so its line
    // break is not converted a second time.
    levels.insert(levels.find("2,10"), "\r\n");
    const std::vector<ContentBreach> breaches = Check(texts);
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);
}

// Every well-formed character passes the text rule, a real U+FFFD and
// characters of four bytes too, next to runs of plain text or not.
TEST_F(ContentRulesTest, WellFormedTextOfEveryLengthHasNoBreach) {
    TableTexts texts = ValidTables();
    std::string& text = texts["StringData/0"];
    // The replacement fills the Korean cell of character 3 with characters of two, three and four
    // bytes. Several sit at the edge of a range: U+D7FF is the last one before the surrogates,
    // U+10FFFF the highest there is, U+00A0 the first after the C1 controls, and U+0800 and
    // U+10000 the first that need three and four bytes. A check that is off by one at any of these
    // would report a breach.
    const size_t at = text.find("\n3,x,");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 5,
                 "\n3,\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\xEF\xBF\xBD\xed\x9f\xbf\xf4\x8f\xbf\xbf"
                 " plain text of a phrase \xc2\xa0\xe0\xa0\x80\xf0\x90\x80\x80 and more plain text,");
    const std::vector<ContentBreach> breaches = Check(texts);
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);
}

TEST_F(ContentRulesTest, ThePhraseKeysAreTheHundredAndFiftyThreeRowsTheGameReads) {
    // The set has to be as large as the list, which rules out a key listed twice. Keys are
    // compared as the game spells them, so "SETTING_SUPPOT" and "NOTIGY_INAPP_PURCHASE_SUCCESS"
    // must stay as they are.
    const std::vector<std::string>& keys = game::RequiredUiPhraseKeys();
    EXPECT_EQ(keys.size(), 153u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    const std::set<std::string> all(keys.begin(), keys.end());
    for (const char* key : {"DECO_WANTEDVIEW_START_3", "DECO_WANTEDVIEW_SUCCESS_3", "RESULT_SPEECH_WORSE_TEXT_0",
                            "RESULT_SPEECH_GOOD_TEXT_7", "NOTIGY_INAPP_PURCHASE_SUCCESS", "SETTING_SUPPOT",
                            "SUMMER_UPDATE_NOTICE_2", "YOUTUBE_REWARD"}) {
        EXPECT_TRUE(all.count(key)) << key;
    }
    // The bare prefix must not be in the list: only the forms with a number at the end are rows.
    EXPECT_FALSE(all.count("DECO_WANTEDVIEW_START_"));
    EXPECT_EQ(game::ContentTablePaths().size(), 32u);
}

// One edit of the valid set and the breach it must cause. An empty `from` with a filled `to`
// appends a row, and both empty remove the table. `where` is searched for in the text after the
// edit, so a row whose id changes from 7 to 8 is given as "\n8,". The leading line break ties a
// fragment to the start of a row, which keeps "\n2," from matching inside another cell.
struct Mutation {
    const char* name;
    std::string table;
    std::string from;  // replaced once; empty: `to` is appended as a row (both empty: the table is left out)
    std::string to;
    std::string where;  // "table", "header", the text of the row that breaks, or empty for the appended row
    std::string rule;   // a piece of the rule text
    // Set only for breaches of the tuning table, and not for all of those: the rocket pattern
    // entry expects a warning.
    bool fatal = false;
};

// gtest names a failing case by this.
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

// Short names for tables that several mutations edit. They have to stand before the list, because
// objects at namespace scope in one source file are initialised in the order of their definitions
// and the list copies these strings.
const std::string kBosses = "GameData/537517058";
const std::string kItemTable = "GameData/2002607933";
const std::string kCostumes = "GameData/1786411910";
const std::string kMaterials = "GameData/1876815689";
const std::string kInterior = "GameData/341516137";
const std::string kCustomers = "GameData/800507852";
const std::string kProducts = "GameData/2058892670";
const std::string kConfig = "GameData/1683585220";
const std::string kPatterns = "InGameData/0";
const std::string kPatternItems = "InGameData/637830684";
const std::string kTuning = "InGameData/1072829231";
const std::string kUi = "StringData/1787357625";

// Each entry must cause one breach and no follow-up, so edits are chosen where a single rule
// looks. Raising the sector of 30 percent to 80 makes the total 80 + 20 + 25 = 125, and 80 is
// above half of it, 62.5, while the other sectors stay below. The entry with a NUL byte gives its
// length of 7 explicitly, since a string built from a plain literal would end at that byte. Names
// serve as test names and have to stay distinct.
const std::vector<Mutation> kMutations = {
    // The format of every table.
    {"quoted cell", "StringData/0", "\n3,x,", "\n3,\"x\",", "\n3,", "double quote in a cell"},
    {"comma in a cell", "StringData/2030112969", "\nCOIN,x,", "\nCOIN,x,y,", "\nCOIN,", "14 cells for 13 header cells"},
    {"short record", kProducts, "coin_pack,,", "coin_pack", "coin_pack", "15 cells for 17 columns"},
    {"number that does not convert", "GameData/0", "\n4,1.0", "\n4,loud", "\n4,loud",
     "column VoicePitch holds \"loud\", not a number"},
    {"column missing from the header", "GameData/537517058", "TemplateGameModelFile,ThemaID\n",
     "TemplateGameModelFile\n", "header", "missing column ThemaID"},
    {"marker column before a named one", "StringData/110851459", "ID,Name,Code,end", "ID,end,Name,Code", "header",
     "cell stands before column Name"},
    {"quoted column name", "GameData/0", "CharacterID,VoicePitch", "CharacterID,\"VoicePitch\"", "header",
     "double quote in a column name"},
    {"resource name with a path", "GameData/537517058", "boss_town", "../boss", "../boss", "is no resource name"},
    {"required table with no rows", "StringData/1210375186", Texts("TIP_1"), "", "table", "no data rows"},
    {"table without its file", "StringData/1986664788", "", "", "table", "not found"},
    // A missing table stands alone: what refers into it is not checked.
    {"item table missing", kItemTable, "", "", "table", "not found"},
    {"material table missing", kMaterials, "", "", "table", "not found"},

    // Levels.
    {"level gap", "GameData/1554335889", "\n2,10,10", "\n3,10,10", "table", "no row for 2"},
    {"level divisor", "GameData/1554335889", "\n2,10,10", "\n2,0,10", "\n2,0", "RequiredExp must be above 0"},
    {"reward lists of two lengths", "GameData/1554335889", "100;1", "100", "\n1,",
     "RewardID has 2 pieces and RewardCount 1"},
    {"reward of an unknown material", "GameData/1554335889", "MAT5", "MAT99", "\n1,",
     "RewardID MAT99 names no material"},
    {"reward of an unknown item", "GameData/1554335889", "COIN;MAT5", "GOLD;MAT5", "\n1,",
     "RewardID \"GOLD\" is no item name or number"},

    // Bosses: ids from 0, each once, each naming a theme.
    {"boss id below zero", kBosses, "\n2,boss_beach,2", "\n-2,boss_beach,2", "\n-2,", "BossID -2 is below 0"},
    {"boss id twice", kBosses, "\n2,boss_beach,2", "\n1,boss_beach,2", "boss_beach", "BossID 1 repeats row 1"},
    {"boss of no theme", kBosses, "boss_beach,2", "boss_beach,9", "boss_beach",
     "ThemaID 9 has no row in GameData/985623863"},

    // Text cells of every table: UTF-8 without control characters.
    {"text not UTF-8", "StringData/0", "\n3,x,", "\n3,\xff,", "\n3,", "column Korean is not valid UTF-8"},
    {"text cut inside a character", "StringData/0", "\n3,x,x,", "\n3,x,\xec\x95,", "\n3,",
     "column English is not valid UTF-8"},
    {"text with a surrogate", "StringData/0", "\n3,x,x,x,", "\n3,x,x,\xed\xa0\x80,", "\n3,",
     "column Japanese is not valid UTF-8"},
    {"text with a NUL byte", "StringData/0", "\n4,x,", std::string("\n4,a\0b,", 7), "\n4,",
     "column Korean holds the control character U+0000"},
    {"text with a tab", "StringData/0", "\n5,x,x,", "\n5,x,\tx,", "\n5,",
     "column English holds the control character U+0009"},
    {"text with a C1 control", "StringData/0", "\n6,x,", "\n6,\xc2\x85,", "\n6,",
     "column Korean holds the control character U+0085"},
    {"name with a delete", kMaterials, "shape basic",
     "shape\x7f"
     "basic",
     "shape", "column NAME holds the control character U+007F"},
    // Runs of plain text are checked eight bytes at a time: a fault inside
    // or right after such a run is still found.
    {"tab after a long run", "StringData/0", "\n5,x,x,", "\n5,x,plain text of a phrase\tx,", "\n5,",
     "column English holds the control character U+0009"},
    {"delete inside a long run", "StringData/0", "\n5,x,x,", "\n5,x,plain text\x7f of a phrase,", "\n5,",
     "column English holds the control character U+007F"},
    {"stray byte after a long run", "StringData/0", "\n3,x,", "\n3,plain text of a phrase\xff,", "\n3,",
     "column Korean is not valid UTF-8"},
    {"control character in a column name", "StringData/110851459", "ID,Name,Code,end", "ID,Name,Code,No\x01te,end",
     "header", "column name \"No\\x01te\" holds the control character U+0001"},

    // Themes.
    {"theme id below zero", "GameData/985623863", "", "-3,Turnel,tunnel_a,1", "", "ThemaID -3 is below 0"},
    {"theme type no member", "GameData/985623863", "", "3,Moon,moon_a,1", "Moon",
     "ThemaType \"Moon\" is no member name"},
    {"empty background piece", "GameData/985623863", "town_a;town_b", "town_a;;town_b", "town_a",
     "BackgroundName has an empty piece"},

    // Configuration.
    {"config key missing", kConfig, "ADReward_Coin,300\n", "", "table", "no row for key ADReward_Coin"},
    {"config divisor", kConfig, "Soboro_Game_LimitTime,15", "Soboro_Game_LimitTime,0", "Soboro_Game_LimitTime",
     "Soboro_Game_LimitTime is 0; it must be above 0"},
    {"config range upside down", kConfig, "Walker_AD_MinTime,30", "Walker_AD_MinTime,90", "Walker_AD_MinTime",
     "Walker_AD_MinTime 90 is above Walker_AD_MaxTime 60"},
    {"config reward of no item", kConfig, "AdReward_Result,COIN:100", "AdReward_Result,GOLD:100", "AdReward_Result",
     "AdReward_Result item \"GOLD\" is no item name or number"},
    {"config value of the wrong form", kConfig, "AdReward_Countinue,PEANUT:5", "AdReward_Countinue,PEANUT",
     "AdReward_Countinue", "AdReward_Countinue holds \"PEANUT\", not \"ITEM:count\""},

    // Characters and items.
    {"character out of place", "GameData/0", "\n7,1.0", "\n8,1.0", "\n8,", "CharacterID 8 where 7 belongs"},
    {"item id twice", kItemTable, "", "COIN,,,GAME_CASH,", "", "item COIN repeats row 2"},
    {"required item missing", kItemTable, "T_SKIP_MISSION_2,,,TICKET,LOBBY\n", "", "table",
     "no row for item T_SKIP_MISSION_2"},
    {"currency in the wrong category", kItemTable, "COIN,,,GAME_CASH,", "COIN,,,STAT,", "\nCOIN,",
     "COIN needs Category GAME_CASH"},
    {"category no member", kItemTable, "ADS,,,GAME_ASSET,", "ADS,,,GameAsset,", "\nADS,",
     "Category \"GameAsset\" is no member name"},
    {"category written as its number", kItemTable, "ADS,,,GAME_ASSET,", "ADS,,,9,", "\nADS,",
     "Category \"9\" is no member name"},
    {"consume place with a blank", kItemTable, "T_SKIP_MISSION_2,,,TICKET,LOBBY", "T_SKIP_MISSION_2,,,TICKET, LOBBY",
     "\nT_SKIP_MISSION_2,", "ConsumePlace \" LOBBY\" is no member name"},
    {"run item not at the start of a run", kItemTable, "T_USE_RIDE,1,1,TICKET,GAME_START_UP",
     "T_USE_RIDE,1,1,TICKET,LOBBY", "\nT_USE_RIDE,", "T_USE_RIDE needs ConsumePlace GAME_START_UP"},

    // Costumes.
    {"costume ids with a gap", kCostumes, "", "2,5,,hero_2_c,PEANUT,50,,1,0.3,costume_2_5,", "\n2,5,",
     "CostumeID 5 where 1 comes next"},
    {"base costume needing itself", kCostumes, "\n4,0,,hero_4,COIN,2000,,0", "\n4,0,,hero_4,COIN,2000,,1", "\n4,0,",
     "costume 0 cannot need the base costume"},
    {"base costume for nothing", kCostumes, "\n5,0,,hero_5,COIN,2000", "\n5,0,,hero_5,COIN,0", "\n5,0,",
     "the base costume of character 5 is bought; its Price must be above 0"},
    {"cash costume of no product", kCostumes, "CASH,0,500", "CASH,0,501", "\n1,1,",
     "ProductID 501 has no row in GameData/2058892670"},
    {"costume event no member", kCostumes, "costume_3_0,", "costume_3_0,Xmas", "\n3,0,",
     "EVENT_TYPE \"Xmas\" is no event name"},
    {"costume event at the end marker", kCostumes, "costume_3_0,", "costume_3_0,MAX", "\n3,0,",
     "EVENT_TYPE \"MAX\" is no event name"},
    {"costume without its icon", kCostumes, "costume_6_0", "", "\n6,0,", "IconName is empty"},

    // Materials.
    {"material item id apart from its id", kMaterials, "deco_6,6,", "deco_6,60,", "\n6,",
     "ITEM_ID 60 differs from ID 6"},
    {"material reward type no member", kMaterials, "hair_48,OUTER,ALL,NONE,COIN", "hair_48,OUTER,ALL,NONE,GOLD",
     "\n48,", "EXPECTED_REWARD_TYPE \"GOLD\" is no member name"},
    {"theme with boxes and nothing to drop", kMaterials, "COIN,30,10,1,deco_47", "COIN,30,0,1,deco_47", "table",
     "no material with DROP_RATE above 0 for theme BakeryTown"},
    {"no colour for the Beach draw", kMaterials, "COIN,20,10,1,deco_5", "COIN,20,0,1,deco_5", "table",
     "no CREAMCOLOR material with DROP_RATE above 0 of a level-1 theme"},
    {"material id below zero", kMaterials, "", "-1,extra,hair_x,CENTER,ALL,NONE,COIN,30,0,1,deco_x,-1,None", "",
     "ID -1 is below 0"},
    {"material id twice", kMaterials, "", "6,extra,hair_x,CENTER,ALL,NONE,COIN,30,0,1,deco_x,6,None", "",
     "ID 6 repeats row 6"},
    {"colour of no theme", kMaterials, "deco_8,8,BakeryTown", "deco_8,8,None", "\n8,",
     "a CREAMCOLOR material needs a theme in DROP_THEMA_ID"},

    // Interiors.
    {"tutorial design for free", kInterior, "chair_0_1,COIN,100", "chair_0_1,COIN,0", "chair_0_1",
     "design 0_1 is the barber tutorial's buy"},
    {"categories out of order", kInterior, "Wall,1,3", "Wall,2,3", "Wall", "CATEGORY_ID 2 where category 1 comes next"},
    {"regular design never listed", kInterior, "PEANUT,20,WhiteDay", "PEANUT,20,", "chair_0_3",
     "regular design 3 is never listed"},
    {"interior paid with money", kInterior, "wall_3_0,PEANUT", "wall_3_0,CASH", "Wall",
     "PURCAHSE_TYPE \"CASH\" is not COIN or PEANUT"},
    {"interior number not decimal", kInterior, "chair_2_0,COIN,0", "chair_2_0,COIN,free", "chair_2_0",
     "PRICE \"free\" is not a decimal integer"},

    // Customers.
    {"customer id below zero", kCustomers, "\n2,DOUGHNUT", "\n-2,DOUGHNUT", "\n-2,", "ID -2 is below 0"},
    {"tutorial guest wishing what it cannot get", kCustomers, "\n10000,CUPCAKE,guest_cupcake,1,5,47,-1",
     "\n10000,CUPCAKE,guest_cupcake,1,5,47,48", "\n10000,", "the tutorial guest 10000 wishes material 48"},
    {"type without a first-level guest", kCustomers, "guest_child,1,5,-1,-1,-1,1.0,3,1,30,1",
     "guest_child,1,5,-1,-1,-1,1.0,3,1,30,2", "table", "no CHILD row with PLAYER_LEVEL 1 and GRADE 1"},
    {"shape of another type", kCustomers, "guest_doughnut,2,", "guest_doughnut,1,", "\n2,",
     "COND_DECO1 material 1 is not listed on the shape tab of a DOUGHNUT"},
    {"no colour wish", kCustomers, "guest_tart,3,7,", "guest_tart,3,-1,", "\n3,",
     "COND_DECO2 is -1; a colour wish is needed"},
    {"walker missing", kCustomers, "40000,CUPCAKE,walker_b,1,5,-1,-1,-1,1.0,3,99,30,1,0\n", "", "table",
     "no row for customer 40000"},
    {"grade above five", kCustomers, "walker_c,1,5,-1,-1,-1,1.0,3,99,30,1", "walker_c,1,5,-1,-1,-1,1.0,3,99,30,6",
     "\n50000,", "GRADE 6 is outside 1..5"},

    // Achievements.
    {"tier target of zero", "GameData/1930809870", "10;50;200", "10;0;200", "\n0,",
     "CompleteCountList piece \"0\" is not an integer above 0"},
    {"task event no member", "GameData/1930809870", "0,JUMP", "0,LEAP", "\n0,",
     "EventType \"LEAP\" is no task event name"},
    {"reward counts short of the tiers", "GameData/1930809870", "5;10;20", "5;10", "\n0,",
     "CompleteCountList has 3 tiers and RewardItemCountList 2"},

    // Products.
    {"starter offer not a package", kProducts, "151,,0,COIN;PEANUT,5000;100", "151,,0,COIN,5000", "table",
     "product 151 must be a package"},
    {"store id twice", kProducts, "pelmo.peanut.50", "pelmo.starter", "\n151,", "SKU pelmo.starter repeats row"},
    {"upgrade step out of line", kProducts, "303,U_BOOSTER,3", "303,U_BOOSTER,4", "\n303,",
     "step 3 of the U_BOOSTER upgrade chain: PrerequisiteItemCount must be 3"},
    {"level offer not a package", kProducts, "AD_REMOVE;,1", "AD_REMOVE,1", "\n200,",
     "a LEVEL offer must be a package"},
    {"box without a lottery on sale", kProducts, "151,,0,COIN;PEANUT", "151,,0,COIN;T_RANDOM_BOX", "\n151,",
     "T_RANDOM_BOX is not sold"},
    {"material package of no material", kProducts, "100;5_3", "100;99_3", "\n600,",
     "Count 99_3 names no material item"},
    {"run item not sold", kProducts, "\n13,,0,T_RIDE_TIME_BOOSTER,1,0,100,COIN,,,,,1,0,ride_time,,", "", "table",
     "no single product of T_RIDE_TIME_BOOSTER"},

    // Durations, events, roulette, score bonus.
    {"event id below zero", "GameData/130682105", "Christmas,2,", "Christmas,-2,", "Christmas", "ID -2 is below 0"},
    {"duration missing", "GameData/1425593076", "II_SHOES,6,20\n", "", "table", "no row for II_SHOES at level 6"},
    {"double-score duration missing", "GameData/1425593076", "II_2X_OBTAIN,0,10\n", "", "table",
     "no row for II_2X_OBTAIN at level 0"},
    {"event design that does not exist", "GameData/130682105", "INTERIOR,0_3", "INTERIOR,0_4", "WhiteDay",
     "RewardCount 0_4 names no design"},
    {"event costume that does not exist", "GameData/130682105", "SKIN,1_1", "SKIN,1_9", "Christmas",
     "RewardCount 1_9 names no costume"},
    {"interior reward of no event", "GameData/130682105", "WhiteDay,1", ",1", "INTERIOR",
     "an INTERIOR reward needs its event"},
    {"sector over half the wheel", "GameData/1577992243", "\n30,COIN", "\n80,COIN", "\n80,",
     "Percent 80 is not below half the total 125"},
    {"bonus target going back", "GameData/251139201", "MATERIAL,1,800", "MATERIAL,1,200", "MATERIAL",
     "TargetScore 200 must be above 300"},
    {"bonus item no member", "GameData/251139201", "Normal,PEANUT", "Normal,Peanut", "Normal",
     "ItemID \"Peanut\" is no member name"},

    // Texts.
    {"empty language cell", "StringData/0", "\n2,x,x,x,x,x,x,x,x,x,x,x,x", "\n2,x,x,x,x,x,x,x,x,x,x,x,", "\n2,",
     "no text in Russian"},
    {"costume without a name", "StringData/590907350", "\n0_0,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for 0_0 (costumes of GameData/1786411910)"},
    {"design without a name", "StringData/677076913", "\n3_0,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for 3_0"},
    {"profile label missing", "StringData/1609055414", "\nACC_BOOK,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for ACC_BOOK"},
    {"phrase key missing", kUi, "\nRESULT_SPEECH_GOOD_TEXT_7,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for RESULT_SPEECH_GOOD_TEXT_7"},
    {"phrase key twice", kUi, "", Texts("COIN").substr(0, Texts("COIN").size() - 1), "", "ID COIN repeats row"},
    {"placeholder the caller never fills", kUi, "\nNOTIFY_NOT_ENOUGH_ASSET_CONTENT_COIN,x",
     "\nNOTIFY_NOT_ENOUGH_ASSET_CONTENT_COIN,need {1}", "NOTIFY_NOT_ENOUGH_ASSET_CONTENT_COIN",
     "Korean text uses {1}; the caller passes 1 argument"},
    {"placeholder in a text shown as it is", kUi, "\nCOSTUME_AVAILABLE_BUY_DESCRIPTION,x,x",
     "\nCOSTUME_AVAILABLE_BUY_DESCRIPTION,x,{0:N0} left", "COSTUME_AVAILABLE_BUY_DESCRIPTION",
     "English text uses {0}; the caller passes 0 arguments"},
    {"achievement text of no row", "StringData/821677808", "\n0s,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for 0s"},
    {"achievement text id not a number", "StringData/821677808", "", Texts("1x").substr(0, Texts("1x").size() - 1),
     "1x", "ID \"1x\" is not a row number"},
    {"product without a name", "StringData/1841404433", "\n1000000,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no row for 1000000"},
    {"shown item without a name", "StringData/2030112969", "\nDT_BONE4,x,x,x,x,x,x,x,x,x,x,x,x\n", "\n", "table",
     "no name row for item DT_BONE4"},
    {"country code in lower case", "StringData/110851459", "FR,x", "fr,x", "France",
     "Code \"fr\" is not two upper-case letters"},
    {"country id below zero", "StringData/110851459", "\n2,France", "\n-2,France", "France", "ID -2 is below 0"},

    // Patterns and pattern items.
    {"rocket pattern without a rocket", kPatterns, ",,Rocket,,", ",,Coin,,", "Name,Boss_Rocket",
     "a Boss_Rocket pattern without a Rocket cell"},
    {"group no theme can draw", kPatterns, "Name,Hard,,100,", "Name,Hard,,0,", "table",
     "no pattern of group Hard with a weight above 0 serves theme BakeryTown"},
    {"beach group missing", kPatterns, "Name,Normal,,100,", "Name,Normal,,100,Castle", "table",
     "no pattern of group Normal with a weight above 0 serves themes BakeryTown, Beach"},
    {"cell of no pattern item", kPatterns, "\n,,Coin,,\nE", "\n,,Coins,,\nE", ",,Coins",
     "cell \"Coins\" is no PatternName"},
    {"pattern without its Name row", kPatterns, "Name,Easy,,50,\n", "", "E,,,,\nName,Normal",
     "an E with no Name row before it"},
    {"weight not a whole number", kPatterns, "Name,Easy,,50,", "Name,Easy,,heavy,", "Name,Easy,,heavy",
     "weight \"heavy\" is not a whole number"},
    {"theme filter no theme", kPatterns, "Name,Easy,,50,", "Name,Easy,,50,Moon", "Name,Easy,,50",
     "theme filter \"Moon\" is no theme name"},
    {"group no member", kPatterns, "Name,Easy,,50,", "Name,Medium,,50,", "Name,Medium",
     "group \"Medium\" is no pattern group"},
    {"lanes left open at the end", kPatterns, "", ",Coin,,,", "", "rows after the last E are dropped"},
    {"placement no member", kPatternItems, "1.5,THROW", "1.5,AIR", "\nBall_T,", "Batch_type \"AIR\" is no member name"},
    {"track object type written as its number", kPatternItems, "Ball_T,Ball,", "Ball_T,5,", "\nBall_T,",
     "Type \"5\" is no member name"},
    {"coin template missing", kPatternItems, "Coin,Coin,Coin,", "Coin,Coin,Coin2,", "table",
     "no pattern item with the template \"Coin\""},
    {"thrown item at the throws' apex", kPatternItems, "1.5,THROW", "10,THROW", "\nBall_T,",
     "a thrown item's posY 10 must lie below the throws' apex height 10"},
    {"thrown item above the throws' apex", kPatternItems, "1.5,THROW", "11.5,THROW", "\nBall_T,",
     "posY 11.5 must lie below"},
    {"material box of another type", kPatternItems, "Material,Material,Material", "Material,Block,Material",
     "\nMaterial,", "Type must be Material"},

    // The tuning row, whose breaches are fatal.
    {"tuning divisor", kTuning, "\n12,24,", "\n0,24,", "\n0,24", "initSpeed must be above 0", true},
    {"tuning with two rows", kTuning, "", kTuningRow.substr(0, kTuningRow.size() - 1), "table",
     "2 data rows; the runner reads exactly one", true},
    {"tuning column missing", kTuning, "gravityScale,", "", "header", "missing column gravityScale", true},
    {"tuning header only", kTuning, kTuningRow, "", "table", "no data rows", true},
    // Warned only: a battle then ends by hit points alone, as authored.
    {"tuning rockets never end the battle", kTuning, ",6,1500,2,1,3,", ",6,1500,2,0,3,", "\n12,",
     "MinBossRocketPattern must be 1 or more", false},
};

// The world fixture combined with one mutation as parameter, so each entry of the list runs and
// fails as a test of its own.
class ContentRuleMutationTest : public testing_support::WorldTest, public testing::WithParamInterface<Mutation> {};

// Applies the edit, works out which place must be named, and compares the single breach field by
// field. A second breach fails the test too, which keeps one mistake in a table from being
// reported under several rules.
TEST_P(ContentRuleMutationTest, IsExactlyOneBreachLine) {
    const Mutation& m = GetParam();
    TableTexts texts = ValidTables();
    // Checked before the lookup with brackets below, which would otherwise create an empty table
    // for a misspelt path.
    ASSERT_TRUE(texts.count(m.table));
    std::string& text = texts[m.table];
    if (m.from.empty() && m.to.empty()) {
        texts.erase(m.table);
    } else if (m.from.empty()) {
        // The appended row is given without its line break, which is added here. The row count
        // further down relies on the text ending with exactly one.
        text += m.to + "\n";
    } else {
        // Only the first occurrence is replaced. The check that the fragment exists guards against
        // a change in ValidTables that would leave a mutation without effect.
        const size_t at = text.find(m.from);
        ASSERT_NE(at, std::string::npos) << m.from;
        text.replace(at, m.from.size(), m.to);
    }
    std::string where = m.where;
    // "table" and "header" are compared as they stand. Anything else is a piece of a row and has
    // to be turned into its number first.
    if (where != "table" && where != "header") {
        // The number is taken from the edited text. For an appended row it is the count of line
        // breaks minus one for the header: the theme table has a header and two rows, so after the
        // addition there are four breaks and the new row is number 3.
        const std::string& changed = texts.count(m.table) ? texts.at(m.table) : std::string();
        // An empty `where` is the appended row, the last one.
        const int row = where.empty() ? static_cast<int>(std::count(changed.begin(), changed.end(), '\n')) - 1
                                      : RowOf(changed, where);
        // Row 0 would be the header and -1 a fragment that is not there; both mean the entry
        // itself is wrong.
        ASSERT_GT(row, 0) << where;
        where = "row " + std::to_string(row);
    }
    const std::vector<ContentBreach> breaches = Check(texts);
    // Stops the test on a wrong count, since the checks below read the first element.
    ASSERT_EQ(breaches.size(), 1u) << Lines(breaches);
    EXPECT_EQ(breaches[0].table, m.table);
    EXPECT_EQ(breaches[0].where, where);
    // Only a piece of the rule text has to match, whereas the table, the place and the fatal flag
    // must be exact.
    EXPECT_NE(breaches[0].rule.find(m.rule), std::string::npos) << breaches[0].Line();
    EXPECT_EQ(breaches[0].fatal, m.fatal);
    // Fixes the layout of a printed breach: the table, a blank, the place, a colon and the rule.
    EXPECT_EQ(breaches[0].Line(), m.table + " " + where + ": " + breaches[0].rule);
}

// Registers one test per list entry and names it after the entry. The test framework accepts only
// letters, digits and underscores in such names and requires them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(EachBrokenRule, ContentRuleMutationTest, testing::ValuesIn(kMutations),
                         [](const testing::TestParamInfo<Mutation>& testCase) {
                             std::string name;
                             for (const char* c = testCase.param.name; *c; ++c) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold. Two entry names that
                                 // differ only in punctuation would become the same test name.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Only thrown items fly to the apex: each one authored at or above it is
// its own line, a ground item as high is no breach.
TEST_F(ContentRulesTest, EachThrownItemAtOrAboveTheApexIsOneBreach) {
    // Four rows around the apex of 10. High_T at 12 and Crate_T at 10.5 are thrown and too high,
    // Shelf is as high but stands on the ground, and Low_T at 9.99 is just below the limit. The
    // two breaches come in table order, and the differing types Ball and Block show that the
    // placement decides, not the type.
    TableTexts texts = ValidTables();
    texts[kPatternItems] +=
        "High_T,Ball,Ob_Ball,,,,,,,12,THROW\n"
        "Crate_T,Block,Ob_Block,,,,,,,10.5,THROW\n"
        "Shelf,Block,Ob_Block,,,,,,,12,GROUND\n"
        "Low_T,Ball,Ob_Ball,,,,,,,9.99,THROW\n";
    const std::vector<ContentBreach> breaches = Check(texts);
    ASSERT_EQ(breaches.size(), 2u) << Lines(breaches);
    EXPECT_EQ(breaches[0].where, "row " + std::to_string(RowOf(texts[kPatternItems], "\nHigh_T,")));
    EXPECT_EQ(breaches[1].where, "row " + std::to_string(RowOf(texts[kPatternItems], "\nCrate_T,")));
    for (const ContentBreach& b : breaches) EXPECT_FALSE(b.fatal) << b.Line();
}

// Rules quote what they found, and the check prints one line per breach:
// a control character in a cell never reaches a breach line as it is.
TEST_F(ContentRulesTest, ABreachLineHoldsNoControlCharacter) {
    TableTexts texts = ValidTables();
    // The same row is added twice on purpose. Each copy is reported for the control character in
    // its ID, and the second also for repeating the first, which makes three breaches. The last
    // one quotes the ID, so it must show the byte as the visible text \x01.
    texts[kUi] += Texts("CO\x01IN");
    texts[kUi] += Texts("CO\x01IN");
    const std::vector<ContentBreach> breaches = Check(texts);
    ASSERT_EQ(breaches.size(), 3u) << Lines(breaches);
    EXPECT_NE(breaches[2].rule.find("ID CO\\x01IN repeats row"), std::string::npos) << breaches[2].Line();
    for (const ContentBreach& b : breaches) {
        const std::string line = b.Line();
        // Without the cast, bytes of 0x80 and above could be negative where char is signed and
        // would be taken for control characters.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line;
    }
}

TEST_F(ContentRulesTest, NoTablesAtAllIsOneBreachPerTable) {
    // An empty set gives one line per table and nothing about references between them, since links
    // into an absent table are not checked. The lines follow the order of ContentTablePaths, which
    // the index of the tuning table below depends on.
    const std::vector<ContentBreach> breaches = Check({});
    ASSERT_EQ(breaches.size(), 32u) << Lines(breaches);
    for (size_t i = 0; i < breaches.size(); ++i) {
        EXPECT_EQ(breaches[i].Line(), game::ContentTablePaths()[i] + " table: not found");
    }
    EXPECT_TRUE(breaches[29].fatal);  // the tuning row
}

// The load-time entry: the same rules over the texts of the load, the early
// text tables from the resources, the tuning row's breaches marked fatal.
TEST_F(ContentRulesTest, LoadTimeValidationLogsEachBreachAndMarksTheTuningRowFatal) {
    TableTexts texts = ValidTables();
    // Two text tables are served from a temporary content folder instead of the map, as they are
    // when the game loads. The folder needs a manifest that lists each file under its resource
    // path.
    testing_support::TempDir content;
    std::string manifest = "{\"resources\": {";
    for (const char* path : {"StringData/1210375186", "StringData/1908812550"}) {
        content.Write(std::string(path) + ".csv", texts[path]);
        // The comma is left out only while the manifest still ends in its opening brace, that is,
        // before the first entry.
        manifest += std::string(manifest.back() == '{' ? "" : ",") + "\"" + path +
                    "\": {\"kind\": \"text\", \"file\": \"" + path + ".csv\"}";
        // Once erased from the map, the table can be found only through the resources. The result
        // of 0 below therefore shows that the validation looks there: a table it could not find
        // would be a breach.
        texts.erase(path);
    }
    content.Write("manifest.json", manifest + "}}");
    engine::Resources::SetContentRoot(content.Path());
    game::EtcConfigDataLoader().SetData(texts[kConfig]);
    EXPECT_EQ(game::RunDataValidation(texts), 0);

    // Rebuilds the tuning row with its sixth value changed from 1500 to 0. The search finds
    // ",2,1,3," right after the 1500, and the + 1 skips its comma, because the new beginning
    // already ends with one.
    texts[kTuning] = kTuningHeader + "12,24,0.003,3,6,0," + kTuningRow.substr(kTuningRow.find(",2,1,3,") + 1);
    // A ninth character breaks the rule that the ids are exactly 0 to 7, giving an ordinary breach
    // to set beside the fatal one.
    texts["GameData/0"] += "8,1.0\n";
    // The returned count covers both kinds of breach. Only the log line tells them apart, by the
    // word "fatal:" in front of the tuning table's path.
    EXPECT_EQ(game::RunDataValidation(texts), 2);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error,
                            "fatal: InGameData/1072829231 row 1: ChangeThemeDistance must be above 0"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "GameData/0 table: 9 rows; the characters are exactly 0..7"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "fatal: GameData/0"));
}

}  // namespace

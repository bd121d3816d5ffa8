// The runner's stage tables: themes, bosses, pattern items, timed-item
// durations and the score bonus, each over a small table of its own, and
// all five on the load list.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/boss_data_manager.hpp"
#include "game/data/instant_item_duration_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/data/score_bonus_data_manager.hpp"
#include "game/data/thema_data_manager.hpp"
#include "tests/game/data/table_load_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ThemaType;
using TYPE = game::PatternItemData::TYPE;
using BATCH_TYPE = game::PatternItemData::BATCH_TYPE;
using ItemID = game::ScoreBonusData::ScoreBonusItemID;

// Feeds short CSV texts to the stage table loaders and checks what the managers then serve, which
// rows are dropped and what is logged. A loader's SetData fills the manager behind Instance() and
// DataClear empties it, so a test loads first and queries after. The tables treat repeats
// differently: themes and bosses keep the first row of an id, pattern items the last of a name,
// durations answer with the earliest match, and the score bonus refuses a second load. A derived
// fixture at the end runs the tables through the load list instead.
class StageTablesTest : public testing_support::WorldTest {
protected:
    // Each comparison adds 0 or 1, so the sum is the number of Error lines logged. Warnings do not
    // count, which lets a test tell a row left out with an error from a repeat that is merely
    // noted.
    int Errors() const {
        int n = 0;
        for (const engine::LogLine& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

// ---------------------------------------------------------------------------
// Themes

constexpr const char* kThemaHeader = "ThemaID,ThemaType,BackgroundName,LevelLimit\n";

TEST_F(StageTablesTest, ThemesAreServedByIdAndByTypeInTableOrder) {
    game::MakeThemaDataLoader()->SetData(std::string(kThemaHeader) +
                                         "3,BakeryTown,Track_A;;Track_C,1\n"
                                         "8,Beach,Track_B,4\n"
                                         "9,Beach,Track_D,7\n"
                                         "3,Castle,Track_X,9\n");
    game::ThemaDataManager& themes = game::ThemaDataManager::Instance();
    // Four rows go in and three are counted, because the second row of id 3 is dropped.
    EXPECT_EQ(themes.GetThemaDataCount(), 3);

    // This pointer is kept through the whole test and read again after the clear at the end.
    game::ThemaDataManager::ThemaDataPtr town = themes.GetThemaDataById(3);
    ASSERT_TRUE(town);
    // The second row of id 3 does not replace the first.
    EXPECT_EQ(town->themaType, ThemaType::BakeryTown);
    EXPECT_EQ(town->levelLimit, 1);
    // Two separators in a row keep an empty name between them.
    EXPECT_EQ(town->backgroundName, (std::vector<std::string>{"Track_A", "", "Track_C"}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "theme 3 has a second row; the first one is kept"));

    // By type: the first row of that type.
    game::ThemaDataManager::ThemaDataPtr beach = themes.GetThemaDataByThemaType(ThemaType::Beach);
    ASSERT_TRUE(beach);
    EXPECT_EQ(beach->themaID, 8);
    EXPECT_EQ(beach->levelLimit, 4);
    // Castle stands only in the dropped second row of id 3. That row must not be reachable by its
    // type either, so the lookup gives null.
    EXPECT_EQ(themes.GetThemaDataByThemaType(game::ThemaDataManager::ThemaType::Castle), nullptr);
    EXPECT_EQ(themes.GetThemaDataById(5), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Thema Data Loaded : ThemaID,ThemaType"));
    // The repeated id is logged as a warning, so the error count stays at zero.
    EXPECT_EQ(Errors(), 0);

    // A theme a run already holds outlives the clear.
    themes.DataClear();
    EXPECT_EQ(themes.GetThemaDataCount(), 0);
    EXPECT_EQ(themes.GetThemaDataById(3), nullptr);
    EXPECT_EQ(town->backgroundName.size(), 3u);
}

// A row that fails to read does not claim its id. Three rows of id 2 fail before the Track_Z row,
// and that one is stored as if it were the first; the rule that the first row wins applies to rows
// that could be read.
TEST_F(StageTablesTest, ThemeRowsThatDoNotReadAreLeftOutAndTheNextRowOfTheIdCounts) {
    game::MakeThemaDataLoader()->SetData(std::string(kThemaHeader) +
                                         "2,beach,Track_A,1\n"      // case differs
                                         "2,8,Track_A,1\n"          // a number, not a name
                                         "2, Beach,Track_A,1\n"     // white space around the name
                                         "4,Harlem,Track_B,high\n"  // level not a number
                                         "2,Beach,Track_Z,2\n");
    game::ThemaDataManager& themes = game::ThemaDataManager::Instance();
    EXPECT_EQ(themes.GetThemaDataCount(), 1);
    // Checked before the pointer is used on the next line: a null here ends the test instead of
    // crashing it.
    ASSERT_TRUE(themes.GetThemaDataById(2));
    EXPECT_EQ(themes.GetThemaDataById(2)->backgroundName, (std::vector<std::string>{"Track_Z"}));
    EXPECT_EQ(themes.GetThemaDataById(4), nullptr);
    // One error for each row left out: three theme names that do not match exactly and one level
    // that is not a number.
    EXPECT_EQ(Errors(), 4);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "theme 2: ThemaType \"beach\" is no theme name; row left out"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ThemaType \"8\" is no theme name"));
}

// A missing column is treated more mildly than an unreadable cell: the error is logged, but the
// theme is kept and has an empty list of background names.
TEST_F(StageTablesTest, ThemeTableWithoutItsBackgroundColumnGivesThemesWithoutSegments) {
    game::MakeThemaDataLoader()->SetData("ThemaID,ThemaType,LevelLimit\n3,BakeryTown,1\n");
    game::ThemaDataManager::ThemaDataPtr town = game::ThemaDataManager::Instance().GetThemaDataById(3);
    ASSERT_TRUE(town);
    EXPECT_TRUE(town->backgroundName.empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "theme 3: no BackgroundName column"));
}

// ---------------------------------------------------------------------------
// Bosses

TEST_F(StageTablesTest, BossesAreFoundByThemeFirstRowOfAnIdWinning) {
    game::MakeBossDataLoader()->SetData(
        "BossID,TemplateGameModelFile,ThemaID\n"
        "1,Boss_Robot,3\n"
        "1,Boss_Other,4\n"
        "2,Boss_Robot_B,3\n"
        "3,Boss_Beach,8\n");
    game::BossDataManager& bosses = game::BossDataManager::Instance();
    game::BossDataManager::BossDataPtr town = bosses.GetBossDataByThemaId(3);
    ASSERT_TRUE(town);
    // Bosses 1 and 2 both name theme 3, and the lookup by theme answers with the earlier row.
    EXPECT_EQ(town->bossId, 1);
    EXPECT_EQ(town->templateName, "Boss_Robot");
    ASSERT_TRUE(bosses.GetBossDataByThemaId(8));
    EXPECT_EQ(bosses.GetBossDataByThemaId(8)->templateName, "Boss_Beach");
    // Boss 1's second row (theme 4) was dropped.
    EXPECT_EQ(bosses.GetBossDataByThemaId(4), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Boss Data Loaded : BossID"));

    bosses.DataClear();
    EXPECT_EQ(bosses.GetBossDataByThemaId(3), nullptr);
}

// ---------------------------------------------------------------------------
// Pattern items

constexpr const char* kPatternItemHeader =
    "PatternName,Type,PN_BakeryTown,PN_Bakeshop,PN_Bathroom,PN_Harlem,PN_HumBakery,PN_Castle,PN_Beach,posY,"
    "Batch_type\n";

// Puts the header in front of the rows. A row needs eleven cells: name, type, seven theme columns,
// height and placement. "Coin,Coin,Coin,,,,,,,0.6,GROUND" fills the BakeryTown column and leaves
// the other six theme cells empty; one comma too few would shift the height into a theme column.
std::string PatternItems(const std::string& rows) { return kPatternItemHeader + rows; }

// Lookups and the clear have to work before a first load, giving null and an empty list.
TEST_F(StageTablesTest, PatternItemsAreNoneBeforeAnyLoad) {
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();
    EXPECT_EQ(items.GetPatternItemData("Coin"), nullptr);
    EXPECT_TRUE(items.GetPattermItemTemplateNamesByThema(ThemaType::BakeryTown).empty());
    items.DataClear();  // no map yet: nothing to empty
    EXPECT_EQ(items.GetPatternItemData("Coin"), nullptr);
}

TEST_F(StageTablesTest, PatternItemsReadTheirKindPlacementAndHeight) {
    game::MakePatternItemDataLoader()->SetData(
        PatternItems("Coin,Coin,Coin,,,,,,,0.6,GROUND\n"
                     "Ball_T,Ball,Ob_Ball,,,,,,,1.5,THROW\n"
                     "Wide,WideHurdle,Ob_Wide,,,,,,,0,None\n"));
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();
    game::PatternItemDataManager::PatternItemDataPtr ball = items.GetPatternItemData("Ball_T");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->patternName, "Ball_T");
    EXPECT_EQ(ball->type, TYPE::Ball);
    // The number is checked as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(ball->type), 5);
    EXPECT_EQ(ball->batch_type_, BATCH_TYPE::THROW);
    EXPECT_FLOAT_EQ(ball->posY, 1.5f);
    ASSERT_TRUE(items.GetPatternItemData("Wide"));
    EXPECT_EQ(items.GetPatternItemData("Wide")->type, TYPE::WideHurdle);
    // "None" written out is a valid placement; an empty cell is not, as the test of unknown kinds
    // shows with Ball_E.
    EXPECT_EQ(items.GetPatternItemData("Wide")->batch_type_, BATCH_TYPE::None);
    EXPECT_EQ(items.GetPatternItemData("Coin")->type, TYPE::Coin);
    // Names match exactly.
    EXPECT_EQ(items.GetPatternItemData("coin"), nullptr);
    EXPECT_EQ(items.GetPatternItemData(""), nullptr);
    EXPECT_EQ(items.GetPatternItemData("NoSuchItem"), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "PaternItem Data Loaded : PatternName"));
    EXPECT_EQ(Errors(), 0);
}

// The fallback is reached in two ways: the theme has a column but the cell is empty, as with
// Castle here, or the theme has no column at all, as with Turnel, None and a number outside the
// names.
TEST_F(StageTablesTest, TemplateNamesFallBackToBakeryTown) {
    game::MakePatternItemDataLoader()->SetData(
        PatternItems("Block,Block,Ob_Town,Ob_Shop,Ob_Bath,Ob_Harlem,Ob_Hum,,Ob_Beach,0,GROUND\n"));
    game::PatternItemDataManager::PatternItemDataPtr block =
        game::PatternItemDataManager::Instance().GetPatternItemData("Block");
    ASSERT_TRUE(block);
    const struct {
        ThemaType theme;
        const char* expected;
    } cases[] = {
        {ThemaType::BakeryTown, "Ob_Town"}, {ThemaType::Bakeshop, "Ob_Shop"}, {ThemaType::Bathroom, "Ob_Bath"},
        {ThemaType::Harlem, "Ob_Harlem"},   {ThemaType::HumBakery, "Ob_Hum"}, {ThemaType::Beach, "Ob_Beach"},
        {ThemaType::Castle, "Ob_Town"},  // its own column is empty
        {ThemaType::Turnel, "Ob_Town"},     {ThemaType::None, "Ob_Town"},     {static_cast<ThemaType>(42), "Ob_Town"},
    };
    for (const auto& c : cases) {
        // Adds the theme's number to a failure message, since the cases share one expectation.
        SCOPED_TRACE(static_cast<int>(c.theme));
        // The function is static and takes the item itself, so the theme choice is tested without
        // another lookup by name.
        EXPECT_EQ(game::PatternItemDataManager::GetPatternItemTemplateName(*block, c.theme), c.expected);
    }
}

TEST_F(StageTablesTest, TemplateNamesOfAThemeAreListedOnceInTableOrderWithoutEmptyOnes) {
    game::MakePatternItemDataLoader()->SetData(
        PatternItems("Block,Block,Ob_Block,,,,,Ob_Castle_Block,,0,GROUND\n"
                     "Empty,Block,,,,,,,,0,GROUND\n"
                     "Coin,Coin,Coin,,,,,,,0,GROUND\n"
                     "Block_L,Block,Ob_Block,,,,,,,0,GROUND\n"
                     "Statue,Block,Ob_Statue,,,,,Ob_Castle_Block,,0,GROUND\n"));
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();
    // Traced for BakeryTown: Block gives Ob_Block, Empty gives nothing and is skipped, Coin gives
    // Coin, Block_L repeats Ob_Block and is skipped, Statue gives Ob_Statue.
    EXPECT_EQ(items.GetPattermItemTemplateNamesByThema(ThemaType::BakeryTown),
              (std::vector<std::string>{"Ob_Block", "Coin", "Ob_Statue"}));
    // For Castle the fallback is applied before repeats are removed. Block gives Ob_Castle_Block,
    // Coin and Block_L fall back to Coin and Ob_Block, and Statue repeats Ob_Castle_Block.
    // Ob_Block therefore comes last, though it stands in the first row's BakeryTown cell.
    EXPECT_EQ(items.GetPattermItemTemplateNamesByThema(ThemaType::Castle),
              (std::vector<std::string>{"Ob_Castle_Block", "Coin", "Ob_Block"}));
}

// The opposite of the theme and boss rule: a repeated name overwrites the whole item, kind and
// template included, but keeps the position of its first row.
TEST_F(StageTablesTest, LaterPatternItemOfANameWinsInItsFirstPlace) {
    game::MakePatternItemDataLoader()->SetData(
        PatternItems("Block,Block,Ob_Old,,,,,,,0,GROUND\n"
                     "Coin,Coin,Coin,,,,,,,0,GROUND\n"
                     "Block,Hurdle,Ob_New,,,,,,,0,THROW\n"));
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();
    ASSERT_TRUE(items.GetPatternItemData("Block"));
    EXPECT_EQ(items.GetPatternItemData("Block")->type, TYPE::Hurdle);
    EXPECT_EQ(items.GetPatternItemData("Block")->PN_BakeryTown, "Ob_New");
    // The Beach cells are empty, so both names come from the BakeryTown column. Ob_New comes
    // before Coin although its row is the last one in the table.
    EXPECT_EQ(items.GetPattermItemTemplateNamesByThema(ThemaType::Beach), (std::vector<std::string>{"Ob_New", "Coin"}));
}

TEST_F(StageTablesTest, PatternItemLoadWithoutUsableRowsKeepsWhatWasThereAndAnyOtherReplacesIt) {
    // One loader is used for the whole sequence, because each step depends on what the one before
    // left in the manager.
    auto loader = game::MakePatternItemDataLoader();
    loader->SetData(PatternItems("Coin,Coin,Coin,,,,,,,0,GROUND\nBlock,Block,Ob_Block,,,,,,,0,GROUND\n"));
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();

    loader->SetData(kPatternItemHeader);  // no rows
    EXPECT_TRUE(items.GetPatternItemData("Coin"));
    // "Coins" is not a kind, so the table has a row but yields no item. It is handled like a table
    // without rows, with an error in the log, and the earlier items survive.
    loader->SetData(PatternItems("Bad,Coins,Coin,,,,,,,0,GROUND\n"));  // no row reads
    EXPECT_TRUE(items.GetPatternItemData("Coin"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no row could be read; the pattern items stay as they were"));

    // A table with rows is a new map: items it lacks are gone.
    loader->SetData(PatternItems("Magnet,Magnet,It_Magnet,,,,,,,0.6,GROUND\n"));
    EXPECT_EQ(items.GetPatternItemData("Coin"), nullptr);
    EXPECT_TRUE(items.GetPatternItemData("Magnet"));

    // The clear goes through the loader this time and must reach the same manager that the lookups
    // read.
    loader->DataClear();
    EXPECT_EQ(items.GetPatternItemData("Magnet"), nullptr);
}

// Five rows fail, each for its own reason: an unknown placement, an empty placement, a kind given
// as a number, a kind name that does not match, and a height that is not a number. The Coin row
// before them still loads.
TEST_F(StageTablesTest, PatternItemRowsWithAnUnknownKindOrPlacementAreLeftOut) {
    game::MakePatternItemDataLoader()->SetData(
        PatternItems("Coin,Coin,Coin,,,,,,,0,GROUND\n"
                     "Ball_T,Ball,Ob_Ball,,,,,,,1.5,AIR\n"
                     "Ball_E,Ball,Ob_Ball,,,,,,,1.5,\n"
                     "Item01,11,It_Boost,,,,,,,0,GROUND\n"
                     "Item02,item_02,It_Shield,,,,,,,0,GROUND\n"
                     "Slope,Slope,Ob_Slope,,,,,,,up,GROUND\n"));
    game::PatternItemDataManager& items = game::PatternItemDataManager::Instance();
    EXPECT_TRUE(items.GetPatternItemData("Coin"));
    for (const char* name : {"Ball_T", "Ball_E", "Item01", "Item02", "Slope"}) {
        // The name is added to the message because the loop would otherwise not say which row got
        // through.
        EXPECT_EQ(items.GetPatternItemData(name), nullptr) << name;
    }
    // Exactly one error for each of the five rows; a row that logged twice would fail here too.
    EXPECT_EQ(Errors(), 5);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error,
                            "pattern item \"Ball_T\": Batch_type \"AIR\" is no placement name; row left out"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "pattern item \"Item01\": Type \"11\" is no track object type"));
    // Rows left out must not leave their template names behind in the theme's list either.
    EXPECT_EQ(items.GetPattermItemTemplateNamesByThema(ThemaType::BakeryTown), (std::vector<std::string>{"Coin"}));
}

// ---------------------------------------------------------------------------
// Timed-item durations

constexpr const char* kDurationHeader = "ID,Upgrade,Duration\n";

// The ID cell may hold an item name or its number, and both lead to the same key. II_BOOSTER is
// 15, so the rows "II_BOOSTER,1,10.5" and "15,1,99" are both item 15 at level 1, and the earlier
// one answers with 10.5.
TEST_F(StageTablesTest, DurationsAreTheFirstRowOfItemAndLevel) {
    game::MakeInstantItemDurationDataLoader()->SetData(std::string(kDurationHeader) +
                                                       "II_BOOSTER,0,8\n"
                                                       "II_BOOSTER,1,10.5\n"
                                                       "15,1,99\n"  // the same item by number: the earlier row wins
                                                       "ITEM_02,0,8\n"
                                                       "II_SHOES,5,18\n");
    game::InstantItemDurationDataManager& durations = game::InstantItemDurationDataManager::Instance();
    EXPECT_FLOAT_EQ(durations.GetDuration(15, 0), 8.0f);
    EXPECT_FLOAT_EQ(durations.GetDuration(15, 1), 10.5f);
    // The enum value and the plain number 15 have to find the same row.
    EXPECT_FLOAT_EQ(durations.GetDuration(game::ITEM_PREDEFINED_ID::II_BOOSTER, 1), 10.5f);
    EXPECT_FLOAT_EQ(durations.GetDuration(game::ITEM_PREDEFINED_ID::ITEM_02, 0), 8.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Instant-Item Duration Data Loaded : ID,Upgrade"));
    // A repeated item and level is accepted without an error, unlike a row that cannot be read.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StageTablesTest, MissingDurationLogsItemAndLevelAndLastsNoTime) {
    std::string rows = kDurationHeader;
    // Builds levels 0 to 5 for one item, so level 6 is the first one past the table.
    for (int level = 0; level <= 5; ++level) rows += "II_SHOES," + std::to_string(level) + ",10\n";
    game::MakeInstantItemDurationDataLoader()->SetData(rows);
    game::InstantItemDurationDataManager& durations = game::InstantItemDurationDataManager::Instance();
    EXPECT_FLOAT_EQ(durations.GetDuration(16, 5), 10.0f);
    // A level past the last row is not brought down to level 5, whose duration is 10; it gives 0
    // and an error naming item 16 and level 6.
    EXPECT_EQ(durations.GetDuration(16, 6), 0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "No Duration Data : 16, 6"));
    // An item with no rows at all takes the same path as a missing level: 0 and an error with its
    // number, here 20.
    EXPECT_EQ(durations.GetDuration(game::ITEM_PREDEFINED_ID::II_2X_OBTAIN, 0), 0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "No Duration Data : 20, 0"));
}

// SetData does not clear by itself. A reload that skipped DataClear would go on answering with the
// old durations, because the older rows are found first.
TEST_F(StageTablesTest, DurationLoadsAppendUntilCleared) {
    auto loader = game::MakeInstantItemDurationDataLoader();
    game::InstantItemDurationDataManager& durations = game::InstantItemDurationDataManager::Instance();
    loader->SetData(std::string(kDurationHeader) + "ITEM_01,0,5\n");
    // After this load item 18 has two rows for level 0, 5 and then 7, while item 19 has just the
    // new one.
    loader->SetData(std::string(kDurationHeader) + "ITEM_01,0,7\nITEM_02,0,8\n");
    EXPECT_FLOAT_EQ(durations.GetDuration(18, 0), 5.0f);  // the first load's row comes first
    EXPECT_FLOAT_EQ(durations.GetDuration(19, 0), 8.0f);

    loader->DataClear();
    EXPECT_EQ(durations.GetDuration(19, 0), 0.0f);
    loader->SetData(std::string(kDurationHeader) + "ITEM_01,0,7\n");
    // The same row that was hidden behind the older one now answers, since the clear removed the
    // 5.
    EXPECT_FLOAT_EQ(durations.GetDuration(18, 0), 7.0f);
}

TEST_F(StageTablesTest, DurationRowsThatDoNotReadAreLeftOut) {
    game::MakeInstantItemDurationDataLoader()->SetData(std::string(kDurationHeader) +
                                                       "BOOSTER,0,8\n"
                                                       "II_SHOES,one,8\n"
                                                       "II_SHOES,1,long\n"
                                                       "II_SHOES,1,12\n");
    game::InstantItemDurationDataManager& durations = game::InstantItemDurationDataManager::Instance();
    // The row with "long" has the same item and level as this one, 16 and 1. Because it was left
    // out, it does not stand in front of the good row.
    EXPECT_FLOAT_EQ(durations.GetDuration(16, 1), 12.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error,
                            "ID \"BOOSTER\" (level 0) is neither an item name nor a number; row left out"));
    // The unknown item name, the level "one" and the duration "long" give one error each.
    EXPECT_EQ(Errors(), 3);
}

// ---------------------------------------------------------------------------
// Score bonus

constexpr const char* kBonusHeader = "Difficulty,ItemID,Count,TargetScore\n";

// A plain copy of one bonus row, so that a whole table can be compared with an expected list in a
// single check.
struct Bonus {
    game::PatternType difficulty;
    ItemID item;
    int32_t count;
    float target;
    // Compares field by field, the float exactly. The targets used here, such as 500 and 3000.5,
    // have exact float values, so no tolerance is needed.
    bool operator==(const Bonus&) const = default;
};

// GoogleTest uses this to print rows when a comparison fails. It stands in the same namespace as
// Bonus so that it is found by argument lookup; the enums are printed as numbers.
std::ostream& operator<<(std::ostream& out, const Bonus& b) {
    return out << "(" << static_cast<int>(b.difficulty) << ", " << static_cast<int>(b.item) << ", " << b.count << ", "
               << b.target << ")";
}

// Copies the manager's rows in their stored order, so a comparison checks order and number as well
// as content.
std::vector<Bonus> Bonuses() {
    std::vector<Bonus> out;
    for (const game::ScoreBonusData& d : game::ScoreBonusDataManager::Instance().scoreBonusDatas()) {
        out.push_back({d.difficulty, d.itemID, d.count, d.targetScore});
    }
    return out;
}

// Nothing is merged or sorted: the two Easy rows stay apart with the Hard row between them.
TEST_F(StageTablesTest, ScoreBonusRowsAreKeptInTableOrder) {
    game::MakeScoreBonusDataLoader()->SetData(std::string(kBonusHeader) +
                                              "Easy,COIN,40,500\n"
                                              "Hard,MATERIAL,2,3000.5\n"
                                              "Easy,PEANUT,3,2500\n"
                                              "Tutorial,COIN,1,10\n");
    using P = game::PatternType;
    EXPECT_EQ(Bonuses(), (std::vector<Bonus>{{P::Easy, ItemID::COIN, 40, 500.0f},
                                             {P::Hard, ItemID::MATERIAL, 2, 3000.5f},
                                             {P::Easy, ItemID::PEANUT, 3, 2500.0f},
                                             {P::Tutorial, ItemID::COIN, 1, 10.0f}}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Score Bonus Data Loaded : Difficulty"));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StageTablesTest, ScoreBonusRefusesASecondLoadUntilCleared) {
    auto loader = game::MakeScoreBonusDataLoader();
    using P = game::PatternType;
    // A table without rows leaves the list empty, so the next load is taken.
    loader->SetData(kBonusHeader);
    // Taken, because the table before it had a header but no rows and the list is still empty.
    loader->SetData(std::string(kBonusHeader) + "Normal,COIN,50,800\n");
    // Refused as a whole. Its Hard row is not added either, although no Hard row is present yet.
    loader->SetData(std::string(kBonusHeader) + "Normal,PEANUT,9,100\nHard,COIN,1,1\n");
    EXPECT_EQ(Bonuses(), (std::vector<Bonus>{{P::Normal, ItemID::COIN, 50, 800.0f}}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "스코어 보너스 데이터 로드 에러"));
    // The refused table must not be reported as loaded. The text searched for runs on into the
    // first row, because the header alone also appears in the messages of the earlier loads.
    EXPECT_FALSE(LogContains(engine::LogLevel::Info,
                             "Score Bonus Data Loaded : Difficulty,ItemID,Count,TargetScore\n"
                             "Normal,PEANUT"));

    // Clearing is what opens the list again; the row refused above is accepted afterwards.
    loader->DataClear();
    EXPECT_TRUE(Bonuses().empty());
    loader->SetData(std::string(kBonusHeader) + "Normal,PEANUT,9,100\n");
    EXPECT_EQ(Bonuses(), (std::vector<Bonus>{{P::Normal, ItemID::PEANUT, 9, 100.0f}}));
}

// Names must match in spelling and case, and a number is not accepted in place of an item name,
// unlike in the durations table.
TEST_F(StageTablesTest, ScoreBonusRowsWithAnUnknownDifficultyOrItemAreLeftOut) {
    game::MakeScoreBonusDataLoader()->SetData(std::string(kBonusHeader) +
                                              "Medium,COIN,40,500\n"
                                              "Easy,Coin,40,500\n"
                                              "Easy,2,40,500\n"
                                              "Easy,COIN,many,500\n"
                                              "Easy,MATERIAL,1,800\n");
    // The last row reads, so failures before it do not end the load.
    EXPECT_EQ(Bonuses(), (std::vector<Bonus>{{game::PatternType::Easy, ItemID::MATERIAL, 1, 800.0f}}));
    EXPECT_EQ(Errors(), 4);
    // The rows have no id, so the message names the difficulty text and the target score to find
    // them by.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "bonus \"Medium\" at 500: Difficulty is no difficulty name"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ItemID \"Coin\" is not COIN, PEANUT or MATERIAL"));
}

// ---------------------------------------------------------------------------
// The load list

class StageTablesLoadTest : public StageTablesTest {
protected:
    void WriteContent(const std::map<std::string, std::string>& tables) { m_load.Write(tables); }

    // Builds one row for each of the five tables, keyed by resource path. The score bonus target
    // is the one value that varies, so a second load can be told from the first by that number.
    static std::map<std::string, std::string> Tables(const std::string& bonusTarget) {
        return {
            {"GameData/537517058", "BossID,TemplateGameModelFile,ThemaID\n1,Boss_Robot,3\n"},
            {"GameData/985623863", std::string(kThemaHeader) + "3,BakeryTown,Track_A;Track_B,1\n"},
            {"GameData/1425593076", std::string(kDurationHeader) + "ITEM_01,0,5\n"},
            {"GameData/251139201", std::string(kBonusHeader) + "Easy,COIN,30," + bonusTarget + "\n"},
            {"InGameData/637830684", PatternItems("Coin,Coin,Coin,,,,,,,0.6,GROUND\n")},
        };
    }

    void RunLoad() {
        // A failure here ends the helper and not the test that called it.
        ASSERT_TRUE(m_load.Run([this] { Step(); }));
    }

    // Kept for the whole test so that the second load uses the same folder with restart set.
    game_test::TableLoadHarness m_load{"stage-tables"};
};

TEST_F(StageTablesLoadTest, TheFiveTablesAreServedAfterTheLoadAndTheRestartLoadReplacesThem) {
    WriteContent(Tables("300"));
    RunLoad();
    ASSERT_TRUE(game::ThemaDataManager::Instance().GetThemaDataByThemaType(ThemaType::BakeryTown));
    // "Track_A;Track_B" splits into two names.
    EXPECT_EQ(game::ThemaDataManager::Instance().GetThemaDataById(3)->backgroundName.size(), 2u);
    ASSERT_TRUE(game::BossDataManager::Instance().GetBossDataByThemaId(3));
    // Item 18 is ITEM_01, whose row at level 0 has a duration of 5.
    EXPECT_FLOAT_EQ(game::InstantItemDurationDataManager::Instance().GetDuration(18, 0), 5.0f);
    ASSERT_EQ(game::ScoreBonusDataManager::Instance().scoreBonusDatas().size(), 1u);
    EXPECT_TRUE(game::PatternItemDataManager::Instance().GetPatternItemData("Coin"));

    // The soft restart's load clears each table first: the score bonus takes
    // the new rows instead of refusing them.
    m_load.restart = true;
    WriteContent(Tables("450"));
    RunLoad();
    // One row, not two, shows that the old list was replaced and not added to. The size is
    // asserted because the next line reads element 0.
    ASSERT_EQ(game::ScoreBonusDataManager::Instance().scoreBonusDatas().size(), 1u);
    EXPECT_FLOAT_EQ(game::ScoreBonusDataManager::Instance().scoreBonusDatas()[0].targetScore, 450.0f);
    EXPECT_EQ(game::ThemaDataManager::Instance().GetThemaDataCount(), 1);
    // A second load into a list that was not cleared would have logged this error.
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "스코어 보너스 데이터 로드 에러"));
}

}  // namespace

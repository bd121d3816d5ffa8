// The shipped content meets every content rule, and breaking one rule in
// one table of a copy of it gives exactly that one breach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resource/resources.hpp"
#include "game/data/content_rules.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::ContentBreach;
using game::TableTexts;

// Holds the text of each shipped table by its path. The tests work on these texts alone, so a
// broken table is made in memory and the content folder is not touched.
class ShippedContentTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        for (const std::string& path : game::ContentTablePaths()) {
            // A table that cannot be loaded is left out here without a failure. The first test
            // notices it by comparing the number of texts with the number of paths.
            if (auto asset = engine::Resources::LoadText(path)) m_texts.emplace(path, asset->text);
        }
    }

    // Runs the full rule check over all given tables and returns one line per breach, in the order
    // reported. All tables are passed together because some rules compare one with another, such
    // as a reward that must name a design in a different table.
    std::vector<std::string> Breaches(const TableTexts& texts) {
        std::vector<std::string> lines;
        game::CheckContent(texts, [&](const ContentBreach& breach) { lines.push_back(breach.Line()); });
        return lines;
    }

    TableTexts m_texts;
};

TEST_F(ShippedContentTest, EveryTableIsThereAndMeetsTheRules) {
    EXPECT_EQ(m_texts.size(), game::ContentTablePaths().size());
    // Comparing with an empty list, rather than checking for size 0, makes a failure print the
    // breach lines themselves.
    EXPECT_EQ(Breaches(m_texts), std::vector<std::string>{});
}

// One broken rule per table: the first `from` in the table's text becomes
// `to`, and the check reports that one breach on that table.
TEST_F(ShippedContentTest, OneBrokenRulePerTableGivesExactlyThatBreach) {
    struct Case {
        const char* table;
        const char* from;
        const char* to;
        const char* breach;  // the expected line
    };
    // Many `from` texts begin with a line break to tie them to the start of a row: "1," alone
    // would also match inside "11,". Row 1 is the first row after the header. In the Percent case
    // the total was 100, so raising 30 to 90 makes it 160, and 90 is not below half of that, 80.
    // An edit must break one rule only, so each is as small as possible.
    const Case cases[] = {
        {"GameData/537517058", "\n1,Boss_Robot,2", "\n1,Boss/Robot,2",
         "GameData/537517058 row 1: TemplateGameModelFile \"Boss/Robot\" is no resource name (letters, digits, '_', "
         "'-', '.'; no \"..\")"},
        {"GameData/1554335889", "\n1,5,5,,", "\n1,0,5,,", "GameData/1554335889 row 1: RequiredExp must be above 0"},
        {"GameData/985623863", "2,Bakeshop,Track_B;Track_C,1", "2,Bakeshop,Track_B;;Track_C,1",
         "GameData/985623863 row 1: BackgroundName has an empty piece, which spawns nothing"},
        {"GameData/1683585220", "ADBonus_ActiveMinutes_DecoTime,10", "ADBonus_ActiveMinutes_DecoTime,ten",
         "GameData/1683585220 row 1: ADBonus_ActiveMinutes_DecoTime holds \"ten\", not an integer"},
        {"GameData/0", "\n0,1.0", "\n9,1.0",
         "GameData/0 row 1: CharacterID 9 where 0 belongs (the row order is the id)"},
        {"GameData/2002607933", "PEANUT,,,GAME_CASH,", "PEANUT,,,GAME_CASH,NOWHERE",
         "GameData/2002607933 row 1: ConsumePlace \"NOWHERE\" is no member name"},
        {"GameData/1786411910", "\n0,0,,Choco_0,COIN,", "\n0,0,,Choco_0,STAR,",
         "GameData/1786411910 row 1: PaymentType \"STAR\" is not COIN, PEANUT, CASH or T_LOGIN_FACEBOOK"},
        {"GameData/1876815689",
         "\n11,Basic cream shape,Hair_Shape_Basic,CREAMSHAPE,BASIC,NONE,COIN,10,0,1,Deco_Shape_Basic,11,",
         "\n11,Basic cream shape,Hair_Shape_Basic,CREAMSHAPE,BASIC,NONE,COIN,10,0,1,Deco_Shape_Basic,12,",
         "GameData/1876815689 row 1: ITEM_ID 12 differs from ID 11"},
        {"GameData/341516137", "Chair,0,0,0,Chair_Design_0,COIN,0,", "Chair,0,0,0,Chair_Design_0,GOLD,0,",
         "GameData/341516137 row 1: PURCAHSE_TYPE \"GOLD\" is not COIN or PEANUT"},
        {"GameData/800507852", "\n0,CUPCAKE,", "\n0,MUFFIN,",
         "GameData/800507852 row 1: TYPE \"MUFFIN\" is no member name"},
        {"GameData/1930809870", "3;5;10,PEANUT,5;10;20", "3;5;10,PEANUT,5;10",
         "GameData/1930809870 row 1: CompleteCountList has 3 tiers and RewardItemCountList 2"},
        {"GameData/2058892670", "\n1,,,COIN,1000,", "\n1,,,GOLD,1000,",
         "GameData/2058892670 row 1: ItemID \"GOLD\" is no item name or number"},
        {"GameData/1425593076", "II_BOOSTER,0,8", "II_BOOSTER,0,x",
         "GameData/1425593076 row 1: column Duration holds \"x\", not a number"},
        {"GameData/130682105", "WhiteDay,1,INTERIOR,0_3,", "WhiteDay,1,INTERIOR,0_9,",
         "GameData/130682105 row 1: RewardCount 0_9 names no design of GameData/341516137"},
        {"GameData/1577992243", "COIN,100,30", "COIN,100,90",
         "GameData/1577992243 row 1: Percent 90 is not below half the total 160"},
        {"GameData/251139201", "VeryEasy,COIN,30,300", "VeryEasy,COIN,30,30,0",
         "GameData/251139201 row 1: 5 cells for 4 header cells (a comma inside a cell)"},
        {"StringData/0", "\n0,초코,", "\n0,,", "StringData/0 row 1: no text in Korean"},
        {"StringData/590907350", "0_0,클래식 초코,", "0_0,\"클래식 초코\",",
         "StringData/590907350 row 1: double quote in a cell"},
        {"StringData/677076913", "0_0,기본 의자,", "0_0,\"기본 의자\",",
         "StringData/677076913 row 1: double quote in a cell"},
        {"StringData/1609055414", "\nLEV,", "\nLEVEL,",
         "StringData/1609055414 table: no row for LEV (the book's profile page)"},
        {"StringData/1787357625", "\nADS_REWARD_COIN_TEXT,", "\nADS_REWARD_COINS_TEXT,",
         "StringData/1787357625 table: no row for ADS_REWARD_COIN_TEXT"},
        {"StringData/1876436624", "ID,Korean,", "ID,", "StringData/1876436624 header: missing column Korean"},
        {"StringData/821677808", ",Rising Star,", ",,", "StringData/821677808 row 1: no text in English"},
        {"StringData/1841404433", "\n1,코인 주머니,", "\n1,,", "StringData/1841404433 row 1: no text in Korean"},
        {"StringData/2030112969", "\nPEANUT,땅콩,", "\nPEANUT,,", "StringData/2030112969 row 1: no text in Korean"},
        {"StringData/110851459", "1,South Korea,KR", "1,South Korea,KR,X",
         "StringData/110851459 row 1: 4 cells for 3 header cells (a comma inside a cell)"},
        {"StringData/1986664788", "ID,Korean,", "ID,", "StringData/1986664788 header: missing column Korean"},
        {"InGameData/0", "Name,VeryEasy,,100,", "Name,VeryHard,,100,",
         "InGameData/0 row 1: group \"VeryHard\" is no pattern group"},
        {"InGameData/637830684", "Coin,Coin,Coin,,,,,,,0.6,GROUND", "Coin,Coin,Coin,,,,,,,0.6,FLOOR",
         "InGameData/637830684 row 1: Batch_type \"FLOOR\" is no member name"},
        {"InGameData/1072829231", "\n12,24,", "\n0,24,", "InGameData/1072829231 row 1: initSpeed must be above 0"},
        {"StringData/1210375186", ",Collect coins on your runs and spend them in the shop!,", ",,",
         "StringData/1210375186 row 1: no text in English"},
        {"StringData/1908812550", "\nLOADING,로딩 중...,", "\nLOADING,,",
         "StringData/1908812550 row 1: no text in Korean"},
    };
    // Collects the tables whose case really ran and gave one breach, for the completeness check at
    // the end.
    std::vector<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case starts from a fresh copy, so the breach of one case cannot show up in the
        // next.
        TableTexts copy = m_texts;
        // For a path with no loaded text, the index operator inserts an empty string. The search
        // below then finds nothing and the case fails with a message.
        std::string& text = copy[c.table];
        const size_t at = text.find(c.from);
        // This fails when the shipped table no longer holds the expected text, which means the
        // case needs a new `from`. The loop goes on, so a single run names all the outdated cases.
        if (at == std::string::npos) {
            ADD_FAILURE() << "the shipped table changed: no '" << c.from << "'";
            continue;
        }
        // Only the first match is replaced, and the new text may be longer or shorter than the
        // old. This is why `from` must be specific enough to hit the intended row first.
        text.replace(at, std::string(c.from).size(), c.to);
        const std::vector<std::string> lines = Breaches(copy);
        // Checked before lines[0] is read, since an edit that breaks no rule leaves the list
        // empty. Two or more breaches fail as well, and the message lists them all.
        if (lines.size() != 1) {
            ADD_FAILURE() << lines.size() << " breaches: " << ::testing::PrintToString(lines);
            continue;
        }
        EXPECT_EQ(lines[0], c.breach);
        // A wrong message still counts as covered, as it has already failed on the line above.
        // Cases that were skipped do not count.
        covered.push_back(c.table);
    }
    // Both lists are sorted, so the order of the cases is free. Duplicates stay in, so a table
    // with two cases fails the comparison just like a table with none. Adding a table to
    // ContentTablePaths therefore requires adding a case here.
    std::sort(covered.begin(), covered.end());
    std::vector<std::string> all = game::ContentTablePaths();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(covered, all) << "one case per table";
}

}  // namespace

// The HUD's gauges on a whole run from the lobby: the score-bonus gauge pays
// the difficulty's first row at its threshold (coins, in the frame the score
// reaches it) and moves to the next; the high-score label follows the score
// to beat every frame. The run's rows are empty, so no pickup adds to the
// coins the gauge pays.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/graphic.hpp"
#include "game/runner/ui/score_bonus.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

constexpr const char* kItems = "Coin,Coin,Coin,,,,,,,0.6,GROUND\n";
constexpr const char* kEmptyRows =
    "Name,Easy,,100,\n"
    ",,,,\n"
    ",,,,\n"
    "E,,,,\n";

class GaugesTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_realPanels = true;
        m_patternTable = kEmptyRows;
        m_patternItems = kItems;
    }
};

TEST_F(GaugesTest, TheScoreBonusPaysItsFirstRowAtItsThresholdAndTheHighScoreFollows) {
    BootWith(game::PatternType::Easy, game::ThemaType::BakeryTown);
    StartRunFromLobby();
    game::ScoreBonus* gauge = engine::FindObjectOfType<game::ScoreBonus>();
    game::HighScore* label = engine::FindObjectOfType<game::HighScore>();
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_GE(gauge->scoreBonusItems.size(), 2u) << "the difficulty has too few bonus rows";
    const game::ScoreBonusData first = gauge->scoreBonusItems[0];
    ASSERT_EQ(first.itemID, game::ScoreBonusData::ScoreBonusItemID::COIN);
    ASSERT_TRUE(gauge->i_objScoreBonusUI && gauge->i_objScoreBonusUI->ActiveInHierarchy()) << "the gauge is hidden";
    EXPECT_EQ(gauge->itemIndex, 0);

    int64_t coinsBefore = Run()->Coin();
    int64_t paidAt = -1;
    int64_t paid = 0;
    int labelMisses = 0;
    std::set<std::string> shown;
    RunUntil(
        [&] {
            const int64_t coins = Run()->Coin();
            if (paidAt < 0 && coins != coinsBefore) {
                paidAt = Run()->Score();
                paid = coins - coinsBefore;
            }
            coinsBefore = coins;
            const std::string text = label->i_txtTargetScore ? label->i_txtTargetScore->text : std::string();
            if (text != std::to_string(Run()->TargetScore())) ++labelMisses;
            shown.insert(text);
            return paidAt >= 0 || !Playing();
        },
        6000);
    ASSERT_GE(paidAt, 0) << "the first row never paid";
    EXPECT_EQ(paid, first.count) << "coins paid by the first row";
    EXPECT_GE(static_cast<float>(paidAt), first.targetScore) << "paid before its threshold";
    EXPECT_LT(static_cast<float>(paidAt), first.targetScore + 5.0f) << "paid late";
    EXPECT_EQ(gauge->itemIndex, 1);
    EXPECT_EQ(gauge->lastScore, first.targetScore);
    EXPECT_EQ(labelMisses, 0) << "frames on which the label was not the score to beat";
    EXPECT_GT(shown.size(), 100u) << "the label did not follow the score";
}

}  // namespace
}  // namespace runner_test

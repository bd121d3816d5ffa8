// The HUD's smaller displays on their own: the score-bonus gauge paying its
// rows, the high-score label, the boss warning and the boss's hit points.
// The shipped tables are loaded (the profile, the inventory, the material
// drop rates); the score-bonus rows are each test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/score_bonus_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/ui/boss_hp.hpp"
#include "game/runner/ui/boss_warning.hpp"
#include "game/runner/ui/score_bonus.hpp"
#include "game/ui/popup/popup_animation.hpp"
#include "game/ui/popup/ui_parts.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/run_table_load.hpp"
#include "tests/game/runner/frame_times.hpp"

namespace {

using game::GameDataManager;
using game::ScoreBonus;

// Builds the JSON of a one-layer animator controller from pairs of state name and length in
// seconds. The first pair becomes the default state, so the list must not be empty. For example,
// {{"Idle", 0}, {"HP_Awake", 0.25}} starts in Idle and can play HP_Awake for a quarter second.
std::string States(const std::string& name, const std::vector<std::pair<std::string, float>>& states) {
    std::string list;
    for (const auto& [state, length] : states) {
        list += (list.empty() ? "" : ",") + std::string(R"({"name":")") + state + R"(","length":)" +
                std::to_string(length) + "}";
    }
    return R"({"name":")" + name + R"(","layers":[{"name":"Base","defaultState":")" + states.front().first +
           R"(","states":[)" + list + "]}]}";
}

class HudTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The content root has to be set before the load below, which reads the shipped tables and
        // is given Step so that it can run frames while it waits.
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        ASSERT_TRUE(game_test::RunTableLoad([this] { Step(); }));
        // Called for the effect of first use: the inventory and the profile exist before a test
        // begins.
        game::Inventory::Instance();
        game::MyInfo::Instance();
    }

    static GameDataManager& Ledger() { return GameDataManager::Instance(); }
    static std::shared_ptr<game::RunningData> Run() { return Ledger().GetRunningData(); }

    // The bonus rows of the table text `rows` (one "Difficulty,ItemID,Count,TargetScore" a line).
    static void SetBonusRows(const std::string& rows) {
        // Clears the table first, so rows from the shipped data or from an earlier call don't mix
        // with the test's own. The header line is added here, so callers pass data rows alone.
        game::ScoreBonusDataManager& table = game::ScoreBonusDataManager::Instance();
        table.DataClear();
        table.SetData("Difficulty,ItemID,Count,TargetScore\n" + rows);
    }

    // A gauge made as the HUD makes one, for the difficulty and theme set now.
    ScoreBonus& MakeGauge(game::PatternType difficulty, game::ThemaType theme = game::ThemaType::BakeryTown) {
        // Difficulty and theme go in before the gauge is made and before StartRun, since they
        // decide which rows it pays and whether it shows at all.
        Shared().currentPatternType = difficulty;
        Shared().currentThemeType = theme;
        // As the run's material pool does at its start.
        game::MaterialDataManager::Instance().MakeRandomTable(theme);
        engine::GameObject* root = engine::GameObject::Create("ScoreBonus");
        root->AddComponent<engine::RectTransform>();
        auto* gauge = root->AddComponent<ScoreBonus>();
        engine::GameObject* panel =
            game::ui_parts::MakeUi("i_objScoreBonusUI", root->transform(), {0, 0}, {10, 10}, false);
        gauge->i_objScoreBonusUI = engine::Ref<engine::GameObject>(panel);
        engine::GameObject* fill = game::ui_parts::MakeUi("i_imgRewardGauge", panel->transform(), {0, 0}, {10, 10});
        gauge->i_imgRewardGauge = engine::Ref<engine::Image>(fill->AddComponent<engine::Image>());
        engine::GameObject* icon = game::ui_parts::MakeUi("i_imgRewardItem", panel->transform(), {0, 0}, {10, 10});
        gauge->i_imgRewardItem = engine::Ref<engine::Image>(icon->AddComponent<engine::Image>());
        gauge->i_txtRewardCnt = engine::Ref<engine::Text>(
            game::ui_parts::MakeLabel("i_txtRewardCnt", panel->transform(), {0, 0}, {10, 10}));
        // Short stand-alone names in place of real sprites, so a test can tell from the image's
        // sprite name which kind of reward was chosen.
        gauge->sprCoin = "coin";
        gauge->sprDia = "dia";
        gauge->sprMat = "mat";
        return *gauge;
    }

    static void StartRun() {
        // The ledger's new run must exist before the event is raised, because listeners such as
        // the gauge start from it.
        Ledger().NewGame();
        game::GameUIManager::OnStartRunning->Raise();
    }
    // One score change that brings the run to `score`.
    static void ScoreTo(int64_t score) {
        // Needs a run, so StartRun or NewGame comes first. The gap is divided by the multiplier
        // because the ledger applies it to what is added: going from 100 to 300 with a multiplier
        // of 2 adds 100.001, not 200.
        const std::shared_ptr<game::RunningData> run = Run();
        const double delta = static_cast<double>(score - run->Score()) / static_cast<double>(run->ScoreMultiplier());
        // A hair over, so the hundredths round down onto the score.
        Ledger().AddRunningScore(static_cast<float>(delta + 0.001));
    }
    static bool Shown(const ScoreBonus& gauge) { return gauge.i_objScoreBonusUI->ActiveSelf(); }
};

// ---- score bonus ----

struct BonusCase {
    // Also becomes the generated test's name, so it must be unique and hold just letters and
    // digits.
    const char* name;
    const char* rows;
    std::vector<int64_t> scores;  // one score change each
    // What the run must have gained after the last score change: coins as a difference, the other
    // two as the run's totals.
    int64_t coins;
    int64_t peanut;
    int64_t materials;
    bool shownAfter;
};

// Joins the table-loading fixture with a BonusCase parameter, so every case gets its own world and
// its own gauge.
class ScoreBonusPays : public HudTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(ScoreBonusPays, EachRowOnceAtItsThreshold) {
    const BonusCase& c = GetParam();
    SetBonusRows(c.rows);
    ScoreBonus& gauge = MakeGauge(game::PatternType::Normal);
    StartRun();
    // Coins are compared with this starting count, so whatever the run begins with doesn't affect
    // the result.
    const int64_t coinsBefore = Run()->Coin();
    for (int64_t score : c.scores) {
        ScoreTo(score);
        // Read after every change, not just at the end, because paying a row moves both ends of
        // the gauge and could push the fill out of range for a moment.
        const float fill = gauge.i_imgRewardGauge->FillAmount();
        EXPECT_TRUE(fill >= 0.0f && fill <= 1.0f) << "fill " << fill << " at score " << score;
    }
    EXPECT_EQ(Run()->Coin() - coinsBefore, c.coins);
    EXPECT_EQ(Run()->ScoreBonus(), c.peanut);
    EXPECT_EQ(Run()->Materials(), c.materials);
    EXPECT_EQ(Shown(gauge), c.shownAfter);
}

// The gauge looks at one row per score change. With rows at 100 and 200, a jump to 250 pays 5
// coins and leaves the gauge showing; the next change, to 251, pays the other 7, making 12, and
// hides it. The gauge also ends hidden when the difficulty has no rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoreBonusPays,
    ::testing::Values(
        BonusCase{"BelowTheFirstThresholdNothing", "Normal,COIN,50,800\n", {100, 799}, 0, 0, 0, true},
        BonusCase{"CoinPeanutAndMaterialInTurn",
                  "Normal,COIN,50,800\nNormal,PEANUT,4,1000\nNormal,MATERIAL,2,1200\n",
                  {800, 1000, 1200},
                  50,
                  4,
                  2,
                  false},
        // Two rows at one threshold: the second pays at the next change.
        BonusCase{"TwoEqualThresholdsBothPay", "Normal,COIN,5,100\nNormal,COIN,7,100\n", {100, 101}, 12, 0, 0, false},
        // A jump past two thresholds pays one row per change.
        BonusCase{"AJumpPastTwoPaysOnePerChange", "Normal,COIN,5,100\nNormal,COIN,7,200\n", {250}, 5, 0, 0, true},
        BonusCase{"TheNextChangePaysTheOneLeft", "Normal,COIN,5,100\nNormal,COIN,7,200\n", {250, 251}, 12, 0, 0, false},
        BonusCase{"OtherDifficultiesPayNothing", "Easy,COIN,5,100\nHard,COIN,7,200\n", {100, 300}, 0, 0, 0, false},
        // A threshold below the one before it is never reached (the load's check reports such rows).
        BonusCase{
            "AFallingThresholdNeverPays", "Normal,COIN,5,300\nNormal,COIN,7,100\n", {300, 301, 900}, 5, 0, 0, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The fill is the share of the way from the last threshold to the next: (900 - 800) / (1000 - 800)
// = 0.5. It is held between 0 and 1. Equal thresholds leave no distance to divide by and count as
// full, and a score that is not a number counts as empty.
TEST_F(HudTest, ScoreBonusFillStaysInZeroToOne) {
    struct Case {
        const char* name;
        float score, last, target, fill;
    };
    const Case cases[] = {
        {"half way", 400.0f, 0.0f, 800.0f, 0.5f},
        {"from the previous threshold", 900.0f, 800.0f, 1000.0f, 0.5f},
        {"past the threshold", 1200.0f, 0.0f, 800.0f, 1.0f},
        {"below the previous threshold", 700.0f, 800.0f, 1000.0f, 0.0f},
        {"equal thresholds, score on them", 100.0f, 100.0f, 100.0f, 1.0f},
        {"equal thresholds, score past", 150.0f, 100.0f, 100.0f, 1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, 800.0f, 0.0f},
    };
    // Exact comparison works because 0, 0.5 and 1 have exact float values.
    for (const Case& c : cases) EXPECT_EQ(ScoreBonus::GaugeFill(c.score, c.last, c.target), c.fill) << c.name;
}

TEST_F(HudTest, ScoreBonusShowsTheNextRowsCountAndIcon) {
    SetBonusRows("Normal,MATERIAL,2,100\nNormal,PEANUT,4,200\n");
    ScoreBonus& gauge = MakeGauge(game::PatternType::Normal);
    StartRun();
    EXPECT_TRUE(Shown(gauge));
    EXPECT_EQ(gauge.i_txtRewardCnt->text, "2");
    EXPECT_EQ(gauge.i_imgRewardItem->sprite, "mat");
    // Pays the material row, so the gauge moves on to the peanut row: the paid threshold of 100
    // becomes the start and 200 the new target.
    ScoreTo(100);
    EXPECT_EQ(gauge.i_txtRewardCnt->text, "4");
    EXPECT_EQ(gauge.i_imgRewardItem->sprite, "dia");
    EXPECT_EQ(gauge.lastScore, 100.0f);
    EXPECT_EQ(gauge.targetScore, 200.0f);
}

// Two separate reasons to stay hidden: in the first case the row fits the difficulty but the theme
// is Beach, in the second the theme is fine but the row belongs to Easy.
TEST_F(HudTest, ScoreBonusHiddenOnTheBeachAndWithoutRows) {
    struct Case {
        const char* name;
        const char* rows;
        game::ThemaType theme;
    };
    const Case cases[] = {{"beach", "Normal,COIN,5,100\n", game::ThemaType::Beach},
                          {"no rows for the difficulty", "Easy,COIN,5,100\n", game::ThemaType::BakeryTown}};
    for (const Case& c : cases) {
        SetBonusRows(c.rows);
        ScoreBonus& gauge = MakeGauge(game::PatternType::Normal, c.theme);
        StartRun();
        const int64_t coins = Run()->Coin();
        // Far past the threshold of 100, so unchanged coins mean that the hidden gauge doesn't
        // pay, not that the score fell short.
        ScoreTo(500);
        EXPECT_FALSE(Shown(gauge)) << c.name;
        EXPECT_EQ(Run()->Coin(), coins) << c.name;
        // Removes this case's gauge before the next is made; left alive, it would hear the next
        // case's start and scores too.
        engine::Destroy(&gauge.gameObject());
        Step();
    }
}

TEST_F(HudTest, AReplayStartsTheGaugeAgainFromTheFirstRow) {
    SetBonusRows("Normal,COIN,5,100\nNormal,COIN,7,200\n");
    ScoreBonus& gauge = MakeGauge(game::PatternType::Normal);
    StartRun();
    ScoreTo(100);
    ScoreTo(200);
    ASSERT_FALSE(Shown(gauge));
    // A second run with the same gauge object: the start event alone must bring back the first row
    // and the panel.
    StartRun();
    EXPECT_TRUE(Shown(gauge));
    EXPECT_EQ(gauge.itemIndex, 0);
    EXPECT_EQ(gauge.lastScore, 0.0f);
    ScoreTo(100);
    // One row's pay and no more: the 12 coins of the first run are gone with its ledger entry, and
    // the row pays again.
    EXPECT_EQ(Run()->Coin(), 5);
}

TEST_F(HudTest, AGaugeDestroyedHearsNoMoreScores) {
    SetBonusRows("Normal,COIN,5,100\n");
    ScoreBonus& gauge = MakeGauge(game::PatternType::Normal);
    StartRun();
    engine::Destroy(&gauge.gameObject());
    // Lets a frame pass so that the destruction is carried out before the score changes.
    Step();
    ScoreTo(100);
    EXPECT_EQ(Run()->Coin(), 0);
}

// ---- high score ----

class HighScoreTest : public HudTest {
protected:
    // Passing false builds the label inactive, so a test can pick the moment it is enabled, after
    // its references are set.
    game::HighScore& MakeLabel(bool active = true) {
        engine::GameObject* object = engine::GameObject::Create("HighScore", nullptr, active);
        auto* rect = object->AddComponent<engine::RectTransform>();
        // 42 is the width that the tests expect as the base for the digits; the height of 60 must
        // stay as it is.
        rect->sizeDelta = {42.0f, 60.0f};
        auto* label = object->AddComponent<game::HighScore>();
        label->i_rtfmHighScore = engine::Ref<engine::RectTransform>(rect);
        label->i_txtTargetScore = engine::Ref<engine::Text>(
            game::ui_parts::MakeLabel("i_txtTargetScore", object->transform(), {0, 0}, {10, 10}));
        // A marker that no score could produce, so a test can tell an untouched label from one
        // that was written.
        label->i_txtTargetScore->text = "scene text";
        return *label;
    }
};

TEST_F(HighScoreTest, EnabledBeforeAnyRunItReadsNothing) {
    // Guards the setup: the test means something only while the ledger has no run to read.
    ASSERT_EQ(Run(), nullptr);
    game::HighScore& label = MakeLabel(false);
    label.gameObject().SetActive(true);
    Step();
    Step();
    EXPECT_EQ(label.i_txtTargetScore->text, "scene text");
    EXPECT_EQ(label.i_rtfmHighScore->sizeDelta.x, 42.0f);
}

TEST_F(HighScoreTest, FollowsTheScoreToBeatAndWidensPerDigit) {
    // Set before the run and the label are made, so 950 is the score to beat from the first frame.
    game::MyInfo::Instance().SetMyTopScore(950);
    Ledger().NewGame();
    game::HighScore& label = MakeLabel();
    Step();
    EXPECT_EQ(label.i_txtTargetScore->text, "950");
    // Each digit adds 23 to the base: 23 x 3 + 42 = 111 for "950", and later 23 x 5 + 42 = 157 for
    // "12345". The base stays 42, so widths don't pile up from one update to the next.
    EXPECT_EQ(label.i_rtfmHighScore->sizeDelta.x, 23.0f * 3 + 42.0f);
    EXPECT_EQ(label.i_rtfmHighScore->sizeDelta.y, 60.0f);
    // Goes past 950, and from then on the label shows the run's own score instead of the old
    // record.
    ScoreTo(12345);
    Step();
    EXPECT_EQ(label.i_txtTargetScore->text, "12345");
    EXPECT_EQ(label.i_rtfmHighScore->sizeDelta.x, 23.0f * 5 + 42.0f);
    // Disabled, it stops following.
    label.gameObject().SetActive(false);
    ScoreTo(123456);
    Step();
    EXPECT_EQ(label.i_txtTargetScore->text, "12345");
}

// ---- boss displays ----

class BossDisplayTest : public game_test::PrefsTest, public ::testing::WithParamInterface<double> {
protected:
    // Puts the test parameter in as the world's frame time, so the same checks run on different
    // frame lengths.
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = PrefsTest::Config();
        config.frameTime = GetParam();
        return config;
    }
    // Rounds up, so a wait is never cut short: 0.125 s at 1/60 is 7.5 frames and becomes 8. The
    // small amount taken off stops a whole number with a tiny rounding error, such as
    // 30.000000000000004, from becoming one frame more.
    int Frames(double seconds) const { return static_cast<int>(std::ceil(seconds / GetParam() - 1e-6)); }
    void StepSeconds(double seconds) {
        for (int i = 0; i < Frames(seconds); ++i) Step();
    }

    game::BossHP& MakeHp() {
        engine::GameObject* object = engine::GameObject::Create("BossHP");
        object->AddComponent<engine::RectTransform>();
        auto* hp = object->AddComponent<game::BossHP>();
        auto* bar = object->AddComponent<engine::Animator>();
        // Idle comes first and so is the default state; a check for one of the HP states can pass
        // only after BossHP has played it.
        bar->SetControllerFromJson(
            States("Bar", {{"Idle", 0.0f}, {"HP_PotatoTimer", 1.0f}, {"HP_PotatoDamaged", 0.5f}}), "Bar");
        hp->i_HpBarAnimatior = engine::Ref<engine::Animator>(bar);
        engine::GameObject* gauge = game::ui_parts::MakeUi("Gauge", object->transform(), {0, 0}, {10, 10});
        hp->i_imgBattleGaugeBar = engine::Ref<engine::Image>(gauge->AddComponent<engine::Image>());
        engine::GameObject* holder = game::ui_parts::MakeUi("Holder", object->transform(), {0, 0}, {200, 40});
        // The row is 200 wide and the cells start at 40 by 40; Init recomputes the width and must
        // leave the height alone.
        holder->AddComponent<engine::GridLayoutGroup>()->cellSize = {40.0f, 40.0f};
        hp->i_holderHp = engine::Ref<engine::Transform>(&holder->transform());
        engine::GameObject* pip = game::ui_parts::MakeUi("Pip", object->transform(), {0, 0}, {40, 40}, false);
        pip->AddComponent<engine::Animator>()->SetControllerFromJson(
            States("Pip", {{"Idle", 0.0f}, {"HP_Awake", 0.25f}, {"HP_Damaged", 0.25f}, {"HP_Destroyed", 0.5f}}), "Pip");
        // The pip object is the template; the pips that Init makes from it are kept in i_objHps
        // and their animators in i_HpAnimators, in the same order.
        hp->i_objHp = engine::Ref<engine::GameObject>(pip);
        return *hp;
    }
    // A warning whose clip lasts 1 s.
    static game::BossWarning& MakeWarning() {
        engine::GameObject* root = engine::GameObject::Create("BossWarning");
        root->AddComponent<engine::RectTransform>();
        auto* warning = root->AddComponent<game::BossWarning>();
        engine::GameObject* effect = game::ui_parts::MakeFullScreen("Effect", root->transform(), false);
        engine::GameObject* panel = game::ui_parts::MakeUi("Panel", root->transform(), {0, 0}, {10, 10}, false);
        panel->AddComponent<engine::Animator>()->SetControllerFromJson(
            States("Warning", {{"Idle", 0.0f}, {game::BossWarning::kWarningClip, 1.0f}}), "Warning");
        warning->popupAnimation = engine::Ref<game::PopupAnimation>(panel->AddComponent<game::PopupAnimation>());
        warning->i_objBossWarningUI = engine::Ref<engine::GameObject>(panel);
        warning->i_objBossScreenEffectUI = engine::Ref<engine::GameObject>(effect);
        return *warning;
    }
    // Counts a pip by its own active flag, whatever the state of its parents.
    static int ShownPips(const game::BossHP& hp) {
        int n = 0;
        for (const auto& pip : hp.i_objHps) n += pip->ActiveSelf() ? 1 : 0;
        return n;
    }
    static float CellWidth(const game::BossHP& hp) {
        return hp.i_holderHp->gameObject().GetComponent<engine::GridLayoutGroup>()->cellSize.x;
    }
};

TEST_P(BossDisplayTest, InitSizesThePipsToTheRow) {
    struct Case {
        int maxHp;
        float width;
    };
    // The row's width of 200 is shared out in whole units: 200 / 4 = 50, 200 / 3 = 66.67 becomes
    // 66, and 200 / 5 = 40. With 0 hit points there is nothing to divide by, so the width is 0 and
    // no pips are made.
    for (const Case c : {Case{4, 50.0f}, Case{3, 66.0f}, Case{5, 40.0f}, Case{0, 0.0f}}) {
        game::BossHP& hp = MakeHp();
        hp.Init(c.maxHp);
        EXPECT_EQ(CellWidth(hp), c.width) << c.maxHp << " HP";
        EXPECT_EQ(hp.i_objHps.size(), static_cast<size_t>(c.maxHp)) << c.maxHp << " HP";
        EXPECT_EQ(ShownPips(hp), 0) << c.maxHp << " HP";
        EXPECT_EQ(hp.i_holderHp->gameObject().GetComponent<engine::GridLayoutGroup>()->cellSize.y, 40.0f);
    }
}

TEST_P(BossDisplayTest, ALaterInitKeepsThePipsItHas) {
    game::BossHP& hp = MakeHp();
    hp.Init(3);
    hp.ResetHp();
    // Long enough for all three pips to have appeared, so the next Init has visible pips to hide.
    StepSeconds(1.0);
    ASSERT_EQ(ShownPips(hp), 3);
    // More hit points than pips: the pips there are hide, none are made.
    hp.Init(5);
    EXPECT_EQ(hp.i_objHps.size(), 3u);
    EXPECT_EQ(ShownPips(hp), 0);
    // Still the width for three pips; sharing the row among five would have given 40.
    EXPECT_EQ(CellWidth(hp), 66.0f);
}

// From 0.98 up the gauge locks: it shows 1.0, plays HP_PotatoTimer and ignores further progress.
// SetHp(-1), the end of the battle, unlocks it. A frame is run between UpdateGauge and each
// reading of the fill.
TEST_P(BossDisplayTest, TheGaugeIsFullFromNinetyEightHundredthsUntilTheBattleEnds) {
    game::BossHP& hp = MakeHp();
    hp.Init(4);
    hp.UpdateGauge(0.5f);
    Step();
    EXPECT_FLOAT_EQ(hp.i_imgBattleGaugeBar->FillAmount(), 0.5f);
    // Just under the limit, which together with 0.98 below pins down the exact point where the
    // gauge becomes full.
    hp.UpdateGauge(0.979f);
    Step();
    EXPECT_FALSE(hp.isFullGauge);
    hp.UpdateGauge(0.98f);
    Step();
    EXPECT_TRUE(hp.isFullGauge);
    EXPECT_TRUE(hp.i_HpBarAnimatior->GetCurrentStateInfo(0).IsName("HP_PotatoTimer"));
    hp.UpdateGauge(0.1f);  // ignored while full
    Step();
    EXPECT_EQ(hp.i_imgBattleGaugeBar->FillAmount(), 1.0f);
    // The flag drops at once, without a frame, so the very next UpdateGauge counts again.
    hp.SetHp(-1);
    EXPECT_FALSE(hp.isFullGauge);
    hp.UpdateGauge(0.2f);
    Step();
    EXPECT_FLOAT_EQ(hp.i_imgBattleGaugeBar->FillAmount(), 0.2f);
    // A progress from bad tuning never reaches the screen as NaN.
    hp.UpdateGauge(std::numeric_limits<float>::quiet_NaN());
    Step();
    EXPECT_EQ(hp.i_imgBattleGaugeBar->FillAmount(), 0.0f);
}

TEST_P(BossDisplayTest, AfterTheWarningThePipsAppearOneByOne) {
    game::BossHP& hp = MakeHp();
    hp.Init(4);
    hp.ResetHp();
    // The first pip shows within the ResetHp call itself, before any frame, and the gauge gives
    // way to the pips at the same time.
    EXPECT_EQ(ShownPips(hp), 1);
    EXPECT_FALSE(hp.i_imgBattleGaugeBar->gameObject().ActiveSelf());
    // 0.125 s apart on scaled time.
    StepSeconds(0.125);
    EXPECT_EQ(ShownPips(hp), 2);
    // The fourth pip is due after three gaps, 3 x 0.125 = 0.375 s, so 0.625 s in all leaves room
    // for frame rounding.
    StepSeconds(0.5);
    EXPECT_EQ(ShownPips(hp), 4);
    for (size_t i = 0; i < hp.i_objHps.size(); ++i) {
        EXPECT_TRUE(hp.i_HpAnimators[i]->GetCurrentStateInfo(0).IsName("HP_Awake")) << "pip " << i;
    }
}

TEST_P(BossDisplayTest, AHitDestroysThePipsAboveTheHpAfterTheirClip) {
    game::BossHP& hp = MakeHp();
    hp.Init(4);
    hp.ResetHp();
    // All four pips must be up before the hit; the last appears at about 0.375 s.
    StepSeconds(1.0);
    // Going from 4 to 2 keeps pips 0 and 1 and destroys 2 and 3. The checks take one from each
    // side: pip 0 plays the damaged clip, pip 3 the destroyed one.
    hp.SetHp(2);
    Step();
    EXPECT_TRUE(hp.i_HpBarAnimatior->GetCurrentStateInfo(0).IsName("HP_PotatoDamaged"));
    EXPECT_TRUE(hp.i_HpAnimators[0]->GetCurrentStateInfo(0).IsName("HP_Damaged"));
    EXPECT_TRUE(hp.i_HpAnimators[3]->GetCurrentStateInfo(0).IsName("HP_Destroyed"));
    // Still shown while the destruction plays (0.5 s).
    StepSeconds(0.2);
    EXPECT_EQ(ShownPips(hp), 4);
    // About 0.7 s after the hit, past the 0.5 s clip, so the two destroyed pips are now hidden.
    StepSeconds(0.5);
    EXPECT_EQ(ShownPips(hp), 2);
    // The battle's end hides every pip at once and shows the gauge again.
    hp.SetHp(-1);
    EXPECT_EQ(ShownPips(hp), 0);
    EXPECT_TRUE(hp.i_imgBattleGaugeBar->gameObject().ActiveSelf());
}

TEST_P(BossDisplayTest, TheWarningPlaysThenTheEffectComesOnAndTheBattleGoesOn) {
    game::BossWarning& warning = MakeWarning();
    engine::GameObject* panel = warning.i_objBossWarningUI.Get();
    engine::GameObject* effect = warning.i_objBossScreenEffectUI.Get();
    game::BossHP& hp = MakeHp();
    hp.Init(3);

    // ResetHp is handed over as the step to run when the warning ends, which links the two
    // displays: no pip may show until then.
    warning.OnBossWarning(engine::Callback<>(&hp, &game::BossHP::ResetHp));
    Step();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(ShownPips(hp), 0);
    // A little more than the 1 s clip, so the end is reached even when frames don't divide the
    // second evenly.
    StepSeconds(1.1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(effect->ActiveSelf());
    // At least one, not exactly one: depending on the frame length, a second pip may be due soon
    // after the warning ends.
    EXPECT_GE(ShownPips(hp), 1);
    warning.SetBossScreenEffect(false);
    EXPECT_FALSE(effect->ActiveSelf());
}

TEST_P(BossDisplayTest, TheHitPointsGoneDuringTheWarningAreNotCalled) {
    game::BossWarning& warning = MakeWarning();
    game::BossHP& hp = MakeHp();
    hp.Init(3);
    // A reference of the test's own, to confirm later that the object is really gone and the
    // callback had a dead target.
    const engine::Ref<game::BossHP> watched(&hp);
    warning.OnBossWarning(engine::Callback<>(&hp, &game::BossHP::ResetHp));
    // Destroyed while the warning is still playing, so the callback outlives the object it was
    // bound to.
    engine::Destroy(&hp.gameObject());
    StepSeconds(1.5);
    EXPECT_FALSE(watched.IsAlive());
    // The warning itself still ends.
    EXPECT_FALSE(warning.i_objBossWarningUI->ActiveSelf());
    EXPECT_TRUE(warning.i_objBossScreenEffectUI->ActiveSelf());
}

// Runs all the boss display tests above at each of the shared frame times, which reach the fixture
// through GetParam.
RUNNER_FRAME_TIMES(BossDisplayTest);

}  // namespace

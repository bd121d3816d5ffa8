// The pattern builder on a small track: the row queue (start rows, top-up,
// reverse order, empty draws), the boss battle's row phases, one boss step
// (thrown and ground cells, their shared line, tunnels, event boxes, the
// look-ahead), placing items, the item pool's registration and the
// session's choice of builder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/random/random.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/data/platform_data_loader.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/pattern_item_pool_manager.hpp"
#include "game/runner/pattern_item_templates.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_builder.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/standin/test_platform_builder.hpp"
#include "game/runner/track_scene.hpp"
#include "game/runner/track_scenery.hpp"
#include "tests/game/runner/track_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::JuxInGameObject;
using game::PlatformBuilder;
using game::PlatformDataLoader;
using track_test::Near;
using BattleState = game::BossController::BattleState;
using TYPE = JuxInGameObject::TYPE;

// Distance along the track between two pattern rows, and so also the distance the boss advances
// between two steps in these tests.
constexpr float kUnit = 6.0f;

// The background names are the segments of one track cycle, and they have to match the segment
// templates that SetUp registers.
constexpr const char* kThemes =
    "ThemaID,ThemaType,BackgroundName,LevelLimit\n"
    "3,BakeryTown,Track_A;Track_B;Track_C,1\n";

// A pattern cell holds a PatternName, and the column of the current theme turns it into a template
// name. Several names may share a template and differ in type, as Bus and BusS do. Batch_type
// decides whether the cell is thrown by the boss or set on the ground.
constexpr const char* kItems =
    "PatternName,Type,PN_BakeryTown,PN_Bakeshop,PN_Bathroom,PN_Harlem,PN_HumBakery,PN_Castle,PN_Beach,posY,Batch_type\n"
    "Coin,Coin,Coin,,,,,,,0.6,GROUND\n"
    "Coin_J,Coin_J,Coin_J,,,,,,,0.6,GROUND\n"
    "Block,Block,Ob_Block,,,,,,,0,GROUND\n"
    "Ball_T,Ball,Ob_Ball,,,,,,,0,THROW\n"
    "Wide,WideHurdle,Ob_Wide,,,,,,,0,GROUND\n"
    "AcrossL,Across_L,Ob_Bakery_Roll,,,,,,,0,GROUND\n"
    "AcrossR,Across_R,Ob_Bakery_Roll,,Ob_Bath_Roll,,,,,0,GROUND\n"
    "Bus,Straight,Ob_Bus,,,,,,,0,GROUND\n"
    "BusS,Shift,Ob_Bus,,,,,,,0,GROUND\n"
    "Shovel,Shovel,Ob_Shovel,,,,,,,0,GROUND\n"
    "Event,EventBox,It_Event,,,,,,,0.6,GROUND\n"
    "Statue_L,Block,Ob_Castle_Statue,,,,,,,0,GROUND\n"
    "Statue_R,Block,Ob_Castle_Statue,,,,,,,0,GROUND\n"
    "Ghost,Block,Ob_NoTemplate,,,,,,,0,GROUND\n"
    "Material,Material,Material,,,,,,,0.6,GROUND\n";

// The five columns are the lanes from x -2 to 2, so path2 is the middle lane at 0.
constexpr const char* kHeader = "path0,path1,path2,path3,path4\n";

class PatternBuilderTest : public track_test::TrackTest {
protected:
    // Order matters here: the data tables come first, then the templates built from them, then the
    // components that use both. Objects that register templates are created inactive, filled, and
    // only then switched on.
    void SetUp() override {
        TrackTest::SetUp();
        game::ThemaDataManager::Instance().SetData(kThemes);
        game::PatternItemDataManager::Instance().SetData(kItems);
        auto tuning = std::make_shared<game::JuxInGameConfig::Config>();
        tuning->patternUnitSize = kUnit;
        // Small counts keep a battle short enough to trace: 2 loops of 2 boss patterns and 1
        // rocket pattern make 6 fetches.
        tuning->MinBossPattern = 2;
        tuning->MinBossRocketPattern = 1;
        tuning->LoopBossPattern = 2;
        *game::JuxInGameConfig::config = tuning;
        shared = GameObject::Create("SharedData")->AddComponent<game::SharedData>();
        game::SharedData::Instance = engine::Ref<game::SharedData>(shared);

        // An inactive parent keeps the templates below it from running as live objects.
        templates = GameObject::Create("Templates", nullptr, false);
        auto* reg = GameObject::Create("Register", nullptr, false)->AddComponent<game::PlatformPoolRegister>();
        for (const auto& [name, length] :
             {std::pair{"start", 60.0f}, {"Track_A", 50.0f}, {"Track_B", 50.0f}, {"Track_C", 50.0f}}) {
            // The start segment covers z 0 to 60, and each of the others is 50 long. The tunnel
            // test depends on that border at 60.
            auto* node = MakeSegment(name, {0, 0, 0}, {0, 0, length}, &templates->transform());
            node->theme_type_ = std::string(name) == "start" ? game::ThemaType::Bakeshop : game::ThemaType::None;
            reg->platformNodes.emplace_back(node);
        }
        reg->gameObject().SetActive(true);
        // The statue's template turns its first child.
        GameObject* statue = GameObject::Create("Ob_Castle_Statue", &templates->transform());
        // The statue is prepared before BuildPatternItemTemplates works on the same holder. Body
        // is its child 0, whose rotation the statue test reads.
        statue->AddComponent<JuxInGameObject>();
        GameObject::Create("Body", &statue->transform());
        pool = GameObject::Create("Items", nullptr, false)->AddComponent<game::PatternItemPoolManager>();
        pool->patternTemplates = game::BuildPatternItemTemplates(*templates);
        // One name stays without a template.
        std::erase_if(pool->patternTemplates,
                      [](const auto& ref) { return ref->gameObject().Name() == "Ob_NoTemplate"; });
        // Switched on only after the list is complete, so that registration sees the final set,
        // including the gap left by the erased template.
        pool->gameObject().SetActive(true);

        boss = GameObject::Create("Boss")->AddComponent<game::BossController>();
        builder = GameObject::Create("PlatformBuilder", &track->transform())->AddComponent<PlatformBuilder>();
        builder->m_loader = &loader;
        builder->obj_boss_ = engine::Ref<game::BossController>(boss);
        state = GameObject::Create("PatternState")->AddComponent<game::PatternState>();
        state->SetTheme(game::ThemaType::BakeryTown);
        track->m_builder = engine::Ref<game::TrackBuilder>(builder);
        track->patternState = engine::Ref<game::PatternState>(state);
        track->obj_boss_ = engine::Ref<game::BossController>(boss);
        // Runs one frame with everything wired together before the test body begins.
        Step();
    }
    void TearDown() override {
        // The instance and the two data managers outlive a single test, so they are cleared here
        // to keep one test's tables out of the next.
        game::SharedData::Instance = nullptr;
        game::ThemaDataManager::Drop();
        game::PatternItemDataManager::Drop();
        TrackTest::TearDown();
    }

    // A run start on a table of the test's patterns, drawn for "Easy" on BakeryTown.
    void StartRun(const std::string& table) {
        // The table has to be loaded before a group is chosen from it, and both have to be done
        // before Init starts filling the row queue.
        loader.SetData(kHeader + table);
        loader.SetCurrentPatterns("Easy", "BakeryTown");
        builder->Init(true);
        track->UpdatePlayerPosition(Vector3::Zero());
    }

    // Two boss steps, the second at bossZ: the first pattern row (index 8,
    // after the start's empty rows) is the look-ahead of the second step.
    void StepToFirstPatternRow(float bossZ, int groundZRate = 6) {
        // A throwaway flag for the first step, so that lastFiveLine holds the answer of the second
        // step alone. With a rate of 6, a step that takes row n looks ahead to row n + 7: the
        // first step takes row 0 and sees row 7, still empty, and the second takes row 1 and sees
        // row 8.
        bool five = false;
        builder->CreateObject(bossZ - kUnit, five, groundZRate, true);
        builder->CreateObject(bossZ, lastFiveLine, groundZRate, true);
    }

    std::string TakeCenter() {
        PlatformBuilder::RowPtr next;
        const PlatformBuilder::RowPtr row = builder->GetRowData(next, 6);
        return row ? row->path2 : "<none>";
    }

    // Counts the error lines that contain the given part. The log covers the whole test including
    // SetUp, so a count after a second run includes the first.
    int Errors(std::string_view part) const {
        int n = 0;
        for (const engine::LogLine& line : LogLines()) {
            n += line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos;
        }
        return n;
    }

    // Placed track objects of a template, wherever they hang.
    std::vector<JuxInGameObject*> Placed(const std::string& name) const {
        // Names are compared whole, so a search for "Coin" does not pick up the layout "Coin_J".
        std::vector<JuxInGameObject*> found;
        for (const auto& ref : track->platformList) {
            for (JuxInGameObject* obj : ref->gameObject().GetComponentsInChildren<JuxInGameObject>()) {
                if (obj->gameObject().Name() == name) found.push_back(obj);
            }
        }
        return found;
    }

    // Declared before the loader, which takes its address; members are initialised in order of
    // declaration. The fixed seed makes the pattern draws repeatable.
    engine::Random random{11};
    PlatformDataLoader loader{&random};
    GameObject* templates = nullptr;
    game::SharedData* shared = nullptr;
    game::PatternItemPoolManager* pool = nullptr;
    game::BossController* boss = nullptr;
    PlatformBuilder* builder = nullptr;
    game::PatternState* state = nullptr;
    // Whether the last step of StepToFirstPatternRow set a hurdle that spans all five lanes.
    bool lastFiveLine = false;
};

TEST_F(PatternBuilderTest, ARunStartsWithEightEmptyRowsThenPatternRowsLastRowFirst) {
    StartRun("Name,Easy,,,\n,,far,,\n,,mid,,\n,,near,,\nE,,,,\n");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(TakeCenter(), "") << "row " << i;
    EXPECT_EQ(TakeCenter(), "near");
    EXPECT_EQ(TakeCenter(), "mid");
    EXPECT_EQ(TakeCenter(), "far");
    // Topped up to more than 10 before every normal row.
    EXPECT_GE(builder->obstacleQueue.size(), PlatformBuilder::kQueueFloor);
}

TEST_F(PatternBuilderTest, AGroupWhoseWeightsAreAllZeroServesEmptyRowsWithOneLogLine) {
    StartRun("Name,Easy,,0,\n,,Block,,\nE,,,,\nName,Easy,,0,\n,,Coin,,\nE,,,,\n");
    // Two hundred steps go far beyond the start rows, so the failing draw is needed again and
    // again, yet it may be logged just once in a run.
    for (int step = 0; step < 200; ++step) {
        bool five = false;
        builder->CreateObject(100.0f + kUnit * static_cast<float>(step), five, 6, true);
    }
    EXPECT_EQ(Errors("GetPattern Error : Easy/BakeryTown"), 1);
    EXPECT_EQ(Errors("next row null"), 0) << "the look-ahead always finds an (empty) row";
    EXPECT_TRUE(Placed("Ob_Block").empty());
    // The next run tries again, and logs again.
    builder->Init(true);
    TakeCenter();
    for (int i = 0; i < 10; ++i) TakeCenter();
    // The count is cumulative: one line from the first run and one from this one, which shows that
    // Init makes the builder try again.
    EXPECT_EQ(Errors("GetPattern Error : Easy/BakeryTown"), 2);
}

TEST_F(PatternBuilderTest, AGroupMissingForTheRunGoesOnWithEmptyRows) {
    loader.SetData(std::string(kHeader) + "Name,Hard,,,\n,,Block,,\nE,,,,\n");
    loader.SetCurrentPatterns("Easy", "BakeryTown");
    builder->Init(true);
    // Thirty rows are well past the eight empty start rows, so the later ones show what a missing
    // group yields.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(TakeCenter(), "") << "row " << i;
    EXPECT_EQ(Errors("no pattern group \"Easy\""), 1);
}

// A thrown cell is handled when its row is taken, a ground cell already when its row is seen
// ahead. The box of row 8 is set at step 1, at 66 + 36 = 102; the ball of row 8 flies at step 8
// and is aimed one unit behind the boss, at 108 - 6 = 102. The two halves of the row therefore
// land on one line, seven steps apart.
TEST_F(PatternBuilderTest, ARowsThrownAndGroundCellsMeetOnOneLine) {
    // One row: a ball thrown in lane -2, a box set in lane 2.
    StartRun("Name,Easy,,,\nBall_T,,,,Block\nE,,,,\n");
    GameObject* point = GameObject::Create("ThrowPoint");
    // Thrown cells leave from this point on the boss; the last check of the test confirms that the
    // builder found it.
    boss->objectPoint = engine::Ref<engine::Transform>(&point->transform());
    float ballZ = -1.0f;
    size_t thrown = 0;
    for (int step = 0; step < 10; ++step) {
        const float bossZ = 60.0f + kUnit * static_cast<float>(step);
        bool five = false;
        thrown += builder->CreateObject(bossZ, five, 6, true).size();
        // Recorded in the step in which the first ball appears, before the next step adds a second
        // one.
        if (ballZ < 0.0f && !Placed("Ob_Ball").empty()) ballZ = Placed("Ob_Ball").front()->GetPlatformPos().z;
    }
    ASSERT_GT(ballZ, 0.0f);
    const auto balls = Placed("Ob_Ball");
    const auto blocks = Placed("Ob_Block");
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(balls.front()->GetPlatformPos().x, -2.0f);
    EXPECT_EQ(blocks.front()->GetPlatformPos().x, 2.0f);
    EXPECT_FLOAT_EQ(blocks.front()->GetPlatformPos().z, ballZ);
    // The first eight steps throw nothing: the first ball flies at step 8.
    EXPECT_FLOAT_EQ(ballZ, 60.0f + kUnit * 8.0f - kUnit);
    EXPECT_EQ(thrown, 2u) << "steps 8 and 9 each hand the boss one thrown ball";
    EXPECT_EQ(Errors("no boss throw point"), 0);
}

// One cell in a row and what the ground should hold afterwards. A placed count of 0 means that the
// cell must be skipped, and x then goes unused.
struct GroundCase {
    const char* name;
    const char* row;   // one lane row
    bool eventOn;      // a seasonal event runs
    const char* tmpl;  // the template expected (or not) on the ground
    int placed;
    float x;
    bool fiveLine;
    TYPE type;
};

class GroundCellTest : public PatternBuilderTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundCellTest, GroundCellsAreSetSixUnitsAheadOfTheBoss) {
    const GroundCase& c = GetParam();
    // WhiteDay serves as an event that is running; the event box cases differ in this setting
    // alone.
    shared->currentEventType = c.eventOn ? game::EventType::WhiteDay : game::EventType::None;
    StartRun(std::string("Name,Easy,,,\n") + c.row + "\nE,,,,\n");
    const float bossZ = 40.0f;
    StepToFirstPatternRow(bossZ);
    const auto placed = Placed(c.tmpl);
    ASSERT_EQ(static_cast<int>(placed.size()), c.placed);
    EXPECT_EQ(lastFiveLine, c.fiveLine);
    // Nothing was placed, so there is no front element to examine.
    if (c.placed == 0) return;
    // With the boss at 40 the line is at 40 + 36 = 76.
    EXPECT_TRUE(Near(placed.front()->GetPlatformPos(), {c.x, 0.0f, bossZ + 6.0f * kUnit}));
    EXPECT_EQ(placed.front()->m_type, c.type);
}

// A cell's column normally gives x, so path0 means -2. A crossing object is the exception: it
// starts outside the lanes, at 3 for AcrossL, whichever column holds it. Only the wide hurdle
// raises the five-lane flag.
INSTANTIATE_TEST_SUITE_P(
    Cells, GroundCellTest,
    ::testing::Values(
        GroundCase{"Box", "Block,,,,", false, "Ob_Block", 1, -2.0f, false, TYPE::Block},
        GroundCase{"AcrossLeftOutsideTheLanes", "AcrossL,,,,", false, "Ob_Bakery_Roll", 1, 3.0f, false, TYPE::Across_L},
        GroundCase{"WideHurdle", "Wide,,,,", false, "Ob_Wide", 1, -2.0f, true, TYPE::WideHurdle},
        GroundCase{"EventBoxWithoutEvent", "Event,,,,", false, "It_Event", 0, 0, false, TYPE::EventBox},
        GroundCase{"EventBoxDuringEvent", "Event,,,,", true, "It_Event", 1, -2.0f, false, TYPE::EventBox},
        GroundCase{"ThrownCellNotOnTheGround", "Ball_T,,,,", false, "Ob_Ball", 0, 0, false, TYPE::Ball},
        GroundCase{"UnknownCellSkipped", "Nope,,,,", false, "Nope", 0, 0, false, TYPE::None},
        GroundCase{"TemplateMissingSkipped", "Ghost,,,,", false, "Ob_NoTemplate", 0, 0, false, TYPE::Block}),
    [](const auto& p) { return std::string(p.param.name); });

// The movers: each cell's object comes with its mover, started for the
// cell's line (a crossing object from outside the lanes toward the mirror side).
struct MoverCase {
    const char* name;
    const char* row;
    const char* tmpl;
    TYPE type;
    // Where the mover ends up across the track. For a crossing object this is the far side, not
    // the place where it starts.
    float targetX;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }

class MoverCellTest : public PatternBuilderTest, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(MoverCellTest, AMovingKindIsPlacedWithItsMoverAimedAtItsLine) {
    const MoverCase& c = GetParam();
    StartRun(std::string("Name,Easy,,,\n") + c.row + "\nE,,,,\n");
    const float bossZ = 40.0f;
    StepToFirstPatternRow(bossZ);
    const auto placed = Placed(c.tmpl);
    // Fatal on purpose, because the checks below use the front element.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front()->m_type, c.type);
    const Vector3 line{c.targetX, 0.0f, bossZ + 6.0f * kUnit};
    GameObject& go = placed.front()->gameObject();
    EXPECT_TRUE(go.GetComponentInChildren<engine::Collider>()) << "the hero must be able to hit it";
    if (auto* bus = go.GetComponent<game::Bus>()) {
        EXPECT_TRUE(Near(bus->GetTargetPosition(), line));
        EXPECT_NE(bus->moveSpeed, 0.0f) << "it drives to meet the runner";
        // A bus from a single cell has no followers, so its list holds one car.
        EXPECT_EQ(bus->cars.size(), 1u);
        // A shifting bus aimed at lane 2 starts one lane beside it, at x 1, while a straight one
        // starts in its own lane.
        EXPECT_EQ(std::abs(bus->m_pos.x - line.x), c.type == TYPE::Shift ? 1.0f : 0.0f) << "start lane";
    } else if (auto* across = go.GetComponent<game::AcrossObject>()) {
        EXPECT_TRUE(Near(across->GetTargetPosition(), line));
        EXPECT_TRUE(Near(across->GetPlatformPos(), {-line.x, 0.0f, line.z})) << "it starts on the other side";
    } else if (auto* shovel = go.GetComponent<game::Shovel>()) {
        EXPECT_TRUE(Near(shovel->GetTargetPosition(), line));
    } else {
        // Without this branch, an object that came without a mover would pass with none of its
        // movement checked.
        ADD_FAILURE() << c.tmpl << " has no mover";
    }
}

// The bus and shovel targets follow from the column: the second gives -1, the fourth 1 and the
// fifth 2. AcrossR sits in the middle column but still aims at 3.
INSTANTIATE_TEST_SUITE_P(Cells, MoverCellTest,
                         ::testing::Values(MoverCase{"StraightBus", ",Bus,,,", "Ob_Bus", TYPE::Straight, -1.0f},
                                           MoverCase{"ShiftingBus", ",,,,BusS", "Ob_Bus", TYPE::Shift, 2.0f},
                                           MoverCase{"CrossingFromTheLeft", ",,AcrossR,,", "Ob_Bakery_Roll",
                                                     TYPE::Across_R, 3.0f},
                                           MoverCase{"Shovel", ",,,Shovel,", "Ob_Shovel", TYPE::Shovel, 1.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PatternBuilderTest, ACoinLayoutPutsACoinOnEachOfItsPoints) {
    StartRun("Name,Easy,,,\n,,Coin_J,,\nE,,,,\n");
    StepToFirstPatternRow(40.0f);
    const auto layouts = Placed("Coin_J");
    ASSERT_EQ(layouts.size(), 1u);
    const auto coins = Placed("Coin");
    // Fatal, because the loop uses one index for both the coins and the layout's children.
    ASSERT_EQ(coins.size(), layouts.front()->transform().ChildCount());
    for (size_t i = 0; i < coins.size(); ++i) {
        EXPECT_TRUE(Near(coins[i]->transform().Position(), layouts.front()->transform().GetChild(i)->Position()))
            << "point " << i;
    }
}

// Shows that a tunnel drops a row and does not postpone it. The second step finds the box row
// while its ground line is in the tunnel; the third looks one row further and sets the coin at 62,
// outside it. Had the box row been kept back, the box would appear there.
TEST_F(PatternBuilderTest, ATunnelAheadSkipsTheGroundCellsButTheRowIsTaken) {
    // Reaching the runner: the box row, then the coin row.
    StartRun("Name,Easy,,,\n,,Coin,,\n,,Block,,\nE,,,,\n");
    const float bossZ = 20.0f;  // its ground line 56 lies in "start", the next one (62) beyond
    // Only the segment under the ground line at 56 becomes a tunnel; what counts is where the
    // cells would stand, not where the boss is.
    track->GetNode({0, 0, bossZ + 6.0f * kUnit})->theme_type_ = game::ThemaType::Turnel;
    StepToFirstPatternRow(bossZ);
    EXPECT_TRUE(Placed("Ob_Block").empty());
    bool five = false;
    builder->CreateObject(bossZ + kUnit, five, 6, true);
    EXPECT_TRUE(Placed("Ob_Block").empty()) << "the box row was taken at the tunnel";
    EXPECT_EQ(Placed("Coin").size(), 1u);
}

// A look-ahead of 40 rows reaches beyond the short queue, so each of the two steps logs one line
// and sets no ground cells.
TEST_F(PatternBuilderTest, ALookAheadPastTheQueueLogsAndSetsNothing) {
    StartRun("Name,Easy,,,\n,,Block,,\nE,,,,\n");
    StepToFirstPatternRow(40.0f, 40);
    EXPECT_EQ(Errors("next row null"), 2);
    EXPECT_TRUE(Placed("Ob_Block").empty());
}

// Both cells use the same template, so the turn comes from the pattern name: Statue_L in lane -2
// keeps its body at 0 degrees and Statue_R in lane 2 turns it to 180.
TEST_F(PatternBuilderTest, TheStatueTurnsByTheSideInItsPatternName) {
    StartRun("Name,Easy,,,\nStatue_L,,,,Statue_R\nE,,,,\n");
    StepToFirstPatternRow(40.0f);
    const auto statues = Placed("Ob_Castle_Statue");
    ASSERT_EQ(statues.size(), 2u);
    for (JuxInGameObject* statue : statues) {
        // The lane tells the two apart, since the placed objects carry the same template name.
        const float expected = statue->GetPlatformPos().x < 0.0f ? 0.0f : 180.0f;
        EXPECT_NEAR(statue->transform().GetChild(0)->LocalEulerAngles().y, expected, 1e-3f)
            << "lane " << statue->GetPlatformPos().x;
    }
}

// A battle of 2 loops of (2 "Boss" + 1 "Boss_Rocket") fetches, then the quiet stretch.
constexpr const char* kBattleTable =
    "Name,Easy,,,\n,,n,,\nE,,,,\n"
    "Name,Boss,,,\n,,b,,\nE,,,,\n"
    "Name,Boss_Rocket,,,\n,,r,,\nE,,,,\n"
    "Name,Boss_Clear,,,\n,,c,,\nE,,,,\n";

TEST_F(PatternBuilderTest, ABattleStartsAtTheEndOfTheSegmentCycleWithAnEmptiedQueue) {
    StartRun(kBattleTable);
    for (int i = 0; i < 12; ++i) TakeCenter();  // the queue now holds pattern rows
    // Raising the flag only requests a battle; it begins when the next segment cycle is due.
    builder->isBossBattleStart = true;
    // The cycle still queued is spawned first.
    while (!builder->m_platformQueue.empty()) builder->NewPlatform(track->TheLatest()->GetMax());
    EXPECT_EQ(boss->b_state, BattleState::Ready);
    // The cycle is used up, so this call moves the boss from Ready to Playing, lowers the request
    // flag and loads the loop count from the tuning.
    builder->NewPlatform(track->TheLatest()->GetMax());
    EXPECT_EQ(boss->b_state, BattleState::Playing);
    EXPECT_FALSE(builder->isBossBattleStart);
    // Rows already queued are blanked rather than all removed, so the battle opens with at most
    // ten empty rows.
    EXPECT_LE(builder->obstacleQueue.size(), PlatformBuilder::kQueueFloor);
    for (const auto& row : builder->obstacleQueue) EXPECT_TRUE(row->IsEmpty());
    EXPECT_EQ(builder->boss_LoopPatternCnt, 2);
}

// Follows the loop count through a whole battle. Each loop gives two boss rows and a rocket row,
// so two loops read b, b, r, b, b, r and take the count from 2 to 0. The fetch after that sets it
// to -1 and starts the quiet stretch.
TEST_F(PatternBuilderTest, BattleRowsComeFromBossThenRocketPerLoopThenAQuietStretch) {
    StartRun(kBattleTable);
    builder->ClearObstacleQueue();
    // ClearObstacleQueue leaves up to ten empty rows, which would come out ahead of the battle
    // rows; this removes them as well.
    builder->obstacleQueue.clear();
    builder->boss_PatternCnt = 2;
    builder->boss_RocketPatternCnt = 1;
    builder->boss_LoopPatternCnt = 2;
    boss->SetBattleState(BattleState::Playing);
    // Each fetch appends one whole pattern; the front row is the oldest appended.
    std::string fetched;
    // Each pattern in the table has a single row, so one take shows exactly one fetched pattern.
    for (int i = 0; i < 6; ++i) fetched += TakeCenter();
    EXPECT_EQ(fetched, "bbrbbr");
    EXPECT_EQ(builder->boss_LoopPatternCnt, 0);
    // Spending the last loop does not end the battle; the quiet stretch still belongs to it.
    EXPECT_TRUE(boss->isBossBattle());
    TakeCenter();  // the last loop is spent: 30 empty rows, then normal rows
    EXPECT_EQ(builder->boss_LoopPatternCnt, -1);
    int fetches = 0;
    // The limit of 100 stops the loop if the battle never ends.
    while (boss->isBossBattle() && fetches < 100) {
        TakeCenter();
        ++fetches;
    }
    EXPECT_FALSE(boss->isBossBattle()) << "ends once no more than 10 rows remain queued";
    // 29 of the 30 are left after the first; the fetch that finds 10 ends it.
    EXPECT_EQ(fetches, 20);
}

TEST_F(PatternBuilderTest, ABattleWonByRocketsDiscardsThePendingRowsAndInsertsTheClearPattern) {
    StartRun(kBattleTable);
    // Passes the eight start rows and one normal row, so that what is still queued are normal rows
    // a win has to discard.
    for (int i = 0; i < 9; ++i) TakeCenter();
    builder->isBossBattleClear = true;
    EXPECT_EQ(TakeCenter(), "");  // what was pending is emptied
    EXPECT_FALSE(builder->isBossBattleClear);
    std::string rest;
    // Ten blank rows were kept and one is already taken, so nine more come out before the clear
    // row. Empty rows add nothing to the string, and a surviving normal row would show up as an
    // "n".
    for (int i = 0; i < 10; ++i) rest += TakeCenter();
    EXPECT_EQ(rest, "c") << "the clear pattern follows the emptied rows";
}

// A loop is counted down by its rocket pattern. With none set, the check keeps answering false and
// the count stays at 3 through fifty fetches.
TEST_F(PatternBuilderTest, WithoutRocketPatternsTheLoopCountNeverDecreases) {
    builder->boss_PatternCnt = 2;
    builder->boss_RocketPatternCnt = 0;
    builder->boss_LoopPatternCnt = 3;
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(builder->CheckBossRocketPattern()) << "fetch " << i;
    EXPECT_EQ(builder->boss_LoopPatternCnt, 3);
}

TEST_F(PatternBuilderTest, ClearingTheQueueKeepsAtMostTenEmptyRows) {
    // Lengths above, at and below the limit: 15 is cut to 10, 10 stays, and 4 is not padded.
    for (const size_t length : {size_t{15}, size_t{10}, size_t{4}}) {
        builder->obstacleQueue.clear();
        auto row = std::make_shared<PlatformDataLoader::Row>();
        row->path2 = "Block";
        // The same shared row is queued repeatedly, so each kept entry began with a block in its
        // middle cell.
        for (size_t i = 0; i < length; ++i) builder->obstacleQueue.push_back(row);
        builder->ClearObstacleQueue();
        EXPECT_EQ(builder->obstacleQueue.size(), std::min<size_t>(length, 10)) << length << " rows";
        for (const auto& kept : builder->obstacleQueue) EXPECT_TRUE(kept->IsEmpty()) << length << " rows";
    }
}

TEST_F(PatternBuilderTest, TheItemPoolRegistersTheThemesTemplatesAndLogsTheMissingOnes) {
    EXPECT_TRUE(game::DynamicPlatform::defaultPool().HasTemplate("Ob_Block"));
    EXPECT_TRUE(game::DynamicPlatform::defaultPool().HasTemplate("Coin"));
    EXPECT_FALSE(game::DynamicPlatform::defaultPool().HasTemplate("Ob_NoTemplate"));
    // SetUp erased this template from the list before the pool was switched on, so the line was
    // logged there.
    EXPECT_EQ(Errors(std::string(game::PatternItemPoolManager::kMissingTemplateLog) + "Ob_NoTemplate"), 1);
}

TEST_F(PatternBuilderTest, ATemplateNameWithoutItsTemplateIsLoggedOnceByThePool) {
    // This second pool gets no templates at all, so the names in the table are missing for it even
    // though the first pool registered them.
    auto* lone = GameObject::Create("Lone", nullptr, false)->AddComponent<game::PatternItemPoolManager>();
    lone->gameObject().SetActive(true);
    Step();
    const std::string line = std::string(game::PatternItemPoolManager::kMissingTemplateLog);
    // The pool from SetUp had its Ob_Block, so the one line found here comes from the lone pool.
    EXPECT_EQ(Errors(line + "Ob_Block"), 1);
    EXPECT_EQ(Errors(line + "Material"), 0) << "material boxes come from their own pool";
}

TEST_F(PatternBuilderTest, TheJetpacksEndIsWhereTheRunnerIsWhenItEnds) {
    builder->UpdateJetpackDuration(2.0f);
    // The end is stored as a point in scaled time, not as a length. No frame passes between the
    // call and this check, so both read the same clock.
    EXPECT_FLOAT_EQ(builder->jetpackEndingTime, engine::Time::ScaledTime() + 2.0f);
}

// The shipped pattern items: every moving kind's template, in every theme,
// carries its mover and a collider the hero can hit; every template its
// model from the manifest.
class ShippedItemTemplatesTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The content root has to be set before the table can be loaded by its relative path.
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        const auto text = engine::Resources::LoadText("InGameData/637830684");
        // A fatal failure leaves SetUp before text is dereferenced, and the test body is then not
        // run.
        ASSERT_TRUE(text);
        game::PatternItemDataManager::Instance().SetData(text->text);
    }
    void TearDown() override {
        game::PatternItemDataManager::Drop();
        WorldTest::TearDown();
    }
};

TEST_F(ShippedItemTemplatesTest, EveryMoverTemplateCarriesItsMoverAndAColliderAndEveryTemplateItsModel) {
    GameObject* holder = GameObject::Create("Templates", nullptr, false);
    game::RegisterObstacleTemplates(*holder);  // as the run scene does: the bus and bakery roll come from there
    const auto templates = game::BuildPatternItemTemplates(*holder);
    // Looks a template up by its object name and returns null when there is none, which the loop
    // below reports by name.
    auto find = [&](const std::string& name) -> JuxInGameObject* {
        for (const auto& ref : templates) {
            if (ref && ref->gameObject().Name() == name) return ref.Get();
        }
        return nullptr;
    };
    // Says which component a template should carry, so that one table can cover all three kinds of
    // mover.
    enum class Mover { Bus, Across, Shovel };
    const std::pair<const char*, Mover> expected[] = {
        {"Ob_Bus", Mover::Bus},
        {"Ob_Bakery_Roll", Mover::Across},
        {"Ob_Bath_Roll", Mover::Across},
        {"Ob_Harlem_Roll", Mover::Across},
        {"Ob_Castle_Butler", Mover::Across},
        {"Ob_Beach_Crab", Mover::Across},
        {"Ob_Shovel", Mover::Shovel},
    };
    for (const auto& [name, mover] : expected) {
        JuxInGameObject* obj = find(name);
        if (!obj) {
            ADD_FAILURE() << name << ": no template";
            // Goes on to the next name, so a single run reports every template that is missing.
            continue;
        }
        GameObject& go = obj->gameObject();
        const bool carries = (mover == Mover::Bus && go.GetComponent<game::Bus>()) ||
                             (mover == Mover::Across && go.GetComponent<game::AcrossObject>()) ||
                             (mover == Mover::Shovel && go.GetComponent<game::Shovel>());
        EXPECT_TRUE(carries) << name << ": its mover";
        EXPECT_TRUE(go.GetComponentInChildren<engine::Collider>(true)) << name << ": a collider";
    }
    // Every template shows its model, but the coin layout, which is only points.
    for (const auto& ref : templates) {
        const GameObject& go = ref->gameObject();
        if (go.Name() == "Coin_J") continue;
        EXPECT_TRUE(go.GetComponentInChildren<engine::ModelPlaceholder>(true)) << go.Name() << ": its model";
    }
}

// A session word, whether it should be accepted, and the track kind that should be in force
// afterwards.
struct TrackWord {
    const char* word;
    bool accepted;
    game::TrackKind after;
};

class TrackChoiceTest : public testing_support::WorldTest, public ::testing::WithParamInterface<TrackWord> {};

TEST_P(TrackChoiceTest, TheSessionWordPicksTheTracksBuilder) {
    const TrackWord& c = GetParam();
    // Starting from Test makes both outcomes visible: "real" has to change the choice, while the
    // refused "Real" has to leave it as it was. The words are therefore case-sensitive.
    game::SetInGameTrack(game::TrackKind::Test);
    EXPECT_EQ(game::SelectInGameTrack(c.word), c.accepted);
    EXPECT_EQ(game::InGameTrack(), c.after);
    GameObject* manager = GameObject::Create("Manager");
    game::DynamicPlatform* track = game::BuildTrack(*manager).Get();
    ASSERT_TRUE(track);
    // Both casts are checked against the expected kind, so a track with neither builder fails too.
    const bool test = dynamic_cast<game::TestPlatformBuilder*>(track->m_builder.Get()) != nullptr;
    const bool real = dynamic_cast<PlatformBuilder*>(track->m_builder.Get()) != nullptr;
    EXPECT_EQ(test, c.after == game::TrackKind::Test);
    EXPECT_EQ(real, c.after == game::TrackKind::Real);
}

INSTANTIATE_TEST_SUITE_P(Words, TrackChoiceTest,
                         ::testing::Values(TrackWord{"real", true, game::TrackKind::Real},
                                           TrackWord{"test", true, game::TrackKind::Test},
                                           TrackWord{"Real", false, game::TrackKind::Test}),
                         [](const auto& p) {
                             // Marks the refused word in the test name, which would otherwise
                             // differ from the accepted one by a capital letter alone.
                             return std::string(p.param.word) + (p.param.accepted ? "" : "_refused");
                         });

class TrackDefaultTest : public testing_support::WorldTest {};

// No word is chosen here, so this is the default. It holds after the tests above only if their
// choice does not carry over into a new world.
TEST_F(TrackDefaultTest, ANewWorldBuildsThePatternTrack) { EXPECT_EQ(game::InGameTrack(), game::TrackKind::Real); }

}  // namespace

// The boss on a whole run from the lobby: after every physics step it
// stands its distance ahead of the hero; each pattern unit it travels takes
// one row of the queue, throws that row's thrown cells one unit behind
// itself and sets the ground cells of the row six down the queue six units
// ahead; during the boost it lays the zig-zag coin trail instead and the
// queue waits. The rows come from a small table of the test's, so every
// object's place is known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/throw.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

using engine::Vector3;
using RowPtr = game::PlatformDataLoader::RowPtr;

// Thrown crates and ground posts, never in the hero's lane 0; a coin in it.
constexpr const char* kItems =
    "Coin,Coin,Coin,,,,,,,0.6,GROUND\n"
    "Post,Block,Ob_Post,,,,,,,0,GROUND\n"
    "Crate_T,Block,Ob_Crate_T,,,,,,,0,THROW\n";

// Three rows, far to near; every row has a thrown and a ground half.
constexpr const char* kPatterns =
    "Name,Normal,,100,\n"
    "Post,Crate_T,,,Crate_T\n"
    "Crate_T,,,Post,Post\n"
    ",Post,Coin,Crate_T,\n"
    "E,,,,\n";

constexpr float kTolerance = 1e-3f;

bool Near(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance && std::fabs(a.z - b.z) < kTolerance;
}

std::string Describe(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The track objects named `name` now out on the track.
std::vector<game::JuxInGameObject*> Placed(const std::string& name) {
    std::vector<game::JuxInGameObject*> out;
    for (game::JuxInGameObject* obj : engine::FindObjectsOfType<game::JuxInGameObject>()) {
        if (obj->gameObject().Name() == name) out.push_back(obj);
    }
    return out;
}

// The coins now out on the track (the trail's coins keep their copy's name).
std::vector<game::JuxInGameObject*> Coins() {
    std::vector<game::JuxInGameObject*> out;
    for (game::JuxInGameItem* item : engine::FindObjectsOfType<game::JuxInGameItem>()) {
        if (item->m_type == game::JuxInGameObject::TYPE::Coin) out.push_back(item);
    }
    return out;
}

// How many of `objects` stand at track position `at`.
int CountAt(const std::vector<game::JuxInGameObject*>& objects, Vector3 at) {
    int n = 0;
    for (const game::JuxInGameObject* obj : objects) n += Near(obj->GetPlatformPos(), at) ? 1 : 0;
    return n;
}

class BossStepTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_patternTable = kPatterns;
        m_patternItems = kItems;
        m_invincible = true;
    }

    // One row step seen after a physics step: where the boss stood, the
    // queue before it, and whether it happened during the boost.
    struct RowStep {
        float z;
        std::deque<RowPtr> queueBefore;
        std::deque<RowPtr> queueAfter;
        bool boost;
        int lineCount;
    };

    // Watches every physics step from now on: the boss's distance ahead,
    // and each row step with what it placed (checked at once, while the
    // objects are where they were put).
    void Watch() {
        m_queue = Builder()->obstacleQueue;
        m_lastStepZ = Boss()->prevObstacleZ;
        EachPhysicsStep([this] { AfterPhysicsStep(); });
    }

    void AfterPhysicsStep() {
        game::BossController* boss = Boss();
        game::JuxRunnerController* hero = RealHero();
        game::PlatformBuilder* builder = Builder();
        if (!boss || !hero || !builder || !Playing()) return;
        ++m_physicsSteps;
        // Its distance ahead, on this very step, and its place in the world.
        const float ahead = boss->TrackPosition().z - hero->TrackPosition().z;
        const float expected = boss->distanceGap * (1.0f + 20.0f * 0.02f);
        if (std::fabs(ahead - expected) > kTolerance || std::fabs(boss->distanceGap - boss->defaultDistance) > 1e-4f) {
            ++m_distanceMisses;
            if (m_distanceMisses == 1) {
                ADD_FAILURE() << "physics step " << m_physicsSteps << ": the boss is " << ahead << " ahead (gap "
                              << boss->distanceGap << "), expected " << expected;
            }
        }
        Vector3 world{}, forward{}, up{}, right{}, center{};
        Track()->Convert({0.0f, 0.0f, boss->TrackPosition().z}, world, forward, up, right, center);
        if ((boss->transform().Position() - world).Magnitude() > kTolerance && ++m_placeMisses == 1) {
            ADD_FAILURE() << "physics step " << m_physicsSteps << ": the boss stands at "
                          << Describe(boss->transform().Position()) << ", its track place is " << Describe(world);
        }

        if (boss->prevObstacleZ == m_lastStepZ) {
            // No step: the queue is as it was.
            if (builder->obstacleQueue != m_queue && ++m_queueMisses == 1) {
                ADD_FAILURE() << "physics step " << m_physicsSteps << ": the queue changed without a row step";
            }
            return;
        }
        const bool boost = Manager()->is_under_item_01;
        m_steps.push_back(
            {boss->prevObstacleZ, m_queue, builder->obstacleQueue, boost, Manager()->item_01_line_count_ - 1});
        CheckStep(m_steps.back(), static_cast<int>(m_steps.size()));
        m_lastStepZ = boss->prevObstacleZ;
        m_queue = builder->obstacleQueue;
    }

    void CheckStep(const RowStep& step, int index) {
        const float u = Unit();
        const std::string at = "row step " + std::to_string(index) + " at " + std::to_string(step.z);
        if (step.boost) {
            // The queue waits; a coin is laid one unit behind, in the trail's lane.
            EXPECT_EQ(step.queueAfter, step.queueBefore) << at << ": the boost took a row";
            const int n = step.lineCount;
            const int d = n / 10 - (n / 50) * 5;
            const float x = static_cast<float>((n / 50) % 2 == 1 ? 2 - d : d - 2);
            EXPECT_EQ(CountAt(Coins(), {x, 0.0f, step.z - u}), 1)
                << at << ": trail coin " << n << " is not in lane " << x;
            return;
        }
        // Exactly one row taken: the front one.
        ASSERT_FALSE(step.queueBefore.empty()) << at;
        const std::deque<RowPtr> rest(step.queueBefore.begin() + 1, step.queueBefore.end());
        const std::deque<RowPtr> kept(
            step.queueAfter.begin(),
            step.queueAfter.begin() + static_cast<long>(std::min(rest.size(), step.queueAfter.size())));
        EXPECT_EQ(kept, rest) << at << ": not one row taken from the front";
        const RowPtr taken = step.queueBefore.front();
        // The look-ahead: index 6 of the queue once the row is out.
        const RowPtr ahead = step.queueAfter.size() > 6 ? step.queueAfter[6] : nullptr;
        ASSERT_TRUE(ahead) << at;
        const auto crates = Placed("Ob_Crate_T");
        const auto posts = Placed("Ob_Post");
        for (int lane = 0; lane < 5; ++lane) {
            const float x = static_cast<float>(lane - 2);
            const int thrown = taken->Cell(lane) == "Crate_T" ? 1 : 0;
            EXPECT_EQ(CountAt(crates, {x, 0.0f, step.z - u}), thrown)
                << at << ", lane " << x << ": thrown cell of line " << taken->lineNo;
            const int ground = ahead->Cell(lane) == "Post" ? 1 : 0;
            EXPECT_EQ(CountAt(posts, {x, 0.0f, step.z + 6.0f * u}), ground)
                << at << ", lane " << x << ": ground cell of line " << ahead->lineNo;
            m_thrown += thrown;
            m_ground += ground;
        }
        for (const game::JuxInGameObject* crate : crates) {
            if (!Near(crate->GetPlatformPos(), {crate->GetPlatformPos().x, 0.0f, step.z - u})) continue;
            const game::Throw* flight = crate->gameObject().GetComponent<game::Throw>();
            EXPECT_TRUE(flight && !flight->Done()) << at << ": a thrown crate is not in flight";
        }
    }

    // The interval between row steps: one pattern unit, plus at most one
    // physics step's travel.
    void ExpectOneRowPerUnit(bool boost) const {
        const float u = Unit();
        for (size_t i = 1; i < m_steps.size(); ++i) {
            if (m_steps[i].boost != boost) continue;
            const float travelled = m_steps[i].z - m_steps[i - 1].z;
            EXPECT_GE(travelled, u - kTolerance) << "row step " << i + 1;
            EXPECT_LT(travelled, u + 1.0f) << "row step " << i + 1 << ": more than one unit between two row steps";
        }
    }

    std::deque<RowPtr> m_queue;
    float m_lastStepZ = 0.0f;
    std::vector<RowStep> m_steps;
    int m_physicsSteps = 0;
    int m_distanceMisses = 0;
    int m_placeMisses = 0;
    int m_queueMisses = 0;
    int m_thrown = 0;
    int m_ground = 0;
};

TEST_F(BossStepTest, EachUnitTakesOneRowThrowsItBehindAndSetsTheSixthAhead) {
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    StartRunFromLobby();
    ASSERT_NE(Builder(), nullptr) << "the run's track has no pattern builder";
    ASSERT_NE(Boss(), nullptr);
    Watch();
    RunUntil([this] { return m_steps.size() >= 40 || HasFatalFailure(); }, 3000);
    ASSERT_GE(m_steps.size(), 40u) << "the boss took too few rows";
    EXPECT_GT(m_physicsSteps, 100);
    EXPECT_EQ(m_distanceMisses, 0);
    EXPECT_EQ(m_placeMisses, 0);
    EXPECT_EQ(m_queueMisses, 0);
    ExpectOneRowPerUnit(false);
    // The table's rows did reach the track: both halves.
    EXPECT_GT(m_thrown, 10);
    EXPECT_GT(m_ground, 10);
}

TEST_F(BossStepTest, DuringTheBoostItLaysTheCoinTrailAndTheRowsWait) {
    // The HUD's item slot is what ends the boost.
    m_realPanels = true;
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    StartRunFromLobby();
    ASSERT_NE(Builder(), nullptr);
    Watch();
    RunUntil([this] { return m_steps.size() >= 10; }, 1200);
    ASSERT_GE(m_steps.size(), 10u);
    // The boost as its pickup starts it.
    Manager()->OnGettingItem(18);
    Manager()->UseItem01();
    ASSERT_TRUE(Manager()->is_under_item_01);
    const std::deque<RowPtr> waiting = Builder()->obstacleQueue;
    RunUntil([] { return !Manager()->is_under_item_01; }, 3000);
    ASSERT_FALSE(Manager()->is_under_item_01) << "the boost never ended";
    const size_t boostSteps =
        static_cast<size_t>(std::count_if(m_steps.begin(), m_steps.end(), [](const RowStep& s) { return s.boost; }));
    EXPECT_GE(boostSteps, 5u) << "the boost laid too few coins";
    ExpectOneRowPerUnit(true);
    // After it the rows go on from where they stopped.
    const size_t before = m_steps.size();
    RunUntil([this, before] { return m_steps.size() > before; }, 600);
    ASSERT_GT(m_steps.size(), before);
    EXPECT_FALSE(m_steps[before].boost);
    EXPECT_EQ(m_steps[before].queueBefore.front(), waiting.front()) << "the rows did not resume where they stopped";
}

// Further along the trail (its count as after 35 coins) the coins leave the
// outer lane and sweep back: lane 2 up to coin 59, then lane 1.
TEST_F(BossStepTest, TheTrailTurnsAtTheOuterLane) {
    m_realPanels = true;
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    StartRunFromLobby();
    ASSERT_NE(Builder(), nullptr);
    Watch();
    Manager()->OnGettingItem(18);
    Manager()->UseItem01();
    Manager()->item_01_line_count_ = 55;
    RunUntil([this] { return m_steps.size() >= 8 || !Manager()->is_under_item_01; }, 1200);
    ASSERT_GE(m_steps.size(), 8u);
    std::vector<int> counts;
    for (const RowStep& step : m_steps) {
        if (step.boost) counts.push_back(step.lineCount);
    }
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 8), (std::vector<int>{55, 56, 57, 58, 59, 60, 61, 62}));
}

}  // namespace
}  // namespace runner_test

/*
 * Steps moving obstacles and throws through a simulated run and checks where each one ends up. A
 * bus, crossing object or shovel is started for a line on the track, and in the meeting tests the
 * world advances until the estimated arrival time at that line falls to zero, when the object has
 * to be at the runner or in its final lane. Throws are built by hand and ignore the runner: they
 * are stepped until they report being done. Many tolerances are a few frames of travel, because a
 * change can fall anywhere within a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/random/random.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/throw.hpp"
#include "tests/game/runner/obstacle_fixture.hpp"

namespace obstacle_test {
namespace {

using game::AcrossObject;
using game::Bus;
using game::Shovel;
using game::Throw;
using TYPE = game::JuxInGameObject::TYPE;

// Whether every renderer and model stand-in under go is switched on (all) or
// any of them is (something of it is drawn).
bool PartsOn(const engine::GameObject& go, bool all) {
    std::vector<bool> on;
    for (const engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true)) on.push_back(r->Enabled());
    for (const engine::ModelPlaceholder* p : go.GetComponentsInChildren<engine::ModelPlaceholder>(true)) {
        on.push_back(p->Enabled());
    }
    const auto isOn = [](bool b) { return b; };
    // With neither kind of component in the list, all_of gives true and any_of gives false, so an
    // empty object counts as visible yet not drawn.
    return all ? std::all_of(on.begin(), on.end(), isOn) : std::any_of(on.begin(), on.end(), isOn);
}
bool Visible(const engine::GameObject& go) { return PartsOn(go, true); }
bool Drawn(const engine::GameObject& go) { return PartsOn(go, false); }

class BusTest : public ObstacleTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since the template is created in the world it sets up.
        ObstacleTest::SetUp();
        Template<Bus>("Ob_Bus");
    }
    // Starts a pooled bus for the line p. The speed is relative to the runner's: 1 drives as fast
    // as the runner, 0 parks the bus at p.
    Bus* Place(Vector3 p, float speed, bool shifting) {
        Bus* bus = Spawn<Bus>("Ob_Bus");
        bus->Init(p, speed, "B", shifting);
        return bus;
    }
};

TEST_P(BusTest, ADrivingBusMeetsTheRunnerAtItsLine) {
    struct Case {
        const char* name;
        float secondsAhead;
        float startMovingTime;
    };
    const Case cases[] = {{"placed 3 s ahead: it moves at once", 3.0f, 3.0f},
                          {"placed 8 s ahead: it waits until 5 s", 8.0f, 5.0f}};
    for (const Case& c : cases) {
        // The runner keeps the distance it ran in the previous case, so the line is measured from
        // where it is now.
        const Vector3 line{0.0f, 0.0f, runner->track.z + c.secondsAhead * runner->speed};
        Bus* bus = Place(line, 1.0f, false);
        EXPECT_FLOAT_EQ(bus->startMovingTime, c.startMovingTime) << c.name;
        const float startZ = line.z + c.startMovingTime * runner->speed;
        EXPECT_NEAR(bus->m_pos.z, startZ, 1e-3f) << c.name;
        Step();
        if (c.secondsAhead > 5.0f) {
            EXPECT_NEAR(bus->m_pos.z, startZ, 1e-3f) << c.name << ": still parked";
        } else {
            // Half a frame of travel is enough to tell a moving bus from a parked one without
            // expecting an exact step.
            EXPECT_LT(bus->m_pos.z, startZ - 0.5f * runner->speed * static_cast<float>(GetParam()))
                << c.name << ": already driving";
        }
        while (Eta(line) > 0.0f) Step();
        // Within two frames of the closing speed (both move toward each other).
        EXPECT_NEAR(bus->m_pos.z, runner->track.z, 4.0f * runner->speed * static_cast<float>(GetParam())) << c.name;
        EXPECT_EQ(bus->m_pos.x, line.x) << c.name;
        Default().Despawn(bus->gameObject());
    }
}

TEST_P(BusTest, AShiftingBusStartsInANeighbouringLaneAndEndsInItsOwn) {
    struct Case {
        const char* name;
        float target;
        std::set<float> starts;
    };
    const Case cases[] = {{"outer left", -2.0f, {-1.0f}},
                          {"left", -1.0f, {-2.0f, 0.0f}},
                          {"middle", 0.0f, {-1.0f, 1.0f}},
                          {"right", 1.0f, {0.0f, 2.0f}},
                          {"outer right", 2.0f, {1.0f}}};
    // The fixed seed makes the draws repeatable, and forty placements give both neighbouring lanes
    // ample chance to turn up. An outer lane has just one neighbour, so its set holds one start.
    engine::SharedRandom::InitState(7);
    for (const Case& c : cases) {
        std::set<float> seen;
        for (int i = 0; i < 40; ++i) {
            Bus* bus = Place({c.target, 0.0f, runner->track.z + 60.0f}, 1.0f, true);
            seen.insert(bus->m_pos.x);
            // isLeftDir means that the bus starts on the lower-x side of its target, for example
            // at -1 for lane 0.
            EXPECT_EQ(bus->isLeftDir, bus->m_pos.x < c.target) << c.name;
            Default().Despawn(bus->gameObject());
        }
        EXPECT_EQ(seen, c.starts) << c.name;
    }
    const Vector3 line{0.0f, 0.0f, runner->track.z + 60.0f};
    Bus* bus = Place(line, 1.0f, true);
    while (Eta(line) > 0.0f) Step();
    // Compared exactly: the lane change has to stop on the lane itself, not merely close to it.
    EXPECT_EQ(bus->m_pos.x, 0.0f) << "in its own lane when it meets the runner";
}

// Lane 2 is used because its only neighbour is lane 1, so both cars start at x 1 whatever the
// random draw.
TEST_P(BusTest, ATailCarChangesLaneOnlyOnceTheCarInFrontIsWithinReach) {
    const Vector3 line{2.0f, 0.0f, runner->track.z + 60.0f};
    Bus* head = Place(line, 1.0f, true);
    Bus* tail = Place(line, 1.0f, true);
    tail->Link(head);
    ASSERT_EQ(head->GetTheLast(), tail);
    ASSERT_EQ(tail->m_pos.x, 1.0f);
    bool started = false;
    while (Eta(line) > 0.0f) {
        // Read before the step, so that it is the head's place going into the frame in which the
        // tail first moves. A tail that leaves x 1 while the head is still at 1.5 fails, as 0.5
        // exceeds the reach of 0.3.
        const float headX = head->m_pos.x;
        Step();
        EXPECT_NEAR(tail->m_pos.z, head->m_pos.z + Bus::carLength, 1e-3f);
        if (!started && tail->m_pos.x != 1.0f) {
            started = true;
            EXPECT_LE(std::abs(headX - line.x), 0.3f + 1e-4f) << "the head was at " << headX;
        }
    }
    // Without this, a tail that never changed lane would pass, since the reach is checked only on
    // its first move.
    EXPECT_TRUE(started);
}

// With speed 0 the shifting flag has no effect: the bus stands in its own lane from the start. The
// line is 2 s ahead, so after 1.5 s the runner is still 10 units short of it.
TEST_P(BusTest, AParkedBusStaysAtItsLine) {
    const Vector3 line{-1.0f, 0.0f, runner->track.z + 40.0f};
    Bus* bus = Place(line, 0.0f, true);
    Step(Frames(1.5));
    EXPECT_EQ(bus->moveSpeed, 0.0f);
    EXPECT_EQ(bus->m_pos, line);
}

TEST_P(BusTest, ABusThatDrovePastTheRunnerGoesBackOffTheTrack) {
    // From 0 the line at 20 is 1 s away, which leaves about 3 s for the bus to drive past and be
    // released.
    runner->track.z = 0.0f;
    const Vector3 line{0.0f, 0.0f, 20.0f};
    Bus* bus = Place(line, 1.0f, false);
    engine::GameObject& go = bus->gameObject();
    // The pool is asked before each step, so stepping ends as soon as the bus is released; the 4 s
    // limit ends the loop if it never is.
    for (int i = 0; i < Frames(4.0) && Default().IsSpawned(go); ++i) Step();
    EXPECT_FALSE(Default().IsSpawned(go)) << "back in its pool once behind the track";
}

RUNNER_FRAME_TIMES(BusTest);

class CrossingTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        Template<AcrossObject>("Ob_Bakery_Roll");
        Template<Shovel>("Ob_Shovel");
    }
};

TEST_P(CrossingTest, ACrossingObjectHidesUntil2sAheadThenSweepsToTheMirrorLane) {
    const Vector3 start{3.0f, 0.0f, runner->track.z + 4.0f * runner->speed};
    auto* across = Spawn<AcrossObject>("Ob_Bakery_Roll");
    game::JuxInGameObject::UpdateTransform(&across->transform(), start, true);
    across->Init(start, TYPE::Across_L);
    EXPECT_EQ(across->GetTargetPosition(), Vector3(-3.0f, 0.0f, start.z));
    Step();
    struct Seen {
        float eta;
        bool visible;
        // Both readings are kept because the two checks are strict in opposite ways: while hidden
        // no part may show, and once shown no part may be missing.
        bool drawn;
        float x;
    };
    std::vector<Seen> seen;
    while (Eta(start) > 0.0f) {
        Step();
        seen.push_back({Eta(start), Visible(across->gameObject()), Drawn(across->gameObject()), across->m_pos.x});
    }
    const float frame = static_cast<float>(GetParam());
    for (const Seen& s : seen) {
        // The frame on either side of 2 s is left unchecked, as the switch falls somewhere inside
        // it. At 1/30 s, hidden is required above 2.033 s and shown below 1.967 s.
        if (s.eta > 2.0f + frame) {
            EXPECT_FALSE(s.drawn) << "hidden " << s.eta << " s ahead";
        }
        if (s.eta < 2.0f - frame) {
            EXPECT_TRUE(s.visible) << "shown " << s.eta << " s ahead";
        }
        // Half a frame each way picks about one sample near the midpoint. Going from 3 to -3 in
        // the last second is 6 units/s, or 0.2 a frame at 1/30 s, which the tolerance of 0.25
        // covers.
        if (std::abs(s.eta - 0.5f) < frame / 2.0f) {
            EXPECT_NEAR(s.x, 0.0f, 0.25f) << "the middle lane at 0.5 s";
        }
    }
    EXPECT_NEAR(across->m_pos.x, -3.0f, 0.35f) << "the far side as the runner arrives";
}

TEST_P(CrossingTest, AShovelHidesUntil15sAheadThenDrivesToMeetTheRunner) {
    const Vector3 line{1.0f, 0.0f, runner->track.z + 3.0f * runner->speed};
    auto* shovel = Spawn<Shovel>("Ob_Shovel");
    shovel->Init(line);
    const float frame = static_cast<float>(GetParam());
    bool shownEarly = false;
    float firstZ = 0.0f;
    while (Eta(line) > 0.0f) {
        const bool wasVisible = Visible(shovel->gameObject());
        Step();
        if (Eta(line) > 1.5f + frame && Drawn(shovel->gameObject())) shownEarly = true;
        // Comparing before and after the step catches the frame of appearance, when the shovel has
        // barely left its starting point.
        if (!wasVisible && Visible(shovel->gameObject())) firstZ = shovel->m_pos.z;
    }
    EXPECT_FALSE(shownEarly);
    // At 1.5 s the runner is 30 units before the line and the shovel 30 beyond it, so at equal
    // speeds they meet on the line.
    EXPECT_NEAR(firstZ, line.z + 1.5f * runner->speed, runner->speed * 2.0f * frame) << "starts 1.5 s of way beyond";
    EXPECT_NEAR(shovel->m_pos.z, runner->track.z, 4.0f * runner->speed * frame) << "meets the runner at its line";
}

RUNNER_FRAME_TIMES(CrossingTest);

class ThrowTest : public ObstacleTest {
protected:
    // Builds the object without a pool. The type is set before SetThrow runs, because a ball goes
    // on rolling after it lands while a block is done.
    Throw* Thrown(TYPE type) {
        GameObject* go = GameObject::Create(type == TYPE::Ball ? "Ob_Ball" : "Ob_Block");
        GameObject::Create("model", &go->transform());
        go->AddComponent<game::JuxInGameObject>()->m_type = type;
        return go->AddComponent<Throw>();
    }
    // The log keeps growing within a test, so callers compare counts taken before and after a
    // throw.
    size_t NoArcLines() const {
        size_t n = 0;
        for (const engine::LogLine& line : LogLines()) {
            if (line.level == engine::LogLevel::Error && line.text.find("no arc") != std::string::npos) ++n;
        }
        return n;
    }
};

TEST_P(ThrowTest, AThrowPeaksAtTheApexAndLandsOnItsEndPoint) {
    // The landing effect comes from the effect pool, so its template and the manager have to exist
    // before the throw lands.
    Effects({"FX_Landobj"});
    Throw* thrown = Thrown(TYPE::Block);
    const Vector3 start{0.0f, 4.0f, 100.0f};
    const Vector3 end{2.0f, 0.0f, 80.0f};
    thrown->SetThrow(start, end);
    float top = start.y;
    for (int i = 0; i < Frames(3.0) && !thrown->Done(); ++i) {
        Step();
        top = std::max(top, thrown->transform().Position().y);
    }
    EXPECT_TRUE(thrown->Done());
    // The peak usually falls between two frames, so the highest sampled point may lie slightly
    // under the apex.
    EXPECT_NEAR(top, Throw::kApexHeight, 0.2f);
    EXPECT_EQ(thrown->transform().Position(), end);
    EXPECT_EQ(game::EffectManager::effectPool().SpawnedCount("FX_Landobj"), 1u) << "the landing effect";
}

// No path that peaks at the apex can have an end higher than that, so both ends are tried. The
// throw must then finish inside SetThrow, before any frame passes.
TEST_P(ThrowTest, AThrowWithoutAnArcLandsAtOnceAndIsLogged) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 end;
    };
    const Case cases[] = {{"start at height 11", {0, 11, 100}, {0, 0, 80}},
                          {"end at height 11", {0, 2, 100}, {0, 11, 80}}};
    for (const Case& c : cases) {
        const size_t logged = NoArcLines();
        Throw* thrown = Thrown(TYPE::Block);
        thrown->SetThrow(c.start, c.end);
        const Vector3 p = thrown->transform().Position();
        EXPECT_TRUE(thrown->Done()) << c.name;
        EXPECT_EQ(p, c.end) << c.name;
        // Solving for a peak below an end point takes the root of a negative number; a NaN kept
        // here would spread into later positions.
        EXPECT_TRUE(std::isfinite(thrown->ty) && std::isfinite(thrown->endTime)) << c.name;
        EXPECT_EQ(NoArcLines(), logged + 1) << c.name;
        // Further frames must not restart the throw or move the object off its end point.
        Step(3);
        EXPECT_EQ(thrown->transform().Position(), c.end) << c.name;
    }
}

TEST_P(ThrowTest, ABallLandsAtItsHeightThenRollsTowardTheRunnerAsLongAsItFlew) {
    Throw* ball = Thrown(TYPE::Ball);
    ball->SetThrow({0.0f, 4.0f, 100.0f}, {0.0f, 0.0f, 80.0f});
    // Saved at the start because the roll is expected to last as long as the flight.
    const float flight = ball->endTime;
    // t is back at 0 once the ball lands, but it is also 0 before the first frame, so the z test
    // is what keeps the loop going at the start.
    for (int i = 0; i < Frames(3.0) && (ball->t > 0.0f || ball->transform().Position().z > 80.0f); ++i) Step();
    EXPECT_FLOAT_EQ(ball->transform().Position().y, Throw::kBallLandingHeight);
    const int rollFrames = Frames(flight) + 2;
    Step(rollFrames);
    ASSERT_TRUE(ball->Done());
    const float rolled = 80.0f - ball->transform().Position().z;
    // The ball rolls 10 units/s, so a flight of 1.5 s would give 15 units. Two frames of rolling
    // are allowed for the landing and stopping frames.
    EXPECT_NEAR(rolled, 10.0f * flight, 10.0f * 2.0f * static_cast<float>(GetParam()));
    const Vector3 still = ball->transform().Position();
    Step(5);
    EXPECT_EQ(ball->transform().Position(), still) << "lies still after";
}

RUNNER_FRAME_TIMES(ThrowTest);

}  // namespace
}  // namespace obstacle_test

// The obstacles that move by themselves, on a whole run from the lobby with
// the real hero, boss and pattern builder. Each kind comes from a small
// table of the test's, one object every sixth row in a lane beside the
// hero's, so that its line is known. Each is timed by the hero's estimated
// arrival at its line: a bus drives to meet the hero there (a shifting one
// from the lane beside its own), a crossing object starts 2 s before and
// sweeps the lanes so that it is past the far lane as the hero arrives, a
// shovel starts 1.5 s before and drives to meet the hero, and a thrown ball
// flies its arc under the apex height, then rolls on toward the hero for as
// long as it flew. The hero stays in the middle lane and lives through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/throw.hpp"
#include "game/runner/track_object_support.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

using engine::Vector3;
using TYPE = game::JuxInGameObject::TYPE;

constexpr float kDt = 1.0f / 60.0f;

constexpr const char* kItems =
    "Bus,Straight,Ob_Bus,,,,,,,0,GROUND\n"
    "Bus_S,Shift,Ob_Bus,,,,,,,0,GROUND\n"
    "Across_L,Across_L,Ob_Bakery_Roll,,,,,,,0,GROUND\n"
    "Across_R,Across_R,Ob_Bakery_Roll,,,,,,,0,GROUND\n"
    "Shovel,Shovel,Ob_Shovel,,,,,,,0,GROUND\n"
    "Ball_T,Ball,Ob_Ball,,,,,,,0,THROW\n";

// An object at the end of a frame: the hero's estimated arrival at its line, its track and world places.
struct Sample {
    float eta;
    Vector3 track;
    Vector3 world;
};

// One placement of an object, followed from the physics step that put it
// on the track until the hero is a second past its line.
struct Placement {
    engine::Ref<game::JuxInGameObject> obj;
    // The pattern's line: its cell's lane and distance.
    Vector3 line;
    float etaAtPlacement = 0.0f;
    float heroSpeedAtLine = 0.0f;
    // A thrown object: the boss's throw point and where it is to come down.
    Vector3 throwFrom;
    Vector3 throwTo;
    std::vector<Sample> samples;
    bool closed = false;
};

std::string Describe(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The first sample at or after which the hero has reached the line.
std::optional<size_t> Arrival(const Placement& p) {
    for (size_t i = 0; i < p.samples.size(); ++i) {
        if (p.samples[i].eta <= 0.0f) return i;
    }
    return std::nullopt;
}

class RunMoversTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_patternItems = kItems;
    }

    // One object of `cell` in the lane of index `laneIndex` (0 = lane -2), then five empty rows.
    void OneEverySixthRow(const std::string& cell, int laneIndex) {
        std::string row;
        for (int i = 0; i < 5; ++i) row += (i == laneIndex ? cell : std::string()) + (i < 4 ? "," : "\n");
        m_patternTable = "Name,Normal,,100,\n" + row;
        for (int i = 0; i < 5; ++i) m_patternTable += ",,,,\n";
        m_patternTable += "E,,,,\n";
    }

    // Starts a run and follows every object of `type` placed while the hero
    // runs, until `count` of them are past the hero (or the frame cap).
    void Follow(TYPE type, size_t count) {
        m_type = type;
        BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
        StartRunFromLobby();
        ASSERT_NE(Builder(), nullptr) << "the run's track has no pattern builder";
        ASSERT_NE(RealHero(), nullptr);
        EachPhysicsStep([this] { NotePlacements(); });
        EachFrame([this] { SampleAll(); });
        RunUntil([this, count] { return Closed().size() >= count || HeroDown(); }, 4000);
        EXPECT_FALSE(HeroDown()) << "the hero in the middle lane did not live through them";
        ASSERT_GE(Closed().size(), count) << "too few objects were followed past the hero";
    }

    static bool HeroDown() {
        const game::JuxRunnerController* hero = RealHero();
        return !hero || hero->GetRunnerState() == game::RunnerController::State::Death;
    }

    std::vector<const Placement*> Closed() const {
        std::vector<const Placement*> out;
        for (const Placement& p : m_placements) {
            // Only the ones followed from their placement to past the hero count.
            if (p.closed && !p.samples.empty()) out.push_back(&p);
        }
        return out;
    }

    // Where the pattern put a just-placed object.
    static Vector3 LineOf(game::JuxInGameObject& obj) {
        if (auto* bus = dynamic_cast<game::Bus*>(&obj)) return bus->GetTargetPosition();
        if (auto* shovel = dynamic_cast<game::Shovel*>(&obj)) return shovel->GetTargetPosition();
        return obj.GetPlatformPos();
    }

    Placement* OpenPlacementOf(const game::JuxInGameObject* obj) {
        for (Placement& p : m_placements) {
            if (!p.closed && p.obj.Get() == obj) return &p;
        }
        return nullptr;
    }

    bool Seen(const game::JuxInGameObject* obj, Vector3 line) const {
        return std::any_of(m_placements.begin(), m_placements.end(),
                           [&](const Placement& p) { return p.obj.Get() == obj && p.line.z == line.z; });
    }

    // Right after the boss's step: the objects it has just put on the track.
    void NotePlacements() {
        if (!Playing()) return;
        for (game::JuxInGameObject* obj : engine::FindObjectsOfType<game::JuxInGameObject>()) {
            if (obj->m_type != m_type) continue;
            const Vector3 line = LineOf(*obj);
            if (Seen(obj, line)) continue;
            if (Placement* open = OpenPlacementOf(obj)) {
                // Back from the pool for a new line before it was past the hero.
                open->closed = true;
                open->samples.clear();
            }
            Placement p;
            p.obj = engine::Ref<game::JuxInGameObject>(obj);
            p.line = line;
            p.etaAtPlacement = Track()->GetEstimatedArrivalTimeFromPlayer(line);
            p.heroSpeedAtLine = RealHero()->GetSpeed(line.z);
            if (game::BossController* boss = Boss(); boss && boss->objectPoint) {
                // Its throw point as it stood at the row step, one unit ahead
                // of the line (it has gone on within the same physics step).
                p.throwFrom = boss->objectPoint->Position();
                p.throwFrom.z += line.z + Unit() - boss->TrackPosition().z;
            }
            Vector3 forward{}, up{}, right{}, center{};
            Track()->Convert(line, p.throwTo, forward, up, right, center);
            p.samples.push_back(Now(*obj, line));
            m_placements.push_back(std::move(p));
        }
    }

    static Sample Now(const game::JuxInGameObject& obj, Vector3 line) {
        return {Track()->GetEstimatedArrivalTimeFromPlayer(line), obj.GetPlatformPos(), obj.transform().Position()};
    }

    void SampleAll() {
        for (Placement& p : m_placements) {
            if (p.closed) continue;
            game::JuxInGameObject* obj = p.obj.Get();
            if (!obj || !obj->gameObject().ActiveInHierarchy()) {
                // Gone before the hero was past it: left out, not checked.
                p.closed = true;
                p.samples.clear();
                continue;
            }
            p.samples.push_back(Now(*obj, p.line));
            if (p.samples.back().eta < -1.0f) p.closed = true;
        }
    }

    TYPE m_type = TYPE::None;
    std::vector<Placement> m_placements;
};

// ---- buses ----

struct BusCase {
    const char* name;
    const char* cell;
    int laneIndex;
    TYPE type;
    // The lane it starts in: its own, or the one beside it that a shifting bus comes from.
    float startLane;
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }

class RunBusTest : public RunMoversTest, public ::testing::WithParamInterface<BusCase> {};

TEST_P(RunBusTest, StartsAtItsTimeAndMeetsTheHeroAtItsLine) {
    const BusCase& c = GetParam();
    OneEverySixthRow(c.cell, c.laneIndex);
    Follow(c.type, 3);
    const game::JuxInGameConfigCSV* tuning = game::track_objects::Tuning();
    ASSERT_NE(tuning, nullptr);
    for (const Placement* p : Closed()) {
        const std::string at = std::string(c.name) + ", line at " + std::to_string(p->line.z);
        const std::vector<Sample>& s = p->samples;
        EXPECT_FLOAT_EQ(p->line.x, static_cast<float>(c.laneIndex - 2)) << at;
        // Placed ahead, in its start lane, as far beyond the line as the hero
        // runs in the time it will drive (at most 5 s).
        const float drive = std::min(5.0f, p->etaAtPlacement);
        EXPECT_FLOAT_EQ(s[0].track.x, c.startLane) << at;
        EXPECT_NEAR(s[0].track.z, p->line.z + drive * p->heroSpeedAtLine, 1e-3f) << at;
        const std::optional<size_t> arrival = Arrival(*p);
        ASSERT_TRUE(arrival) << at;
        int movedEarly = 0, stood = 0, laneEarly = 0, laneJump = 0;
        std::optional<size_t> crossed;
        for (size_t i = 1; i < s.size(); ++i) {
            const float dz = s[i].track.z - s[i - 1].track.z;
            if (s[i].eta >= drive && dz != 0.0f) ++movedEarly;
            if (s[i].eta < drive && s[i].eta > 0.0f && !(dz < 0.0f)) ++stood;
            if (s[i].eta >= tuning->shiftingTime && s[i].track.x != c.startLane) ++laneEarly;
            if (std::fabs(s[i].track.x - s[i - 1].track.x) > tuning->busShiftSpeed * kDt + 1e-4f) ++laneJump;
            if (!crossed && s[i].track.z <= p->line.z) crossed = i;
        }
        EXPECT_EQ(movedEarly, 0) << at << ": it moved before the hero was " << drive << " s away";
        EXPECT_EQ(stood, 0) << at << ": it did not drive toward the hero on every frame";
        EXPECT_EQ(laneEarly, 0) << at << ": it left its start lane before " << tuning->shiftingTime << " s";
        EXPECT_EQ(laneJump, 0) << at << ": its lane changed faster than the shift speed";
        // It is on its line in the frame the hero reaches it, in its own lane.
        ASSERT_TRUE(crossed) << at << ": it never reached its line";
        EXPECT_LE(static_cast<long>(*crossed) - static_cast<long>(*arrival), 1L)
            << at << ": the hero reached the line at frame " << *arrival << ", the bus at " << *crossed;
        EXPECT_GE(static_cast<long>(*crossed) - static_cast<long>(*arrival), -1L)
            << at << ": the hero reached the line at frame " << *arrival << ", the bus at " << *crossed;
        EXPECT_FLOAT_EQ(s[*arrival].track.x, p->line.x) << at << ": not in its lane at the meeting";
        // Past the hero it keeps driving at the speed it met him with.
        if (*arrival + 2 < s.size()) {
            const float step = s[*arrival + 1].track.z - s[*arrival].track.z;
            EXPECT_LT(step, 0.0f) << at;
            float worst = 0.0f;
            for (size_t i = *arrival + 2; i < s.size(); ++i) {
                worst = std::max(worst, std::fabs((s[i].track.z - s[i - 1].track.z) - step));
            }
            EXPECT_LT(worst, 1e-3f) << at << ": its speed changed after the meeting";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunBusTest,
    ::testing::Values(BusCase{"driving bus in lane 1", "Bus", 3, TYPE::Straight, 1.0f},
                      BusCase{"shifting bus into lane 2, from lane 1", "Bus_S", 4, TYPE::Shift, 1.0f},
                      BusCase{"shifting bus into lane -2, from lane -1", "Bus_S", 0, TYPE::Shift, -1.0f}),
    [](const ::testing::TestParamInfo<BusCase>& param) {
        switch (param.index) {
            case 0: return std::string("Driving");
            case 1: return std::string("ShiftingIntoLane2");
            default: return std::string("ShiftingIntoLaneMinus2");
        }
    });

// ---- crossing objects ----

struct AcrossCase {
    const char* name;
    const char* cell;
    TYPE type;
    float side;
};

void PrintTo(const AcrossCase& c, std::ostream* os) { *os << c.name; }

class RunAcrossTest : public RunMoversTest, public ::testing::WithParamInterface<AcrossCase> {};

TEST_P(RunAcrossTest, StartsTwoSecondsBeforeAndIsPastTheFarLaneAsTheHeroArrives) {
    const AcrossCase& c = GetParam();
    OneEverySixthRow(c.cell, 2);
    Follow(c.type, 3);
    for (const Placement* p : Closed()) {
        const std::string at = std::string(c.name) + ", line at " + std::to_string(p->line.z);
        const std::vector<Sample>& s = p->samples;
        EXPECT_FLOAT_EQ(p->line.x, c.side) << at << ": not placed beside the track";
        const float toward = c.side > 0.0f ? 1.0f : -1.0f;
        ASSERT_GT(p->etaAtPlacement, 2.0f) << at << ": placed too late to be seen waiting";
        // It waits at its side while the hero is more than 2 s away.
        size_t start = 1;
        while (start < s.size() && s[start].track.x == s[start - 1].track.x) ++start;
        ASSERT_LT(start, s.size()) << at << ": it never moved";
        // Its wait is the estimate when placed, less 2 s (the hero speeds up
        // meanwhile, so he is a little nearer by then).
        EXPECT_LE(s[start].eta, 2.0f) << at << ": it started too early";
        EXPECT_NEAR(static_cast<float>(start - 1) * kDt, p->etaAtPlacement - 2.0f, 2.5f * kDt)
            << at << ": it did not start 2 s before its estimated arrival";
        EXPECT_FLOAT_EQ(s[start - 1].track.x, c.side) << at << ": it did not start from its side";
        // Across the lanes on its line, always toward the far side.
        std::optional<float> middleEta;
        int backward = 0, offLine = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i].track.z != p->line.z) ++offLine;
            if ((s[i].track.x - s[i - 1].track.x) * toward > 0.0f) ++backward;
            if (!middleEta && s[i].track.x * toward <= 0.0f) middleEta = s[i].eta;
        }
        EXPECT_EQ(offLine, 0) << at << ": it left its line";
        EXPECT_EQ(backward, 0) << at << ": it moved back toward its side";
        // It passes the middle lane half a second before the hero arrives,
        // and is beyond the far lane, short of the mirror of its side, when he does.
        ASSERT_TRUE(middleEta) << at << ": it never passed the middle lane";
        EXPECT_NEAR(*middleEta, 0.5f, 0.05f) << at;
        const std::optional<size_t> arrival = Arrival(*p);
        ASSERT_TRUE(arrival) << at;
        EXPECT_LT(s[*arrival].track.x * toward, -2.0f)
            << at << ": at x " << s[*arrival].track.x << " as the hero arrives";
        EXPECT_GE(s[*arrival].track.x * toward, -3.0f - 1e-4f) << at << ": beyond the mirror of its side";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunAcrossTest,
                         ::testing::Values(AcrossCase{"from the left", "Across_L", TYPE::Across_L, 3.0f},
                                           AcrossCase{"from the right", "Across_R", TYPE::Across_R, -3.0f}),
                         [](const ::testing::TestParamInfo<AcrossCase>& param) {
                             return std::string(param.index == 0 ? "FromTheLeft" : "FromTheRight");
                         });

// ---- shovels ----

TEST_F(RunMoversTest, AShovelStartsOneAndAHalfSecondsBeforeAndMeetsTheHeroAtItsLine) {
    OneEverySixthRow("Shovel", 1);
    Follow(TYPE::Shovel, 3);
    for (const Placement* p : Closed()) {
        const std::string at = "line at " + std::to_string(p->line.z);
        const std::vector<Sample>& s = p->samples;
        EXPECT_FLOAT_EQ(p->line.x, -1.0f) << at;
        ASSERT_GT(p->etaAtPlacement, 1.5f) << at << ": placed too late to be seen waiting";
        // It waits on its line while the hero is more than 1.5 s away, then
        // stands in its lane as far beyond it as the hero runs in 1.5 s.
        size_t start = 0;
        while (start < s.size() && s[start].track.z == p->line.z) ++start;
        EXPECT_GT(start, 0u) << at << ": not placed on its line";
        ASSERT_LT(start, s.size()) << at << ": it never started";
        EXPECT_LE(s[start].eta, 1.5f) << at << ": it started too early";
        EXPECT_NEAR(static_cast<float>(start - 1) * kDt, p->etaAtPlacement - 1.5f, 2.5f * kDt)
            << at << ": it did not start 1.5 s before its estimated arrival";
        EXPECT_FLOAT_EQ(s[start].track.x, p->line.x) << at;
        EXPECT_NEAR(s[start].track.z, p->line.z + 1.5f * p->heroSpeedAtLine, 0.05f)
            << at << ": started at " << Describe(s[start].track);
        int stood = 0, offLane = 0;
        std::optional<size_t> crossed;
        for (size_t i = start + 1; i < s.size(); ++i) {
            if (s[i].eta > 0.0f && !(s[i].track.z < s[i - 1].track.z)) ++stood;
            if (s[i].track.x != p->line.x) ++offLane;
            if (!crossed && s[i].track.z <= p->line.z) crossed = i;
        }
        EXPECT_EQ(stood, 0) << at << ": it did not drive toward the hero on every frame";
        EXPECT_EQ(offLane, 0) << at << ": it left its lane";
        const std::optional<size_t> arrival = Arrival(*p);
        ASSERT_TRUE(arrival) << at;
        ASSERT_TRUE(crossed) << at << ": it never reached its line";
        EXPECT_LE(std::labs(static_cast<long>(*crossed) - static_cast<long>(*arrival)), 1L)
            << at << ": the hero reached the line at frame " << *arrival << ", the shovel at " << *crossed;
    }
}

// ---- thrown balls ----

TEST_F(RunMoversTest, AThrownBallFliesItsArcUnderTheApexThenRollsTowardTheHeroAsLongAsItFlew) {
    OneEverySixthRow("Ball_T", 3);
    Follow(TYPE::Ball, 3);
    const game::JuxInGameConfigCSV* tuning = game::track_objects::Tuning();
    ASSERT_NE(tuning, nullptr);
    constexpr float g = 20.0f;
    constexpr float apex = 10.0f;
    for (const Placement* p : Closed()) {
        const std::string at = "line at " + std::to_string(p->line.z);
        const std::vector<Sample>& s = p->samples;
        EXPECT_FLOAT_EQ(p->line.x, 1.0f) << at;
        const Vector3 from = p->throwFrom;
        const Vector3 to = p->throwTo;
        ASSERT_LT(from.y, apex) << at;
        ASSERT_GT(std::fabs(to.z - from.z), 1.0f) << at;
        // The arc that peaks at the apex height and comes down at the line.
        const float up = std::sqrt(2.0f * g * (apex - from.y));
        const float flight = (up + std::sqrt(up * up - 2.0f * g * (to.y - from.y))) / g;
        size_t landed = 0;
        while (landed < s.size() && !(std::fabs(s[landed].world.z - to.z) < 1e-3f)) ++landed;
        ASSERT_LT(landed, s.size()) << at << ": it never came down at " << Describe(to);
        float highest = -1e9f, offArc = 0.0f;
        for (size_t i = 0; i < landed; ++i) {
            const Vector3 w = s[i].world;
            const float t = (w.z - from.z) / (to.z - from.z) * flight;
            const Vector3 expected{from.x + (to.x - from.x) * t / flight, from.y + up * t - g * t * t / 2.0f, w.z};
            offArc = std::max(offArc, (w - expected).Magnitude());
            highest = std::max(highest, w.y);
        }
        EXPECT_LT(offArc, 1e-2f) << at << ": off its arc by " << offArc;
        EXPECT_LE(highest, apex + 1e-3f) << at;
        EXPECT_GT(highest, apex - 0.05f) << at << ": its arc peaked at " << highest;
        // It lands once the flight time is over, in its lane, at a ball's height.
        EXPECT_NEAR(static_cast<float>(landed) * kDt, flight, 1.5f * kDt) << at;
        EXPECT_NEAR(s[landed].world.x, to.x, 1e-3f) << at;
        EXPECT_NEAR(s[landed].world.y, game::Throw::kBallLandingHeight, 1e-3f) << at;
        // Then it rolls toward the hero at the tuning's speed for as long as it flew, and lies still.
        size_t still = landed + 1;
        while (still < s.size() && s[still].world.z != s[still - 1].world.z) ++still;
        ASSERT_LT(still, s.size()) << at << ": it never stopped rolling";
        EXPECT_NEAR(static_cast<float>(still - 1 - landed) * kDt, flight, 1.5f * kDt) << at << ": rolled too long";
        float offPace = 0.0f, offHeight = 0.0f;
        for (size_t i = landed + 1; i < still; ++i) {
            offPace = std::max(offPace, std::fabs((s[i - 1].world.z - s[i].world.z) - tuning->throwedBallSpeed * kDt));
            offHeight = std::max(offHeight, std::fabs(s[i].world.y - game::Throw::kBallLandingHeight));
        }
        EXPECT_LT(offPace, 1e-3f) << at << ": it did not roll at " << tuning->throwedBallSpeed << " toward the hero";
        EXPECT_LT(offHeight, 1e-3f) << at;
        for (size_t i = still; i < s.size(); ++i) {
            EXPECT_EQ(s[i].world.z, s[still - 1].world.z) << at << ": moved again, frame " << i;
            if (s[i].world.z != s[still - 1].world.z) break;
        }
    }
}

}  // namespace
}  // namespace runner_test

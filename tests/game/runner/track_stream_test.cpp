/*
 * Moves a runner along a streamed track and checks what stays laid: segments from 40 behind the
 * runner to the end of the view, and the objects on them. Init lays the first segments; each
 * UpdatePlayerPosition call then drops what fell behind and lays what is missing ahead. Segments
 * and obstacles share the default pool, so its counts reveal leaks and needless copies. Other
 * tests cover blow-ups and the bending of the track, and a derived fixture runs the shipped
 * layout. The last test gives the layout parser good and bad input without any track.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pool/pool.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/standin/obstacle_standins.hpp"
#include "game/runner/standin/platform_builder.hpp"
#include "game/runner/track_scene.hpp"
#include "game/runner/track_scenery.hpp"
#include "tests/game/runner/track_fixture.hpp"

namespace track_test {
namespace {

using game::Bus;
using game::DynamicPlatform;
using game::JuxInGameObject;
using game::PlatformNode;
using TYPE = JuxInGameObject::TYPE;

// Bakery town cycles three 50-long backgrounds after the 60-long "start".
constexpr const char* kThemes =
    "ThemaID,ThemaType,BackgroundName,LevelLimit\n"
    "3,BakeryTown,Track_A;Track_B;Track_C,1\n";

std::string FrameTimeName(const ::testing::TestParamInfo<double>& param) {
    return param.param < 0.02 ? std::string("At60") : std::string("At30");
}

engine::Pool& DefaultPool() { return DynamicPlatform::defaultPool(); }

// A track with the stand-in builder and pattern state, its segment
// templates registered, and the layout the test gives.
class StreamTest : public TrackTestAtFrameTime {
protected:
    // The order matters here. The register is created inactive and switched on only when its list
    // is complete, so that it starts with all five segments. The track and the pattern state are
    // given the same builder, which is why a test can change the layout in one place.
    void SetUp() override {
        TrackTestAtFrameTime::SetUp();
        game::ThemaDataManager::Instance().SetData(kThemes);
        templates = GameObject::Create("Templates", nullptr, false);
        auto* reg = GameObject::Create("Register", nullptr, false)->AddComponent<game::PlatformPoolRegister>();
        for (const auto& [name, length] : {std::pair{"start", 60.0f},
                                           {"Track_A", 50.0f},
                                           {"Track_B", 50.0f},
                                           {"Track_C", 50.0f},
                                           {"Track_Z", 50.0f}}) {
            auto* node = MakeSegment(name, {0, 0, 0}, {0, 0, length}, &templates->transform());
            node->theme_type_ = std::string(name) == "start" ? game::ThemaType::Bakeshop : game::ThemaType::None;
            reg->platformNodes.emplace_back(node);
        }
        reg->gameObject().SetActive(true);
        game::RegisterObstacleTemplates(*templates);
        builder = GameObject::Create("PlatformBuilder", &track->transform())->AddComponent<game::PlatformBuilder>();
        state = GameObject::Create("PatternState")->AddComponent<game::PatternState>();
        state->m_builder = engine::Ref<game::PlatformBuilder>(builder);
        track->m_builder = engine::Ref<game::PlatformBuilder>(builder);
        track->patternState = engine::Ref<game::PatternState>(state);
    }
    void TearDown() override {
        // The theme data is a singleton and would otherwise carry its table over into the next
        // test.
        game::ThemaDataManager::Drop();
        TrackTestAtFrameTime::TearDown();
    }

    // Call this before Init, because objects are placed while their segment is being laid and
    // segments already out would not get the new layout.
    void UseLayout(const std::string& json) { builder->layout = game::TestTrackLayout::Parse(json, "test"); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // A reference whose object has died shows up as "<gone>", so a comparison fails with a
        // readable list and not with a crash.
        for (const auto& ref : track->platformList) names.push_back(ref.Get() ? ref->gameObject().Name() : "<gone>");
        return names;
    }

    // The track objects placed on live segments, by template name.
    std::vector<JuxInGameObject*> Placed(const std::string& name) const {
        std::vector<JuxInGameObject*> found;
        for (const auto& ref : track->platformList) {
            for (JuxInGameObject* obj : ref->gameObject().GetComponentsInChildren<JuxInGameObject>()) {
                // The name only has to begin with the given text, so a copy with a suffix still
                // counts. The segment is itself a JuxInGameObject and turns up in its own search,
                // hence the exclusion.
                if (obj->gameObject().Name().rfind(name, 0) == 0 && obj != ref.Get()) found.push_back(obj);
            }
        }
        return found;
    }

    GameObject* templates = nullptr;
    game::PlatformBuilder* builder = nullptr;
    game::PatternState* state = nullptr;
};

// The lengths give "start" [0, 60], "Track_A" [60, 110] and "Track_B" [110, 160]. The view ends at
// 130, which falls inside the third segment, so a fourth would be one too many.
TEST_P(StreamTest, ARunStartLaysStartThenTheThemesBackgroundsFromZeroUntilTheViewIsCovered) {
    track->Init(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"start", "Track_A", "Track_B"}));
    ASSERT_FALSE(track->platformList.empty());
    EXPECT_EQ(track->TheOldest()->bounds.min, 0.0f);
    EXPECT_GE(track->TheLatest()->bounds.max, 130.0f);
    EXPECT_LT(track->TheLatest()->bounds.min, 130.0f) << "no segment beyond the one reaching the view's end";
    EXPECT_EQ(state->GetThemeId(), 3);
}

TEST_P(StreamTest, TheRunStatesClearTheTrackOrLayItAfresh) {
    track->Init(true);
    // Moving to 200 first makes the replay check mean something: had the runner's position
    // survived, the view would reach 330 and need more than three segments.
    track->UpdatePlayerPosition({0, 0, 200});
    track->OnStateChanged(game::InGameManager::STATE::LOBBY);
    EXPECT_TRUE(track->platformList.empty()) << "lobby";
    EXPECT_EQ(DefaultPool().SpawnedCount("Track_A"), 0u);
    track->OnStateChanged(game::InGameManager::STATE::START_INGAME);
    EXPECT_EQ(Names(), (std::vector<std::string>{"start", "Track_A", "Track_B"})) << "a replay starts at 0 again";
}

TEST_P(StreamTest, ARunnerStandingStillKeepsTheSameSegments) {
    track->Init(true);
    // At 70 the window runs from 30 to 200, so "start" is still in it and "Track_C" [160, 210] is
    // already laid. Repeating the same position must neither drop nor add anything, nor swap a
    // segment for another copy.
    track->UpdatePlayerPosition({0, 0, 70});
    const std::vector<std::string> before = Names();
    const PlatformNode* oldest = track->TheOldest();
    const size_t spawned = DefaultPool().SpawnedCount("Track_C");
    for (int i = 0; i < 5; ++i) track->UpdatePlayerPosition({0, 0, 70});
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(track->TheOldest(), oldest);
    EXPECT_EQ(DefaultPool().SpawnedCount("Track_C"), spawned);
}

// The rear edge of the window is the runner's distance minus 40. At 100 it is 60, exactly where
// "start" ends, and that still counts as inside; at 100.01 it has passed the end.
TEST_P(StreamTest, ASegmentEndingExactly40BehindStaysAndOneAHairFurtherGoesWithItsObjects) {
    UseLayout(R"({"objects": [{"template": "Ob_Block", "lane": 0, "z": 30}]})");
    track->Init(true);
    ASSERT_EQ(Placed("Ob_Block").size(), 1u);
    track->UpdatePlayerPosition({0, 0, 100});  // "start" ends at 60
    EXPECT_EQ(Names().front(), "start") << "touching the window counts";
    EXPECT_EQ(DefaultPool().SpawnedCount("Ob_Block"), 1u);
    track->UpdatePlayerPosition({0, 0, 100.01f});
    EXPECT_EQ(Names().front(), "Track_A");
    EXPECT_EQ(DefaultPool().SpawnedCount("start"), 0u);
    EXPECT_EQ(DefaultPool().SpawnedCount("Ob_Block"), 0u) << "the box went back with its segment";
    EXPECT_EQ(DefaultPool().DespawnedCount("Ob_Block"), 1u);
}

// At 150 the rear edge is 110, so "start" is gone while "Track_A", ending at 110, is kept.
// Distance 30 is then both behind and uncovered. Distance 5000 is uncovered as well but lies
// ahead, which must not count as dumped.
TEST_P(StreamTest, OnlyAPointUncoveredBehindTheRunnerIsInTheDumpZone) {
    track->Init(true);
    track->UpdatePlayerPosition({0, 0, 150});  // drops "start" [0, 60]
    struct Row {
        const char* name;
        float z;
        bool dumped;
    };
    const Row rows[] = {
        {"ahead beyond every segment", 5000.0f, false},
        {"ahead on the track", 200.0f, false},
        {"behind on a live segment", 120.0f, false},
        {"behind, its segment dropped", 30.0f, true},
    };
    for (const Row& row : rows) EXPECT_EQ(track->IsInDumpZone({0, 0, row.z}), row.dumped) << row.name;
}

TEST_P(StreamTest, TheArrivalTimeOfAStillRunnerIsNeverAndNotADivisionByZero) {
    track->Init(true);
    track->UpdatePlayerPosition({0, 0, 100});
    // No run manager: the runner does not move.
    EXPECT_EQ(track->GetEstimatedArrivalTimeFromPlayer({0, 0, 150}), std::numeric_limits<float>::max());
    // With no speed the time is the largest float, signed by whether the point lies ahead or
    // behind. A point at the runner's own distance gives 0 and not a huge value.
    EXPECT_EQ(track->GetEstimatedArrivalTimeFromPlayer({0, 0, 50}), -std::numeric_limits<float>::max());
    EXPECT_EQ(track->GetEstimatedArrivalTimeFromPlayer({0, 0, 100}), 0.0f);
}

TEST_P(StreamTest, ABuilderThatGivesNothingEndsTheFillingWithALogLine) {
    game::ThemaDataManager::Instance().DataClear();
    // "Nope" has no registered template, so nothing can follow "start". The filling has to stop
    // there although the view is not covered, or Init would keep asking for ever.
    game::ThemaDataManager::Instance().SetData("ThemaID,ThemaType,BackgroundName,LevelLimit\n3,BakeryTown,Nope,1\n");
    track->Init(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"start"})) << "the unknown background spawns nothing";
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "the track ends there for now"));
}

// Segments stream from behind the runner to far ahead and drop behind it,
// and the pools reuse them: a long run does not make more copies.
TEST_P(StreamTest, ALongRunStreamsAndReusesTheSameCopies) {
    UseLayout(R"({"rows": {"template": "Ob_Block", "from": 150, "every": 100, "lanes": [-2, 0, 2]}})");
    track->Init(true);
    // No frames are stepped here; just the runner's position advances, by 0.5 per turn at 1/60 and
    // by 1 at 1/30. That is enough, because streaming happens inside UpdatePlayerPosition.
    const float dt = static_cast<float>(GetParam());
    const float speed = 30.0f;
    float z = 0.0f;
    int uncovered = 0;
    int gaps = 0;
    int staleBehind = 0;
    size_t copiesAfterWarmUp = 0;
    size_t maxCopies = 0;
    // Copies in use plus copies waiting give the number in existence, so the sum stays the same
    // when one is returned or reused and grows when a new one is made.
    auto copies = [] {
        size_t n = 0;
        for (const char* name : {"start", "Track_A", "Track_B", "Track_C", "Ob_Block"}) {
            n += DefaultPool().SpawnedCount(name) + DefaultPool().DespawnedCount(name);
        }
        return n;
    };
    while (z < 5000.0f) {
        z += speed * dt;
        track->UpdatePlayerPosition({0, 0, z});
        // A missing latest segment counts as uncovered too, so an empty track cannot pass
        // unnoticed.
        if (!track->TheLatest() || track->TheLatest()->bounds.max < z + track->cameraFar) ++uncovered;
        if (track->TheOldest() && track->TheOldest()->bounds.max < z - DynamicPlatform::kBehind) ++staleBehind;
        for (size_t i = 1; i < track->platformList.size(); ++i) {
            // Compared exactly, since each segment should begin at the very value where the
            // previous one ends.
            if (track->platformList[i]->bounds.min != track->platformList[i - 1]->bounds.max) ++gaps;
        }
        // Taken once, on the first turn past 1000, when the cycle of backgrounds and rows has
        // repeated several times. The highest sum of the whole run must equal it.
        if (z > 1000.0f && copiesAfterWarmUp == 0) copiesAfterWarmUp = copies();
        maxCopies = std::max(maxCopies, copies());
    }
    EXPECT_EQ(uncovered, 0) << "frames whose view ahead was not covered";
    EXPECT_EQ(staleBehind, 0) << "frames keeping a segment wholly behind the window";
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(maxCopies, copiesAfterWarmUp) << "copies made after the first 1000";
    // The window is 170 long, 40 behind and 130 ahead, and can touch five segments of length 50 at
    // most.
    EXPECT_LE(track->platformList.size(), 5u);
}

// A blow-up at the origin of radius 10, with objects of each kind inside
// it and a bus far outside.
TEST_P(StreamTest, ABlowupSkipsBusesShiftsShovelsAndTheGroundButEveryBusReactsThroughTheEvent) {
    engine::SetLayerName(8, "Ground");
    struct Row {
        const char* name;
        TYPE type;
        float z;
        bool ground;
        bool goes;
    };
    // These stand 3 to 8 from the centre, inside the radius of 10, so distance does not explain
    // why any of them stays. The ground row has the type Block like the first row and differs from
    // it by its layer.
    const Row rows[] = {
        {"block", TYPE::Block, 3.0f, false, true},  {"straight", TYPE::Straight, 4.0f, false, false},
        {"shift", TYPE::Shift, 5.0f, false, false}, {"shovel", TYPE::Shovel, 6.0f, false, false},
        {"ground", TYPE::Block, 7.0f, true, false}, {"coin", TYPE::Coin, 8.0f, false, false},
    };
    track->Init(true);
    PlatformNode* start = track->TheOldest();
    std::vector<engine::Ref<JuxInGameObject>> objs;
    for (const Row& row : rows) {
        GameObject* go = GameObject::Create(row.name, nullptr, false);
        go->AddComponent<engine::BoxCollider>(Vector3{1, 1, 1});
        auto* obj = go->AddComponent<JuxInGameObject>();
        obj->m_type = row.type;
        DefaultPool().RegisterTemplate(row.name, *go);
        GameObject* copy = DefaultPool().Spawn(row.name, &start->transform());
        // The layer is set on the spawned copy with its children and not on the template.
        if (row.ground) engine::SetLayerRecursively(*copy, 8);
        JuxInGameObject::UpdateTransform(&copy->transform(), {0, 0, row.z}, true);
        objs.emplace_back(copy->GetComponent<JuxInGameObject>());
    }
    // At distance 55 this bus is far outside the radius, so the overlap cannot reach it and its
    // return to the pool has to come from the event.
    GameObject* far = DefaultPool().Spawn(game::kTrackBusTemplate, &start->transform());
    far->GetComponent<Bus>()->Init({2, 0, 55}, 0.0f, "B", false);
    Step();  // the bus starts listening

    int raised = 0;
    engine::Subscription seen = track->blowUpEvent.Subscribe([&](Vector3, float) { ++raised; });
    track->Blowup({0, 0, 0}, 10.0f, 10000.0f, 1.0f);
    EXPECT_EQ(raised, 1);
    // Rounded up, so at least 2.5 seconds pass: long enough for the delayed throw and the return
    // to the pool to finish.
    const int frames = static_cast<int>(std::ceil(2.5 / GetParam()));
    Step(frames);
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(DefaultPool().IsSpawned(objs[i]->gameObject()), !rows[i].goes) << rows[i].name;
    }
    EXPECT_FALSE(DefaultPool().IsSpawned(*far)) << "the far bus went through the event";
}

TEST_P(StreamTest, APooledBusThatHearsABlowupStaysOnceInItsPool) {
    track->Init(true);
    GameObject* bus = DefaultPool().Spawn(game::kTrackBusTemplate, &track->TheOldest()->transform());
    bus->GetComponent<Bus>()->Init({0, 0, 20}, 0.0f, "B", false);
    // One frame lets the bus start listening before it goes back to the pool, so the blow-up could
    // still reach it there. Answering would despawn it again, and two entries for one bus would
    // later give it to two places.
    Step();
    DefaultPool().Despawn(*bus);
    ASSERT_EQ(DefaultPool().DespawnedCount(game::kTrackBusTemplate), 1u);
    track->Blowup({0, 0, 20}, 100.0f, 10000.0f, 2.0f);
    Step(static_cast<int>(std::ceil(2.5 / GetParam())));
    EXPECT_EQ(DefaultPool().DespawnedCount(game::kTrackBusTemplate), 1u);
    EXPECT_EQ(DefaultPool().SpawnedCount(game::kTrackBusTemplate), 0u);
    GameObject* again = DefaultPool().Spawn(game::kTrackBusTemplate);
    EXPECT_EQ(again, bus);
    EXPECT_EQ(DefaultPool().DespawnedCount(game::kTrackBusTemplate), 0u) << "no second entry to hand out";
}

// A run's score past the twist's start score (the run's 0 past a start of
// -1 stands for 800 past 700): with one bend target the twist starts;
// without any it never does, and nothing divides by the empty list's length.
TEST_P(StreamTest, TwistWithoutPatternsNeverBendsEvenPastItsStartScore) {
    struct Case {
        const char* name;
        std::vector<engine::Vector2> patterns;
        bool bends;
    };
    game::GameDataManager::Instance().NewGame();
    ASSERT_TRUE(game::GameDataManager::Instance().GetRunningData());
    // The empty case comes first, before a twist that bends could have written to the shader
    // globals, which both cases share.
    for (const Case& c : {Case{"no entries", {}, false}, Case{"one entry", {engine::Vector2{1.0f, 0.0f}}, true}}) {
        auto* twist = GameObject::Create("Twist")->AddComponent<game::TwistPlatformController>();
        twist->patterns_ = c.patterns;
        twist->start_position_ = -1.0f;
        Step(static_cast<int>(std::ceil(12.0 / GetParam())));
        EXPECT_EQ(twist->is_running_, c.bends) << c.name;
        if (!c.bends) {
            // Called directly because a twist that never starts may not get here by itself; with
            // no patterns it has to leave the index and both strengths at zero.
            twist->LerpStrengths();
            EXPECT_EQ(twist->pattern_index_, 0) << c.name;
            EXPECT_EQ(engine::ShaderGlobals::GetFloat(game::TwistPlatformController::kCurveStrengthX), 0.0f) << c.name;
            EXPECT_EQ(engine::ShaderGlobals::GetFloat(game::TwistPlatformController::kCurveStrengthY), 0.0f) << c.name;
        }
        // The frame after Destroy lets the old twist go before the next case creates its own.
        engine::Destroy(&twist->gameObject());
        Step();
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, StreamTest, ::testing::Values(1.0 / 60.0, 1.0 / 30.0), FrameTimeName);

// The shipped test layout on a streamed track: a box in the middle lane at
// 350, a ramp leading onto a parked bus at 500, a crossing object beyond.
class ShippedLayoutTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        // The content root has to be set before Load, which takes the shipped layout from there.
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        builder->layout = game::TestTrackLayout::Load();
    }

    // The height of the first collider under (lane, z), from above a bus roof.
    float SurfaceHeight(float lane, float z) {
        Vector3 pos, fwd, up, right, center;
        track->Convert({lane, 20.0f, z}, pos, fwd, up, right, center);
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast({pos, -up}, hit, 40.0f)) return -1.0f;
        return 20.0f - hit.distance;
    }
};

TEST_P(ShippedLayoutTest, TheBoxRampBusAndCrossingObjectStandWhereTheDodgeScriptNeedsThem) {
    track->Init(true);
    // The opening runs the hero to about 180: nothing stands before 200.
    EXPECT_TRUE(Placed(game::kTrackBlockTemplate).empty());
    // Walking to 250 moves the view's end to 380, which lays segments up to 410. The box at 350 is
    // then out, while the bus at 500 is not.
    for (float z = 0.0f; z <= 250.0f; z += 10.0f) track->UpdatePlayerPosition({0, 0, z});
    const auto blocks = Placed(game::kTrackBlockTemplate);
    ASSERT_EQ(blocks.size(), 1u) << "one box before the bus";
    EXPECT_TRUE(Near(blocks[0]->GetPlatformPos(), {0, 0, 350}));
    EXPECT_EQ(blocks[0]->m_type, TYPE::Block);
    EXPECT_NEAR(SurfaceHeight(0.0f, 350.0f), 2.4f, 0.15f) << "box top";
    EXPECT_EQ(SurfaceHeight(1.0f, 350.0f), -1.0f) << "the next lane is free";

    for (float z = 250.0f; z <= 400.0f; z += 10.0f) track->UpdatePlayerPosition({0, 0, z});
    const auto buses = Placed(game::kTrackBusTemplate);
    const auto slopes = Placed(game::kTrackSlopeTemplate);
    ASSERT_EQ(buses.size(), 1u);
    ASSERT_EQ(slopes.size(), 1u);
    // Copied by value, because the last walk, to 620, moves the rear edge to 580 and sends the bus
    // back to its pool, yet its position is still compared afterwards.
    const Vector3 bus = buses[0]->GetPlatformPos();
    const Vector3 ramp = slopes[0]->GetPlatformPos();
    EXPECT_EQ(bus.z, 500.0f);
    EXPECT_EQ(buses[0]->m_type, TYPE::Straight);
    EXPECT_EQ(slopes[0]->m_type, TYPE::Slope);
    EXPECT_EQ(ramp.x, bus.x) << "the ramp leads onto the bus";
    EXPECT_LT(ramp.z, bus.z);
    struct Row {
        const char* name;
        float z;
        float height;
    };
    // The ramp's position is its middle, so the foot lies half a length before it. The height
    // grows evenly from 0 at the foot to carHeight at the top; the samples 1.5 from either end
    // therefore expect 1.5 / kSlopeLength of the height, and the rest of it.
    const float foot = ramp.z - game::kSlopeLength / 2.0f;
    const Row rows[] = {
        {"ramp foot", foot + 1.5f, Bus::carHeight * 1.5f / game::kSlopeLength},
        {"ramp middle", ramp.z, Bus::carHeight / 2.0f},
        {"ramp top", foot + game::kSlopeLength - 1.5f, Bus::carHeight * (1.0f - 1.5f / game::kSlopeLength)},
        {"bus roof front", bus.z - Bus::carLength / 2.0f + 0.5f, Bus::carHeight},
        {"bus roof", bus.z, Bus::carHeight},
        {"before the ramp", foot - 1.0f, -1.0f},
    };
    for (const Row& row : rows) EXPECT_NEAR(SurfaceHeight(bus.x, row.z), row.height, 0.15f) << row.name;

    for (float z = 400.0f; z <= 620.0f; z += 10.0f) track->UpdatePlayerPosition({0, 0, z});
    const auto across = Placed(game::kTrackAcrossTemplate);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0]->m_type, TYPE::Across_L);
    EXPECT_GT(across[0]->GetPlatformPos().z, bus.z + Bus::carLength);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ShippedLayoutTest, ::testing::Values(1.0 / 60.0, 1.0 / 30.0), FrameTimeName);

// A bad object costs just itself: in the second row lane 3 is dropped while lane 1 is kept,
// leaving one. A bad rows block is dropped as a whole, so one wrong lane among [0, 7] removes
// both. Text that is not JSON, or not an object, gives an empty layout.
TEST(TestTrackLayout, BadEntriesAreLeftOutWithALogLineAndTheRestIsKept) {
    struct Row {
        const char* name;
        const char* json;
        size_t objects;
        bool rows;
    };
    const Row rows[] = {
        {"good",
         R"({"objects":[{"template":"Ob_Block","lane":0,"z":150}],"rows":{"template":"Ob_Block","from":600,"every":100,"lanes":[0]}})",
         1, true},
        {"lane out of range",
         R"({"objects":[{"template":"Ob_Block","lane":3,"z":150},{"template":"Ob_Block","lane":1,"z":9}]})", 1, false},
        {"half lane", R"({"objects":[{"template":"Ob_Block","lane":0.5,"z":150}]})", 0, false},
        {"negative distance", R"({"objects":[{"template":"Ob_Block","lane":0,"z":-1}]})", 0, false},
        {"no template", R"({"objects":[{"lane":0,"z":1}]})", 0, false},
        {"rows every 0", R"({"rows":{"template":"Ob_Block","from":600,"every":0,"lanes":[0]}})", 0, false},
        {"rows bad lane", R"({"rows":{"template":"Ob_Block","from":600,"every":100,"lanes":[0, 7]}})", 0, false},
        {"not an object", R"([1, 2])", 0, false},
        {"not JSON", R"({"objects":)", 0, false},
    };
    for (const Row& row : rows) {
        const game::TestTrackLayout layout = game::TestTrackLayout::Parse(row.json, row.name);
        EXPECT_EQ(layout.objects.size(), row.objects) << row.name;
        // A rowEvery above zero is the sign that rows are in use; a rejected or absent block
        // leaves it at zero or below.
        EXPECT_EQ(layout.rowEvery > 0.0f, row.rows) << row.name;
    }
}

}  // namespace
}  // namespace track_test

/*
 * Exercises the probability, child search, Bezier, distance, easing, scene object and string
 * helpers inside a test world. Helpers that read game time are driven by stepping that world frame
 * by frame, and its captured log is read wherever a refusal must also report an error. Random
 * draws come from one shared generator, so those tests seed it, note what it yields, then seed it
 * again and replay. The world, its clock and its log are shared state: tests looping over several
 * cases reset the world between cases when an earlier clock or log line would spoil the next one.
 */
#include "game/core/util.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/random/random.hpp"
#include "engine/scene/scene_manager.hpp"
#include "tests/support/world_fixture.hpp"

namespace game_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using game::SceneObjectTool;
using game::StringUtil;
using game::Util;

using UtilTest = testing_support::WorldTest;

// Counts matching lines rather than occurrences: a line that holds the fragment twice still adds
// one. The table test below relies on this to demand one error line per bad piece.
size_t CountLines(const std::vector<engine::LogLine>& lines, const std::string& fragment) {
    size_t n = 0;
    for (const auto& line : lines) {
        if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

// The whole name has to match apart from case, so the prefix "Mai" is refused for the scene
// "Main". The frame is stepped after the load request and before the first check.
TEST_F(UtilTest, CheckCurrentSceneIgnoresCase) {
    engine::SceneManager::Register("Main", [] {});
    engine::SceneManager::LoadScene("Main");
    Step();
    EXPECT_TRUE(Util::CheckCurrentScene("main"));
    EXPECT_TRUE(Util::CheckCurrentScene("MAIN"));
    EXPECT_FALSE(Util::CheckCurrentScene("InGame"));
    EXPECT_FALSE(Util::CheckCurrentScene("Mai"));
}

// The first value after seed 99 is noted, the generator is seeded again, and 1000 calls at zero
// must leave that same value as the next one. A single hidden draw would shift the sequence and
// fail the last check.
TEST_F(UtilTest, CheckProbabilityZeroIsNeverTrueAndDrawsNothing) {
    engine::SharedRandom::InitState(99);
    const float expected = engine::SharedRandom::Value();
    engine::SharedRandom::InitState(99);
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(Util::CheckProbability(0.0f));
    EXPECT_EQ(engine::SharedRandom::Value(), expected);
}

// After seeding with 7, the 500 expected draws are taken first and then replayed through the
// helper. The comparison is strict: a draw equal to the percentage counts as false. Zero is not in
// the list because it draws nothing and would not advance the sequence.
TEST_F(UtilTest, CheckProbabilityComparesOneSharedRealDrawWithThePercentage) {
    for (float percentage : {100.0f, 50.0f, 12.5f, 0.001f, -5.0f}) {
        SCOPED_TRACE(percentage);
        engine::SharedRandom::InitState(7);
        std::vector<float> draws;
        for (int i = 0; i < 500; ++i) draws.push_back(engine::SharedRandom::Range(0.0f, 100.0f));
        engine::SharedRandom::InitState(7);
        for (size_t i = 0; i < draws.size(); ++i) {
            const bool drawn = Util::CheckProbability(percentage);
            EXPECT_EQ(drawn, draws[i] < percentage) << "draw " << i;
            if (drawn != (draws[i] < percentage)) break;  // the draws are out of step from here on
        }
    }
}

// The tree is Root with the children A and Hand, where A holds an inactive Hand that holds Deep. A
// depth-first walk meets the inactive Hand before the active one, which shows that activity plays
// no part in the choice. Names compare with case, and a null start returns null and logs an error.
TEST_F(UtilTest, FindChildIncludingDeactivatedSearchesSelfAndInactiveDescendants) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* hidden = GameObject::Create("Hand", &a->transform(), false);
    GameObject* deep = GameObject::Create("Deep", &hidden->transform());
    GameObject::Create("Hand", &root->transform());  // later in depth-first order

    EXPECT_EQ(Util::FindChildIncludingDeactivated(&root->transform(), "Root"), &root->transform());
    EXPECT_EQ(Util::FindChildIncludingDeactivated(&root->transform(), "Hand"), &hidden->transform());
    EXPECT_EQ(Util::FindChildIncludingDeactivated(&root->transform(), "Deep"), &deep->transform());
    EXPECT_EQ(Util::FindChildIncludingDeactivated(&root->transform(), "hand"), nullptr);
    EXPECT_EQ(Util::FindChildIncludingDeactivated(nullptr, "Hand"), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no transform"));
}

TEST_F(UtilTest, BezierPointsMatchTheFormula) {
    const std::vector<Vector3> p{{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 6}, {100, 100, 100}};
    struct Row {
        float t;
        Vector3 expected;
    };
    // (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3; the fifth point is ignored.
    for (const Row& row : {Row{0.0f, {0, 0, 0}}, Row{1.0f, {3, 0, 6}}, Row{0.5f, {1.5f, 2.25f, 0.75f}},
                           Row{0.25f, {0.46875f, 1.6875f, 0.09375f}}}) {
        EXPECT_EQ(Util::CalculateBezierCurve(row.t, p), row.expected) << row.t;
        const std::vector<Vector2> flat{{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
        EXPECT_EQ(Util::CalculateBezierCurve(row.t, flat), (Vector2{row.expected.x, row.expected.y})) << row.t;
    }
    // The quadratic weights at one half are 0.25, 0.5 and 0.25: y = 0.5 * 4 = 2 and z = 0.25 * 8 =
    // 2.
    EXPECT_EQ(Util::CalculateQuadraticBezierCurve(0.5f, {0, 0, 0}, {2, 4, 0}, {4, 0, 8}), (Vector3{2, 2, 2}));
}

// The parent stands at x = 10 and the points hold the local positions of the previous test, so the
// midpoint 1.5 becomes 11.5 only if world positions are read.
TEST_F(UtilTest, BezierOfTransformsUsesWorldPositionsAndRefusesMissingPoints) {
    GameObject* parent = GameObject::Create("P");
    parent->transform().SetPosition({10, 0, 0});
    std::vector<engine::Ref<Transform>> points;
    for (Vector3 local : {Vector3{0, 0, 0}, Vector3{0, 3, 0}, Vector3{3, 3, 0}, Vector3{3, 0, 6}}) {
        GameObject* g = GameObject::Create("pt", &parent->transform());
        g->transform().SetLocalPosition(local);
        points.emplace_back(&g->transform());
    }
    EXPECT_EQ(Util::CalculateBezierCurve(0.5f, points), (Vector3{11.5f, 2.25f, 0.75f}));

    // Immediate destruction empties the reference without a frame step. The curve then gives the
    // zero vector and names the index of the lost point, instead of computing with the three that
    // remain.
    engine::DestroyImmediate(&points[2]->gameObject());
    EXPECT_EQ(Util::CalculateBezierCurve(0.5f, points), Vector3::Zero());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "control point 2 is missing"));

    EXPECT_EQ(Util::CalculateBezierCurve(0.5f, std::vector<Vector3>{{1, 1, 1}, {2, 2, 2}}), Vector3::Zero());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "needs 4 control points, got 2"));
}

// From the origin (1,0,0) the point is offset by (3,4,-20). The part along z drops out and sqrt(9
// + 16) = 5 remains. The point lies behind the origin, so the line runs both ways, and the
// direction's length of 5 must not scale the result.
TEST_F(UtilTest, DistanceToLineIsThePerpendicularDistance) {
    const engine::Ray ray({1, 0, 0}, {0, 0, 5});
    EXPECT_FLOAT_EQ(Util::DistanceToLine(ray, {4, 4, -20}), 5.0f);
    EXPECT_FLOAT_EQ(Util::DistanceToLine(ray, {1, 0, 7}), 0.0f);
}

// ---- Transistor

TEST_F(UtilTest, TransistorEasesLinearlyAndSquaredOverGameTime) {
    // A quarter of the way gives 8 * 0.25 = 2 for LINEAR and 8 * 0.25 * 0.25 = 0.5 for X2. The
    // second case also makes prevX round 0.5 to 0.
    struct Row {
        Util::Transistor::Mode mode;
        float atQuarter;  // value after a quarter of the move, from 0 to 8
    };
    for (const Row& row : {Row{Util::Transistor::Mode::LINEAR, 2.0f}, Row{Util::Transistor::Mode::X2, 0.5f}}) {
        ResetWorld();
        Util::Transistor t;
        t.Init(0.0f);
        t.Move(8.0f, 1.0f, row.mode);  // 64 frames
        EXPECT_TRUE(t.IsTransitioning());
        Step(16);
        EXPECT_FLOAT_EQ(t.Update(), row.atQuarter);
        EXPECT_EQ(t.prevX, std::nearbyint(row.atQuarter));
        Step(48);
        EXPECT_FLOAT_EQ(t.Update(), 8.0f);  // now == endTime: still in the move, at p = 1
        EXPECT_TRUE(t.IsTransitioning());
        // The move ends only once the clock has passed endTime, which takes the 65th frame.
        Step();
        EXPECT_FLOAT_EQ(t.Update(), 8.0f);
        EXPECT_FALSE(t.IsTransitioning());
        EXPECT_EQ(t.prevX, 8.0f);
    }
}

// prevX is rounded with ties going to the even neighbour, so 2.5 gives 2 and not 3, while Update
// itself returns the unrounded value.
TEST_F(UtilTest, TransistorRoundsPrevHalvesToEven) {
    Util::Transistor t;
    t.Init(0.0f);
    t.Move(5.0f, 1.0f, Util::Transistor::Mode::LINEAR);
    Step(32);  // half way: 2.5
    EXPECT_FLOAT_EQ(t.Update(), 2.5f);
    EXPECT_EQ(t.prevX, 2.0f);
}

// The second move must begin at 4, the value last eased, and not at the old target 8 or the old
// start 0. It lasts 32 frames, so after 16 of them the value is halfway from 4 to 0.
TEST_F(UtilTest, TransistorNewMoveStartsFromTheEasedValue) {
    Util::Transistor t;
    t.Init(0.0f);
    t.Move(8.0f, 1.0f, Util::Transistor::Mode::LINEAR);
    Step(32);
    ASSERT_FLOAT_EQ(t.Update(), 4.0f);
    t.Move(0.0f, 0.5f, Util::Transistor::Mode::LINEAR);
    EXPECT_EQ(t.startX, 4.0f);
    EXPECT_EQ(t.GetTargetX(), 0.0f);
    Step(16);
    EXPECT_FLOAT_EQ(t.Update(), 2.0f);
}

TEST_F(UtilTest, TransistorZeroDurationEndsOnTargetWithoutDividingByZero) {
    // At time 0 and later, with the clock running or frozen.
    for (int frames : {0, 10}) {
        for (float scale : {1.0f, 0.0f}) {
            ResetWorld();
            Step(frames);
            engine::Time::SetTimeScale(scale);
            // This frame runs after the scale is set, so the move begins under the running or
            // frozen clock that the case asks for.
            Step();
            Util::Transistor t;
            t.Init(3.0f);
            t.Move(7.0f, 0.0f, Util::Transistor::Mode::X2);
            EXPECT_EQ(t.Update(), 7.0f) << frames << " " << scale;
            EXPECT_EQ(t.prevX, 7.0f);
            EXPECT_FALSE(t.IsTransitioning());
            EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "Transistor"));
        }
    }
}

// With a time scale of 0 the hundred frames add no game time. The move stays at its start and is
// still under way, unlike a move of zero duration, which ends even while the clock is frozen.
TEST_F(UtilTest, TransistorFrozenClockHoldsTheValue) {
    Step(4);
    Util::Transistor t;
    t.Init(0.0f);
    t.Move(8.0f, 1.0f, Util::Transistor::Mode::LINEAR);
    engine::Time::SetTimeScale(0.0f);
    Step(100);
    EXPECT_EQ(t.Update(), 0.0f);
    EXPECT_TRUE(t.IsTransitioning());
}

// A NaN duration is reported and treated as finished. The second object gets its fields by hand
// without Move: start and end are the same moment, so a plain division for progress would be 0 /
// 0.
TEST_F(UtilTest, TransistorBadDurationOrHandSetSpanEndsOnTarget) {
    Step(4);
    Util::Transistor t;
    t.Init(1.0f);
    t.Move(5.0f, std::nanf(""), Util::Transistor::Mode::LINEAR);
    EXPECT_EQ(t.Update(), 5.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "not a time"));

    Util::Transistor hand;
    hand.Init(1.0f);
    hand.targetX = 9.0f;
    hand.startTime = hand.endTime = engine::Time::ScaledTime();
    EXPECT_EQ(hand.Update(), 9.0f);
    EXPECT_FALSE(hand.IsTransitioning());
}

// ---- SceneObjectTool

TEST_F(UtilTest, CreateAndAttachCopiesUnderParentAtOrigin) {
    // The source has an offset and a scale of 3, and the parent is away from the origin, so a copy
    // that kept the source's transform or was placed in world space would fail the local checks.
    GameObject* source = GameObject::Create("Icon");
    source->transform().SetPosition({5, 6, 7});
    source->transform().SetLocalScale({3, 3, 3});
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({1, 1, 1});

    for (bool activate : {true, false}) {
        SCOPED_TRACE(activate ? "activated" : "inactive");
        GameObject* copy = SceneObjectTool::CreateAndAttach(source, &parent->transform(), activate);
        EXPECT_NE(copy, nullptr);
        // The null check skips to the next case instead of ending the test, so the inactive case
        // still runs if the activated one fails.
        if (!copy) continue;
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->ActiveSelf(), activate);
        EXPECT_EQ(copy->transform().Parent(), &parent->transform());
        EXPECT_EQ(copy->transform().LocalPosition(), Vector3::Zero());
        EXPECT_EQ(copy->transform().LocalScale(), Vector3::One());
    }
    EXPECT_EQ(parent->transform().ChildCount(), 2u);
    EXPECT_EQ(SceneObjectTool::CreateAndAttach(nullptr, &parent->transform(), true), nullptr);
}

// Children leave the parent at once, but their objects live until the frame ends. Code that runs
// later in the same frame can therefore still hold a valid reference to a removed child.
TEST_F(UtilTest, RemoveAllChildEmptiesAtOnceAndDestroysAtFrameEnd) {
    GameObject* parent = GameObject::Create("Parent");
    std::vector<engine::Ref<GameObject>> children;
    for (int i = 0; i < 3; ++i) children.emplace_back(GameObject::Create("c", &parent->transform()));
    SceneObjectTool::RemoveAllChild(&parent->transform());
    EXPECT_EQ(parent->transform().ChildCount(), 0u);
    for (const auto& c : children) EXPECT_TRUE(c);  // still present until the frame ends
    Step();
    for (const auto& c : children) EXPECT_FALSE(c);
}

// The search looks at each direct child's own flag. The inactive grandchild is not reported, and
// switching the parent off does not make a, which comes first, count as inactive.
TEST_F(UtilTest, DisableAllChildAndFindFirstSelfInactiveChild) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a = GameObject::Create("a", &parent->transform());
    GameObject* b = GameObject::Create("b", &parent->transform());
    GameObject* grand = GameObject::Create("g", &a->transform(), false);
    (void)grand;
    EXPECT_EQ(SceneObjectTool::FindFirstSelfInactiveChild(&parent->transform()), nullptr);  // only direct children
    b->SetActive(false);
    EXPECT_EQ(SceneObjectTool::FindFirstSelfInactiveChild(&parent->transform()), &b->transform());

    parent->SetActive(false);  // inactive in hierarchy, yet active by their own flag
    EXPECT_EQ(SceneObjectTool::FindFirstSelfInactiveChild(&parent->transform()), &b->transform());
    parent->SetActive(true);

    SceneObjectTool::DisableAllChild(&parent->transform());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(SceneObjectTool::FindFirstSelfInactiveChild(&parent->transform()), &a->transform());
}

// ---- StringUtil

TEST_F(UtilTest, ConvertStrListToIntArrayTable) {
    // An empty delimiter list falls back to the comma. Empty pieces vanish without a log line,
    // while a piece that is no 32-bit integer logs one line and is either left out or kept as 0.
    // The value 2147483648 is one above the largest int32_t and so counts as bad.
    struct Row {
        std::string text;
        std::vector<char> delimiters;
        StringUtil::BadPiece bad;
        std::vector<int32_t> expected;
        size_t errorLines;
    };
    const auto skip = StringUtil::BadPiece::Skip;
    const auto keep = StringUtil::BadPiece::KeepDefault;
    const std::vector<Row> rows{
        {"1,,2", {}, skip, {1, 2}, 0},
        {",-3,2147483647,", {}, skip, {-3, 2147483647}, 0},
        {"", {}, skip, {}, 0},
        {"1;2:3,4", {';', ':'}, skip, {1, 2}, 1},  // "3,4" is one piece here
        {"1,x,3", {}, skip, {1, 3}, 1},
        {"1,x,3", {}, keep, {1, 0, 3}, 1},
        {"1,,x,3", {}, keep, {1, 0, 3}, 1},  // empty pieces still drop
        {"2147483648,5", {}, keep, {0, 5}, 1},
    };
    for (const Row& row : rows) {
        ResetWorld();
        EXPECT_EQ(StringUtil::ConvertStrListToIntArray(row.text, row.delimiters, row.bad), row.expected) << row.text;
        EXPECT_EQ(CountLines(LogLines(), "is not an integer"), row.errorLines) << row.text;
    }
    EXPECT_EQ(StringUtil::DEFAULT_DELIMITER_CHAR_LIST, std::vector<char>{','});
}

// Three calls with a string, a number and a literal must leave the captured line count unchanged.
TEST_F(UtilTest, TLogWritesNothing) {
    const size_t before = LogLines().size();
    game::TLog::Log(std::string("purchase ok"));
    game::TLog::LogError(42);
    game::TLog::LogWarning("ads");
    EXPECT_EQ(LogLines().size(), before);
}

}  // namespace
}  // namespace game_test

/*
 * Checks how a distance along the track turns into a place in the world. Segments are built from
 * two control points and set up on activation; those hung on the track with Attach are linked to
 * the newest segment before being listed, so the order of Attach calls is the order along the
 * track. In track coordinates z is the distance, x the lane and y the height, and the tests ask a
 * segment or the whole track to convert them. The later tests take a segment on its own: its
 * bones, its pooled copy, its turning to a start direction and its baking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/quaternion.hpp"
#include "engine/pool/pool.hpp"
#include "engine/render/renderer.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/platform_node.hpp"
#include "tests/game/runner/track_fixture.hpp"

namespace track_test {
namespace {

using game::PlatformNode;
using game::PlatformNodeArc;
using game::PlatformNodeLine;
using Bounds = PlatformNode::Bounds;

// Bounds takes a centre and a size, not two ends, so Bounds(5, 10) covers 0 to 10. Both ends
// belong to the interval, which is why two intervals sharing a single point intersect, while
// containing needs both ends of the other one inside.
TEST(PlatformNodeBounds, IntervalOperationsCountTheirEnds) {
    const Bounds track(5.0f, 10.0f);  // [0, 10]
    struct Row {
        const char* name;
        Bounds other;
        bool intersects;
        bool contains;
    };
    // The x and y of the minimum are larger than those of the maximum on purpose: z alone is read,
    // giving 10 to 20. A version that sorted or mixed the axes would fail here.
    Bounds touchingEnd;
    touchingEnd.SetMinMax({9.0f, 9.0f, 10.0f}, {0.0f, 0.0f, 20.0f});
    // In numbers, the near-end row is -2 to 0 and shares just the 0. The row a hair past the end
    // is 10.501 with half a unit on either side, so it starts at 10.001 and misses. The last row
    // is -10 to 20, which overlaps the track but is too large to be contained.
    const Row rows[] = {
        {"inside", Bounds(5.0f, 2.0f), true, true},
        {"the same interval", Bounds(5.0f, 10.0f), true, true},
        {"touching the far end", touchingEnd, true, false},
        {"touching the near end", Bounds(-1.0f, 2.0f), true, false},
        {"a hair past the far end", Bounds(10.5f + 1e-3f, 1.0f), false, false},
        {"around it", Bounds(5.0f, 30.0f), true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(track.Intersects(row.other), row.intersects) << row.name;
        EXPECT_EQ(track.Contains(row.other), row.contains) << row.name;
    }
    EXPECT_FLOAT_EQ(touchingEnd.min, 10.0f) << "only the distance counts";
    EXPECT_TRUE(track.Contains(Vector3(99.0f, -5.0f, 10.0f))) << "far end inclusive, lane and height ignored";
    EXPECT_FALSE(track.Contains(Vector3(0.0f, 0.0f, -0.001f)));

    // An interval of size zero still counts as the point 50. Encapsulating 0 to 10 therefore gives
    // 0 to 50, gap included, and not 0 to 10.
    Bounds covered(50.0f, 0.0f);
    covered.Encapsulate(track);
    EXPECT_FLOAT_EQ(covered.min, 0.0f);
    EXPECT_FLOAT_EQ(covered.max, 50.0f);
    EXPECT_FLOAT_EQ(covered.center(), 25.0f);
    EXPECT_FLOAT_EQ(covered.size(), 50.0f);
}

// The fraction and the position treat an outside point differently. At z = 15 on a segment of
// length 10 the fraction is 1.5, so a caller can tell that the point is past the end, yet the
// position stops at the end, z = 10.
TEST_F(TrackTest, PointsOffASegmentTakeItsNearestEnd) {
    PlatformNodeLine* line = Attach(MakeSegment("a", {0, 0, 0}, {0, 0, 10}));
    struct Row {
        const char* name;
        float z;
        float scaled;
        Vector3 position;
    };
    const Row rows[] = {
        {"before the start", -5.0f, -0.5f, {0, 0, 0}},
        {"at the start", 0.0f, 0.0f, {0, 0, 0}},
        {"in the middle", 5.0f, 0.5f, {0, 0, 5}},
        {"past the end", 15.0f, 1.5f, {0, 0, 10}},
    };
    for (const Row& row : rows) {
        const Vector3 p(0.0f, 0.0f, row.z);
        EXPECT_FLOAT_EQ(line->GetScaledValue(p), row.scaled) << row.name << ": the fraction is not clamped";
        Vector3 pos;
        Vector3 direction;
        Vector3 up;
        line->GetPositionAndDirection(p, pos, direction, up);
        EXPECT_TRUE(Near(pos, row.position)) << row.name;
        EXPECT_TRUE(Near(direction, Vector3::Forward())) << row.name << ": direction normalised";
        EXPECT_TRUE(Near(up, Vector3::Up())) << row.name;
    }
}

// Each segment's bounds start at the previous one's maximum, and its length is added. With lengths
// 10, 7.07 and 4 the seams lie at 10 and 17.07 and the track ends at 21.07. The diagonal counts by
// its length, not by the 5 units it advances along z.
TEST_F(TrackTest, LinkedSegmentsChainTheirDistancesAndStartWhereTheLastOneEnds) {
    PlatformNodeLine* first = Attach(MakeSegment("first", {0, 0, 0}, {0, 0, 10}));
    // The second one's centre line turns 45 degrees to the right.
    PlatformNodeLine* second = Attach(MakeSegment("second", {0, 0, 0}, {5, 0, 5}));
    PlatformNodeLine* third = Attach(MakeSegment("third", {0, 0, 0}, {0, 0, 4}));
    const float diagonal = std::sqrt(50.0f);

    EXPECT_FLOAT_EQ(first->bounds.min, 0.0f);
    EXPECT_FLOAT_EQ(first->bounds.max, 10.0f);
    EXPECT_FLOAT_EQ(second->bounds.min, 10.0f);
    EXPECT_FLOAT_EQ(second->bounds.max, 10.0f + diagonal);
    EXPECT_FLOAT_EQ(third->bounds.min, 10.0f + diagonal);
    EXPECT_FLOAT_EQ(third->bounds.max, 14.0f + diagonal);

    EXPECT_TRUE(Near(second->transform().Position(), {0, 0, 10}));
    EXPECT_TRUE(Near(third->transform().Position(), {5, 0, 15}));
    // The third segment's own controls run straight along z, so the turn must come from its
    // transform, which takes over the end direction of the second. Its end is then (5, 0, 15) plus
    // 4 units along the diagonal, about (7.83, 0, 17.83).
    const Vector3 turned = Vector3(1, 0, 1).Normalized();
    EXPECT_TRUE(Near(third->transform().Forward(), turned)) << "the third one goes on along the turn";
    Vector3 end;
    Vector3 forward;
    Vector3 up;
    third->GetTransformedPositionAndDirection(1.0f, end, forward, up);
    EXPECT_TRUE(Near(end, Vector3(5, 0, 15) + turned * 4.0f));
}

// A lane is 3.3 units wide, so lane 2 lies 6.6 to the right of the centre line, while the height
// is passed on unscaled. The offset follows the segment's own right vector and not the world's x
// axis.
TEST_F(TrackTest, ConvertPlacesLanesAndHeightsOnTheSegmentThatHoldsTheDistance) {
    PlatformNodeLine* first = Attach(MakeSegment("first", {0, 0, 0}, {0, 0, 10}));
    PlatformNodeLine* second = Attach(MakeSegment("second", {0, 0, 0}, {5, 0, 5}));
    const Vector3 turned = Vector3(1, 0, 1).Normalized();
    const Vector3 turnedRight = Vector3(1, 0, -1).Normalized();
    struct Row {
        const char* name;
        Vector3 pos;
        PlatformNode* node;
        Vector3 converted;
        Vector3 forward;
        Vector3 right;
    };
    // A position that no segment holds is parked at this point plus the raw input. The lane is not
    // multiplied by 3.3 there: lane 1 adds 1. The directions fall back to the world's axes, and
    // the null node tells the caller that the position is not on the track.
    const Vector3 far = game::JuxInGameObject::andromeda;
    // Distance 10 is inside both segments, since both bounds include their ends, and the older one
    // wins. The turn row lies halfway along the diagonal, at distance 13.54: the centre is (2.5,
    // 0, 12.5), and one lane to the right adds about (2.33, 0, -2.33).
    const Row rows[] = {
        {"middle lane", {0, 0, 5}, first, {0, 0, 5}, Vector3::Forward(), Vector3::Right()},
        {"right lane, raised", {2, 1.5f, 5}, first, {6.6f, 1.5f, 5}, Vector3::Forward(), Vector3::Right()},
        {"left lane", {-1, 0, 0}, first, {-3.3f, 0, 0}, Vector3::Forward(), Vector3::Right()},
        {"on the seam: the older segment", {0, 0, 10}, first, {0, 0, 10}, Vector3::Forward(), Vector3::Right()},
        {"on the turn",
         {1, 0, 10 + std::sqrt(50.0f) / 2},
         second,
         Vector3(2.5f, 0, 12.5f) + turnedRight * 3.3f,
         turned,
         turnedRight},
        {"beyond every segment", {1, 2, 30}, nullptr, far + Vector3(1, 2, 30), Vector3::Forward(), Vector3::Right()},
        {"behind the first one", {0, 0, -1}, nullptr, far + Vector3(0, 0, -1), Vector3::Forward(), Vector3::Right()},
    };
    for (const Row& row : rows) {
        Vector3 converted;
        Vector3 forward;
        Vector3 up;
        Vector3 right;
        Vector3 center;
        EXPECT_EQ(track->Convert(row.pos, converted, forward, up, right, center), row.node) << row.name;
        EXPECT_EQ(track->GetNode(row.pos), row.node) << row.name;
        EXPECT_TRUE(Near(converted, row.converted)) << row.name;
        EXPECT_TRUE(Near(forward, row.forward)) << row.name;
        EXPECT_TRUE(Near(right, row.right)) << row.name;
        EXPECT_TRUE(Near(up, Vector3::Up())) << row.name;
        if (!row.node) {
            EXPECT_TRUE(Near(center, converted)) << row.name << ": the centre is the parked point";
        }
    }
}

// No frame is stepped after the destruction, so the track must stop finding the segment at once.
// The seam at 10 belonged to the first segment as the older one and now falls to the second,
// whereas 5 was held by the first alone and has no node left.
TEST_F(TrackTest, ADestroyedSegmentNoLongerHoldsItsDistances) {
    PlatformNodeLine* first = Attach(MakeSegment("first", {0, 0, 0}, {0, 0, 10}));
    PlatformNodeLine* second = Attach(MakeSegment("second", {0, 0, 0}, {0, 0, 10}));
    engine::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(track->GetNode({0, 0, 10}), second);
    EXPECT_EQ(track->GetNode({0, 0, 5}), nullptr);
    EXPECT_EQ(track->TheOldest(), second);
}

// The bounds run from 0 to the length even for a segment that was never linked. They measure
// distance along the line, from z = 2 to z = 8, and do not start at the z of the first control.
TEST_F(TrackTest, ASegmentWithoutBonesGetsBoundsOfItsLengthAndKeepsItsLine) {
    PlatformNodeLine* line = MakeSegment("plain", {1, 0, 2}, {1, 0, 8});
    EXPECT_FLOAT_EQ(line->bounds.min, 0.0f);
    EXPECT_FLOAT_EQ(line->bounds.max, 6.0f);
    EXPECT_TRUE(Near(line->controls[0], {1, 0, 2}));
    EXPECT_TRUE(Near(line->controls[1], {1, 0, 8}));
    EXPECT_TRUE(line->bones.empty());
}

// Bones in name order, found anywhere below (inactive ones too), up to the
// first missing number.
class BonedSegmentTest : public TrackTest {
protected:
    // The object stays inactive until the bones, controls and normals are in place, because the
    // segment sets itself up on activation. Bone003 is created before Bone002, which sits below
    // Bone001 in an inactive rig, so neither creation order nor active state can stand in for the
    // names. The normals point right to make a reset to up visible.
    PlatformNodeLine* MakeBoned(Vector3 c0, Vector3 c1) {
        GameObject* go = GameObject::Create("boned", nullptr, false);
        GameObject* rig = GameObject::Create("rig", &go->transform());
        rig->SetActive(false);
        bone1 = GameObject::Create("Bone001", &rig->transform());
        bone3 = GameObject::Create("Bone003", &go->transform());
        bone2 = GameObject::Create("Bone002", &bone1->transform());
        GameObject::Create("Bone005", &go->transform());  // after the gap: not a bone
        bone1->transform().SetPosition({0, 0, 0});
        bone2->transform().SetPosition({0, 0, 4});
        bone3->transform().SetPosition({0, 0, 12});
        auto* node = go->AddComponent<PlatformNodeLine>();
        node->controls = {c0, c1};
        node->normals = {Vector3::Right(), Vector3::Right()};
        go->SetActive(true);
        return node;
    }
    GameObject* bone1 = nullptr;
    GameObject* bone2 = nullptr;
    GameObject* bone3 = nullptr;
};

// With both controls at the same point there is no line to keep, so the length comes from the gaps
// between neighbouring bones: 4 + 8 = 12. The three bones are then laid at fractions 0, 0.5 and 1,
// which moves Bone002 from 4 to 6.
TEST_F(BonedSegmentTest, CoincidingControlsBecomeAStraightLineAsLongAsTheBoneChain) {
    PlatformNodeLine* node = MakeBoned({0, 0, 0}, {0, 0, 0});
    ASSERT_EQ(node->bones.size(), 3u);
    EXPECT_EQ(node->bones[0].Get(), &bone1->transform());
    EXPECT_EQ(node->bones[2].Get(), &bone3->transform());
    EXPECT_TRUE(Near(node->controls[1], {0, 0, 12}));
    EXPECT_FLOAT_EQ(node->GetLength(), 12.0f);
    EXPECT_FLOAT_EQ(node->bounds.max, 12.0f);
    EXPECT_TRUE(Near(node->normals[0], Vector3::Up())) << "normals reset";
    // The bones are spread evenly along the line.
    EXPECT_TRUE(Near(bone2->transform().Position(), {0, 0, 6}));
    EXPECT_TRUE(Near(bone3->transform().Position(), {0, 0, 12}));
}

// A line of its own takes precedence over the bone chain. The chain measures 12, but the bones are
// stretched over the 30 units of the line, to 0, 15 and 30.
TEST_F(BonedSegmentTest, ASegmentWithItsOwnLineKeepsItAndLaysItsBonesOnIt) {
    PlatformNodeLine* node = MakeBoned({0, 0, 0}, {0, 0, 30});
    EXPECT_TRUE(Near(node->controls[1], {0, 0, 30}));
    EXPECT_TRUE(Near(bone2->transform().Position(), {0, 0, 15}));
    EXPECT_TRUE(Near(bone3->transform().Position(), {0, 0, 30}));
}

// The template has already been active, so its bone list is filled before it is copied. The copy
// must end up with three bones, not with three more appended, and they must lie below the copy;
// otherwise laying out the copy would move the template's bones.
TEST_F(BonedSegmentTest, APooledCopyMovesItsOwnBones) {
    PlatformNodeLine* node = MakeBoned({0, 0, 0}, {0, 0, 0});
    node->gameObject().SetActive(false);
    engine::Pool& pool = engine::Pools::Get(game::JuxInGameObject::DEFAULT_POOL);
    pool.RegisterTemplate("boned", node->gameObject());
    GameObject* copy = pool.Spawn("boned");
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<PlatformNodeLine>();
    ASSERT_EQ(copied->bones.size(), 3u);
    EXPECT_NE(copied->bones[1].Get(), &bone2->transform()) << "the copy's bones are its own";
    EXPECT_TRUE(copied->bones[1]->IsChildOf(copy->transform()));
}

// The radius is taken from the start: 10 units from the centre. The end lies 20 units away, so it
// is pulled in along its own direction from the centre, from (-10, 0, 20) to (-10, 0, 10).
// Halfway, the chord gives (-5, 0, 5), where the circle itself would pass near (-2.93, 0, 7.07).
TEST_F(TrackTest, AnArcTurnsItsEndOntoTheCircleThroughItsStart) {
    PlatformNodeArc* arc = MakeSegment<PlatformNodeArc>("arc", {0, 0, 0}, {-10, 0, 20});
    arc->center = {-10, 0, 0};
    arc->SetStartDirection(Vector3::Forward(), Vector3::Up());
    // A quarter turn about the centre, at the start's radius.
    EXPECT_TRUE(Near(arc->center, {-10, 0, 0}));
    EXPECT_TRUE(Near(arc->controls[1], {-10, 0, 10}));
    EXPECT_TRUE(Near(arc->CalculatePosition(0.5f), {-5, 0, 5})) << "points lie on the chord";
    EXPECT_TRUE(Near(arc->controls[0], {0, 0, 0}));
}

// The direction has length 3, and just its heading may count. The end lands at 10 along x, not at
// 30.
TEST_F(TrackTest, ALineTurnedToAStartDirectionKeepsItsLength) {
    PlatformNodeLine* line = MakeSegment("line", {0, 0, 0}, {0, 0, 10});
    line->SetStartDirection({3, 0, 0}, Vector3::Up());
    EXPECT_TRUE(Near(line->controls[1], {10, 0, 0}));
    EXPECT_FLOAT_EQ(line->GetLength(), 10.0f);
}

// The skinned object is inactive, so baking has to search hidden children too. The result is
// checked without stepping a frame: the skinned renderer must be gone as soon as Bake returns,
// with its shape and material carried over to the new mesh renderer.
TEST_F(TrackTest, BakingTurnsSkinnedSceneryIntoStaticMeshes) {
    PlatformNodeLine* line = MakeSegment("line", {0, 0, 0}, {0, 0, 10});
    GameObject* skin = GameObject::Create("skin", &line->transform());
    skin->SetActive(false);
    auto* skinned = skin->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetShape(7);
    auto material = std::make_shared<engine::Material>("road");
    skinned->SetSharedMaterial(material);
    GameObject* both = GameObject::Create("both", &line->transform());
    both->AddComponent<engine::MeshRenderer>();
    both->AddComponent<engine::SkinnedMeshRenderer>();

    line->Bake();

    EXPECT_EQ(skin->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
    auto* baked = skin->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->Shape(), 7);
    ASSERT_EQ(baked->SharedMaterials().size(), 1u);
    EXPECT_EQ(baked->SharedMaterials()[0], material);
    EXPECT_NE(both->GetComponent<engine::SkinnedMeshRenderer>(), nullptr) << "one with a mesh renderer is left";
}

}  // namespace
}  // namespace track_test

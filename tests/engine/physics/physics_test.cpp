/*
 * Checks raycasts, linecasts and sphere overlaps against colliders placed in a fresh test world.
 * Most scenes put unit boxes along the z axis and cast from the origin, so expected distances
 * follow from a box's position minus its half size. Queries are also repeated after colliders
 * move, change shape, get switched off or are destroyed, because a result must reflect the scene
 * as it is at that moment. Hits are compared by object name, which is why the boxes carry telling
 * names.
 */
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/transform.hpp"
#include "engine/physics/layers.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;
using engine::Quaternion;
using engine::QueryTriggerInteraction;
using engine::Ray;
using engine::RaycastHit;
using engine::Ref;
using engine::SphereCollider;
using engine::Vector3;

constexpr float kTolerance = 1e-4f;

// The label is repeated for each coordinate, so a failure inside a table loop still names its
// case.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

class PhysicsTest : public testing_support::WorldTest {
protected:
    // The default unit box reaches half a unit to each side: at z = 10 its near face lies at z =
    // 9.5.
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(), int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        return go->AddComponent<BoxCollider>(size);
    }
    // Gives a miss a printable name, so hits and misses can be compared in the same way.
    static std::string NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->Name() : "<none>"; }
};

// The exact hit of each shape kind: distance, point and normal.
TEST_F(PhysicsTest, NearestHitTable) {
    const float root2 = std::sqrt(2.0f);
    // A case describes one object built by a callback, one ray and the single hit that the ray
    // must produce.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Ray ray;
        float distance;
        Vector3 point;
        Vector3 normal;
    };
    // The offset box has its centre at y = 3 and its top at y = 4, so a ray from y = 10 travels 6.
    // Distances are measured in world units, after the object's position, rotation and scale have
    // been applied.
    const Case cases[] = {
        {"axis box",
         [](GameObject& go) { go.AddComponent<BoxCollider>(Vector3(2, 2, 2)); },
         Ray({0, 0, -10}, {0, 0, 1}),
         9.0f,
         {0, 0, -1},
         {0, 0, -1}},
        {"axis box from the side",
         [](GameObject& go) { go.AddComponent<BoxCollider>(Vector3(2, 4, 2)); },
         Ray({0, 1.5f, 5}, {0, 0, -1}),
         4.0f,
         {0, 1.5f, 1},
         {0, 0, 1}},
        {"offset centre",
         [](GameObject& go) { go.AddComponent<BoxCollider>(Vector3(2, 2, 2), Vector3(0, 3, 0)); },
         Ray({0, 10, 0}, {0, -1, 0}),
         6.0f,
         {0, 4, 0},
         {0, 1, 0}},
        {"box turned 45 degrees about z",
         [](GameObject& go) {
             // The turned square covers |x| + |y| <= root2. At y = 0.5 its face is at x = root2 -
             // 0.5, about 0.914, so a ray from x = 5 travels 5.5 - root2, about 4.086.
             go.transform().SetRotation(Quaternion::Euler(0, 0, 45));
             go.AddComponent<BoxCollider>(Vector3(2, 2, 2));
         },
         Ray({5, 0.5f, 0}, {-1, 0, 0}),
         5.5f - root2,
         {root2 - 0.5f, 0.5f, 0},
         Vector3(1, 1, 0) / root2},
        {"scaled object",
         [](GameObject& go) {
             // Scaling by 4 widens the unit box to a half width of 2, so a ray from x = -10
             // travels 8.
             go.transform().SetLocalScale({4, 1, 1});
             go.AddComponent<BoxCollider>(Vector3(1, 1, 1));
         },
         Ray({-10, 0, 0}, {1, 0, 0}),
         8.0f,
         {-2, 0, 0},
         {-1, 0, 0}},
        {"sphere",
         [](GameObject& go) { go.AddComponent<SphereCollider>(1.5f); },
         Ray({0, 0, -5}, {0, 0, 1}),
         3.5f,
         {0, 0, -1.5f},
         {0, 0, -1}},
        {"sphere under a scaled object",
         [](GameObject& go) {
             // A sphere stays round under uneven scale and takes the largest factor: 0.5 * 3 =
             // 1.5. The ray runs along x, whose own factor is 1, so using that axis alone would
             // give a different distance.
             go.transform().SetLocalScale({1, 3, 2});
             go.AddComponent<SphereCollider>(0.5f);
         },
         Ray({5, 0, 0}, {-1, 0, 0}),
         3.5f,
         {1.5f, 0, 0},
         {1, 0, 0}},
        {"mesh bounds",
         [](GameObject& go) { go.AddComponent<MeshCollider>(Vector3(6, 1, 1)); },
         Ray({10, 0, 0}, {-1, 0, 0}),
         7.0f,
         {3, 0, 0},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name);
        c.build(*go);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.ray, hit);
        EXPECT_TRUE(found) << c.name;
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, kTolerance) << c.name;
            ExpectNear(hit.point, c.point, std::string(c.name) + " point");
            ExpectNear(hit.normal, c.normal, std::string(c.name) + " normal");
            // Asking for the base type finds whichever shape the case added.
            EXPECT_EQ(hit.collider.Get(), go->GetComponent<Collider>()) << c.name;
        }

        RaycastHit shortHit;
        // The same ray cut 0.01 short of the surface has to miss; the first case is limited to
        // 8.99 for a face at 9.
        EXPECT_FALSE(Physics::Raycast(c.ray, shortHit, c.distance - 0.01f)) << c.name << ": beyond the maximum length";
        EXPECT_TRUE(shortHit.collider.IsEmpty());
        // Removed at once, not at the end of the frame, because the next case's ray would
        // otherwise meet this shape too.
        engine::DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, NearestOfSeveralAndEqualDistancesKeepTheEarlierCollider) {
    // Created in neither rising nor falling distance, so picking the first or last collider made
    // would fail.
    Box("far", {0, 0, 20});
    Box("near", {0, 0, 10});
    Box("middle", {0, 0, 15});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(NameOf(hit), "near");
    EXPECT_NEAR(hit.distance, 9.5f, kTolerance);

    // Has exactly the same position as "near", so both are at 9.5 and the one created earlier must
    // stay the answer.
    Box("twin", {0, 0, 10});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(NameOf(hit), "near");

    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit)) << "boxes behind the origin are not hit";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, 0, 1}), hit)) << "a ray passing above misses";
}

TEST_F(PhysicsTest, LayerMaskAndIgnoreOwnLayer) {
    engine::SetLayerName(8, "Character");
    engine::SetLayerName(9, "Ground");
    // The hero stands in front of the ground, so "ground" can only be the result when the mask
    // leaves out layer 8.
    Box("hero", {0, 0, 5}, Vector3::One(), 8);
    Box("ground", {0, 0, 10}, Vector3::One(), 9);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    const int characterLayer = engine::LayerMask::NameToLayer("Character");
    const struct {
        const char* what;
        int mask;
        const char* expected;
    } cases[] = {
        {"every layer", ~0, "hero"},
        {"the ground layer only", engine::LayerMask::GetMask({"Ground"}), "ground"},
        {"all but the caller's own layer", ~(1 << characterLayer), "ground"},
        {"the default layer only", engine::LayerMask::GetMask({"Default"}), "<none>"},
        {"no layer", 0, "<none>"},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        Physics::Raycast(ray, hit, Physics::kInfinity, c.mask);
        EXPECT_EQ(NameOf(hit), c.expected) << c.what;
    }
}

TEST_F(PhysicsTest, TriggersAreHitByDefaultAndCanBeExcluded) {
    // Placed in front of the solid box, so the nearest hit shows whether triggers were considered.
    Box("trigger", {0, 0, 5})->SetTrigger(true);
    Box("solid", {0, 0, 10});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    Physics::Raycast(ray, hit);
    EXPECT_EQ(NameOf(hit), "trigger");
    Physics::Raycast(ray, hit, Physics::kInfinity, ~0, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(NameOf(hit), "solid");

    // Changes what a query does when it passes no trigger option; an explicit option still wins,
    // as checked below.
    Physics::SetQueriesHitTriggers(false);
    Physics::Raycast(ray, hit);
    EXPECT_EQ(NameOf(hit), "solid") << "the global setting rules UseGlobal";
    Physics::Raycast(ray, hit, Physics::kInfinity, ~0, QueryTriggerInteraction::Collide);
    EXPECT_EQ(NameOf(hit), "trigger") << "an explicit Collide overrides it";

    ResetWorld();
    EXPECT_TRUE(Physics::QueriesHitTriggers()) << "the setting is world state";
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotHitIt) {
    Box("around", {0, 0, 0}, {4, 4, 4});
    GameObject* ball = GameObject::Create("ball");
    // With radius 10 and its centre at z = 1, the sphere spans z = -9 to 11 and so contains the
    // ray's origin, as the 4-unit box does.
    ball->AddComponent<SphereCollider>(10.0f);
    ball->transform().SetPosition({0, 0, 1});
    Box("beyond", {0, 0, 30});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // Neither the entry behind the origin nor the exit in front of it is reported for the two
    // enclosing shapes, so the ray goes on to the face at z = 29.5.
    EXPECT_EQ(NameOf(hit), "beyond");
    EXPECT_NEAR(hit.distance, 29.5f, kTolerance);

    std::array<RaycastHit, 4> hits;
    // Collecting several hits follows the same rule, so only the box beyond is counted.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), hits), 1);

    // From just outside, the same box is hit on its face.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -20}, {0, 0, 1}), hit, Physics::kInfinity, ~0));
    // From z = -20 the sphere's surface at z = -9 is 11 away, while the box's face at z = -2 is 18
    // away.
    EXPECT_EQ(NameOf(hit), "ball");
}

TEST_F(PhysicsTest, RaycastNonAllocFillsAtMostNNearestFirst) {
    // Made far to near, so the order comes from the distances, not creation.
    for (int z = 5; z >= 1; --z) Box("box" + std::to_string(z), {0, 0, z * 10.0f});
    const Ray ray({0, 0, 0}, {0, 0, 1});

    // Holds fewer entries than the five boxes hit, so it must end up with the nearest three, not
    // the three created first.
    std::array<RaycastHit, 3> three;
    // An impossible distance, so an entry that was never written would show in the checks.
    for (RaycastHit& h : three) h.distance = -7.0f;
    ASSERT_EQ(Physics::RaycastNonAlloc(ray, three), 3);
    EXPECT_EQ(NameOf(three[0]), "box1");
    EXPECT_EQ(NameOf(three[1]), "box2");
    EXPECT_EQ(NameOf(three[2]), "box3");
    EXPECT_NEAR(three[0].distance, 9.5f, kTolerance);

    std::array<RaycastHit, 8> eight;
    // Callers reuse such arrays between queries; without clearing, this old collider would look
    // like an eighth hit.
    eight[7].collider = three[0].collider;  // a stale entry from an earlier query
    ASSERT_EQ(Physics::RaycastNonAlloc(ray, eight), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(NameOf(eight[i]), "box" + std::to_string(i + 1));
    for (int i = 5; i < 8; ++i) EXPECT_TRUE(eight[i].collider.IsEmpty()) << "entries past the count are emptied";

    // The near faces are at 9.5, 19.5, 29.5 and so on, so a length of 25 reaches two.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, eight, 25.0f), 2) << "the maximum length applies";
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span<RaycastHit>()), 0);
}

TEST_F(PhysicsTest, LinecastHitsOnlyWithinTheSegment) {
    // One unit thick and centred at y = -0.5, which puts its top face exactly at y = 0.
    Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 5, 0}, {0, -5, 0}, hit));
    EXPECT_EQ(NameOf(hit), "ground");
    // The distance is in world units from the start point, not a fraction of the segment, which
    // would be 0.5 here.
    EXPECT_NEAR(hit.distance, 5.0f, kTolerance);
    ExpectNear(hit.point, {0, 0, 0}, "point");
    ExpectNear(hit.normal, {0, 1, 0}, "normal");

    EXPECT_FALSE(Physics::Linecast({0, 5, 0}, {0, 0.5f, 0}, hit)) << "the segment ends above the ground";
    // The hit still held the ground from the successful cast, so this shows that a miss clears it.
    EXPECT_TRUE(hit.collider.IsEmpty());
    EXPECT_FALSE(Physics::Linecast({0, 5, 0}, {0, 5, 0}, hit)) << "an empty segment";
    // ~1 clears only bit 0, the default layer on which the ground was made.
    EXPECT_FALSE(Physics::Linecast({0, 5, 0}, {0, -5, 0}, hit, ~1)) << "the ground's layer is masked out";
}

TEST_F(PhysicsTest, OverlapSphereIncludesTriggersAndSkipsDisabledAndInactive) {
    Box("solid", {0, 0, 0});
    Box("trigger", {0, 0, 0.5f})->SetTrigger(true);
    Box("disabled", {0, 0, 0})->SetEnabled(false);
    Box("inactive", {0, 0, 0})->gameObject().SetActive(false);
    // The child created under it is active itself, but an inactive parent is enough to keep its
    // collider out.
    GameObject* parent = GameObject::Create("hidden parent", nullptr, false);
    GameObject* child = GameObject::Create("under hidden", &parent->transform());
    child->AddComponent<SphereCollider>(1.0f);
    // Its half size is 0.5, so the face is at x = 1.0, equal to the radius; touching counts as
    // overlapping.
    Box("touching", {1.5f, 0, 0});  // its face is exactly at the sphere's edge
    Box("far", {5, 0, 0});
    Box("other layer", {0, 0, 0}, Vector3::One(), 9);

    // Joins the names in the order returned, so the comparisons below also check that results come
    // in creation order.
    auto names = [](const std::vector<Ref<Collider>>& found) {
        std::string out;
        for (const auto& c : found) out += (out.empty() ? "" : ",") + c->Name();
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), "solid,trigger,touching,other layer");
    // The mask 1 selects layer 0 only, which drops the box on layer 9.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1)), "solid,trigger,touching");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, ~0, QueryTriggerInteraction::Ignore)),
              "solid,touching,other layer");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, -1.0f)), "");

    // Switching them back on brings them in again.
    parent->SetActive(true);
    // The small radius leaves out "touching", whose face is 1.0 away. The trigger spans z = 0 to 1
    // and so still contains the centre. Only the parent was switched on, so "disabled" and
    // "inactive" stay out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1)), "solid,trigger,under hidden");
}

// Moves the box in Update; a later behaviour casts in its own Update.
class Mover : public engine::Behaviour {
public:
    Ref<GameObject> target;
    // Puts the box's near face at z = 2.5, the distance the caster must then measure.
    void Update() override { target->transform().SetPosition({0, 0, 3}); }
};
class Caster : public engine::Behaviour {
public:
    // Negative until a ray hits, so a cast that missed or never ran cannot pass for a real
    // distance.
    float distance = -1.0f;
    void Update() override {
        RaycastHit hit;
        distance = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit) ? hit.distance : -1.0f;
    }
};

TEST_F(PhysicsTest, AMoveInUpdateIsSeenByAQueryInTheSameFrame) {
    BoxCollider* box = Box("box", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));  // the shape is computed before the move
    GameObject* driver = GameObject::Create("driver");
    // Added before the caster on the same object, so that its Update runs first; in the opposite
    // order the caster would still measure 9.5.
    driver->AddComponent<Mover>()->target = &box->gameObject();
    Caster* caster = driver->AddComponent<Caster>();
    Step();
    EXPECT_NEAR(caster->distance, 2.5f, kTolerance);
}

TEST_F(PhysicsTest, ShapeEditsAndParentMovesAreSeen) {
    GameObject* parent = GameObject::Create("parent");
    BoxCollider* box = Box("box", {0, 0, 10});
    // The parent is at the origin, so attaching the box leaves it at z = 10.
    box->transform().SetParent(&parent->transform());
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 9.5f, kTolerance);

    // A depth of 3 brings the near face to 10 - 1.5 = 8.5.
    box->SetSize({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 8.5f, kTolerance);

    // The centre offset moves the shape but not the object: 10 - 1 - 1.5 = 7.5.
    box->SetCenter({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTolerance);

    // Only the parent moves here, yet the box shifts with it: 12 - 1 - 1.5 = 9.5.
    parent->transform().SetPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 9.5f, kTolerance);

    box->transform().SetParent(nullptr, false);  // keeps the local pose: back at z = 10
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTolerance);
}

TEST_F(PhysicsTest, CollidersAddedOrCopiedAtRunTimeTakePartAndDestroyedOnesLeave) {
    BoxCollider* original = Box("original", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // Kept past the collider's destruction, to see what an old hit reads as afterwards.
    Ref<Collider> first = hit.collider;

    GameObject* copy = engine::Instantiate(original->gameObject(), Vector3(0, 0, 5), Quaternion::Identity());
    ASSERT_NE(copy->GetComponent<BoxCollider>(), nullptr);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // The copy's face is at z = 4.5, in front of the original's at 9.5, so it must already take
    // part without a frame having passed.
    EXPECT_EQ(hit.collider.Get(), copy->GetComponent<Collider>());

    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(&original->gameObject());
    EXPECT_FALSE(first) << "the handle in an old hit reads as absent";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));

    // The collider is added while its object is inactive and must only start to count once the
    // object is activated.
    GameObject* later = GameObject::Create("later", nullptr, false);
    later->AddComponent<SphereCollider>(1.0f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit)) << "not active yet";
    later->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
}

TEST_F(PhysicsTest, BadRaysAreLoggedAndHitNothing) {
    Box("box", {0, 0, 10});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no direction"));
    EXPECT_FALSE(Physics::Raycast(Ray({NAN, 0, 0}, {0, 0, 1}), hit));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "non-finite"));
    // This ray would hit the box at 9.5, so only the negative length makes it fail.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, -1.0f));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, NAN).empty());

    GameObject* flat = GameObject::Create("flat");
    flat->transform().SetLocalScale({0, 0, 0});
    flat->AddComponent<BoxCollider>();
    // The length of 5 keeps the ray from reaching the other box, whose face is 10.5 away, so a hit
    // could only come from the flat one.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -1}, {0, 0, 1}), hit, 5.0f)) << "a zero-scale collider is skipped";
}

// A ray running exactly along a face or an edge is decided the same way
// every time: touching the boundary counts as a hit.
TEST_F(PhysicsTest, GrazingRaysAreDecidedByTheBoundary) {
    // Spans -1 to 1 in x and y, so the rays below at x = 1 run exactly on its surface.
    Box("box", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({1, 0, 0}, {0, 0, 1}), hit)) << "along the +x face";
    EXPECT_NEAR(hit.distance, 9.0f, kTolerance);
    EXPECT_TRUE(Physics::Raycast(Ray({1, 1, 0}, {0, 0, 1}), hit)) << "along an edge";
    // One ten-thousandth outside is already a miss, so the boundary is not widened by a tolerance
    // of that size.
    EXPECT_FALSE(Physics::Raycast(Ray({1.0001f, 0, 0}, {0, 0, 1}), hit)) << "just outside the face";
}

}  // namespace

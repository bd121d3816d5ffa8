/*
 * Checks the transform hierarchy: conversion between local and world space, parenting, sibling
 * order, and lookups by name or component. Tests build small trees with Make and compare vectors
 * with a tolerance, since rotations bring rounding. Many expected values rest on one fact: a turn
 * of 90 degrees about Y takes +Z to +X and +X to -Z.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

class TransformTest : public testing_support::WorldTest {
protected:
    // Creating an object also creates its transform; the pointer returned is valid for as long as
    // that object lives.
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return &GameObject::Create(name, parent)->transform();
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, InverseTransformVectorIncludesScaleAndDirectionDoesNot) {
    Transform* t = Make("scaled");
    t->SetLocalScale(Vector3(2, 2, 2));
    t->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // Turning (2,0,0) back gives (0,0,2), and dividing by the scale of 2 gives (0,0,1). The
    // direction version skips the division and keeps the length of 2.
    ExpectNear(t->InverseTransformVector(Vector3(2, 0, 0)), Vector3(0, 0, 1));
    ExpectNear(t->InverseTransformDirection(Vector3(2, 0, 0)), Vector3(0, 0, 2));
    ExpectNear(t->TransformVector(Vector3(0, 0, 1)), Vector3(2, 0, 0));
    ExpectNear(t->TransformDirection(Vector3(0, 0, 1)), Vector3(1, 0, 0));
}

TEST_F(TransformTest, SetParentKeepingWorldPoseUnderARotatedScaledParent) {
    Transform* parent = Make("parent");
    parent->SetPosition(Vector3(1, 2, 3));
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale(Vector3(2, 2, 2));
    Transform* child = Make("child");
    child->SetPosition(Vector3(5, 0, 0));
    child->SetRotation(Quaternion::Euler(0, 45, 0));
    // By default the world pose is kept, so the local values are recomputed: a world scale of 1
    // under a parent scale of 2 becomes 0.5.
    child->SetParent(parent);
    ExpectNear(child->Position(), Vector3(5, 0, 0));
    EXPECT_TRUE(child->Rotation() == Quaternion::Euler(0, 45, 0));
    ExpectNear(child->LossyScale(), Vector3(1, 1, 1));
    ExpectNear(child->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));

    // Keeping local values instead moves it with the parent.
    Transform* other = Make("other");
    other->SetLocalPosition(Vector3(1, 0, 0));
    other->SetParent(parent, false);
    ExpectNear(other->LocalPosition(), Vector3(1, 0, 0));
    ExpectNear(other->Position(), Vector3(1, 2, 1));  // (1,0,0) turned to (0,0,-1), doubled, moved
}

TEST_F(TransformTest, WorldPositionAndDirectionsFollowTheParent) {
    Transform* parent = Make("parent");
    parent->SetPosition(Vector3(0, 1, 0));
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    Transform* child = Make("child", parent);
    child->SetLocalPosition(Vector3(0, 0, 1));
    // The local (0,0,1) turns to (1,0,0), and the parent's (0,1,0) is added.
    ExpectNear(child->Position(), Vector3(1, 1, 0));
    ExpectNear(child->Forward(), Vector3(1, 0, 0));
    ExpectNear(child->Right(), Vector3(0, 0, -1));
    child->SetPosition(Vector3(0, 1, 2));
    // Taking away the parent's position leaves (0,0,2), which turned back by 90 degrees is
    // (-2,0,0).
    ExpectNear(child->LocalPosition(), Vector3(-2, 0, 0));
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(Vector3(1, 2, 3))), Vector3(1, 2, 3));
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* c = Make("c", root);
    // The order goes from a, b, c to c, a, b; sending a to the end then gives c, b, a.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);
    // An index past the end returns null and logs an error.
    EXPECT_EQ(root->GetChild(7), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "out of range"));
}

TEST_F(TransformTest, FindSeesInactiveChildrenAndPaths) {
    Transform* root = Make("root");
    Transform* panel = Make("panel", root);
    Transform* button = Make("button", panel);
    // Stays inactive for all the lookups below, so they show that names are found whatever the
    // activity.
    panel->gameObject().SetActive(false);
    EXPECT_EQ(root->Find("panel"), panel);
    EXPECT_EQ(root->Find("panel/button"), button);
    EXPECT_EQ(root->Find("button"), nullptr);  // not a direct child
    EXPECT_EQ(root->FindDeep("button"), button);
    EXPECT_EQ(root->Find("panel/missing"), nullptr);
}

TEST_F(TransformTest, ComponentLookupsInChildrenAndParents) {
    struct Tag : engine::Behaviour {};
    Transform* root = Make("root");
    Transform* mid = Make("mid", root);
    Transform* leaf = Make("leaf", mid);
    Tag* onLeaf = leaf->gameObject().AddComponent<Tag>();
    Tag* onRoot = root->gameObject().AddComponent<Tag>();
    // The search starts at the object itself and takes the nearest match; mid has no Tag, so its
    // search climbs to root.
    EXPECT_EQ(leaf->gameObject().GetComponentInParent<Tag>(), onLeaf);
    EXPECT_EQ(mid->gameObject().GetComponentInParent<Tag>(), onRoot);
    EXPECT_EQ(root->gameObject().GetComponentInChildren<Tag>(), onRoot);
    mid->gameObject().SetActive(false);
    // The leaf's own flag is still set, but its inactive parent hides it unless inactive objects
    // are asked for.
    EXPECT_EQ(mid->gameObject().GetComponentInChildren<Tag>(), nullptr);
    EXPECT_EQ(mid->gameObject().GetComponentInChildren<Tag>(true), onLeaf);
    EXPECT_EQ(root->gameObject().GetComponentsInChildren<Tag>().size(), 1u);
    EXPECT_EQ(root->gameObject().GetComponentsInChildren<Tag>(true).size(), 2u);
}

TEST_F(TransformTest, ReparentingChangesActivityAndRefusesCycles) {
    Transform* off = Make("off");
    off->gameObject().SetActive(false);
    Transform* child = Make("child");
    child->SetParent(off);
    EXPECT_FALSE(child->gameObject().ActiveInHierarchy());
    child->SetParent(nullptr);
    // The child's own flag was untouched under the inactive parent, so leaving it restores
    // activity.
    EXPECT_TRUE(child->gameObject().ActiveInHierarchy());
    Transform* grand = Make("grand", child);
    // Would put the child below its own descendant; the call is refused and the child stays a
    // root.
    child->SetParent(grand);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "own child"));
}

TEST_F(TransformTest, AssignedRotationIsNormalised) {
    Transform* t = Make("t");
    // A zero quaternion has no length to divide by, so identity takes its place.
    t->SetRotation(Quaternion(0, 0, 0, 0));
    EXPECT_TRUE(t->Rotation() == Quaternion::Identity());
    t->SetLocalRotation(Quaternion(0, 2, 0, 2));
    // The length of (0,2,0,2) is the square root of 8, about 2.828, and 2 divided by that is
    // 0.7071.
    EXPECT_NEAR(t->LocalRotation().y, 0.70710678f, 1e-6f);
}

}  // namespace

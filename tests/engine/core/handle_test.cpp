/*
 * Checks when a handle to an engine object stops finding its target: at the end of the frame after
 * Destroy, when the world is replaced, and when a newer object may have taken the slot. The
 * fixture's Step() and ResetWorld() bring those moments about. Another test casts a handle between
 * component types, and the last covers Receiver, which follows a plain object through its
 * Lifetime.
 */
#include <gtest/gtest.h>

#include "engine/core/lifetime.hpp"
#include "engine/core/world.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using engine::Ref;

namespace {

class Marker : public engine::Behaviour {
public:
    // Not zero, so reading 7 through the handle shows that it reached a live component.
    int value = 7;
};

// A static handle, like a scene component's Instance field.
Ref<Marker> s_instance;

class HandleTest : public testing_support::WorldTest {};

TEST_F(HandleTest, StaticHandleReadsAbsentAfterItsObjectIsDestroyed) {
    auto* go = GameObject::Create("holder");
    s_instance = go->AddComponent<Marker>();
    ASSERT_TRUE(s_instance);
    EXPECT_EQ(s_instance->value, 7);
    engine::Destroy(go);
    EXPECT_TRUE(s_instance);  // until the end of the frame
    Step();
    EXPECT_FALSE(s_instance);
    EXPECT_EQ(s_instance.Get(), nullptr);
    EXPECT_FALSE(s_instance.IsEmpty());  // it was set, its target is gone
    // The handle is static and outlives this test, so it is emptied here.
    s_instance.Reset();
}

TEST_F(HandleTest, HandleFromAnEarlierWorldNeverComesBack) {
    std::vector<Ref<GameObject>> old;
    for (int i = 0; i < 8; ++i) old.emplace_back(GameObject::Create("old"));
    ResetWorld();
    // The new world reuses the same slots.
    for (int i = 0; i < 8; ++i) GameObject::Create("new");
    // A handle that went by slot number alone would now find one of the new objects.
    for (auto& r : old) EXPECT_FALSE(r.IsAlive());
}

TEST_F(HandleTest, SlotReuseDoesNotReviveAHandle) {
    Ref<GameObject> first(GameObject::Create("first"));
    engine::DestroyImmediate(first.Get());
    Step();
    Ref<GameObject> second(GameObject::Create("second"));
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(second.IsAlive());
    // The handles must differ even if the second object sits in the first one's slot.
    EXPECT_FALSE(first == second);
}

TEST_F(HandleTest, HandleWithoutAWorldIsAbsent) {
    Ref<GameObject> r(GameObject::Create("x"));
    ResetWorld();
    EXPECT_EQ(r.Get(), nullptr);
}

TEST_F(HandleTest, CastKeepsIdentity) {
    auto* go = GameObject::Create("x");
    Ref<engine::Component> base(go->AddComponent<Marker>());
    Ref<Marker> marker = base.As<Marker>();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker == base);
    // The cast judges the component the handle points at, a Marker, so asking for another type
    // gives an absent handle.
    EXPECT_FALSE(base.As<engine::Transform>());
}

TEST_F(HandleTest, ReceiverOfAPlainObjectDiesWithIt) {
    // Declared outside the block so that it outlives the Lifetime it follows.
    engine::Receiver receiver;
    {
        engine::Lifetime life;
        receiver = engine::Receiver(life);
        EXPECT_TRUE(receiver.IsAlive());
        engine::Lifetime copy = life;  // a copy has a life of its own
        EXPECT_FALSE(engine::Receiver(copy).SameAs(receiver));
    }
    EXPECT_FALSE(receiver.IsAlive());
}

}  // namespace

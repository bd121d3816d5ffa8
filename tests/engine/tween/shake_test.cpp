#include "engine/tween/shake.hpp"

#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/random/random.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

const Vector3 kStart(1.0f, 2.0f, 3.0f);
const Vector3 kAmount(0.02f, 0.5f, 0.0f);

class ShakeTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Step();  // clocks away from zero, so "since the start" is visible
        object = GameObject::Create("timer");
        object->transform().SetLocalPosition(kStart);
    }
    Vector3 Position() const { return object->transform().LocalPosition(); }
    GameObject* object = nullptr;
};

// The offsets are the shared generator's next draws, x then y then z, one
// triple per frame, and the object is back where it began once the time is up.
TEST_F(ShakeTest, DrawsFromSharedRandomEachFrameAndEndsAtStart) {
    engine::Random expected(Config().seed);
    engine::ShakePosition(*object, kAmount, 0.25f);  // 16 frames of 1/64 s
    EXPECT_EQ(Position(), kStart) << "nothing moves before the frame runs";

    for (int frame = 1; frame < 16; ++frame) {
        Step();
        const float x = expected.Range(-kAmount.x, kAmount.x);
        const float y = expected.Range(-kAmount.y, kAmount.y);
        const float z = expected.Range(-kAmount.z, kAmount.z);
        const Vector3 p = Position();
        ASSERT_EQ(p.x, kStart.x + x) << "frame " << frame;
        ASSERT_EQ(p.y, kStart.y + y) << "frame " << frame;
        ASSERT_EQ(p.z, kStart.z + z) << "frame " << frame;
        ASSERT_LE(std::abs(p.y - kStart.y), kAmount.y);
        ASSERT_TRUE(engine::IsShaking(*object));
    }
    Step();
    EXPECT_FALSE(engine::IsShaking(*object));
    const Vector3 p = Position();
    EXPECT_EQ(p.x, kStart.x);
    EXPECT_EQ(p.y, kStart.y);
    EXPECT_EQ(p.z, kStart.z);
    // Nothing drew from the generator on the last frame.
    EXPECT_EQ(engine::SharedRandom::Generator().NextUInt(), expected.NextUInt());
}

TEST_F(ShakeTest, HoldsStillAndKeepsItsTimeWhilePaused) {
    engine::ShakePosition(*object, kAmount, 0.25f);
    Step(4);
    const Vector3 held = Position();
    ASSERT_NE(held, kStart);

    engine::Time::SetTimeScale(0.0f);
    Step(100);
    EXPECT_EQ(Position(), held);
    EXPECT_TRUE(engine::IsShaking(*object));

    engine::Time::SetTimeScale(1.0f);
    Step(11);  // 15 shaking frames in all
    EXPECT_TRUE(engine::IsShaking(*object));
    Step();
    EXPECT_FALSE(engine::IsShaking(*object));
    EXPECT_EQ(Position(), kStart);
}

// Restarting (as a countdown does each time it is refreshed) must not take
// the current, offset position as the new rest position.
TEST_F(ShakeTest, RestartKeepsTheOriginalStartPosition) {
    engine::ShakePosition(*object, kAmount, 0.25f);
    Step(3);
    engine::ShakePosition(*object, kAmount, 0.25f);
    Step(15);
    EXPECT_TRUE(engine::IsShaking(*object)) << "the second call set a new end";
    Step();
    EXPECT_FALSE(engine::IsShaking(*object));
    EXPECT_EQ(Position(), kStart);
}

TEST_F(ShakeTest, StopAndZeroDurationPutTheObjectBack) {
    struct Case {
        const char* name;
        void (*end)(GameObject&);
    };
    const Case cases[] = {
        {"stop", [](GameObject& go) { engine::StopShake(go); }},
        {"zero duration", [](GameObject& go) { engine::ShakePosition(go, kAmount, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ShakePosition(*object, kAmount, 1.0f);
        Step(2);
        EXPECT_NE(Position(), kStart);
        c.end(*object);
        EXPECT_EQ(Position(), kStart);
        EXPECT_FALSE(engine::IsShaking(*object));
        Step(2);
        EXPECT_EQ(Position(), kStart);
    }
    engine::StopShake(*object);  // not shaking: nothing happens
    EXPECT_EQ(Position(), kStart);
}

// An object that leaves mid-shake is never written again: a destroyed one
// would be freed memory, a despawned one may already be in use elsewhere.
TEST_F(ShakeTest, EndsWithoutTouchingAnObjectThatWentAway) {
    const Vector3 elsewhere(9.0f, 9.0f, 9.0f);
    struct Case {
        const char* name;
        void (*leave)(GameObject& go, GameObject& parent);
    };
    const Case cases[] = {
        {"deactivated and reused",
         [](GameObject& go, GameObject&) {
             go.SetActive(false);
             go.SetActive(true);
         }},
        {"parent switched off", [](GameObject&, GameObject& parent) { parent.SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", &parent->transform());
        engine::ShakePosition(*child, kAmount, 1.0f);
        Step(2);
        c.leave(*child, *parent);
        child->transform().SetLocalPosition(elsewhere);
        EXPECT_FALSE(engine::IsShaking(*child));
        engine::StopShake(*child);
        Step(80);
        EXPECT_EQ(child->transform().LocalPosition(), elsewhere);
    }

    engine::ShakePosition(*object, kAmount, 1.0f);
    Step();
    engine::Ref<GameObject> ref(object);
    engine::DestroyImmediate(object);
    Step(80);  // under ASan, a write to the freed object would fail here
    EXPECT_FALSE(ref);
}

TEST_F(ShakeTest, ShakesOfSeveralObjectsDrawInStartOrder) {
    GameObject* second = GameObject::Create("second");
    engine::ShakePosition(*second, Vector3(1.0f, 0.0f, 0.0f), 1.0f);
    engine::ShakePosition(*object, Vector3(1.0f, 0.0f, 0.0f), 1.0f);
    engine::Random expected(Config().seed);
    Step();
    const float first = expected.Range(-1.0f, 1.0f);
    expected.Range(0.0f, 0.0f);
    expected.Range(0.0f, 0.0f);
    const float then = expected.Range(-1.0f, 1.0f);
    EXPECT_EQ(second->transform().LocalPosition().x, first);
    EXPECT_EQ(Position().x, kStart.x + then);
}

TEST_F(ShakeTest, InactiveObjectDoesNotShake) {
    object->SetActive(false);
    engine::ShakePosition(*object, kAmount, 1.0f);
    EXPECT_FALSE(engine::IsShaking(*object));
    object->SetActive(true);
    Step(3);
    EXPECT_EQ(Position(), kStart);
}

}  // namespace

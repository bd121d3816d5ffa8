/*
 * Drives rigidbodies through whole frames of a test world and compares velocity and position with
 * values worked out by hand. Frames last 1/64 s while physics moves in fixed steps of 0.02 s, so
 * the tests count fixed steps instead of frames. A test gets a body from Body, sets its mass,
 * velocity or a force, and then lets RunFixedSteps step frames until enough physics has run.
 * Forces have to be added before that call, because they take effect in the next fixed step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using engine::Vector3;

// Must equal the engine's fixed step: FixedSteps divides by it and the expected velocities are
// multiplied by it.
constexpr float kStep = 0.02f;

class RigidbodyTest : public testing_support::WorldTest {
protected:
    Rigidbody* Body(Vector3 position) {
        GameObject* go = GameObject::Create("body");
        go->transform().SetPosition(position);
        return go->AddComponent<Rigidbody>();
    }
    // Fixed steps run so far (the step is 0.02 s, frames are 1/64 s).
    int FixedSteps() const { return static_cast<int>(std::lround(engine::Time::FixedTime() / kStep)); }
    // Steps frames until `count` more fixed steps have run.
    void RunFixedSteps(int count) {
        // Counted from the steps already run, so calls add up. At time scale 0 the fixed time
        // stands still and the loop below would not end.
        const int target = FixedSteps() + count;
        while (FixedSteps() < target) Step();
    }
};

TEST_F(RigidbodyTest, ExplodedBodyFliesAwayFallsOnlyInFixedStepsAndFreezesAtScaleZero) {
    Rigidbody* body = Body({0, 0, 0});
    body->SetKinematic(true);
    Step();
    ASSERT_EQ(FixedSteps(), 0) << "the first 1/64 s frame runs no fixed step";

    body->SetKinematic(false);
    // The centre lies one unit away on the negative x side, so the push points along +x and leaves
    // y to gravity.
    body->AddExplosionForce(1000.0f, {-1, 0, 0}, 10.0f);
    EXPECT_EQ(body->Velocity(), Vector3::Zero()) << "the force acts in the next fixed step";

    RunFixedSteps(1);
    // 1000 * (1 - 1/10) over one step of a 1 kg body, plus one step of gravity.
    EXPECT_NEAR(body->Velocity().x, 900.0f * kStep, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep, 1e-5f);
    EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-6f);
    EXPECT_GT(body->transform().Position().x, 0.0f);

    RunFixedSteps(3);
    // A push that stayed on would give 72 after four steps instead of 18.
    EXPECT_NEAR(body->Velocity().x, 900.0f * kStep, 1e-3f) << "the push is applied once";
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep * 4, 1e-4f);

    const Vector3 frozenAt = body->transform().Position();
    const Vector3 frozenVelocity = body->Velocity();
    engine::Time::SetTimeScale(0.0f);
    // At scale 1 these 30 frames would hold about 23 fixed steps, so an exact match shows that
    // none ran.
    Step(30);
    EXPECT_EQ(body->transform().Position(), frozenAt);
    EXPECT_EQ(body->Velocity(), frozenVelocity);

    engine::Time::SetTimeScale(1.0f);
    RunFixedSteps(1);
    // Velocity survives the pause: this is the fifth step in all, giving about -0.981.
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep * 5, 1e-4f);
    EXPECT_LT(body->transform().Position().y, frozenAt.y);
}

TEST_F(RigidbodyTest, IntegrationMovesByVelocityEachStep) {
    Rigidbody* body = Body({1, 2, 3});
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, -2});
    RunFixedSteps(2);
    const Vector3 p = body->transform().Position();
    // Two steps of 0.02 s at speed 1 add 0.04 to x; z loses twice that at speed -2.
    EXPECT_NEAR(p.x, 1.0f + 2 * kStep, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, 3.0f - 4 * kStep, 1e-5f);
}

TEST_F(RigidbodyTest, ExplosionTable) {
    struct Case {
        const char* what;
        Vector3 at;
        float radius;
        float mass;
        bool kinematic;
        Vector3 velocity;  // after one fixed step, without gravity
    };
    // The force falls off linearly with distance: 1000 * (1 - 5/10) = 500, which gives speed 10
    // after one step, or 2.5 at mass 4. At distance 0 there is no direction to push in, and the
    // body is expected to go straight up.
    const Case cases[] = {
        {"halfway out", {0, 0, -5}, 10.0f, 1.0f, false, {0, 0, 500.0f * kStep}},
        {"a heavier body moves less", {0, 0, -5}, 10.0f, 4.0f, false, {0, 0, 125.0f * kStep}},
        {"outside the radius", {0, 0, -20}, 10.0f, 1.0f, false, {0, 0, 0}},
        {"radius 0 reaches everywhere", {0, 0, -20}, 0.0f, 1.0f, false, {0, 0, 1000.0f * kStep}},
        {"at the body itself", {0, 0, 0}, 10.0f, 1.0f, false, {0, 1000.0f * kStep, 0}},
        {"kinematic", {0, 0, -5}, 10.0f, 1.0f, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rigidbody* body = Body({0, 0, 0});
        body->SetUseGravity(false);
        body->SetMass(c.mass);
        body->SetKinematic(c.kinematic);
        body->AddExplosionForce(1000.0f, c.at, c.radius);
        RunFixedSteps(1);
        EXPECT_NEAR(body->Velocity().x, c.velocity.x, 1e-3f) << c.what;
        EXPECT_NEAR(body->Velocity().y, c.velocity.y, 1e-3f) << c.what;
        EXPECT_NEAR(body->Velocity().z, c.velocity.z, 1e-3f) << c.what;
        // Removed at once, so the next row does not share the origin with this body.
        engine::DestroyImmediate(&body->gameObject());
    }
}

TEST_F(RigidbodyTest, KinematicDisabledAndInactiveBodiesStayPut) {
    Rigidbody* kinematic = Body({0, 0, 0});
    kinematic->SetKinematic(true);
    Rigidbody* disabled = Body({0, 0, 0});
    disabled->SetEnabled(false);
    Rigidbody* inactive = Body({0, 0, 0});
    inactive->gameObject().SetActive(false);
    RunFixedSteps(3);
    EXPECT_EQ(kinematic->transform().Position(), Vector3::Zero());
    EXPECT_EQ(disabled->transform().Position(), Vector3::Zero());
    EXPECT_EQ(inactive->transform().Position(), Vector3::Zero());

    // A mass of 0 is refused with a log line and the former mass of 1 stays.
    kinematic->SetMass(0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "mass"));
    EXPECT_EQ(kinematic->Mass(), 1.0f);
}

TEST_F(RigidbodyTest, GravityIsWorldState) {
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    Physics::SetGravity({0, -1, 0});
    Rigidbody* body = Body({0, 0, 0});
    RunFixedSteps(1);
    EXPECT_NEAR(body->Velocity().y, -kStep, 1e-6f);
    // The body belongs to the world that ends here, so its pointer is not used afterwards.
    ResetWorld();
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

}  // namespace

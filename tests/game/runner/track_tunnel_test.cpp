/*
 * Checks how a tunnel platform picks its animation state, resizes its box collider and reacts to a
 * boss coming near, at 60 and 30 frames a second. The fixture puts a boss at z 0 on the track and
 * builds a tunnel by hand. Each test then calls Init, moves the boss and runs frames before
 * reading the state, the crush effect and the track's blow-up count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/physics/physics.hpp"
#include "game/runner/platform_tunnel.hpp"
#include "tests/game/runner/track_fixture.hpp"

namespace track_test {
namespace {

using game::PlatformTunnel;

constexpr const char* kTunnelStates = R"({
  "layers": [{"name": "Base", "states": [
    {"name": "Normal", "length": 1, "loop": true},
    {"name": "Fall", "length": 1, "loop": true},
    {"name": "Down", "length": 1}
  ]}]
})";

class TunnelTest : public TrackTestAtFrameTime {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        GameObject* bossObject = GameObject::Create("Boss");
        boss = bossObject->AddComponent<game::BossController>();
        track->obj_boss_ = engine::Ref<game::BossController>(boss);
        boss->transform().SetPosition({0, 5, 0});
    }

    PlatformTunnel* MakeTunnel(float z) {
        // Created inactive, so the collider, animator and crush effect are all in place before
        // SetActive(true) brings the components to life.
        GameObject* go = GameObject::Create("Tunnel", nullptr, false);
        go->transform().SetPosition({0, 0, z});
        // Along z the box starts as 20 long around 10, so it covers 0 to 20 in front of the
        // tunnel's origin.
        box = go->AddComponent<engine::BoxCollider>(Vector3(10, 10, 20), Vector3(0, 5, 10));
        auto* animator = go->AddComponent<engine::Animator>();
        EXPECT_TRUE(animator->SetControllerFromJson(kTunnelStates));
        auto* tunnel = go->AddComponent<PlatformTunnel>();
        tunnel->animator_ = engine::Ref<engine::Animator>(animator);
        crush = GameObject::Create("Crush", &go->transform());
        tunnel->obj_crush_effect_ = engine::Ref<GameObject>(crush);
        go->SetActive(true);
        return tunnel;
    }

    std::string State(const PlatformTunnel* tunnel) const { return tunnel->animator_->GetCurrentStateInfo(0).Name(); }
    // Rounds to the nearest whole frame: 0.1 s is 6 frames at 1/60 and 3 at 1/30, whatever the
    // division's rounding error.
    void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / GetParam()))); }

    game::BossController* boss = nullptr;
    engine::BoxCollider* box = nullptr;
    GameObject* crush = nullptr;
};

TEST_P(TunnelTest, TheFirstTunnelStandsAndReachesForwardOnceInItsLife) {
    PlatformTunnel* tunnel = MakeTunnel(100);
    tunnel->Init(true);
    RunFor(0.1);
    EXPECT_EQ(State(tunnel), "Normal");
    EXPECT_FALSE(crush->ActiveSelf());
    // The near end stays put and the far end moves: 40 long around 20 covers z 0 to 40, against 0
    // to 20 before.
    EXPECT_TRUE(Near(box->Center(), {0, 5, 20}));
    EXPECT_TRUE(Near(box->Size(), {10, 10, 40}));
    tunnel->Init(false);  // reused behind another tunnel
    RunFor(0.1);
    EXPECT_EQ(State(tunnel), "Fall");
    EXPECT_TRUE(Near(box->Center(), {0, 5, 20})) << "a reused tunnel keeps its first resize";
    EXPECT_TRUE(Near(box->Size(), {10, 10, 40}));
}

TEST_P(TunnelTest, TheBossSmashesAStandingEntranceOnceWhenItComesNear) {
    PlatformTunnel* tunnel = MakeTunnel(100);
    tunnel->Init(true);
    boss->transform().SetPosition({0, 5, 60});
    RunFor(0.2);
    EXPECT_FLOAT_EQ(tunnel->distance, 40.0f);
    EXPECT_FALSE(crush->ActiveSelf());

    // The gap is now 100 - 75 = 25, near enough to smash, while the gap of 40 above was not.
    boss->transform().SetPosition({0, 5, 75});
    RunFor(0.4);
    EXPECT_TRUE(crush->ActiveSelf());
    EXPECT_EQ(State(tunnel), "Down");
    EXPECT_EQ(track->BlowupCount(), 0) << "the blow-up waits half a second";
    // With the 0.4 s already run this makes 0.6 s, just past the half-second delay.
    RunFor(0.2);
    EXPECT_EQ(track->BlowupCount(), 1);
    RunFor(1.0);
    EXPECT_EQ(track->BlowupCount(), 1) << "one smash while the boss stays near";

    boss->transform().SetPosition({0, 5, 0});
    RunFor(0.1);
    EXPECT_FALSE(crush->ActiveSelf()) << "hidden once the boss is away";
}

TEST_P(TunnelTest, AFallenTunnelNeverReactsToTheBoss) {
    PlatformTunnel* tunnel = MakeTunnel(100);
    tunnel->Init(false);
    // A tunnel whose first Init is false grows backward instead: 40 long around 0 covers z -20 to
    // 20.
    EXPECT_TRUE(Near(box->Center(), {0, 5, 0}));
    EXPECT_TRUE(Near(box->Size(), {10, 10, 40}));
    RunFor(0.1);
    // A gap of 5 is well inside the range that smashes a standing tunnel, so distance can't be the
    // reason nothing happens.
    boss->transform().SetPosition({0, 5, 95});
    RunFor(1.0);
    EXPECT_EQ(State(tunnel), "Fall");
    EXPECT_FALSE(crush->ActiveSelf());
    EXPECT_EQ(track->BlowupCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TunnelTest, ::testing::Values(1.0 / 60.0, 1.0 / 30.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return param.param < 0.02 ? std::string("At60") : std::string("At30");
                         });

}  // namespace
}  // namespace track_test

/*
 * Follows track objects from being handed out by a pool to going back to it: placing, moving,
 * being thrown by a blow-up, despawning with their children, and being found from a collider. The
 * fixture builds a straight track and registers inactive templates; the tests spawn copies, run
 * simulated frames and read the state back. A track position holds lane, height and distance, and
 * UpdateTransform turns it into a world position or parks the object at a far point. The fixture's
 * tests run at two frame lengths, so they expect results after seconds, not after frame counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pool/pool.hpp"
#include "engine/routine/routine.hpp"
#include "engine/text/enum_names.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/material_pool_manager.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/track_triggers.hpp"
#include "tests/game/runner/track_fixture.hpp"

namespace track_test {
namespace {

using game::JuxInGameObject;
using game::MaterialPoolManager;
using game::PlatformNodeLine;
using game::TriggerAnimation;
using TYPE = JuxInGameObject::TYPE;
using engine::Quaternion;

// One table drives both static checks. Block can be blown but is turned when placed, while Ball,
// the Across pair and the SideSlide pair are both blown and left with their own rotation. No row
// keeps its rotation without being blown.
TEST(JuxInGameObjectKinds, OnlyObstaclesCanBeBlownAndOnlySelfTurningKindsKeepTheirRotation) {
    struct Row {
        TYPE type;
        bool blown;
        bool selfRotated;
    };
    const Row rows[] = {
        {TYPE::None, false, false},      {TYPE::Block, true, false},       {TYPE::Hurdle, true, false},
        {TYPE::LongBlock, true, false},  {TYPE::WideHurdle, true, false},  {TYPE::Ball, true, true},
        {TYPE::Material, false, false},  {TYPE::LongBlock_M, true, false}, {TYPE::ITEM_01, false, false},
        {TYPE::ITEM_02, false, false},   {TYPE::Slope, true, false},       {TYPE::Coin, false, false},
        {TYPE::Magnet, false, false},    {TYPE::Coin_J, false, false},     {TYPE::CHOCOBOX, false, false},
        {TYPE::CANDYBOX, false, false},  {TYPE::Straight, true, false},    {TYPE::Shift, true, false},
        {TYPE::Across_L, true, true},    {TYPE::Across_R, true, true},     {TYPE::SideSlide_L, true, true},
        {TYPE::SideSlide_R, true, true}, {TYPE::Shovel, true, false},      {TYPE::EventBox, false, false},
        {TYPE::Rocket, false, false},
    };
    // A new kind needs a row above and a new number here; the loop alone would not notice a lost
    // row.
    ASSERT_EQ(std::size(rows), 25u) << "every kind has a row";
    for (const Row& row : rows) {
        const std::string name = engine::EnumName(row.type);
        EXPECT_EQ(JuxInGameObject::IsBatchedObstalce(row.type), row.blown) << name;
        EXPECT_EQ(JuxInGameObject::CheckSelfRotatated(row.type), row.selfRotated) << name;
    }
}

// Track objects as the pools hand them out, on a straight track [0, 100].
class TrackObjectTest : public TrackTestAtFrameTime {
protected:
    // The road covers distances 0 to 100, so 40 is on it and 150 is not. Scenery has the type
    // Block but no mesh child and no roof anchor. Its trigger is added after the template is
    // registered, and the despawn test relies on spawned copies carrying it.
    void SetUp() override {
        TrackTest::SetUp();
        road = Attach(MakeSegment("road", {0, 0, 0}, {0, 0, 100}));
        boxes = GameObject::Create("MaterialPoolManager")->AddComponent<MaterialPoolManager>();
        Template("Block", TYPE::Block, true);
        Template("Coin", TYPE::Coin, false);
        BoxTemplate();
        Template("Scenery", TYPE::Block, false);
        GameObject* scenery = templates.at("Scenery");
        GameObject::Create("trigger", &scenery->transform())->AddComponent<TriggerAnimation>();
    }

    // An inactive template with a box collider and, when asked, a mesh
    // collider on a child and a roof anchor.
    void Template(const std::string& name, TYPE type, bool full,
                  std::string_view pool = JuxInGameObject::DEFAULT_POOL) {
        GameObject* go = GameObject::Create(name, nullptr, false);
        go->AddComponent<engine::BoxCollider>();
        auto* obj = go->AddComponent<JuxInGameObject>();
        obj->m_type = type;
        if (full) {
            GameObject::Create("mesh", &go->transform())->AddComponent<engine::MeshCollider>();
            obj->trans_roof_ =
                engine::Ref<engine::Transform>(&GameObject::Create("roof", &go->transform())->transform());
        }
        engine::Pools::Get(pool).RegisterTemplate(name, *go);
        templates[name] = go;
    }

    // The material box template "ItemBox" of the box pool.
    void BoxTemplate() {
        GameObject* go = GameObject::Create("ItemBox", nullptr, false);
        go->AddComponent<engine::BoxCollider>();
        go->AddComponent<game::InGameMaterialItem>();
        // The tests spawn from this pool through Pools::Get with POOL_NAME, so both ways must lead
        // to the same pool.
        MaterialPoolManager::materialPool().RegisterTemplate("ItemBox", *go);
        templates["ItemBox"] = go;
    }

    // The scene's effect manager with one effect, "FX_Test".
    game::EffectManager* Effects() {
        // Call this before WithEffect, whose PlayEffect takes "FX_Test" from the pool filled here.
        GameObject* fx = GameObject::Create("FX_Test", nullptr, false);
        game::EffectManager::effectPool().RegisterTemplate("FX_Test", *fx);
        return GameObject::Create("EffectManager")->AddComponent<game::EffectManager>();
    }

    // The trigger, showing "FX_Test" on its own object.
    TriggerAnimation* WithEffect(TriggerAnimation* trigger) {
        trigger->fxDatas = {{"FX_Test", engine::Ref<engine::Transform>(&trigger->transform()), {}}};
        trigger->PlayEffect(0);
        return trigger;
    }

    JuxInGameObject* Spawn(const std::string& name, engine::Transform* parent = nullptr,
                           std::string_view pool = JuxInGameObject::DEFAULT_POOL) {
        // A null from the pool is passed on, so a failed spawn reaches the test as null. The
        // component lookup also finds the InGameMaterialItem of an "ItemBox" copy.
        GameObject* go = engine::Pools::Get(pool).Spawn(name, parent);
        return go ? go->GetComponent<JuxInGameObject>() : nullptr;
    }

    // Rounds to the nearest frame, since the division can land just under a whole number and
    // truncating would lose a frame: 0.5 seconds is 30 frames at 1/60 and 15 at 1/30.
    void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / GetParam()))); }

    engine::Pool& Default() { return engine::Pools::Get(JuxInGameObject::DEFAULT_POOL); }

    PlatformNodeLine* road = nullptr;
    MaterialPoolManager* boxes = nullptr;
    std::map<std::string, GameObject*> templates;
};

// World x is 3.3 per lane, so lane 1 stands at 3.3 and lane -2 at -6.6. Beyond the road's end the
// raw track position is added to andromeda without that factor, so lane 1 adds just 1. A kind that
// does not keep its own turn faces back on the track and is left unrotated when parked.
TEST_P(TrackObjectTest, PlacingOnTheTrackFacesTheRunnerAndOffItParksAtTheFarPoint) {
    JuxInGameObject* block = Spawn("Block");
    JuxInGameObject* ball = Spawn("Block");
    ball->m_type = TYPE::Ball;
    JuxInGameObject* across = Spawn("Block");
    across->m_type = TYPE::Across_L;
    const Quaternion tilted = Quaternion::Euler(0, 30, 0);
    struct Row {
        const char* name;
        JuxInGameObject* obj;
        Vector3 pos;
        bool placed;
        Vector3 position;
        Vector3 forward;  // of the rotation afterwards
    };
    const Vector3 far = JuxInGameObject::andromeda;
    const Row rows[] = {
        {"a block on the track", block, {1, 2, 40}, true, {3.3f, 2, 40}, Vector3::Back()},
        {"a crossing object keeps its turn", across, {-2, 0, 40}, true, {-6.6f, 0, 40}, tilted * Vector3::Forward()},
        {"a block beyond the track", block, {1, 0, 150}, false, far + Vector3(1, 0, 150), Vector3::Forward()},
        {"a ball beyond the track keeps its turn",
         ball,
         {0, 0, 150},
         false,
         far + Vector3(0, 0, 150),
         tilted * Vector3::Forward()},
    };
    for (const Row& row : rows) {
        // Tilted again for each row, because the block is used twice and its first placement has
        // overwritten the rotation.
        row.obj->transform().SetRotation(tilted);
        EXPECT_EQ(JuxInGameObject::UpdateTransform(&row.obj->transform(), row.pos, true), row.placed) << row.name;
        // The track position is stored even when the placing fails.
        EXPECT_TRUE(Near(row.obj->GetPlatformPos(), row.pos)) << row.name;
        EXPECT_TRUE(Near(row.obj->transform().Position(), row.position)) << row.name;
        EXPECT_TRUE(Near(row.obj->transform().Forward(), row.forward)) << row.name;
    }
}

TEST_P(TrackObjectTest, WithoutATrackHolderEverythingIsParkedAtTheFarPoint) {
    JuxInGameObject* block = Spawn("Block");
    engine::DestroyImmediate(&track->gameObject());
    EXPECT_FALSE(JuxInGameObject::UpdateTransform(&block->transform(), {0, 0, 10}, true));
    // Without a track the object lands on andromeda itself, not on andromeda plus its track
    // position as happens beyond a track's end.
    EXPECT_TRUE(Near(block->transform().Position(), JuxInGameObject::andromeda));
    EXPECT_FALSE(JuxInGameObject::UpdateTransform(nullptr, {0, 0, 10}, true));
}

// AddForce works as a steady speed here: -6 per second takes the object from 10 to 4 in one second
// and to -2 in two. Move takes a target and a speed, so at 2 per second the mover is at 52 after
// one second and needs half a second more to reach 53.
TEST_P(TrackObjectTest, AMovingObjectTravelsInGameTimeAndStopsAtItsTarget) {
    JuxInGameObject* pushed = Spawn("Block");
    pushed->platformPos = {0, 0, 10};
    pushed->AddForce({0, 0, -6});
    JuxInGameObject* mover = Spawn("Block");
    mover->platformPos = {0, 0, 50};
    mover->Move({0, 0, 53}, 2.0f);
    JuxInGameObject* still = Spawn("Block");
    still->platformPos = {0, 0, 20};

    RunFor(1.0);
    EXPECT_TRUE(Near(pushed->GetPlatformPos(), {0, 0, 4}));
    EXPECT_TRUE(Near(pushed->transform().Position(), {0, 0, 4}));
    EXPECT_TRUE(mover->IsMoving());
    EXPECT_TRUE(Near(mover->GetPlatformPos(), {0, 0, 52}));
    EXPECT_FALSE(still->UpdateObject()) << "nothing moves it";
    RunFor(0.5);
    EXPECT_FALSE(mover->IsMoving());
    const Vector3 stopped = mover->GetPlatformPos();
    EXPECT_LT(Vector3::Distance(stopped, {0, 0, 53}), 0.1f) << "it stops within 0.1 of the target";
    RunFor(0.5);
    // A tolerance of zero reveals even a slight creep after the stop.
    EXPECT_TRUE(Near(mover->GetPlatformPos(), stopped, 0.0f)) << "and stays there";

    // Frames still run at time scale 0, so movement has to follow scaled time. The push has acted
    // for two seconds by now, and -2 lies before the road's start at 0, which is why the object is
    // parked.
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_TRUE(Near(pushed->GetPlatformPos(), {0, 0, -2})) << "a pause holds it";
    EXPECT_TRUE(Near(pushed->transform().Position(), JuxInGameObject::andromeda + Vector3(0, 0, -2)))
        << "off the track";
}

TEST_P(TrackObjectTest, ABlowUpThrowsTheObjectAfterItsDelayAndTheNextHandOutIsSolidAgain) {
    JuxInGameObject* block = Spawn("Block");
    JuxInGameObject::UpdateTransform(&block->transform(), {0, 0, 10}, true);
    auto* box = block->GetComponent<engine::BoxCollider>();
    auto* mesh = block->gameObject().GetComponentInChildren<engine::MeshCollider>(true);
    auto* body = block->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr) << "a body is added when the template has none";
    EXPECT_TRUE(body->IsKinematic());

    block->AddForceAtPosition(10000.0f, {0, -10, 10}, 0.5f);
    RunFor(0.4);
    EXPECT_FALSE(block->destroying);
    EXPECT_TRUE(body->IsKinematic());
    RunFor(0.2);
    EXPECT_TRUE(block->destroying);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FALSE(mesh->IsTrigger()) << "mesh colliders are left as they are";
    RunFor(0.2);
    EXPECT_GT(block->transform().Position().y, 0.0f) << "thrown up off the track";

    // The pool reuses the same instance, so what the blow-up changed has to be undone before the
    // next use. The pointers taken earlier still refer to its components and show whether a
    // trigger flag or a velocity was carried over.
    block->Despawn();
    JuxInGameObject* again = Spawn("Block");
    ASSERT_EQ(again, block) << "the pool hands the same one out";
    EXPECT_FALSE(again->destroying);
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(Near(body->Velocity(), Vector3::Zero()));
}

TEST_P(TrackObjectTest, AnInactiveObjectIsNotBlown) {
    JuxInGameObject* block = Spawn("Block");
    block->gameObject().SetActive(false);
    block->AddForceAtPosition(10000.0f, {0, 0, 0}, 0.0f);
    // With no delay an accepted blow-up would start at once; a routine count of zero shows that
    // the call was dropped, not left waiting.
    EXPECT_EQ(engine::RunningRoutineCount(), 0u);
    EXPECT_FALSE(block->destroying);
}

// Builds three levels: the segment, then a coin, a box and scenery on it, then a second coin on
// the scenery. Despawning the root has to send each to the pool it came from, hence two coins in
// the default pool and one box in the other.
TEST_P(TrackObjectTest, DespawningASegmentTakesEverythingOnItToItsOwnPool) {
    GameObject& roadTemplate = MakeSegment("Road", {0, 0, 0}, {0, 0, 50})->gameObject();
    roadTemplate.SetActive(false);
    Default().RegisterTemplate("Road", roadTemplate);
    JuxInGameObject* segment = Spawn("Road");
    ASSERT_NE(segment, nullptr);
    JuxInGameObject* coin = Spawn("Coin", &segment->transform());
    JuxInGameObject* box = Spawn("ItemBox", &segment->transform(), MaterialPoolManager::POOL_NAME);
    JuxInGameObject* scenery = Spawn("Scenery", &segment->transform());
    JuxInGameObject* onScenery = Spawn("Coin", &scenery->transform());
    Effects();
    TriggerAnimation* trigger = WithEffect(scenery->gameObject().GetComponentInChildren<TriggerAnimation>(true));
    TriggerAnimation* ownTrigger = WithEffect(segment->gameObject().AddComponent<TriggerAnimation>());
    engine::Pool& effects = game::EffectManager::effectPool();
    // Fetched before the despawn, which empties this trigger's list.
    engine::GameObject* sceneryFx = trigger->currentFxObjs.at(0).Get();
    engine::GameObject* ownFx = ownTrigger->currentFxObjs.at(0).Get();
    engine::Pool& boxPool = engine::Pools::Get(MaterialPoolManager::POOL_NAME);

    segment->Despawn();
    EXPECT_FALSE(Default().IsSpawned(segment->gameObject()));
    EXPECT_FALSE(Default().IsSpawned(coin->gameObject()));
    EXPECT_FALSE(Default().IsSpawned(onScenery->gameObject()));
    EXPECT_FALSE(Default().IsSpawned(scenery->gameObject()));
    EXPECT_FALSE(boxPool.IsSpawned(box->gameObject()));
    EXPECT_EQ(boxPool.DespawnedCount("ItemBox"), 1u) << "the box goes to its own pool";
    EXPECT_EQ(Default().DespawnedCount("Coin"), 2u);
    EXPECT_FALSE(effects.IsSpawned(*sceneryFx)) << "effects detached before the return";
    EXPECT_TRUE(trigger->currentFxObjs.empty());
    EXPECT_TRUE(effects.IsSpawned(*ownFx)) << "not the despawned object's own";

    // The counts must stay at 1, 2 and 1, because a second entry for one object would let the pool
    // hand it out twice.
    segment->Despawn();
    EXPECT_EQ(Default().DespawnedCount("Road"), 1u) << "a second return changes nothing";
    EXPECT_EQ(Default().DespawnedCount("Coin"), 2u);
    EXPECT_EQ(boxPool.DespawnedCount("ItemBox"), 1u);
}

TEST_P(TrackObjectTest, ADelayedDespawnWaitsGameTime) {
    JuxInGameObject* block = Spawn("Block");
    JuxInGameObject* coin = Spawn("Coin", &block->transform());
    // The coin waits along with its parent: both are still out at 0.5 seconds and both are back at
    // 1.1.
    block->Despawn(1.0f);
    RunFor(0.5);
    EXPECT_TRUE(Default().IsSpawned(block->gameObject()));
    EXPECT_TRUE(Default().IsSpawned(coin->gameObject()));
    RunFor(0.6);
    EXPECT_FALSE(Default().IsSpawned(block->gameObject()));
    EXPECT_FALSE(Default().IsSpawned(coin->gameObject()));
}

TEST_P(TrackObjectTest, AMaterialBoxWithoutItsManagerStaysOutAndIsLogged) {
    JuxInGameObject* box = Spawn("ItemBox", nullptr, MaterialPoolManager::POOL_NAME);
    // A material box goes back by way of the manager, so with that gone Despawn leaves the box
    // spawned and logs a warning.
    engine::DestroyImmediate(&boxes->gameObject());
    box->Despawn();
    EXPECT_TRUE(engine::Pools::Get(MaterialPoolManager::POOL_NAME).IsSpawned(box->gameObject()));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no material pool manager"));
}

TEST_P(TrackObjectTest, ARoofCoinNeedsARoofAnchor) {
    JuxInGameObject* block = Spawn("Block");
    block->transform().SetPosition({0, 0, 30});
    block->AddRoofCoin();
    EXPECT_EQ(Default().SpawnedCount("Coin"), 1u);
    engine::Transform* roof = block->trans_roof_.Get();
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(roof->ChildCount(), 1u);
    EXPECT_TRUE(Near(roof->GetChild(0)->LocalPosition(), Vector3::Zero()));
    EXPECT_TRUE(roof->IsChildOf(block->transform())) << "the copy's own anchor";

    JuxInGameObject* coin = Spawn("Coin");
    coin->m_type = TYPE::LongBlock_M;
    coin->AddRoofCoin();
    // The second coin is the one spawned above as the test object; a roof coin would have made it
    // three.
    EXPECT_EQ(Default().SpawnedCount("Coin"), 2u) << "no anchor: no coin";
}

TEST_P(TrackObjectTest, TheTrackObjectOfAColliderIsItsNearestAncestorWithOne) {
    JuxInGameObject* block = Spawn("Block");
    auto* mesh = block->gameObject().GetComponentInChildren<engine::MeshCollider>(true);
    EXPECT_EQ(JuxInGameObject::GetJuxInGameObject(mesh), block);
    EXPECT_EQ(JuxInGameObject::GetType(mesh), TYPE::Block);
    auto* loose = GameObject::Create("loose")->AddComponent<engine::BoxCollider>();
    EXPECT_EQ(JuxInGameObject::GetJuxInGameObject(loose), nullptr);
    EXPECT_EQ(JuxInGameObject::GetType(loose), TYPE::None);
    // No owner and no collider both give None, so a caller can compare types without a null check.
    EXPECT_EQ(JuxInGameObject::GetType(nullptr), TYPE::None);
}

// The limit 0.02 lies between the two frame times, about 0.0167 and 0.0333.
INSTANTIATE_TEST_SUITE_P(FrameTimes, TrackObjectTest, ::testing::Values(1.0 / 60.0, 1.0 / 30.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return param.param < 0.02 ? std::string("At60") : std::string("At30");
                         });

}  // namespace
}  // namespace track_test

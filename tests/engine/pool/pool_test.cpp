/*
 * Checks the round trip of pooled objects: a template registered by name is copied on a spawn,
 * parked inactive under the pool's root on a despawn, and handed out again later. The fixture
 * registers a small template with a child, and the Hooks component on both writes its lifecycle
 * calls to one journal, so tests can compare the exact order of calls. Through the two callbacks
 * in Script a test can also run pool calls from inside a hook. Delayed returns need frames to
 * pass, so those tests step the world and count frames of 1/64 s.
 */
#include "engine/pool/pool.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/scene/scene_manager.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Pool;
using engine::Pools;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// Both callbacks are optional. An empty one is skipped, so a test sets just the one it needs.
struct Script {
    std::vector<std::string> journal;
    std::function<void(GameObject&)> onSpawned;
    std::function<void(GameObject&)> onDespawned;
};

// Writes the pool's hooks and its own lifecycle to a journal shared by all
// copies; `uses` shows that fields carry over between hand-outs.
class Hooks final : public engine::Cloneable<Hooks> {
    // Ties message names to the private handlers. The strings have to match the names the pool
    // sends, or the hooks stay silent.
    ENGINE_HANDLERS(Hooks, engine::Cloneable<Hooks>, table) {
        table.Add("OnSpawned", &Hooks::OnSpawned);
        table.Add("OnDespawned", &Hooks::OnDespawned);
    }

public:
    Hooks(Script* script, std::string tag) : m_script(script), m_tag(std::move(tag)) {}
    // A copy takes over the script pointer, the tag and the current count, so one made from the
    // untouched template starts at 0 uses.
    Hooks(const Hooks&) = default;
    // Nothing to report: the fields hold no references to game objects or components.
    void VisitReferences(engine::ReferenceVisitor&) override {}
    int uses = 0;

protected:
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }

private:
    void OnSpawned() {
        // Count and journal line come before the callback, so anything the callback triggers is
        // written after the call that caused it.
        ++uses;
        Note("spawned");
        if (m_script->onSpawned) m_script->onSpawned(gameObject());
    }
    void OnDespawned() {
        Note("despawned");
        if (m_script->onDespawned) m_script->onDespawned(gameObject());
    }
    void Note(const char* what) { m_script->journal.push_back(m_tag + ":" + what); }

    Script* m_script;
    std::string m_tag;
};

class PoolTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A template the way the resource module keeps one: active itself,
        // under an inactive holder, so it never wakes.
        GameObject* holder = GameObject::Create("holder", nullptr, false);
        spark = GameObject::Create("Spark", &holder->transform());
        // Adding the component under the inactive holder wakes nothing, so the journal is still
        // empty when a test begins.
        spark->AddComponent<Hooks>(&script, "root");
        GameObject::Create("glow", &spark->transform())->AddComponent<Hooks>(&script, "child");
        // Position and scale differ from the defaults, so a hand-out that lost the template's pose
        // would show.
        spark->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        spark->transform().SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
        effects().RegisterTemplate("Spark", *spark);
    }
    static Pool& effects() { return Pools::Get("Effect"); }
    // Leaves an empty journal behind, so each call returns just the lines written since the one
    // before.
    std::vector<std::string> TakeJournal() { return std::exchange(script.journal, {}); }

    Script script;
    GameObject* spark = nullptr;
};

TEST_F(PoolTest, PoolsAreMadeOnFirstUseByName) {
    Pool& effect = Pools::Get("Effect");
    Pool& fallback = Pools::Get("Default");
    EXPECT_EQ(&effect, &Pools::Get("Effect"));
    EXPECT_NE(&effect, &fallback);
    EXPECT_EQ(fallback.Name(), "Default");
    EXPECT_FALSE(fallback.HasTemplate("Spark"));
    // The root is kept across scene loads and is inactive, which lets parked instances outlive a
    // scene and stay asleep.
    EXPECT_EQ(effect.Root().SceneHandle(), engine::World::kKeptScene);
    EXPECT_FALSE(effect.Root().ActiveSelf());
}

TEST_F(PoolTest, SpawnCopiesAndCallsTheHandOutHookAfterActivation) {
    GameObject* a = effects().Spawn("Spark");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Spark(Clone)");
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_EQ(a->SceneHandle(), world().ActiveSceneSlot()) << "a scene object, not a kept one";
    // The whole tree is awake and enabled before the first hand-out hook, so a hook on the root
    // can already use its child.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"root:awake", "root:enable", "child:awake", "child:enable",
                                                       "root:spawned", "child:spawned"}));
    EXPECT_TRUE(effects().IsSpawned(*a));
    EXPECT_EQ(effects().SpawnedCount("Spark"), 1u);
}

TEST_F(PoolTest, DespawnReturnsAndReuseTakesTheOldestReturnedFirst) {
    GameObject* a = effects().Spawn("Spark");
    GameObject* b = effects().Spawn("Spark");
    GameObject* c = effects().Spawn("Spark");
    TakeJournal();

    // b goes back before a although it was made later, so the order of returns can be told from
    // the order of creation.
    effects().Despawn(*b);
    // The return hook comes before the disable, while the instance is still active.
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"root:despawned", "child:despawned", "root:disable", "child:disable"}));
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(b->transform().Parent(), &effects().Root().transform());
    EXPECT_FALSE(effects().IsSpawned(*b));
    effects().Despawn(*a);
    EXPECT_EQ(effects().DespawnedCount("Spark"), 2u);
    TakeJournal();

    EXPECT_EQ(effects().Spawn("Spark"), b);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"root:enable", "child:enable", "root:spawned", "child:spawned"}))
        << "a reused instance does not wake again, but hears the hand-out hook again";
    // The count is 2 because component fields are not reset between hand-outs. A component that
    // needs a fresh start has to do that in its hook.
    EXPECT_EQ(b->GetComponent<Hooks>()->uses, 2);
    EXPECT_EQ(effects().Spawn("Spark"), a);
    // Both parked instances are out again by now, so this one must be a new copy. With c, b and a
    // that makes four.
    GameObject* d = effects().Spawn("Spark");
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    EXPECT_EQ(effects().SpawnedCount("Spark"), 4u);
}

// Only the transform and the active flag are reset, the same way for a fresh
// copy and a reused one.
TEST_F(PoolTest, EveryHandOutStartsFromTheTemplatePoseOrTheGivenOne) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    const Quaternion turn = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // The first round makes two copies and returns them plain first, so the second round gets the
    // same objects in the same roles.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "fresh copy" : "reused");
        GameObject* plain = effects().Spawn("Spark");
        EXPECT_EQ(plain->transform().LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(plain->transform().LocalScale(), Vector3(2.0f, 2.0f, 2.0f));
        // The given position is in world space. With the parent at x = 10, world x = 1 means a
        // local x of -9.
        GameObject* placed = effects().Spawn("Spark", Vector3(1.0f, 2.0f, 3.0f), turn, &parent->transform());
        EXPECT_EQ(placed->transform().Parent(), &parent->transform());
        EXPECT_EQ(placed->transform().Position(), Vector3(1.0f, 2.0f, 3.0f));
        // Compared by angle, since rotations go through float maths and a quaternion and its
        // negative are the same turn.
        EXPECT_LT(Quaternion::Angle(placed->transform().Rotation(), turn), 0.01f);
        EXPECT_EQ(placed->SceneHandle(), parent->SceneHandle());

        // Moved around during its life; the next hand-out must not see it.
        for (GameObject* go : {plain, placed}) {
            go->transform().SetLocalPosition(Vector3(7.0f, 7.0f, 7.0f));
            go->transform().SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
            go->transform().SetLocalEulerAngles(Vector3(30.0f, 0.0f, 0.0f));
        }
        effects().Despawn(*plain);
        effects().Despawn(*placed);
    }
}

TEST_F(PoolTest, DelayedDespawnRunsOnScaledTimeAndIsFrozenWhilePaused) {
    GameObject* a = effects().Spawn("Spark");
    effects().Despawn(*a, 0.25f);  // 16 frames of 1/64 s
    Step(8);
    engine::Time::SetTimeScale(0.0f);
    // Over three seconds of frames, far more than the delay, so a timer on unscaled time would
    // have fired.
    Step(200);
    EXPECT_TRUE(effects().IsSpawned(*a)) << "frozen at time scale 0";
    engine::Time::SetTimeScale(1.0f);
    // 8 + 7 = 15 running frames, one short of the 16 needed. Both 1/64 and 0.25 are exact in
    // binary, so rounding cannot shift the count.
    Step(7);
    EXPECT_TRUE(effects().IsSpawned(*a));
    Step();
    EXPECT_FALSE(effects().IsSpawned(*a));
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(PoolTest, DoubleDespawnIsANoOp) {
    // The message checked below needs debug logging, and the destructor switches it off again
    // however the test ends.
    struct DebugLines {
        DebugLines() { engine::log_config::SetDebug(true); }
        ~DebugLines() { engine::log_config::SetDebug(false); }
    } debugLines;
    GameObject* a = effects().Spawn("Spark");
    effects().Despawn(*a);
    TakeJournal();
    effects().Despawn(*a);
    effects().Despawn(*a, 0.1f);
    // Ten frames are about 0.156 s, past the 0.1 s asked for on the parked instance.
    Step(10);
    EXPECT_TRUE(TakeJournal().empty()) << "no second return hook";
    EXPECT_TRUE(LogContains("already back in the pool"));
    EXPECT_EQ(effects().DespawnedCount("Spark"), 1u);
    // Returned twice would mean handed out twice.
    GameObject* first = effects().Spawn("Spark");
    GameObject* second = effects().Spawn("Spark");
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

// A delayed return belongs to the hand-out it was asked for.
TEST_F(PoolTest, DelayedDespawnFromAnEarlierHandOutDoesNotFireAfterARespawn) {
    GameObject* a = effects().Spawn("Spark");
    const uint64_t firstLife = effects().SpawnGeneration(*a);
    effects().Despawn(*a, 0.5f);
    // Returned early while the delayed return is still pending, then spawned again as the same
    // object under a new generation.
    effects().Despawn(*a);
    ASSERT_EQ(effects().Spawn("Spark"), a);
    EXPECT_NE(effects().SpawnGeneration(*a), firstLife);
    EXPECT_NE(effects().SpawnGeneration(*a), 0u);
    // One second, well past the 0.5 s of the stale request.
    Step(64);
    EXPECT_TRUE(effects().IsSpawned(*a));
    EXPECT_TRUE(a->ActiveInHierarchy());
}

TEST_F(PoolTest, GenerationNamesTheHandOutAndIsZeroWhileReturned) {
    GameObject* a = effects().Spawn("Spark");
    GameObject* b = effects().Spawn("Spark");
    const uint64_t ga = effects().SpawnGeneration(*a);
    // Zero stands for not being handed out, so a live hand-out must have another value.
    EXPECT_NE(ga, 0u);
    EXPECT_NE(effects().SpawnGeneration(*b), ga);
    effects().Despawn(*a);
    EXPECT_EQ(effects().SpawnGeneration(*a), 0u);
    // The parked a is the one instance waiting, so it is handed out again and its number can be
    // compared with the earlier one.
    effects().Spawn("Spark");
    EXPECT_NE(effects().SpawnGeneration(*a), ga);
    EXPECT_EQ(effects().SpawnGeneration(*spark), 0u) << "not one of the pool's";
}

TEST_F(PoolTest, InstanceDestroyedByItsCallerIsForgotten) {
    GameObject* out = effects().Spawn("Spark");
    GameObject* back = effects().Spawn("Spark");
    Ref<GameObject> backRef(back);
    // Left pending on purpose: the object is returned early and destroyed before the delay is
    // over.
    effects().Despawn(*back, 0.1f);
    engine::DestroyImmediate(out);
    Step();
    EXPECT_EQ(effects().SpawnedCount("Spark"), 1u);

    effects().Despawn(*back);
    // Destroy takes effect later, so the object still exists during the next spawn and the pool
    // has to notice that it is doomed.
    engine::Destroy(back);  // while waiting in the pool
    GameObject* fresh = effects().Spawn("Spark");
    EXPECT_NE(fresh, back) << "an instance on its way out is not handed out";
    Step(20);  // the delayed return of the dead one comes due
    EXPECT_FALSE(backRef);
    EXPECT_EQ(effects().DespawnedCount("Spark"), 0u);
    EXPECT_EQ(effects().SpawnedCount("Spark"), 1u);
}

TEST_F(PoolTest, SceneLoadTakesInstancesThatAreOutAndKeepsReturnedOnes) {
    GameObject* out = effects().Spawn("Spark");
    GameObject* back = effects().Spawn("Spark");
    Ref<GameObject> outRef(out);
    Ref<GameObject> backRef(back);
    effects().Despawn(*back);
    // The new scene builds nothing, so an instance found after the load must have survived it.
    engine::SceneManager::Register("Next", [] {});
    engine::SceneManager::LoadScene("Next");
    Step();
    EXPECT_FALSE(outRef);
    ASSERT_TRUE(backRef);
    EXPECT_EQ(effects().SpawnedCount("Spark"), 0u);
    GameObject* again = effects().Spawn("Spark");
    EXPECT_EQ(again, back);
    // A reused instance leaves the kept scene for the active one, so the next scene load would
    // take it like any other scene object.
    EXPECT_EQ(again->SceneHandle(), world().ActiveSceneSlot());
}

TEST_F(PoolTest, UnknownNamesAndForeignObjectsAreRefusedWithALogLine) {
    EXPECT_EQ(effects().Spawn("Nope"), nullptr);
    EXPECT_TRUE(LogContains(LogLevel::Error, "no template named 'Nope'"));
    EXPECT_EQ(Pools::Get("Default").Spawn("Spark"), nullptr) << "templates belong to one pool";

    GameObject* stranger = GameObject::Create("stranger");
    effects().Despawn(*stranger);
    EXPECT_TRUE(LogContains(LogLevel::Warning, "not one of its instances"));
    // The refused object is left as it was.
    EXPECT_TRUE(stranger->ActiveSelf());

    // Registering does not keep the template alive. The name stays known, but there is nothing
    // left to copy.
    engine::DestroyImmediate(spark);
    EXPECT_EQ(effects().Spawn("Spark"), nullptr);
    EXPECT_TRUE(LogContains(LogLevel::Error, "is gone"));
}

// A blow-up: several returns come due in one frame and the first one's hook
// returns the others at once.
TEST_F(PoolTest, DespawnsFromInsideReturnHooksAreSafe) {
    std::vector<Ref<GameObject>> bus;
    for (int i = 0; i < 4; ++i) bus.emplace_back(effects().Spawn("Spark"));
    for (auto& r : bus) effects().Despawn(*r, 0.1f);
    script.onDespawned = [&](GameObject&) {
        for (auto& r : bus) {
            if (effects().IsSpawned(*r)) effects().Despawn(*r);
        }
    };
    TakeJournal();
    // 0.1 s is 6.4 frames, so all four returns come due in the seventh.
    Step(8);
    int returns = 0;
    // Counts root lines only, because the child writes one of its own for each return.
    for (const auto& line : TakeJournal()) returns += line == "root:despawned" ? 1 : 0;
    EXPECT_EQ(returns, 4);
    EXPECT_EQ(effects().DespawnedCount("Spark"), 4u);

    // A hand-out hook that returns its own instance at once.
    script.onDespawned = nullptr;
    script.onSpawned = [](GameObject& go) {
        if (Pools::Get("Effect").IsSpawned(go)) Pools::Get("Effect").Despawn(go);
    };
    // The hook has already sent the instance back when Spawn returns it, so a non-null result does
    // not prove that it is still out.
    GameObject* bounced = effects().Spawn("Spark");
    ASSERT_NE(bounced, nullptr);
    EXPECT_FALSE(effects().IsSpawned(*bounced));
    // One of the four parked instances went out and came back, and no fifth was made.
    EXPECT_EQ(effects().DespawnedCount("Spark"), 4u);
}

TEST_F(PoolTest, AnotherSourceUnderTheSameNameRetiresTheOldCopies) {
    GameObject* out = effects().Spawn("Spark");
    GameObject* back = effects().Spawn("Spark");
    Ref<GameObject> outRef(out);
    Ref<GameObject> backRef(back);
    effects().Despawn(*back);
    effects().RegisterTemplate("Spark", *spark);  // the same source: nothing changes
    EXPECT_EQ(effects().DespawnedCount("Spark"), 1u);

    GameObject* holder = GameObject::Create("holder2", nullptr, false);
    GameObject* flash = GameObject::Create("Flash", &holder->transform());
    effects().RegisterTemplate("Spark", *flash);
    // back was parked when the source changed, yet it must not be handed out under the name now
    // meant for Flash.
    EXPECT_EQ(effects().Spawn("Spark")->Name(), "Flash(Clone)");
    // out was still in use when the source changed. Its return destroys it instead of parking it,
    // which shows after the next frame.
    effects().Despawn(*out);
    Step();
    EXPECT_FALSE(backRef);
    EXPECT_FALSE(outRef);
    EXPECT_EQ(effects().Spawn("Spark")->Name(), "Flash(Clone)");
}

}  // namespace

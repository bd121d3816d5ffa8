/*
 * Pins down when lifecycle hooks run by comparing exact sequences of journal entries. Probes added
 * through AddProbe append "tag:hook@frame" to the fixture's journal, Step runs frames, and Take
 * hands over what has been written since the last Take. An entry made between frames carries the
 * number of the last frame run, so @0 means before the first Step. Several tests call Take after
 * their setup to discard entries they don't compare. Ref handles tell whether an object still
 * exists at a point where its raw pointer may already dangle.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "tests/engine/core/probe.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using engine::Ref;
using testing_support::Journal;
using testing_support::Probe;

namespace {

class LifecycleTest : public testing_support::WorldTest {
protected:
    // Probes keep this member's address, so it has to stay in place while they can still write;
    // Take therefore empties it rather than replacing it.
    Journal journal;
    Probe* AddProbe(GameObject* go, const std::string& tag) { return go->AddComponent<Probe>(&journal, tag); }
    Journal Take() {
        Journal out = std::move(journal);
        // Clearing makes the moved-from vector certainly empty, so the next Take starts from
        // nothing.
        journal.clear();
        return out;
    }
};

TEST_F(LifecycleTest, ObjectCreatedActive) {
    auto* go = GameObject::Create("a");
    AddProbe(go, "a");
    // Awake and enable run inside AddComponent, before any frame, while start waits for the first
    // Step.
    EXPECT_EQ(Take(), (Journal{"a:awake@0", "a:enable@0"}));
    Step();
    EXPECT_EQ(Take(), (Journal{"a:start@1", "a:update@1", "a:late@1"}));
    Step();
    EXPECT_EQ(Take(), (Journal{"a:update@2", "a:late@2"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesInsideSetActive) {
    auto* go = GameObject::Create("b", nullptr, false);
    AddProbe(go, "b");
    Step();
    EXPECT_TRUE(Take().empty());
    // A flag set before activation is visible to Awake, which runs inside SetActive.
    bool awakeRanInsideSetActive = false;
    bool inSetActive = true;
    go->GetComponent<Probe>()->onAwake = [&] { awakeRanInsideSetActive = inSetActive; };
    go->SetActive(true);
    // Lowered as soon as SetActive returns, so an Awake put off until later would copy false and
    // fail the check.
    inSetActive = false;
    EXPECT_TRUE(awakeRanInsideSetActive);
    EXPECT_EQ(Take(), (Journal{"b:awake@1", "b:enable@1"}));
    Step();
    EXPECT_EQ(Take(), (Journal{"b:start@2", "b:update@2", "b:late@2"}));
}

TEST_F(LifecycleTest, DeactivatedAndReactivatedKeepsAwakeAndStartOnce) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("c", &parent->transform());
    AddProbe(child, "c");
    Step();
    Take();
    parent->SetActive(false);  // through an ancestor
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    Step();
    parent->SetActive(true);
    Step();
    // Frame 2 runs while the child is inactive and leaves no entry; enable then carries @2 because
    // frame 3 has not begun. Neither awake nor start appears again.
    EXPECT_EQ(Take(), (Journal{"c:disable@1", "c:enable@2", "c:update@3", "c:late@3"}));
    // The count rises although the child's own active flag stayed true: losing activity through
    // the parent is enough.
    EXPECT_EQ(child->DeactivationCount(), 1u);
}

TEST_F(LifecycleTest, DeferredDestroyRunsNoMoreHooksAndEndsAtFrameEnd) {
    auto* go = GameObject::Create("d");
    Probe* probe = AddProbe(go, "d");
    Ref<Probe> handle(probe);
    Ref<GameObject> goHandle(go);
    Step();
    Take();
    bool presentAfterMark = false;
    probe->onUpdate = [&] {
        engine::Destroy(goHandle.Get());
        // Sampled inside the hook, straight after Destroy, to show that the mark alone leaves both
        // handles alive.
        presentAfterMark = goHandle.IsAlive() && handle.IsAlive();
    };
    Step();
    EXPECT_TRUE(presentAfterMark);
    // No late update after the mark; the hooks run at the end of the frame.
    EXPECT_EQ(Take(), (Journal{"d:update@2", "d:disable@2", "d:destroy@2"}));
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_FALSE(goHandle.IsAlive());
}

TEST_F(LifecycleTest, DestroyImmediateIsAbsentAtOnce) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("k", &parent->transform());
    AddProbe(parent, "p");
    AddProbe(child, "k");
    Step();
    Take();
    Ref<GameObject> p(parent), k(child);
    // Both raw pointers dangle after this call, so the checks go through the handles taken above.
    engine::DestroyImmediate(parent);
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(k.IsAlive());
    // Children before parents.
    EXPECT_EQ(Take(), (Journal{"k:disable@1", "k:destroy@1", "p:disable@1", "p:destroy@1"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto* host = GameObject::Create("host");
    Probe* first = AddProbe(host, "first");
    // Silences the update and late entries of this probe, leaving the journal to the object it
    // creates.
    first->recordFrames = false;
    Step();
    Take();
    first->onUpdate = [&] {
        first->onUpdate = nullptr;
        AddProbe(GameObject::Create("late"), "late");
    };
    Step();
    Step();
    // The object is made in the middle of frame 2: awake and enable come at once, but start,
    // update and late wait for frame 3.
    EXPECT_EQ(Take(), (Journal{"late:awake@2", "late:enable@2", "late:start@3", "late:update@3", "late:late@3"}));
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabled) {
    auto* go = GameObject::Create("e");
    Probe* probe = AddProbe(go, "e");
    probe->SetEnabled(false);
    // Two frames pass with start held back; enabling afterwards does not run it at once either, it
    // comes in frame 3.
    Step(2);
    probe->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(),
              (Journal{"e:awake@0", "e:enable@0", "e:disable@0", "e:enable@2", "e:start@3", "e:update@3", "e:late@3"}));
}

TEST_F(LifecycleTest, StartOrderIsCreationOrder) {
    for (const char* tag : {"one", "two", "three"}) AddProbe(GameObject::Create(tag), tag)->recordFrames = false;
    Take();
    Step();
    EXPECT_EQ(Take(), (Journal{"one:start@1", "two:start@1", "three:start@1"}));
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
    auto* go = GameObject::Create("t");
    Ref<GameObject> handle(go);
    engine::Destroy(go, 0.5f);
    world().SetTimeScale(0.0f);
    // At 1/64 s a frame this is a full unscaled second, twice the delay, yet no scaled time
    // passes.
    Step(64);
    EXPECT_TRUE(handle.IsAlive());
    world().SetTimeScale(1.0f);
    Step(31);  // 31/64 s < 0.5 s
    EXPECT_TRUE(handle.IsAlive());
    // The 32nd frame brings scaled time to 32/64 = 0.5 s exactly, so reaching the delay is enough.
    Step();
    EXPECT_FALSE(handle.IsAlive());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto* go = GameObject::Create("c");
    Probe* probe = AddProbe(go, "c");
    Ref<Probe> handle(probe);
    Step();
    Take();
    engine::Destroy(probe);
    EXPECT_TRUE(handle.IsAlive());
    Step();
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // The marked component gets no update in frame 2, just its two closing hooks.
    EXPECT_EQ(Take(), (Journal{"c:disable@2", "c:destroy@2"}));
}

TEST_F(LifecycleTest, ObjectsMadeUnderADyingParentGoWithIt) {
    auto* parent = GameObject::Create("p");
    Probe* probe = AddProbe(parent, "p");
    Ref<GameObject> orphan;
    // Runs while the parent is being torn down, so the new child is attached to an object that is
    // already on its way out and must not outlive it.
    probe->onDestroy = [&] { orphan = GameObject::Create("late child", &parent->transform()); };
    engine::DestroyImmediate(parent);
    EXPECT_FALSE(orphan.IsAlive());
    Step();
}

TEST_F(LifecycleTest, DestroyedHookMayDestroyOthers) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    AddProbe(b, "b");
    Probe* pa = AddProbe(a, "a");
    Ref<GameObject> hb(b);
    // Marks b while the end-of-frame destruction is under way; b must still go in that same frame,
    // after its normal start, update and late.
    pa->onDestroy = [&] { engine::Destroy(hb.Get()); };
    Take();
    engine::Destroy(a);
    Step();
    EXPECT_FALSE(hb.IsAlive());
    // a was marked before the frame, so it gets no start or update.
    EXPECT_EQ(Take(), (Journal{"b:start@1", "b:update@1", "b:late@1", "a:disable@1", "a:destroy@1", "b:disable@1",
                               "b:destroy@1"}));
}

TEST_F(LifecycleTest, NeverAwokenComponentGetsNoDestroyHook) {
    auto* go = GameObject::Create("sleeper", nullptr, false);
    AddProbe(go, "s");
    engine::DestroyImmediate(go);
    // Awake did not run on the inactive object, so disable and destroy have nothing to pair with
    // and are left out.
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    AddProbe(GameObject::Create("on"), "on");
    AddProbe(GameObject::Create("off", nullptr, false), "off");
    Take();
    world().SendApplicationPause(true);
    world().SendApplicationPause(false);
    EXPECT_EQ(Take(), (Journal{"on:pause@0", "on:resume@0"}));
}

}  // namespace

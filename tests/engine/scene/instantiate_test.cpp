/*
 * Copies live object trees with Instantiate and compares each copy with its source. References
 * into the copied tree must lead to the copy, references out of it must stay as they were, and
 * components that cannot be copied must be dropped with an error. The small components ahead of
 * the tests each bring one trait to copy: references of several kinds, hooks that write to a
 * journal, or a runtime event. Awake and OnEnable of an active copy run inside the Instantiate
 * call, so a journal can be read straight after it, while Start waits for the next Step.
 */
#include "engine/scene/instantiate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "tests/engine/core/probe.hpp"
#include "tests/support/world_fixture.hpp"

using engine::Cloneable;
using engine::Component;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::ReferenceVisitor;
using engine::Transform;
using engine::Vector3;
using testing_support::Journal;

namespace {

// The smallest copyable component. It has no references to remap, and its value shows whether
// plain data came across.
class Tally : public Cloneable<Tally> {
public:
    int value = 0;
    void VisitReferences(ReferenceVisitor&) override {}
};

// Not copyable: it does not use Cloneable.
class Plain : public engine::Behaviour {};

// Not copyable either: copying it through Tally's helper would make a Tally.
class TallySubclass : public Tally {
public:
    int extra = 0;
};

// Holds a reference for each place a target can be in: the object itself, one and two levels below
// it, outside the tree, and a component that does not get copied.
class Linker : public Cloneable<Linker> {
public:
    Ref<GameObject> self;
    Ref<GameObject> child;
    Ref<Tally> childTally;
    Ref<Transform> grandchildTransform;
    Ref<GameObject> outside;
    Ref<Tally> outsideTally;
    Ref<Plain> leftOut;
    std::vector<Ref<Tally>> list;
    // Not a reference, so it is not passed to the visitor; it has to arrive with the ordinary copy
    // of the component.
    int setting = 0;

    void VisitReferences(ReferenceVisitor& v) override {
        v(self);
        v(child);
        v(childTally);
        v(grandchildTransform);
        v(outside);
        v(outsideTally);
        v(leftOut);
        // Taken by reference, because the visitor has to change the entry inside the vector. A
        // local copy of the Ref would be remapped and thrown away, leaving the list pointing at
        // the source.
        for (auto& r : list) v(r);
    }
};

// Records its hooks, and whether Awake already sees the copy's own child.
class Watcher : public Cloneable<Watcher> {
public:
    // Source and copy share this pointer and write to the same journal; the object name at the
    // front of a line tells them apart.
    explicit Watcher(Journal* journal) : m_journal(journal) {}
    Ref<GameObject> child;
    void VisitReferences(ReferenceVisitor& v) override { v(child); }

protected:
    void Awake() override {
        // A reference that was not remapped still names the source's child, whose parent is the
        // source, and so gives "foreign". An active source logs that too, since AddComponent wakes
        // it before the test can set child.
        const bool own = child && child->transform().Parent() == &transform();
        Note(own ? "awake, child is own" : "awake, child is foreign");
    }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }

private:
    void Note(const std::string& what) { m_journal->push_back(gameObject().Name() + ": " + what); }
    Journal* m_journal;
};

// A derived copyable component states its own references and its base's.
class DerivedWatcher : public Cloneable<DerivedWatcher, Watcher> {
public:
    using Cloneable::Cloneable;
    Ref<GameObject> extra;
    void VisitReferences(ReferenceVisitor& v) override {
        // Without this call child would not be remapped, and the copy would keep pointing into the
        // source tree.
        Watcher::VisitReferences(v);
        v(extra);
    }
};

class SelfDestructingCopy : public Cloneable<SelfDestructingCopy> {
public:
    void VisitReferences(ReferenceVisitor&) override {}

protected:
    void Awake() override {
        // The name check spares the source, which wakes in AddComponent under its plain name. The
        // copy already carries its suffix when Awake runs, so it is gone before Instantiate can
        // return it.
        if (gameObject().Name().ends_with("(Clone)")) engine::DestroyImmediate(&gameObject());
    }
};

// A button stand-in: calls bound in the scene are data of the component and
// are copied; listeners added while running are not.
class ClickTarget : public Cloneable<ClickTarget> {
public:
    std::vector<std::string> calls;
    void VisitReferences(ReferenceVisitor&) override {}
};

// Click runs the persistent calls first and then raises the event for the listeners added at run
// time.
class Button : public Cloneable<Button> {
public:
    struct PersistentCall {
        Ref<ClickTarget> target;
        std::string handler;
    };
    std::vector<PersistentCall> persistent;
    engine::Event<> onClick;

    void Click() {
        for (auto& call : persistent) {
            // Get gives null when there is nothing to call, as for a component left out of a copy,
            // and that entry is skipped.
            if (ClickTarget* t = call.target.Get()) t->calls.push_back(call.handler);
        }
        onClick.Raise();
    }
    void VisitReferences(ReferenceVisitor& v) override {
        // The target is the one part of a call that needs remapping; the handler text is copied as
        // it is.
        for (auto& call : persistent) v(call.target);
    }
};

class InstantiateTest : public testing_support::WorldTest {
protected:
    // Components keep a raw pointer to this, and a test that looks at one phase at a time clears
    // it in between.
    Journal journal;
};

// The source is a chain of three objects, src, child and grandchild, next to a separate object
// called outside.
TEST_F(InstantiateTest, ReferencesIntoTheCopiedTreeFollowTheCopy) {
    GameObject* outside = GameObject::Create("outside");
    Tally* outsideTally = outside->AddComponent<Tally>();
    GameObject* src = GameObject::Create("src");
    GameObject* child = GameObject::Create("child", &src->transform());
    Tally* childTally = child->AddComponent<Tally>();
    Plain* plain = child->AddComponent<Plain>();
    GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
    Linker* linker = src->AddComponent<Linker>();
    linker->self = src;
    linker->child = child;
    linker->childTally = childTally;
    linker->grandchildTransform = &grandchild->transform();
    linker->outside = outside;
    linker->outsideTally = outsideTally;
    linker->leftOut = plain;
    // One entry inside the tree and one outside it, so the list must be remapped entry by entry
    // and not as a whole.
    linker->list = {childTally, outsideTally};
    linker->setting = 5;

    GameObject* copy = engine::Instantiate(*src);
    ASSERT_NE(copy, nullptr);
    Linker* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    // Checked before GetChild(0), which needs a child to be there.
    ASSERT_EQ(copy->transform().ChildCount(), 1u);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    GameObject* copyGrandchild = &copyChild->transform().GetChild(0)->gameObject();

    // Untyped pointers let references of different types share one table.
    struct Row {
        const char* what;
        const void* got;
        const void* want;
    };
    const Row rows[] = {
        {"own object", copied->self.Get(), copy},
        {"child object", copied->child.Get(), copyChild},
        {"component on child", copied->childTally.Get(), copyChild->GetComponent<Tally>()},
        {"transform two levels down", copied->grandchildTransform.Get(), &copyGrandchild->transform()},
        {"object outside", copied->outside.Get(), outside},
        {"component outside", copied->outsideTally.Get(), outsideTally},
        {"component left out of the copy", copied->leftOut.Get(), nullptr},
        {"list entry inside", copied->list[0].Get(), copyChild->GetComponent<Tally>()},
        {"list entry outside", copied->list[1].Get(), outsideTally},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
    // Guards the rows above: had the child's Tally not been copied, they would compare null with
    // null and pass.
    EXPECT_NE(copyChild->GetComponent<Tally>(), nullptr);
    EXPECT_EQ(copied->setting, 5);

    // The source keeps its own references.
    EXPECT_EQ(linker->child.Get(), child);
    // The copy's reference became null, but the source must still reach its own Plain.
    EXPECT_EQ(linker->leftOut.Get(), plain);
    EXPECT_EQ(linker->list[0].Get(), childTally);
}

// The source has five components with its transform. Two of them cannot be copied, which leaves
// three.
TEST_F(InstantiateTest, ComponentWithoutCopySupportIsLeftOutWithAnError) {
    GameObject* src = GameObject::Create("src");
    src->AddComponent<Tally>();
    src->AddComponent<Plain>();
    src->AddComponent<TallySubclass>();
    src->AddComponent<Tally>()->value = 3;

    GameObject* copy = engine::Instantiate(*src);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "component (anonymous namespace)::Plain on 'src'"));
    // The message names the real type of the component, not the copyable base it derives from.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "component (anonymous namespace)::TallySubclass on 'src'"));
    ASSERT_EQ(copy->ComponentCount(), 3u);  // transform and both tallies, in order
    // A third entry here would mean that the subclass had been cut down to a plain Tally.
    EXPECT_EQ(copy->GetComponents<Tally>().size(), 2u);
    // The value 3 was set on the last component of the source, so finding it at index 1 shows that
    // the order was kept.
    EXPECT_EQ(copy->GetComponents<Tally>()[1]->value, 3);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(copy->GetComponent<TallySubclass>(), nullptr);
}

TEST_F(InstantiateTest, CopyKeepsNamesFlagsLayersAndLocalPoses) {
    GameObject* src = GameObject::Create("src");
    src->SetLayer(5);
    src->transform().SetLocalPosition({1, 2, 3});
    src->transform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
    src->transform().SetLocalScale({2, 2, 2});
    GameObject* off = GameObject::Create("off", &src->transform(), false);
    off->SetLayer(7);
    off->transform().SetLocalPosition({0, 4, 0});
    off->transform().SetLocalScale({1, 3, 1});
    GameObject::Create("on", &src->transform());
    src->AddComponent<Tally>()->SetEnabled(false);
    const int kept = engine::World::kKeptScene;
    // Done last, so the source sits outside the active scene when it is copied.
    world().MoveToKeptScene(src);

    GameObject* copy = engine::Instantiate(*src);
    EXPECT_EQ(copy->Name(), "src(Clone)");
    EXPECT_EQ(copy->SceneHandle(), world().ActiveSceneSlot());  // copies of kept objects land in the scene
    EXPECT_NE(copy->SceneHandle(), kept);
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->transform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform().LocalRotation(), Quaternion::Euler(10, 20, 30));
    EXPECT_EQ(copy->transform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(copy->GetComponent<Tally>()->Enabled());

    ASSERT_EQ(copy->transform().ChildCount(), 2u);
    GameObject& copyOff = copy->transform().GetChild(0)->gameObject();
    GameObject& copyOn = copy->transform().GetChild(1)->gameObject();
    // The "(Clone)" suffix goes to the root of the copy; children keep their names.
    EXPECT_EQ(copyOff.Name(), "off");
    EXPECT_EQ(copyOn.Name(), "on");
    // The flag belongs to each object: this child stays inactive although its copied parent and
    // its sibling are active.
    EXPECT_FALSE(copyOff.ActiveSelf());
    EXPECT_TRUE(copyOn.ActiveInHierarchy());
    EXPECT_EQ(copyOff.Layer(), 7);
    EXPECT_EQ(copyOff.transform().LocalPosition(), Vector3(0, 4, 0));
    EXPECT_EQ(copyOff.transform().LocalScale(), Vector3(1, 3, 1));
}

// Each case switches off at most one of the source, the new parent and the component, to show
// which hooks that holds back.
TEST_F(InstantiateTest, CopyWakesLikeAnObjectCreatedWithItsFlags) {
    struct Case {
        const char* label;
        bool sourceActive;
        bool parentActive;
        bool componentEnabled;
        // What the journal must hold as soon as Instantiate returns, before any frame has run.
        Journal atReturn;
    };
    const Case cases[] = {
        {"active", true, true, true, {"src(Clone): awake, child is own", "src(Clone): enable"}},
        {"disabled component", true, true, false, {"src(Clone): awake, child is own"}},
        {"inactive source", false, true, true, {}},
        {"under an inactive parent", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetWorld();
        journal.clear();
        GameObject* src = GameObject::Create("src", nullptr, c.sourceActive);
        GameObject* child = GameObject::Create("child", &src->transform());
        Watcher* watcher = src->AddComponent<Watcher>(&journal);
        watcher->child = child;
        watcher->SetEnabled(c.componentEnabled);
        GameObject* parent = GameObject::Create("parent", nullptr, c.parentActive);
        // Drops the lines the source wrote while it was being set up, so that what follows comes
        // from the copy.
        journal.clear();

        GameObject* copy = engine::Instantiate(*src, &parent->transform());
        EXPECT_NE(copy, nullptr);
        // Goes on to the next case, where an ASSERT would end the whole test.
        if (!copy) continue;
        EXPECT_EQ(journal, c.atReturn);
        EXPECT_EQ(copy->ActiveSelf(), c.sourceActive);

        // Whatever did not wake yet wakes on activation, with the copy's references.
        journal.clear();
        parent->SetActive(true);
        // Both calls are needed: one case is held back by its parent's flag, the other by the
        // copy's own flag.
        copy->SetActive(true);
        if (c.atReturn.empty()) {
            Journal woke{"src(Clone): awake, child is own"};
            if (c.componentEnabled) woke.push_back("src(Clone): enable");
            EXPECT_EQ(journal, woke);
        } else {
            // This copy was awake already, so activating it again must not run its hooks a second
            // time.
            EXPECT_TRUE(journal.empty());
        }
        journal.clear();
        Step();
        if (c.componentEnabled) {
            // The source starts in the same frame only when it was awake and enabled too.
            bool sourceStarts = c.sourceActive;
            // With an inactive source the copy was activated above but the source was not, so the
            // copy's line stands alone. In the other enabled cases the source's line comes first.
            Journal started;
            if (sourceStarts) started.push_back("src: start");
            started.push_back("src(Clone): start");
            EXPECT_EQ(journal, started);
        }
    }
}

// Child is remapped by the base visitor and extra by the derived one. They point at different
// children, so mixing them up would show.
TEST_F(InstantiateTest, DerivedCopyableComponentRemapsBaseAndOwnReferences) {
    GameObject* src = GameObject::Create("src");
    GameObject* a = GameObject::Create("a", &src->transform());
    GameObject* b = GameObject::Create("b", &src->transform());
    DerivedWatcher* derived = src->AddComponent<DerivedWatcher>(&journal);
    derived->child = a;
    derived->extra = b;

    GameObject* copy = engine::Instantiate(*src);
    auto* copied = copy->GetComponent<DerivedWatcher>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->child.Get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copied->extra.Get(), &copy->transform().GetChild(1)->gameObject());
}

TEST_F(InstantiateTest, PersistentCallsAreCopiedAndRuntimeListenersAreNot) {
    GameObject* sceneTarget = GameObject::Create("shop");
    ClickTarget* shop = sceneTarget->AddComponent<ClickTarget>();
    GameObject* panel = GameObject::Create("panel");
    Button* button = GameObject::Create("button", &panel->transform())->AddComponent<Button>();
    ClickTarget* inner = GameObject::Create("inner", &panel->transform())->AddComponent<ClickTarget>();
    // One call stays inside the panel and the other leaves it. The panel is copied rather than the
    // button, so that inner is part of the copied tree.
    button->persistent = {{inner, "OnClick_Inner"}, {shop, "OnClick_Shop"}};
    int runtimeCalls = 0;
    button->onClick.Add(engine::Receiver(), [&runtimeCalls] { ++runtimeCalls; });

    GameObject* copy = engine::Instantiate(*panel);
    Button* copyButton = copy->transform().Find("button")->gameObject().GetComponent<Button>();
    ClickTarget* copyInner = copy->transform().Find("inner")->gameObject().GetComponent<ClickTarget>();
    copyButton->Click();

    EXPECT_EQ(copyInner->calls, (std::vector<std::string>{"OnClick_Inner"}));
    EXPECT_TRUE(inner->calls.empty());
    // The outside target is shared, so clicking the copy's button reaches the original shop once.
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"OnClick_Shop"}));
    EXPECT_EQ(runtimeCalls, 0);
    // Shows that the listener does work on the source, so the zero above means it was not copied.
    button->Click();
    EXPECT_EQ(runtimeCalls, 1);
    EXPECT_EQ(inner->calls, (std::vector<std::string>{"OnClick_Inner"}));
}

TEST_F(InstantiateTest, ComponentFormReturnsTheMatchingComponentOfTheCopy) {
    GameObject* src = GameObject::Create("src");
    src->AddComponent<Tally>()->value = 1;
    Tally* second = src->AddComponent<Tally>();
    second->value = 2;
    GameObject* child = GameObject::Create("child", &src->transform());
    Plain* plain = src->AddComponent<Plain>();

    // The second of two equal types is asked for: returning the first match on the copy would give
    // 1 instead of 2.
    Tally* copy = engine::Instantiate(*second);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, second);
    EXPECT_EQ(copy->value, 2);
    EXPECT_EQ(copy->gameObject().Name(), "src(Clone)");

    Transform* copyOfChild = engine::Instantiate(child->transform());
    ASSERT_NE(copyOfChild, nullptr);
    EXPECT_EQ(copyOfChild->gameObject().Name(), "child(Clone)");
    // The source sits under src, but no parent was given, so its copy becomes a root.
    EXPECT_EQ(copyOfChild->Parent(), nullptr);

    // Plain is left out of copies, so there is no matching component to return.
    EXPECT_EQ(engine::Instantiate(*plain), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Plain"));
}

TEST_F(InstantiateTest, PositionFormPlacesTheCopyInWorldSpace) {
    // The holder is moved, turned and scaled so that local and world values differ and cannot be
    // mistaken for each other.
    GameObject* holder = GameObject::Create("holder");
    holder->transform().SetLocalPosition({10, 0, 0});
    holder->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    holder->transform().SetLocalScale({2, 2, 2});
    GameObject* src = GameObject::Create("src");
    src->transform().SetLocalPosition({5, 5, 5});
    src->transform().SetLocalScale({1, 3, 1});

    GameObject* placed = engine::Instantiate(*src, Vector3(1, 2, 3), Quaternion::Euler(0, 45, 0), &holder->transform());
    EXPECT_EQ(placed->transform().Parent(), &holder->transform());
    EXPECT_EQ(placed->transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->transform().Rotation(), Quaternion::Euler(0, 45, 0));
    // Position and rotation are given in world space, but the scale stays the source's local one
    // and is not divided by the holder's 2.
    EXPECT_EQ(placed->transform().LocalScale(), Vector3(1, 3, 1));

    // Without a position the copy keeps the source's local pose under its new parent.
    GameObject* local = engine::Instantiate(*src, &holder->transform());
    EXPECT_EQ(local->transform().LocalPosition(), Vector3(5, 5, 5));
    // The placed copy took index 0, so this one is added after it.
    EXPECT_EQ(local->transform().GetSiblingIndex(), 1);
}

TEST_F(InstantiateTest, CopyUnderTheSourceItselfCopiesTheTreeOnce) {
    GameObject* src = GameObject::Create("src");
    GameObject::Create("a", &src->transform());
    // The inner call makes c first, so src has the children a and c, and b hangs below c.
    GameObject::Create("b", &GameObject::Create("c", &src->transform())->transform());

    GameObject* copy = engine::Instantiate(*src, &src->transform());
    // These are a, c and the copy itself.
    EXPECT_EQ(src->transform().ChildCount(), 3u);
    EXPECT_EQ(copy->transform().Parent(), &src->transform());
    // Two children, not three: the copy must not contain itself, although it was put into the tree
    // being copied.
    ASSERT_EQ(copy->transform().ChildCount(), 2u);
    EXPECT_EQ(copy->transform().GetChild(1)->ChildCount(), 1u);
}

TEST_F(InstantiateTest, CopyDestroyedByItsOwnAwakeGivesNull) {
    GameObject* src = GameObject::Create("src");
    SelfDestructingCopy* component = src->AddComponent<SelfDestructingCopy>();
    // Counted after the source exists, so a copy left behind would raise the number.
    const size_t before = world().LiveObjectCount();
    EXPECT_EQ(engine::Instantiate(*src), nullptr);
    EXPECT_EQ(engine::Instantiate(*component), nullptr);
    EXPECT_EQ(world().LiveObjectCount(), before);
    // Runs a whole frame after both copies are gone, so anything still holding on to them would
    // get used.
    Step();
}

}  // namespace

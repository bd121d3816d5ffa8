/*
 * Checks how a message name becomes calls on behaviours and how its argument is matched to the
 * handler's parameter. A class fills a table with names and member functions; a broadcast walks an
 * object's subtree, a send stays on one object, and the name is looked up in the component's own
 * table before its bases. Receivers append to one journal held by the fixture, so comparing that
 * list shows who was called, with what and in which order. Typed keeps its last value in a field
 * instead, for a table of accepted and refused arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/message/message.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::MessageArg;
using engine::Ref;

using Journal = std::vector<std::string>;

// Calm and Red are both 0, Angry and Blue both 1, so only the enum type can tell a Mood argument
// from a Colour one.
enum class Mood { Calm, Angry };
enum class Colour { Red, Blue };

// Writes "tag:arg" for every OnStateChanged it receives; `onState` lets a
// test act from inside the broadcast.
class Receiver : public engine::Behaviour {
    ENGINE_HANDLERS(Receiver, engine::Behaviour, table) {
        table.Add("OnStateChanged", &Receiver::OnStateChanged);
        table.Add("Ping", &Receiver::Ping);
        // The entry is a pointer to a virtual member, so calling it on a Special runs
        // Special::Kind although Special's table does not list the name.
        table.Add("Kind", &Receiver::Kind);
    }

public:
    // The journal is borrowed, not owned: it must outlive every call made to the receiver.
    Receiver(Journal* journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
    std::function<void()> onState;

    virtual void Kind() { m_journal->push_back(m_tag + ":base"); }

protected:
    Journal* m_journal;
    std::string m_tag;

private:
    void OnStateChanged(int state) {
        // The entry is written before the callback runs, so anything the callback triggers appears
        // after it.
        m_journal->push_back(m_tag + ":" + std::to_string(state));
        // Calling an empty std::function throws, and most receivers here have no callback set.
        if (onState) onState();
    }
    void Ping() { m_journal->push_back(m_tag + ":ping"); }
};

// Has no handler table at all.
class Silent : public engine::Behaviour {};

// Overrides a virtual handler, hides one name and adds one.
class Special : public Receiver {
    // Naming Receiver as the base links the two tables: a name not listed here, such as
    // OnStateChanged, is then found there.
    ENGINE_HANDLERS(Special, Receiver, table) {
        // LoudPing is an unrelated function, not an override. It replaces Receiver's Ping only
        // because this table is searched first.
        table.Add("Ping", &Special::LoudPing);
        table.Add("Extra", &Special::Extra);
    }

public:
    using Receiver::Receiver;
    // Receiver's table entry reaches this through virtual dispatch, so it needs no entry in
    // Special's table.
    void Kind() override { m_journal->push_back(m_tag + ":special"); }

private:
    void LoudPing() { m_journal->push_back(m_tag + ":PING"); }
    void Extra() { m_journal->push_back(m_tag + ":extra"); }
};

// No table of its own: it answers with Special's.
class Unlisted : public Special {
public:
    using Special::Special;
};

// Supplies the world plus short helpers for building object trees whose receivers all write to the
// same journal.
class MessageTest : public testing_support::WorldTest {
protected:
    // Without a parent the object becomes a root of its own, outside the reach of a broadcast from
    // another tree.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent ? &parent->transform() : nullptr);
    }
    // The returned component lets a test disable it or set its callback after it has been
    // attached.
    Receiver* Listen(GameObject* go, const std::string& tag) { return go->AddComponent<Receiver>(&journal, tag); }

    Journal journal;
};

TEST_F(MessageTest, BroadcastReachesActiveTreeInPreOrderSynchronously) {
    // root [r1, silent, r2]
    //   a [a]            b (inactive) [b]      c [c disabled]
    //     a1 [a1]          b1 [b1]
    GameObject* root = Make("root");
    Listen(root, "r1");
    // Sits between two receivers to show that a component without handlers does not end the walk
    // over its object.
    root->AddComponent<Silent>();
    Listen(root, "r2");
    GameObject* a = Make("a", root);
    Listen(a, "a");
    Listen(Make("a1", a), "a1");
    GameObject* b = Make("b", root);
    Listen(b, "b");
    Listen(Make("b1", b), "b1");
    // Switching off b also silences b1, which is still active itself but lies under an inactive
    // parent.
    b->SetActive(false);
    GameObject* c = Make("c", root);
    // Disabling a component does not stop messages, unlike deactivating its object: "c:7" is
    // expected below.
    Listen(c, "c")->SetEnabled(false);

    engine::BroadcastMessage(*root, "OnStateChanged", 7);

    // An object's own components come first, in the order they were added, then each child's whole
    // subtree: a1 is called before c.
    EXPECT_EQ(journal, (Journal{"r1:7", "r2:7", "a:7", "a1:7", "c:7"}));
    EXPECT_FALSE(LogContains(LogLevel::Error, ""));

    journal.clear();
    engine::BroadcastMessage(*a, "OnStateChanged", 1);  // a subtree only
    EXPECT_EQ(journal, (Journal{"a:1", "a1:1"}));

    journal.clear();
    engine::BroadcastMessage(*b, "OnStateChanged", 1);  // an inactive root reaches nothing
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageTest, BroadcastSkipsReceiversGoneOrInactiveByTheirTurn) {
    GameObject* root = Make("root");
    Receiver* first = Listen(Make("first", root), "first");
    GameObject* killed = Make("killed", root);
    Listen(killed, "killed");
    GameObject* doomed = Make("doomed", root);
    Listen(doomed, "doomed");
    GameObject* hidden = Make("hidden", root);
    Listen(hidden, "hidden");
    GameObject* shown = Make("shown", root);
    Listen(shown, "shown");
    // Inactive when the broadcast starts, so it is not among the receivers collected then, and
    // activating it midway comes too late.
    shown->SetActive(false);

    // Runs inside the first child's handler, before its siblings have had their turn. Each change
    // therefore tests whether a receiver is checked again just before it is called.
    first->onState = [&] {
        engine::World::Current().DestroyImmediate(killed);  // gone at once: skipped
        engine::World::Current().Destroy(doomed);           // still exists this frame: called
        hidden->SetActive(false);                           // inactive by its turn: skipped
        shown->SetActive(true);                             // not in the snapshot
    };
    engine::BroadcastMessage(*root, "OnStateChanged", 2);

    EXPECT_EQ(journal, (Journal{"first:2", "doomed:2"}));
}

TEST_F(MessageTest, SendReachesOnlyTheObjectsOwnComponents) {
    GameObject* go = Make("go");
    Listen(go, "x");
    go->AddComponent<Silent>();
    // Disabled on purpose: it must still receive the message, as in a broadcast.
    Listen(go, "y")->SetEnabled(false);
    // Has a matching handler, so an entry from it in the journal would mean that the send went
    // down the tree.
    Listen(Make("child", go), "child");
    GameObject* quiet = Make("quiet");
    quiet->AddComponent<Silent>();

    // The result tells whether a handler was called. It is false both for an object whose
    // components have no table and for a name that none of them lists.
    EXPECT_TRUE(engine::SendMessage(*go, "OnStateChanged", 3));
    EXPECT_EQ(journal, (Journal{"x:3", "y:3"}));
    EXPECT_FALSE(engine::SendMessage(*quiet, "OnStateChanged", 3));
    EXPECT_FALSE(engine::SendMessage(*go, "NoSuchHandler"));

    go->SetActive(false);
    journal.clear();
    // The same call succeeded above; only the object's inactive state makes it fail now.
    EXPECT_FALSE(engine::SendMessage(*go, "OnStateChanged", 3));
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageTest, LookupUsesTheMostDerivedTableThenItsBases) {
    GameObject* go = Make("go");
    Receiver* base = Listen(go, "base");
    Special* special = go->AddComponent<Special>(&journal, "special");
    // Unlisted goes through Special's table and, where that has no entry, on to Receiver's, so it
    // should answer exactly as Special does.
    Unlisted* unlisted = go->AddComponent<Unlisted>(&journal, "unlisted");

    engine::SendMessage(*go, "Ping");
    engine::SendMessage(*go, "Kind");
    engine::SendMessage(*go, "Extra");
    engine::SendMessage(*go, "OnStateChanged", 5);

    // Each send visits the three components in the order they were added. "Extra" yields two
    // entries because the plain Receiver does not have it.
    EXPECT_EQ(journal, (Journal{"base:ping", "special:PING", "unlisted:PING",        // hidden name
                                "base:base", "special:special", "unlisted:special",  // virtual override
                                "special:extra", "unlisted:extra",                   // derived only
                                "base:5", "special:5", "unlisted:5"}));              // inherited
    // The search runs from derived to base only, so a Receiver knows nothing of names that Special
    // adds.
    EXPECT_FALSE(engine::HasHandler(*base, "Extra"));
    EXPECT_TRUE(engine::HasHandler(*special, "OnStateChanged"));
    EXPECT_TRUE(engine::HasHandler(*unlisted, "Extra"));
    EXPECT_FALSE(engine::HasHandler(*go->AddComponent<Silent>(), "Ping"));
    EXPECT_EQ(engine::HandlerTypeName(*special), "(anonymous namespace)::Special");
}

// One handler per parameter type; each records what it received.
class Typed : public engine::Behaviour {
    ENGINE_HANDLERS(Typed, engine::Behaviour, table) {
        // Add can be chained, so the whole table is one expression. The functions are private,
        // which works because the table is filled inside the class.
        table.Add("None", &Typed::None)
            .Add("Int", &Typed::Int)
            .Add("Float", &Typed::Float)
            .Add("Text", &Typed::Text)
            .Add("TextRef", &Typed::TextRef)
            .Add("TextView", &Typed::TextView)
            .Add("Object", &Typed::ObjectArg)
            .Add("Transform", &Typed::TransformRef)
            .Add("Mood", &Typed::SetMood)
            .Add("Any", &Typed::Any)
            .Add("Const", &Typed::Const);
    }

public:
    // Holds only the latest call's value, so it must be cleared between calls for an empty string
    // to mean "not called".
    std::string got;

private:
    void None() { got = "none"; }
    void Int(int v) { got = "int " + std::to_string(v); }
    void Float(float v) { got = "float " + std::to_string(v); }
    void Text(std::string v) { got = "text " + v; }
    void TextRef(const std::string& v) { got = "text " + v; }
    void TextView(std::string_view v) { got = "text " + std::string(v); }
    // An empty or stale reference still reaches the handler, so it has to test the reference
    // before reading a name through it.
    void ObjectArg(Ref<GameObject> v) { got = v ? "object " + v->Name() : "object empty"; }
    void TransformRef(const Ref<engine::Transform>& v) { got = v ? "transform " + v->Name() : "transform empty"; }
    void SetMood(Mood m) { got = m == Mood::Angry ? "mood angry" : "mood calm"; }
    // Takes the argument in its wrapped form, so any kind is accepted and the handler can inspect
    // it itself.
    void Any(const MessageArg& a) { got = "any " + a.TypeName(); }
    // Shows that a const member function can be registered. The cast is valid because the
    // component itself is not a const object.
    void Const() const { const_cast<Typed*>(this)->got = "const"; }
};

TEST_F(MessageTest, ArgumentsMustMatchTheHandlersParameterType) {
    GameObject* go = Make("go");
    Typed* t = go->AddComponent<Typed>();
    GameObject* other = Make("other");
    GameObject* gone = Make("gone");
    // Taken while the object is alive and kept past its destruction, which gives the table a stale
    // reference to pass.
    Ref<GameObject> goneRef(gone);
    world().DestroyImmediate(gone);

    struct Row {
        const char* handler;
        MessageArg arg;
        // Also decides the expected return value and whether an error must have been logged.
        const char* got;  // "" when it must not be called
    };
    // Kinds must match without conversion: 4.0f is refused for an int and 2 for a float. A double
    // does count as a float, so 0.5 arrives and std::to_string prints it with six decimals. A null
    // character pointer is not text, and a reference to a live object is not taken for one to its
    // transform.
    const Row rows[] = {
        {"None", MessageArg(), "none"},
        {"None", MessageArg(4), "none"},  // a handler without parameter ignores the argument
        {"Int", MessageArg(4), "int 4"},
        {"Int", MessageArg(4.0f), ""},
        {"Int", MessageArg(), ""},
        {"Int", MessageArg(Mood::Angry), ""},
        {"Float", MessageArg(0.5), "float 0.500000"},
        {"Float", MessageArg(2), ""},
        {"Text", MessageArg("hi"), "text hi"},
        {"TextRef", MessageArg(std::string("ref")), "text ref"},
        {"TextView", MessageArg(std::string_view("view")), "text view"},
        {"Text", MessageArg(static_cast<const char*>(nullptr)), ""},
        {"Text", MessageArg(1), ""},
        {"Object", MessageArg(Ref<GameObject>(other)), "object other"},
        {"Object", MessageArg(goneRef), "object empty"},  // destroyed counts as none
        {"Object", MessageArg(Ref<GameObject>()), "object empty"},
        {"Transform", MessageArg(Ref<engine::Transform>(&other->transform())), "transform other"},
        {"Transform", MessageArg(Ref<GameObject>(other)), ""},  // alive, but not a transform
        {"Mood", MessageArg(Mood::Angry), "mood angry"},
        {"Mood", MessageArg(Colour::Blue), ""},
        {"Mood", MessageArg(1), ""},
        {"Any", MessageArg(Colour::Red), "any enum (anonymous namespace)::Colour"},
        {"Const", MessageArg(), "const"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.handler) + " with " + row.arg.TypeName());
        // All rows share one component and one log, so both are emptied first; a leftover value or
        // error could otherwise satisfy the next row.
        t->got.clear();
        world().Capture()->Clear();
        const bool called = engine::CallHandler(*t, row.handler, row.arg);
        EXPECT_EQ(t->got, row.got);
        EXPECT_EQ(called, *row.got != '\0');
        if (*row.got == '\0') {
            EXPECT_TRUE(LogContains(LogLevel::Error, std::string("Typed.") + row.handler + " takes"));
        } else {
            // An accepted call logs nothing at all, even when the reference it carries is empty or
            // stale.
            EXPECT_TRUE(LogLines().empty());
        }
    }
    EXPECT_FALSE(engine::CallHandler(*t, "Missing"));
    EXPECT_TRUE(LogLines().empty());  // a missing name is not an error here
}

TEST_F(MessageTest, AWrongArgumentInABroadcastIsLoggedAndNotCalled) {
    GameObject* root = Make("root");
    Listen(root, "r");
    root->AddComponent<Typed>();  // has no OnStateChanged: not a receiver
    Listen(Make("child", root), "child");

    // Both receivers refuse the text. A refusal has no lasting effect: the valid broadcast below
    // reaches the same two.
    engine::BroadcastMessage(*root, "OnStateChanged", "text");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(LogContains(LogLevel::Error, "Receiver.OnStateChanged takes int, got text"));

    engine::BroadcastMessage(*root, "OnStateChanged", 9);
    EXPECT_EQ(journal, (Journal{"r:9", "child:9"}));
}

// Declares no handlers itself, so the test can fill a table for it by hand and see the duplicate
// reported.
class Twice : public engine::Behaviour {
public:
    int which = 0;
    void First() { which = 1; }
    void Second() { which = 2; }
};

TEST_F(MessageTest, ANameDeclaredTwiceKeepsTheFirstAndSaysSo) {
    // Filled the way a class's declaration fills its table when first used
    // (which happens once per process, so the table is made here).
    engine::detail::HandlerTableData data("Twice", nullptr);
    engine::HandlerTable<Twice> table(data);
    // The second Add under the same name is dropped, not written over the first.
    table.Add("Go", &Twice::First).Add("Go", &Twice::Second);
    EXPECT_TRUE(LogContains(LogLevel::Error, "Twice declares the handler 'Go' twice; the first one is kept"));

    Twice* t = Make("go")->AddComponent<Twice>();
    // An assertion rather than an expectation, because the next line reads through the pointer.
    ASSERT_NE(data.Find("Go"), nullptr);
    EXPECT_TRUE(data.Find("Go")->call(*t, MessageArg(), nullptr));
    // 1 means First ran; 2 would mean that the later entry had won, and 0 that neither ran.
    EXPECT_EQ(t->which, 1);
}

TEST(MessageArgTest, KindsAndGetters) {
    EXPECT_EQ(MessageArg().Kind(), engine::MessageArgKind::None);
    EXPECT_EQ(MessageArg(3).Int(), 3);
    // The getters do not convert: the int 3 reads as 0.0f, not 3.0f, and a number read as text
    // gives an empty string.
    EXPECT_EQ(MessageArg(3).Float(), 0.0f);  // another kind reads as zero
    EXPECT_EQ(MessageArg(1.5f).Float(), 1.5f);
    EXPECT_EQ(MessageArg("a").Text(), "a");
    EXPECT_EQ(MessageArg(2).Text(), "");
    EXPECT_TRUE(MessageArg(Mood::Angry).IsEnum<Mood>());
    // The enum type is compared, not the value, which Colour::Blue shares.
    EXPECT_FALSE(MessageArg(Mood::Angry).IsEnum<Colour>());
    EXPECT_EQ(MessageArg(Mood::Angry).EnumValue(), 1);
    EXPECT_EQ(MessageArg(Mood::Calm).TypeName(), "enum (anonymous namespace)::Mood");
}

}  // namespace

/*
 * Checks who gets called when an event is raised, and when a listener stops being one. A listener
 * is a component method, a function tied to a lifetime, or a function held by a Subscription
 * token; it ends through Remove, Clear, its token or the death of its receiver. Many tests have
 * one listener change the event while it is running. A Multicast event finishes the dispatch from
 * a snapshot and leaves out only listeners whose owner has died, whereas a Counted event merges
 * equal listeners and lets removals reach the running dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "tests/support/world_fixture.hpp"

using engine::Callback;
using engine::Event;
using engine::EventMode;
using engine::GameObject;
using engine::ListenerKey;
using engine::Ref;
using engine::Subscription;

namespace {

// Points at the current fixture's vector, so that components, which the engine creates, can record
// calls without being handed a log. It is null between tests.
std::vector<std::string>* g_calls = nullptr;

// Two methods with the same signature, so that tests can tell matching on the receiver from
// matching on receiver and method together.
class Listener : public engine::Behaviour {
public:
    std::string tag;
    void OnValue(int v) { g_calls->push_back(tag + std::to_string(v)); }
    void OnOther(int v) { g_calls->push_back(tag + "other" + std::to_string(v)); }
};

class EventTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_calls = &calls;
    }
    // The world goes first, so a listener called during its teardown would still find a vector to
    // write to.
    void TearDown() override {
        WorldTest::TearDown();
        g_calls = nullptr;
    }
    // The caller does not own the returned component; tests end it by destroying its game object.
    Listener* Make(const std::string& tag) {
        auto* l = GameObject::Create(tag)->AddComponent<Listener>();
        l->tag = tag;
        return l;
    }
    std::vector<std::string> calls;
};

// Adding b twice makes two separate entries, each called at its own place in the order.
TEST_F(EventTest, DeliversInSubscriptionOrderAndDuplicatesTwice) {
    Event<int> ev;
    auto* a = Make("a");
    auto* b = Make("b");
    ev.Add(b, &Listener::OnValue);
    ev.Add(a, &Listener::OnValue);
    ev.Add(b, &Listener::OnValue);
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a1", "b1"}));
}

TEST_F(EventTest, RemoveTakesTheLastMatchingReceiverAndMethod) {
    Event<int> ev;
    auto* a = Make("a");
    auto* b = Make("b");
    ev.Add(a, &Listener::OnValue);
    ev.Add(b, &Listener::OnValue);
    ev.Add(a, &Listener::OnOther);
    ev.Add(a, &Listener::OnValue);
    // Takes the fourth entry and not the first. Removing the first would also leave one a2, but at
    // the end: b2, aother2, a2.
    EXPECT_TRUE(ev.Remove(a, &Listener::OnValue));
    EXPECT_FALSE(ev.Remove(b, &Listener::OnOther));  // never added
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "aother2"}));
}

// The dispatch table: what listeners do to the event while it runs.
TEST_F(EventTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
    // The first listener applies the change once, during the first raise. The first list shows
    // what the running dispatch still delivers, the second what is left afterwards.
    struct Case {
        const char* name;
        std::function<void(Event<int>&, std::vector<std::string>&, Subscription&)> firstListener;
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    std::vector<Case> cases = {
        {"added during dispatch is not called",
         [](Event<int>& ev, std::vector<std::string>& log, Subscription&) {
             // Static, so the token outlives this call; a local one would unsubscribe the new
             // listener on return. It goes inactive when the event dies at the end of the case.
             static Subscription added;
             added = ev.Subscribe([&log](int v) { log.push_back("new" + std::to_string(v)); });
         },
         {"first1", "second1"},
         {"first2", "second2", "new2"}},
        {"removed by an earlier listener still runs",
         [](Event<int>&, std::vector<std::string>&, Subscription& second) { second.Reset(); },
         {"first1", "second1"},
         {"first2"}},
        {"clear affects later dispatches only",
         [](Event<int>& ev, std::vector<std::string>&, Subscription&) { ev.Clear(); },
         {"first1", "second1"},
         {}},
    };
    for (auto& c : cases) {
        Event<int> ev;
        std::vector<std::string> log;
        // Declared ahead of the first listener, which captures it by reference, and filled in
        // afterwards.
        Subscription second;
        // Limits the change to the first raise, so that the second one shows its lasting effect.
        bool armed = true;
        auto first = ev.Subscribe([&](int v) {
            log.push_back("first" + std::to_string(v));
            if (armed) {
                armed = false;
                c.firstListener(ev, log, second);
            }
        });
        second = ev.Subscribe([&](int v) { log.push_back("second" + std::to_string(v)); });
        ev.Raise(1);
        EXPECT_EQ(log, c.firstRaise) << c.name;
        log.clear();
        ev.Raise(2);
        EXPECT_EQ(log, c.secondRaise) << c.name;
    }
}

TEST_F(EventTest, SelfRemovingListenerDoesNotDisturbTheOthers) {
    Event<> ev;
    std::vector<std::string> log;
    // Declared separately because the lambda refers to the token that holds it, and that token is
    // assigned only once Subscribe returns.
    Subscription self;
    auto a = ev.Subscribe([&] { log.push_back("a"); });
    self = ev.Subscribe([&] {
        log.push_back("self");
        // Releases the listener while its own function is still running. The dispatch goes on to
        // c, and the second raise finds only a and c.
        self.Reset();
    });
    auto c = ev.Subscribe([&] { log.push_back("c"); });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "self", "c", "a", "c"}));
}

TEST_F(EventTest, NestedRaiseHasItsOwnSnapshot) {
    Event<int> ev;
    std::vector<int> log;
    auto s = ev.Subscribe([&](int depth) {
        log.push_back(depth);
        // The inner raise runs to its end before the outer one goes on. The depth limit stops the
        // recursion after 0, 1 and 2.
        if (depth < 2) ev.Raise(depth + 1);
    });
    ev.Raise(0);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

// A dead owner is treated differently from a removed token: the token's listener would still be
// called from the snapshot, but a method of a destroyed component must not run.
TEST_F(EventTest, ListenerWhoseOwnerAnEarlierListenerDestroyedIsSkipped) {
    Event<int> ev;
    auto* killer = Make("k");
    auto* victim = Make("v");
    // Held as a Ref because the lambda runs again on the second raise, when a raw pointer would
    // lead to freed memory.
    Ref<GameObject> victimObject(&victim->gameObject());
    auto s = ev.Subscribe([&](int) { engine::DestroyImmediate(victimObject.Get()); });
    ev.Add(victim, &Listener::OnValue);
    // Despite its name this component destroys nothing. It stands after the victim to show that
    // the dispatch goes on past the skipped entry.
    ev.Add(killer, &Listener::OnValue);
    ev.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"k3"}));
    // The destroying lambda and the k listener remain; the victim's entry no longer counts.
    EXPECT_EQ(ev.Count(), 2u);
    Step();  // frees the destroyed object's memory; the event must not touch it
    ev.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"k3", "k4"}));
}

TEST_F(EventTest, ListenerMayDestroyTheEventsOwner) {
    struct Owner {
        Event<> changed;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    // Frees the event while its Raise is still on the call stack, so from here on the dispatch may
    // use nothing that belongs to the event object.
    auto s1 = owner->changed.Subscribe([&] { owner.reset(); });
    auto s2 = owner->changed.Subscribe([&] { ++after; });
    owner->changed.Raise();
    EXPECT_EQ(owner, nullptr);
    // The second listener still runs although its event is gone, and both tokens are destroyed
    // later than the event.
    EXPECT_EQ(after, 1);  // the snapshot finished safely
}

TEST_F(EventTest, TokensAndEventsMayDieInEitherOrder) {
    int heard = 0;
    Subscription outlivesEvent;
    {
        Event<> ev;
        outlivesEvent = ev.Subscribe([&] { ++heard; });
        ev.Raise();
    }
    // The token notices that the event has gone, and the Reset that follows has nothing left to
    // release.
    EXPECT_FALSE(outlivesEvent.Active());
    outlivesEvent.Reset();

    Event<> ev;
    {
        // The token leaves scope at the closing brace and takes its listener with it, so the count
        // stays at the 1 from the first block.
        auto dies = ev.Subscribe([&] { ++heard; });
    }
    ev.Raise();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ev.Count(), 0u);
}

TEST_F(EventTest, ListenerBoundToADestroyedComponentEndsWithIt) {
    Event<int> ev;
    auto* a = Make("a");
    ev.Add(a, &Listener::OnValue);
    // Destroy waits for the end of the frame, unlike DestroyImmediate, so the component still
    // hears the first raise. Step ends the frame.
    engine::Destroy(&a->gameObject());
    ev.Raise(1);  // still present until the frame ends
    Step();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    EXPECT_TRUE(ev.Empty());
}

TEST_F(EventTest, PlainObjectListenerIsSkippedOnceTheObjectIsGone) {
    struct Plain {
        // The event follows this member to learn whether the object is alive. It is destroyed
        // together with the object, which is what ties the listener to it.
        engine::Lifetime life;
        int* hits;
        void Hook(Event<>& ev) {
            // Captures this, which would dangle once the object is freed. Passing life along is
            // what stops the call.
            ev.Add(life, [this] { ++*hits; });
        }
    };
    Event<> ev;
    int hits = 0;
    auto plain = std::make_unique<Plain>();
    plain->hits = &hits;
    // The killer runs first, so the plain listener's turn comes after its object is freed.
    auto killer = ev.Subscribe([&] { plain.reset(); });
    plain->Hook(ev);
    // The object is freed during this first raise, before the plain listener's turn. In the second
    // raise the reset finds an empty pointer and does nothing.
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(hits, 0);
}

TEST_F(EventTest, CallbackToADeadComponentDoesNothing) {
    auto* a = Make("a");
    Callback<int> cb(a, &Listener::OnValue);
    EXPECT_TRUE(cb.Invoke(1));
    engine::DestroyImmediate(&a->gameObject());
    // Invoke returns whether the target was called, so a dead receiver gives false. IsSet tells
    // only that a callback is stored, not that it can still run.
    EXPECT_FALSE(cb.Invoke(2));
    EXPECT_TRUE(cb.IsSet());  // stays stored after use
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    Callback<int> free = Callback<int>::Free([&](int v) { calls.push_back("free" + std::to_string(v)); });
    EXPECT_TRUE(free(5));
    // An empty callback can be invoked too and returns false.
    EXPECT_FALSE(Callback<int>{}.Invoke(1));
}

// Copying a Holder member by member must not give the copy a claim on the original's listeners, so
// these two field types start empty in a copy.
TEST_F(EventTest, ACopiedOwnerStartsWithNoCallbackOrSubscriptions) {
    struct Holder {
        engine::CallbackField<int> onDone;
        engine::Subscriptions subscriptions;
    };
    Event<int> ev;
    auto* a = Make("a");
    Holder original;
    original.onDone = Callback<int>(a, &Listener::OnValue);
    original.subscriptions += ev.Subscribe([](int) {});
    Holder copy = original;
    EXPECT_FALSE(copy.onDone.IsSet());
    EXPECT_EQ(copy.subscriptions.Size(), 0u);
    EXPECT_TRUE(original.onDone.Invoke(1));
    // Still one listener: copying the holder neither added a subscription nor ended the
    // original's.
    EXPECT_EQ(ev.Count(), 1u);
    // A plain Callback is a value and keeps its target when passed along.
    Callback<int> passed = original.onDone;
    EXPECT_TRUE(passed.Invoke(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(EventTest, AKeyNamesAFunctionListenerForRemove) {
    Event<int> ev;
    std::vector<std::string> log;
    engine::Lifetime life;
    // Functions cannot be compared with each other, so a key stands in for identity when one has
    // to be found again.
    const ListenerKey key = ListenerKey::Unique();
    ev.Add(life, key, [&](int v) { log.push_back("first" + std::to_string(v)); });
    // Reusing the key does not merge the two here, because the default mode is Multicast.
    ev.Add(life, key, [&](int v) { log.push_back("second" + std::to_string(v)); });
    ev.Add(life, [&](int v) { log.push_back("keyless" + std::to_string(v)); });
    EXPECT_FALSE(ev.Remove(life, ListenerKey::Unique()));
    EXPECT_FALSE(ev.Remove(life, ListenerKey()));  // a keyless listener is never matched
    // The key matches but the lifetime is a different one; both have to agree.
    EXPECT_FALSE(ev.Remove(engine::Lifetime(), key));
    // Takes the second entry, which leaves the first and the keyless one in their order.
    EXPECT_TRUE(ev.Remove(life, key));  // the last match only
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "keyless1"}));
}

// Which listeners a Counted event takes as one: two adds, one entry or two.
TEST_F(EventTest, CountedEventSharesAnEntryOnlyBetweenEqualListeners) {
    auto* a = Make("a");
    auto* b = Make("b");
    engine::Lifetime life;
    engine::Lifetime otherLife;
    const ListenerKey key = ListenerKey::Unique();
    const ListenerKey otherKey = ListenerKey::Unique();
    // Each case subscribes twice and keeps both tokens; entries is the number of listeners the
    // event should then hold.
    struct Case {
        const char* name;
        std::function<Subscription(Event<int>&)> first;
        std::function<Subscription(Event<int>&)> second;
        size_t entries;
    };
    // One function serves all the function rows, so the last row shows that even the same function
    // is not merged without a key.
    auto fn = [](int) {};
    std::vector<Case> cases = {
        {"same receiver and method", [&](Event<int>& ev) { return ev.Subscribe(a, &Listener::OnValue); },
         [&](Event<int>& ev) { return ev.Subscribe(a, &Listener::OnValue); }, 1},
        {"same receiver, other method", [&](Event<int>& ev) { return ev.Subscribe(a, &Listener::OnValue); },
         [&](Event<int>& ev) { return ev.Subscribe(a, &Listener::OnOther); }, 2},
        {"other receiver, same method", [&](Event<int>& ev) { return ev.Subscribe(a, &Listener::OnValue); },
         [&](Event<int>& ev) { return ev.Subscribe(b, &Listener::OnValue); }, 2},
        {"function with the same key and lifetime", [&](Event<int>& ev) { return ev.Subscribe(life, key, fn); },
         [&](Event<int>& ev) { return ev.Subscribe(life, key, fn); }, 1},
        {"function with the same key, other lifetime", [&](Event<int>& ev) { return ev.Subscribe(life, key, fn); },
         [&](Event<int>& ev) { return ev.Subscribe(otherLife, key, fn); }, 2},
        {"function with another key", [&](Event<int>& ev) { return ev.Subscribe(life, key, fn); },
         [&](Event<int>& ev) { return ev.Subscribe(life, otherKey, fn); }, 2},
        {"functions without a key", [&](Event<int>& ev) { return ev.Subscribe(life, fn); },
         [&](Event<int>& ev) { return ev.Subscribe(life, fn); }, 2},
    };
    for (const Case& c : cases) {
        Event<int> ev(EventMode::Counted);
        Subscription first = c.first(ev);
        Subscription second = c.second(ev);
        // Counts entries and not tokens: two tokens on a shared entry still give 1.
        EXPECT_EQ(ev.Count(), c.entries) << c.name;
        // A shared entry stays with the other token; of two entries one is left.
        first.Reset();
        EXPECT_EQ(ev.Count(), 1u) << c.name;
        second.Reset();
        EXPECT_TRUE(ev.Empty()) << c.name;
    }
}

TEST_F(EventTest, CountedEventCallsASharedListenerOnceUntilItsLastTokenGoes) {
    Event<int> ev(EventMode::Counted);
    auto* a = Make("a");
    Subscription first = ev.Subscribe(a, &Listener::OnValue);
    Subscription second = ev.Subscribe(a, &Listener::OnValue);
    ev.Raise(1);
    // Overwriting a token with the other releases one hold only.
    first = std::move(second);
    ev.Raise(2);
    first.Reset();
    ev.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(ev.Empty());
}

TEST_F(EventTest, CountedRemoveTakesTheEntryAtOnceAndOldTokensStayHarmless) {
    Event<int> ev(EventMode::Counted);
    auto* a = Make("a");
    Subscription first = ev.Subscribe(a, &Listener::OnValue);
    Subscription second = ev.Subscribe(a, &Listener::OnValue);
    // Remove ignores how many tokens hold the entry: two holds are gone after one call, and the
    // second call finds nothing.
    EXPECT_TRUE(ev.Remove(a, &Listener::OnValue));
    EXPECT_FALSE(ev.Remove(a, &Listener::OnValue));
    ev.Raise(1);
    EXPECT_TRUE(ev.Empty());

    // Added again it is a new entry: a token of the removed one does not end it.
    Subscription again = ev.Subscribe(a, &Listener::OnValue);
    // Both tokens belong to the removed entry. If they were matched by receiver and method
    // instead, they would take away the new one.
    first.Reset();
    second.Reset();
    ev.Raise(2);
    EXPECT_EQ(ev.Count(), 1u);

    // An add without a token is a hold that only Remove or the receiver ends.
    ev.Add(a, &Listener::OnValue);
    again.Reset();
    ev.Raise(3);
    engine::DestroyImmediate(&a->gameObject());
    ev.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "a3"}));
    EXPECT_TRUE(ev.Empty());
}

// The dispatch table of a Counted event: removals reach the running dispatch,
// adds wait for the next one.
TEST_F(EventTest, CountedEventRemovalsTakeEffectInTheRunningDispatch) {
    // Like the Multicast table, but the change gets both tokens of the second listener, because
    // the shared entry lasts until neither holds it.
    struct Case {
        const char* name;
        std::function<void(Event<int>&, std::vector<std::string>&, Subscription&, Subscription&)> firstListener;
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    // Static, so the lambdas in the table can use it without a capture.
    static const ListenerKey kSecond = ListenerKey::Unique();
    std::vector<Case> cases = {
        {"removed by an earlier listener is not called",
         [](Event<int>& ev, std::vector<std::string>&, Subscription&, Subscription&) {
             // The empty receiver matches because the second listener is subscribed with an empty
             // one too; the key singles it out.
             ev.Remove(engine::Receiver(), kSecond);
         },
         {"first1"},
         {"first2"}},
        {"its last token reset by an earlier listener",
         [](Event<int>&, std::vector<std::string>&, Subscription& second, Subscription& extra) {
             // Both have to go before the entry ends. The next case resets just one, and the
             // listener stays.
             second.Reset();
             extra.Reset();
         },
         {"first1"},
         {"first2"}},
        {"one of two tokens reset keeps it",
         [](Event<int>&, std::vector<std::string>&, Subscription& second, Subscription&) { second.Reset(); },
         {"first1", "second1"},
         {"first2", "second2"}},
        {"cleared by an earlier listener",
         [](Event<int>& ev, std::vector<std::string>&, Subscription&, Subscription&) { ev.Clear(); },
         {"first1"},
         {}},
        {"added during dispatch is not called",
         [](Event<int>& ev, std::vector<std::string>& log, Subscription&, Subscription&) {
             // Keeps the new listener subscribed after this call returns, so that the second raise
             // can reach it.
             static Subscription added;
             added = ev.Subscribe([&log](int v) { log.push_back("new" + std::to_string(v)); });
         },
         {"first1", "second1"},
         {"first2", "second2", "new2"}},
    };
    for (auto& c : cases) {
        Event<int> ev(EventMode::Counted);
        std::vector<std::string> log;
        Subscription second;
        Subscription extra;
        bool armed = true;
        auto first = ev.Subscribe([&](int v) {
            log.push_back("first" + std::to_string(v));
            if (armed) {
                armed = false;
                c.firstListener(ev, log, second, extra);
            }
        });
        auto secondFn = [&](int v) { log.push_back("second" + std::to_string(v)); };
        second = ev.Subscribe(engine::Receiver(), kSecond, secondFn);
        // Same receiver and key as the line above, so this adds a hold and no entry, and each
        // raise logs second once.
        extra = ev.Subscribe(engine::Receiver(), kSecond, secondFn);
        ev.Raise(1);
        EXPECT_EQ(log, c.firstRaise) << c.name;
        log.clear();
        ev.Raise(2);
        EXPECT_EQ(log, c.secondRaise) << c.name;
    }
}

TEST_F(EventTest, ACopiedEventKeepsItsModeButNoListeners) {
    Event<int> counted(EventMode::Counted);
    auto* a = Make("a");
    counted.Add(a, &Listener::OnValue);
    // The mode is a setting and is copied; the listeners stay with the original, so a is not
    // called through the copy.
    Event<int> copy = counted;
    EXPECT_EQ(copy.Mode(), EventMode::Counted);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(Event<int>().Mode(), EventMode::Multicast);
}

// At namespace scope, so it lasts across tests. Its listeners must end with the world, or they
// would carry over into the next test.
engine::StaticEvent<int> s_onScore;

TEST_F(EventTest, StaticEventIsClearedWithTheWorld) {
    int hits = 0;
    // The empty receiver and the missing token leave nothing in this test to end the listener, so
    // only the world reset can. Otherwise it would keep a reference to hits after the test has
    // returned.
    s_onScore->Add(engine::Receiver(), [&](int) { ++hits; });
    s_onScore->Raise(1);
    ResetWorld();
    s_onScore->Raise(2);
    EXPECT_EQ(hits, 1);
}

}  // namespace

#pragma once
// Multicast events, subscription tokens and weakly bound callbacks.
//
// Event<Args...> calls its listeners in subscription order. A dispatch works
// on a snapshot: listeners added during it are not called by it, and
// listeners removed during it (by Remove or a token reset) still are. The one
// exception is safety: a listener whose receiver (component, game object or
// plain object's Lifetime) is gone by its turn is skipped. Adding the same
// listener twice calls it twice; Remove takes away the last match.
//
// Listeners are equal when they name the same receiver and the same
// ListenerKey: a member function's key (ListenerKey::Of) or a key made once
// with ListenerKey::Unique for a function and kept by its owner. A function
// added without a key equals no other listener.
//
// An event made with EventMode::Counted keeps one entry per listener
// instead: adding an equal listener again gives another hold on the same
// entry (its token shares the entry's id); the entry goes when its last
// token goes, or at once on Remove. In that mode a removal (Remove, the last
// token, Clear) also takes effect in a running dispatch: the listener is not
// called by it any more.
//
// Listeners bound to a receiver end with it whether or not anyone removes
// them. Anything else subscribes through a Subscription token that removes
// the listener when it is reset or destroyed. Events and tokens may die in
// either order.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"

namespace engine {

namespace detail {

struct EventCore {
    virtual ~EventCore() = default;
    virtual void RemoveById(uint64_t id) = 0;
};

}  // namespace detail

// What names a listener, next to its receiver: a member function, or a key
// made once for a function (its copies are equal to it). An empty key is
// equal to nothing.
class ListenerKey {
public:
    ListenerKey() = default;

    template <class M>
    requires std::is_member_function_pointer_v<M>
    static ListenerKey Of(M method) {
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        ListenerKey k;
        k.m_type = &typeid(M);
        std::memcpy(k.m_bytes.data(), &method, sizeof(M));
        return k;
    }
    // A key no other call returns; any thread may ask for one.
    static ListenerKey Unique();

    bool operator==(const ListenerKey& o) const {
        if (m_type || o.m_type) return m_type && o.m_type && *m_type == *o.m_type && m_bytes == o.m_bytes;
        return m_serial != 0 && m_serial == o.m_serial;
    }

private:
    const std::type_info* m_type = nullptr;  // of the member function
    std::array<unsigned char, 16> m_bytes{};
    uint64_t m_serial = 0;  // from Unique
};

// How an event treats an equal listener added again (see the top of this file).
enum class EventMode {
    Multicast,  // every add is an entry of its own
    Counted,    // one entry per listener, counting its holds
};

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> event, uint64_t id) : m_event(std::move(event)), m_id(id) {}
    // A copied owner starts with no subscription of its own.
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
        if (this != &other) Reset();
        return *this;
    }
    Subscription(Subscription&& o) noexcept : m_event(std::move(o.m_event)), m_id(o.m_id) { o.m_id = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            m_event = std::move(o.m_event);
            m_id = o.m_id;
            o.m_id = 0;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (m_id != 0) {
            if (auto e = m_event.lock()) e->RemoveById(m_id);
        }
        m_event.reset();
        m_id = 0;
    }
    bool Active() const { return m_id != 0 && !m_event.expired(); }

private:
    std::weak_ptr<detail::EventCore> m_event;
    uint64_t m_id = 0;
};

// Holds many tokens; they all end with the bag.
class Subscriptions {
public:
    Subscriptions() = default;
    // A copied owner starts with none.
    Subscriptions(const Subscriptions&) {}
    Subscriptions& operator=(const Subscriptions& other) {
        if (this != &other) Clear();
        return *this;
    }
    Subscriptions(Subscriptions&&) noexcept = default;
    Subscriptions& operator=(Subscriptions&&) noexcept = default;

    void Add(Subscription s) { m_items.push_back(std::move(s)); }
    Subscriptions& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Clear() { m_items.clear(); }
    size_t Size() const { return m_items.size(); }

private:
    std::vector<Subscription> m_items;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : Event(EventMode::Multicast) {}
    explicit Event(EventMode mode) : m_state(std::make_shared<State>(mode)) {}
    // A copied owner starts with no listeners (in the same mode).
    Event(const Event& other) : Event(other.Mode()) {}
    Event& operator=(const Event&) { return *this; }
    ~Event() = default;

    EventMode Mode() const { return m_state->mode; }

    // Listener bound to a receiver's member function; ends with the receiver.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Add(T* receiver, void (C::*method)(Args...)) { Add(Ref<T>(receiver), method); }
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Add(const Ref<T>& receiver, void (C::*method)(Args...)) {
        Insert(Receiver(receiver), ListenerKey::Of(method), Bind(receiver, method));
    }
    // Removes the last listener with this receiver and method; false if none.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    bool Remove(T* receiver, void (C::*method)(Args...)) { return Remove(Ref<T>(receiver), method); }
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    bool Remove(const Ref<T>& receiver, void (C::*method)(Args...)) {
        return Remove(Receiver(receiver), ListenerKey::Of(method));
    }
    // A function that lives while `receiver` does (a Ref, an object or a
    // Lifetime); only a token removes it earlier.
    void Add(Receiver receiver, Handler fn) { Insert(std::move(receiver), {}, std::move(fn)); }
    // The same with an identity, so that Remove (and a Counted event) can
    // tell it again.
    void Add(Receiver receiver, ListenerKey key, Handler fn) { Insert(std::move(receiver), key, std::move(fn)); }
    // Removes the last listener with this receiver and key; false if none.
    // On a Counted event the entry goes whatever holds it has.
    bool Remove(const Receiver& receiver, const ListenerKey& key) { return m_state->RemoveLast(receiver, key); }

    template <class T, class C>
    requires std::is_base_of_v<C, T>
    [[nodiscard]] Subscription Subscribe(T* receiver, void (C::*method)(Args...)) {
        Ref<T> ref(receiver);
        uint64_t id = Insert(Receiver(ref), ListenerKey::Of(method), Bind(ref, method));
        return Subscription(m_state, id);
    }
    [[nodiscard]] Subscription Subscribe(Receiver receiver, Handler fn) {
        return Subscribe(std::move(receiver), ListenerKey(), std::move(fn));
    }
    [[nodiscard]] Subscription Subscribe(Receiver receiver, ListenerKey key, Handler fn) {
        uint64_t id = Insert(std::move(receiver), key, std::move(fn));
        return Subscription(m_state, id);
    }
    // The token is the only bound on the listener's life.
    [[nodiscard]] Subscription Subscribe(Handler fn) { return Subscribe(Receiver(), std::move(fn)); }

    void Raise(Args... args) const {
        // Both the state and the snapshot are held locally: a listener may
        // destroy the object that owns this event.
        std::shared_ptr<State> state = m_state;
        std::shared_ptr<const std::vector<Listener>> snapshot = state->list;
        bool sawDead = false;
        for (const Listener& l : *snapshot) {
            if (l.removed && *l.removed) continue;
            if (!l.receiver.IsAlive()) {
                sawDead = true;
                continue;
            }
            l.fn(args...);
        }
        if (sawDead) state->PruneDead();
    }
    void operator()(Args... args) const { Raise(args...); }

    // On a Multicast event this affects later dispatches only.
    void Clear() {
        for (const Listener& l : *m_state->list) m_state->MarkRemoved(l);
        m_state->list = std::make_shared<const std::vector<Listener>>();
    }
    size_t Count() const {
        size_t n = 0;
        for (const Listener& l : *m_state->list) n += l.receiver.IsAlive() ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Listener {
        uint64_t id;
        Receiver receiver;
        ListenerKey key;
        Handler fn;
        // Counted only: the adds the entry stands for, and a flag the
        // snapshots of running dispatches share.
        int holds = 1;
        std::shared_ptr<bool> removed;
    };
    struct State : detail::EventCore {
        explicit State(EventMode m) : mode(m) {}

        const EventMode mode;
        std::shared_ptr<const std::vector<Listener>> list = std::make_shared<const std::vector<Listener>>();
        uint64_t nextId = 1;

        // Copy on write, so running dispatches keep their snapshot.
        template <class F>
        void Edit(F&& edit) {
            auto copy = std::make_shared<std::vector<Listener>>(*list);
            edit(*copy);
            list = std::move(copy);
        }
        void MarkRemoved(const Listener& l) {
            if (l.removed) *l.removed = true;
        }
        void EraseAt(size_t i) {
            MarkRemoved((*list)[i]);
            Edit([i](std::vector<Listener>& c) { c.erase(c.begin() + static_cast<std::ptrdiff_t>(i)); });
        }
        std::optional<size_t> IndexOf(uint64_t id) const {
            const auto& v = *list;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i].id == id) return i;
            }
            return std::nullopt;
        }
        void RemoveById(uint64_t id) override {
            // None when Remove or Clear took the entry already.
            std::optional<size_t> i = IndexOf(id);
            if (!i) return;
            if (mode == EventMode::Counted && (*list)[*i].holds > 1) {
                Edit([i](std::vector<Listener>& c) { --c[*i].holds; });
                return;
            }
            EraseAt(*i);
        }
        std::optional<size_t> LastMatch(const Receiver& r, const ListenerKey& key) const {
            const auto& v = *list;
            for (size_t i = v.size(); i-- > 0;) {
                if (v[i].key == key && v[i].receiver.SameAs(r)) return i;
            }
            return std::nullopt;
        }
        bool RemoveLast(const Receiver& r, const ListenerKey& key) {
            std::optional<size_t> i = LastMatch(r, key);
            if (!i) return false;
            EraseAt(*i);
            return true;
        }
        void PruneDead() {
            Edit([this](std::vector<Listener>& v) {
                std::erase_if(v, [this](const Listener& l) {
                    if (l.receiver.IsAlive()) return false;
                    MarkRemoved(l);
                    return true;
                });
            });
        }
        uint64_t Insert(Receiver receiver, const ListenerKey& key, Handler fn) {
            if (mode == EventMode::Counted) {
                if (std::optional<size_t> i = LastMatch(receiver, key)) {
                    Edit([i](std::vector<Listener>& c) { ++c[*i].holds; });
                    return (*list)[*i].id;
                }
            }
            uint64_t id = nextId++;
            std::shared_ptr<bool> removed = mode == EventMode::Counted ? std::make_shared<bool>(false) : nullptr;
            Edit([&](std::vector<Listener>& v) {
                v.push_back({id, std::move(receiver), key, std::move(fn), 1, std::move(removed)});
            });
            return id;
        }
    };

    template <class T, class C>
    static Handler Bind(const Ref<T>& receiver, void (C::*method)(Args...)) {
        return [receiver, method](Args... args) {
            if (T* p = receiver.Get()) (p->*method)(args...);
        };
    }

    uint64_t Insert(Receiver receiver, const ListenerKey& key, Handler fn) {
        return m_state->Insert(std::move(receiver), key, std::move(fn));
    }

    std::shared_ptr<State> m_state;
};

// An event declared static on a class. It lives in the world, so a world
// teardown clears it:  static constinit StaticEvent<int> OnScore;  OnScore->Raise(1);
template <class... Args>
using StaticEvent = WorldLocal<Event<Args...>>;

// A one-shot callback stored in a field: bound weakly to its owner, so
// calling it after the owner is gone does nothing (and logs at debug level).
template <class... Args>
class Callback {
public:
    using Handler = std::function<void(Args...)>;
    Callback() = default;
    Callback(std::nullptr_t) {}
    Callback(Receiver owner, Handler fn) : m_owner(std::move(owner)), m_fn(std::move(fn)) {}
    template <class T, class C>
    requires std::is_base_of_v<C, T> Callback(T* owner, void (C::*method)(Args...)) {
        Ref<T> ref(owner);
        m_owner = Receiver(ref);
        m_fn = [ref, method](Args... args) {
            if (T* p = ref.Get()) (p->*method)(args...);
        };
    }
    // Unbound: for free functions and statics.
    static Callback Free(Handler fn) { return Callback(Receiver(), std::move(fn)); }

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool IsSet() const { return static_cast<bool>(m_fn); }
    bool OwnerAlive() const { return m_fn && m_owner.IsAlive(); }
    void Reset() {
        m_fn = nullptr;
        m_owner = Receiver();
    }

    // True when the callback ran.
    bool Invoke(Args... args) const {
        if (!m_fn) return false;
        if (!m_owner.IsAlive()) {
            Log::Debug("callback skipped: its owner is gone");
            return false;
        }
        Handler fn = m_fn;  // the call may replace this callback
        fn(args...);
        return true;
    }
    bool operator()(Args... args) const { return Invoke(args...); }

private:
    Receiver m_owner;
    Handler m_fn;
};

// A callback kept in a component's field. Unlike a plain Callback (a value
// that may be passed around), a copied component starts with an empty one,
// so a copy never calls back into the original's owner.
template <class... Args>
class CallbackField : public Callback<Args...> {
public:
    CallbackField() = default;
    CallbackField(Callback<Args...> cb) : Callback<Args...>(std::move(cb)) {}
    CallbackField(const CallbackField&) : Callback<Args...>() {}
    CallbackField& operator=(const CallbackField& other) {
        if (this != &other) this->Reset();
        return *this;
    }
    CallbackField& operator=(Callback<Args...> cb) {
        Callback<Args...>::operator=(std::move(cb));
        return *this;
    }
};

}  // namespace engine

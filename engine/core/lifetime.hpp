#pragma once
// Liveness for the receivers of callbacks.
//
// A callback bound to a component or game object is bound through its Ref and
// does nothing once the target is destroyed. A plain (non-world) object that
// receives callbacks holds a Lifetime member; callbacks bound to it do nothing
// after the object is gone. A Receiver is either of those, or none (free
// functions and static handlers, always alive).

#include <cstdint>
#include <memory>

#include "engine/core/ref.hpp"

namespace engine {

class Lifetime {
public:
    Lifetime() : m_token(std::make_shared<char>(0)) {}
    // A copied object has a life of its own.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    std::weak_ptr<const void> Watch() const { return m_token; }

private:
    std::shared_ptr<char> m_token;
};

class Receiver {
public:
    Receiver() = default;  // always alive
    template <class T>
    Receiver(const Ref<T>& ref) : m_kind(Kind::Handle), m_slot(ref.SlotIndex()), m_id(ref.Id()) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Receiver(T* object) : Receiver(Ref<T>(object)) {}
    Receiver(const Lifetime& life) : m_kind(Kind::Plain), m_watch(life.Watch()) {}

    bool IsAlive() const {
        switch (m_kind) {
            case Kind::None: return true;
            case Kind::Handle: return detail::ResolveSlot(m_slot, m_id) != nullptr;
            case Kind::Plain: return !m_watch.expired();
        }
        return false;
    }

    // Identity for listener equality: the same receiver object.
    bool SameAs(const Receiver& o) const {
        if (m_kind != o.m_kind) return false;
        switch (m_kind) {
            case Kind::None: return true;
            case Kind::Handle: return m_id == o.m_id;
            case Kind::Plain: return !m_watch.owner_before(o.m_watch) && !o.m_watch.owner_before(m_watch);
        }
        return false;
    }

private:
    enum class Kind { None, Handle, Plain };
    Kind m_kind = Kind::None;
    uint32_t m_slot = 0;
    uint64_t m_id = 0;
    std::weak_ptr<const void> m_watch;
};

}  // namespace engine

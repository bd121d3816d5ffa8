#pragma once
// Ref<T>: a weak handle to an object or component. It reads as absent once
// the target is destroyed (after the end of the frame for a deferred destroy,
// at once for an immediate one), and after the world is torn down. Reading a
// dead handle is always safe. Store these, never raw pointers, in anything
// that lives longer than the current call.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/object.hpp"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    // From any object type; for interfaces that do not derive from Object use
    // the (owner, pointer) form.
    template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(U* p) {
        if (p) {
            m_ptr = p;
            m_slot = p->Slot();
            m_id = p->InstanceId();
        }
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_ptr(other.m_ptr), m_slot(other.m_slot), m_id(other.m_id) {}

    Ref(const Object* owner, T* p) {
        if (owner && p) {
            m_ptr = p;
            m_slot = owner->Slot();
            m_id = owner->InstanceId();
        }
    }

    T* Get() const { return detail::ResolveSlot(m_slot, m_id) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // True when the handle was never set (a destroyed target still counts as set).
    bool IsEmpty() const { return m_id == 0; }
    uint64_t Id() const { return m_id; }
    uint32_t SlotIndex() const { return m_slot; }
    void Reset() { *this = Ref(); }

    // Handles compare by identity, dead or alive.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return m_id == o.m_id && static_cast<const void*>(m_ptr) == static_cast<const void*>(o.m_ptr);
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // A dynamic cast that keeps the handle's identity.
    template <class U>
    Ref<U> As() const {
        Ref<U> r;
        if (U* p = dynamic_cast<U*>(Get())) {
            r.m_ptr = p;
            r.m_slot = m_slot;
            r.m_id = m_id;
        }
        return r;
    }

private:
    template <class U>
    friend class Ref;
    T* m_ptr = nullptr;
    uint32_t m_slot = 0;
    uint64_t m_id = 0;
};

}  // namespace engine

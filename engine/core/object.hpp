#pragma once
// Base of everything the world owns (game objects and components).
// Each object sits in one slot of the world's slot table and carries an id
// that is never reused, so a handle to it can tell when it is gone.

#include <cstdint>

namespace engine {

class World;

class Object {
public:
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the life of the process; 0 never names a live object.
    uint64_t InstanceId() const { return m_id; }
    uint32_t Slot() const { return m_slot; }

    // Marked by Destroy(); it still reads as present until the end of the frame.
    bool IsPendingDestroy() const { return m_pendingDestroy; }

protected:
    Object();
    // A copy is a new object: it gets its own slot and id when registered.
    Object(const Object&) : Object() {}

private:
    friend class World;
    uint64_t m_id = 0;
    uint32_t m_slot = 0;
    bool m_pendingDestroy = false;
    bool m_destroyed = false;
};

namespace detail {
// Resolves a (slot, id) pair against the current world: the object, or null
// once it has been destroyed or the world has changed.
Object* ResolveSlot(uint32_t slot, uint64_t id);
}  // namespace detail

}  // namespace engine

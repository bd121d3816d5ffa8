#pragma once
// WorldLocal<T>: per-world state for something declared static (a class's
// static event, a table of handlers). The static itself is trivially
// destructible; the T lives in the world and is cleared with it.
//
//   static constinit engine::WorldLocal<Event<int>> OnScore;
//   OnScore->Raise(3);

#include "engine/core/world.hpp"

namespace engine {

template <class T>
class WorldLocal {
public:
    constexpr WorldLocal() = default;

    T& Get() const {
        World& w = World::Current();
        if (void* p = w.Statics().Find(this)) return *static_cast<T*>(p);
        T* made = new T();
        w.Statics().Add(this, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    bool Exists() const {
        World* w = World::CurrentOrNull();
        return w && w->Statics().Find(this) != nullptr;
    }
    // Back to a fresh state on next use.
    void Reset() const {
        if (World* w = World::CurrentOrNull()) w->Statics().Remove(this);
    }
};

}  // namespace engine

#pragma once
// LazySingleton<T>: a plain class made on first Instance() and dropped with
// Drop(); the next Instance() builds it again (from saved state, typically).
// The world keeps every instance in creation order and drops them in reverse
// at teardown. After that point Instance() logs an error and hands out a
// throwaway instance rather than resurrecting the real one.
//
//   class Profile : public engine::LazySingleton<Profile> { ... };
//   Profile::Instance().Level();

#include <string>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

template <class T>
class LazySingleton {
public:
    static T& Instance() {
        World& w = World::Current();
        if (void* p = w.Singletons().Find(&s_key)) return *static_cast<T*>(p);
        if (w.SingletonsClosed()) {
            if (void* p = w.LateSingletons().Find(&s_key)) return *static_cast<T*>(p);
            Log::Error(std::string("singleton used after teardown dropped it: ") + typeid(T).name());
            T* late = new T();
            w.LateSingletons().Add(&s_key, late, [](void* p) { delete static_cast<T*>(p); });
            return *late;
        }
        T* made = new T();
        // The constructor may itself have made the instance through a nested call.
        if (void* p = w.Singletons().Find(&s_key)) {
            delete made;
            return *static_cast<T*>(p);
        }
        w.Singletons().Add(&s_key, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }
    static bool Exists() {
        World* w = World::CurrentOrNull();
        return w && w->Singletons().Find(&s_key) != nullptr;
    }
    static void Drop() {
        if (World* w = World::CurrentOrNull()) w->Singletons().Remove(&s_key);
    }

protected:
    LazySingleton() = default;

private:
    static inline const char s_key = 0;
};

}  // namespace engine

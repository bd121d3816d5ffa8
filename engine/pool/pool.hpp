#pragma once
// Object pools: named sets of templates whose copies are handed out and
// taken back instead of being made and destroyed each time.
//
// Spawn reuses the instance that was returned longest ago, or copies the
// template (Instantiate) when none is free. It places the instance (under
// `parent`, else at the root of the active scene; at the given world pose,
// else at the template's local pose, and always at the template's scale),
// activates it and then broadcasts "OnSpawned" to it and everything below
// it. Only the transform and the active flag are reset: components keep
// their fields from the last hand-out, so their "OnSpawned" handler resets
// what it needs.
//
// Despawn broadcasts "OnDespawned", deactivates the instance and parks it
// under the pool's root, an inactive object kept across scene loads. A
// delayed despawn waits that many seconds of scaled time (so it is frozen
// at time scale 0) and belongs to the hand-out it was asked for: it does
// nothing once the instance was returned, even if it is out again. Returning
// an instance that is already back is a no-op (a debug line).
//
// An instance destroyed by anyone else (its scene unloaded, its parent
// destroyed) is simply forgotten. Every hand-out gets a new generation
// number, so a holder can tell whether the instance it saw is still the one
// it was given:  IsSpawned(x) && SpawnGeneration(x) == saved.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class Pool {
public:
    explicit Pool(std::string name);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const std::string& Name() const { return m_name; }

    // Templates may be registered at any time. Registering the same source
    // again changes nothing; another source under the same name replaces
    // the old one and its instances are destroyed as they come back.
    void RegisterTemplate(std::string name, const GameObject& source);
    bool HasTemplate(std::string_view name) const;

    // None, with an error line, for an unknown name or a template that is gone.
    GameObject* Spawn(std::string_view name, Transform* parent = nullptr);
    GameObject* Spawn(std::string_view name, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr);

    void Despawn(GameObject& instance, float delaySeconds = 0.0f);

    bool IsSpawned(const GameObject& instance) const;
    // The number of the current hand-out; 0 while the instance is not out.
    uint64_t SpawnGeneration(const GameObject& instance) const;

    // Live instances of a template that are out, and that wait for reuse.
    size_t SpawnedCount(std::string_view name) const;
    size_t DespawnedCount(std::string_view name) const;

    // The parent of returned instances; made again if someone destroyed it.
    GameObject& Root();

    // For the pools' frame hook.
    void RunDelayedDespawns(double now);
    void ForgetDestroyed();

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Template {
        Ref<const GameObject> source;
        Pose pose;                         // the source's local pose, as last seen
        uint64_t epoch;                    // changes when another source takes the name
        std::deque<Ref<GameObject>> free;  // returned instances, oldest first
    };
    struct Instance {
        Ref<GameObject> object;
        std::string templateName;
        uint64_t epoch;
        uint64_t generation;  // 0 while not out
    };
    struct DelayedDespawn {
        Ref<GameObject> object;
        uint64_t generation;
        double due;  // scaled time
    };

    GameObject* SpawnAt(std::string_view name, const Vector3* position, const Quaternion* rotation, Transform* parent);
    void DespawnNow(uint64_t id);
    Template* FindTemplate(std::string_view name);
    const Template* FindTemplate(std::string_view name) const;
    Instance* FindInstance(const GameObject& object);
    const Instance* FindInstance(const GameObject& object) const;

    std::string m_name;
    Ref<GameObject> m_root;
    std::map<std::string, Template, std::less<>> m_templates;
    std::map<uint64_t, Instance> m_instances;  // by instance id
    std::vector<DelayedDespawn> m_delayed;     // in request order
    uint64_t m_generation = 0;
    uint64_t m_epoch = 0;
};

// The pools of the current world, by name ("Effect", "Default", ...), each
// made on first use and kept for the life of the world.
struct Pools {
    static Pool& Get(std::string_view name);
};

}  // namespace engine

/*
 * Hands out reusable copies of registered template objects and takes them back, so a spawn makes a
 * new copy only when none is waiting. An instance moves between a first-in, first-out queue under
 * the pool's inactive root and a parent or the active scene. Its generation is 0 while it is in
 * the pool and a fresh number each time it is handed out, which is how stale delayed despawns are
 * recognised. Template epochs do the same for copies of a replaced source. A per-world service
 * ticks the pools to run due despawns and then drop records of destroyed objects.
 */
#include "engine/pool/pool.hpp"

#include <memory>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/scene/scene_manager.hpp"

namespace engine {
namespace {

constexpr const char* kSpawnedHook = "OnSpawned";
constexpr const char* kDespawnedHook = "OnDespawned";

void SendHook(GameObject& instance, const char* hook) { BroadcastMessage(instance, hook); }

// Returned instances live in the kept slot under the pool root; a handed-out
// one belongs to the active scene, so a scene load takes it like any other
// object of the scene.
void PlaceAtSceneRoot(GameObject& instance) {
    instance.transform().SetParent(nullptr, false);
    World& w = World::Current();
    w.MoveToSceneSlot(&instance, w.ActiveSceneSlot());
}

class PoolService {
public:
    PoolService() {
        m_hook = World::Current().AddPhaseHook(FramePhase::DelayedCalls, [this] { Tick(); });
    }
    // There may be no current world at this point, and then there is no hook to remove.
    ~PoolService() {
        if (World* w = World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
    }
    // The phase hook captures `this`, so the service must stay at one address.
    PoolService(const PoolService&) = delete;
    PoolService& operator=(const PoolService&) = delete;

    // Makes the pool on first request. The returned reference survives later additions because the
    // vector holds pointers and no pool is removed from it.
    Pool& Get(std::string_view name) {
        for (auto& pool : m_pools) {
            if (pool->Name() == name) return *pool;
        }
        m_pools.push_back(std::make_unique<Pool>(std::string(name)));
        return *m_pools.back();
    }

private:
    void Tick() {
        const double now = World::Current().ScaledTime();
        // By index: a despawn hook may make a new pool.
        for (size_t i = 0; i < m_pools.size(); ++i) {
            // Despawns go first, so objects their hooks destroy outright are forgotten in the same
            // tick.
            m_pools[i]->RunDelayedDespawns(now);
            m_pools[i]->ForgetDestroyed();
        }
    }

    std::vector<std::unique_ptr<Pool>> m_pools;  // in creation order
    World::HookId m_hook = 0;
};

}  // namespace

Pool::Pool(std::string name) : m_name(std::move(name)) {}

void Pool::RegisterTemplate(std::string name, const GameObject& source) {
    const Transform& t = source.transform();
    const Pose pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    auto it = m_templates.find(name);
    if (it == m_templates.end()) {
        m_templates.emplace(std::move(name), Template{Ref<const GameObject>(&source), pose, ++m_epoch, {}});
        return;
    }
    Template& entry = it->second;
    // Registering the same source again keeps its epoch and waiting copies. A changed pose is
    // still picked up, since SpawnAt reads it anew.
    if (entry.source.Get() == &source) return;
    Log::Debug("pool '" + m_name + "': template '" + it->first + "' now copies '" + source.Name() + "'");
    entry.source = Ref<const GameObject>(&source);
    entry.pose = pose;
    // Copies still out keep the old epoch. If one was made under epoch 1 and the name is now at 2,
    // DespawnNow destroys it instead of queueing it.
    entry.epoch = ++m_epoch;
    // Waiting copies of the old source would be handed out under the new name.
    auto stale = std::move(entry.free);
    entry.free.clear();
    for (auto& ref : stale) {
        if (GameObject* go = ref.Get()) Destroy(go);
    }
}

bool Pool::HasTemplate(std::string_view name) const { return FindTemplate(name) != nullptr; }

GameObject* Pool::Spawn(std::string_view name, Transform* parent) { return SpawnAt(name, nullptr, nullptr, parent); }

GameObject* Pool::Spawn(std::string_view name, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return SpawnAt(name, &position, &rotation, parent);
}

GameObject* Pool::SpawnAt(std::string_view name, const Vector3* position, const Quaternion* rotation,
                          Transform* parent) {
    Template* entry = FindTemplate(name);
    if (!entry) {
        Log::Error("pool '" + m_name + "' has no template named '" + std::string(name) + "'; nothing spawned");
        return nullptr;
    }
    const GameObject* source = entry->source.Get();
    // While the source exists its current pose is used. Once it is gone the last stored pose
    // remains, so waiting copies can still be spawned.
    if (source) {
        const Transform& st = source->transform();
        entry->pose = {st.LocalPosition(), st.LocalRotation(), st.LocalScale()};
    }

    GameObject* instance = nullptr;
    // Takes the longest-waiting usable copy and discards dead entries on the way: from destroyed,
    // B, C it returns B and leaves C.
    while (!entry->free.empty() && !instance) {
        GameObject* candidate = entry->free.front().Get();
        entry->free.pop_front();
        if (candidate && !candidate->IsPendingDestroy()) instance = candidate;
    }
    if (!instance) {
        if (!source || source->IsPendingDestroy()) {
            Log::Error("pool '" + m_name + "': the template of '" + std::string(name) + "' is gone; nothing spawned");
            return nullptr;
        }
        // Under the inactive root, so nothing of the copy wakes before it is placed.
        instance = Instantiate(*source, &Root().transform());
        if (!instance) {
            Log::Error("pool '" + m_name + "': copying the template of '" + std::string(name) + "' failed");
            return nullptr;
        }
        // Generation 0 marks the copy as not yet handed out; the real number is set once it is
        // placed.
        m_instances[instance->InstanceId()] = Instance{Ref<GameObject>(instance), std::string(name), entry->epoch, 0};
    }

    Ref<GameObject> ref(instance);
    Transform& t = instance->transform();
    // Switching the instance itself off keeps it asleep when it leaves the inactive root, so its
    // pose is complete before activation below.
    instance->SetActive(false);  // still under the inactive root: no hooks
    if (parent) {
        t.SetParent(parent, false);
    } else {
        PlaceAtSceneRoot(*instance);
    }
    // The pose is set after parenting, because a given position and rotation go through the
    // non-local setters and depend on the parent. Scale comes from the template either way.
    t.SetLocalScale(entry->pose.scale);
    if (position) {
        t.SetPosition(*position);
        t.SetRotation(*rotation);
    } else {
        t.SetLocalPosition(entry->pose.position);
        t.SetLocalRotation(entry->pose.rotation);
    }
    // Numbered before activation, so code run by SetActive already sees the instance as spawned.
    // The counter is shared by the whole pool, so a number is not reused.
    m_instances[instance->InstanceId()].generation = ++m_generation;

    instance->SetActive(true);
    if (!ref) return nullptr;  // its Awake or OnEnable destroyed it
    SendHook(*instance, kSpawnedHook);
    // A spawn hook may destroy the instance too, and the caller then gets null.
    return ref.Get();
}

void Pool::Despawn(GameObject& instance, float delaySeconds) {
    const Instance* entry = FindInstance(instance);
    if (!entry) {
        Log::Warning("pool '" + m_name + "': '" + instance.Name() + "' is not one of its instances; not despawned");
        return;
    }
    if (entry->generation == 0) {
        Log::Debug("pool '" + m_name + "': '" + instance.Name() + "' is already back in the pool");
        return;
    }
    // A delayed instance stays spawned until its time comes: at scaled time 10 a delay of 2.5 is
    // due at 12.5. Zero or negative delays return it at once.
    if (delaySeconds > 0.0f) {
        const double due = World::Current().ScaledTime() + static_cast<double>(delaySeconds);
        m_delayed.push_back({Ref<GameObject>(&instance), entry->generation, due});
        return;
    }
    DespawnNow(instance.InstanceId());
}

void Pool::DespawnNow(uint64_t id) {
    auto it = m_instances.find(id);
    if (it == m_instances.end()) return;
    Ref<GameObject> ref = it->second.object;
    if (!ref) return;
    // Cleared before the hook runs, so a handler that despawns the same instance again is turned
    // away by Despawn instead of recursing.
    it->second.generation = 0;
    // Copied out because handlers may spawn and so change the map; the iterator is not used after
    // the hook.
    const std::string name = it->second.templateName;
    const uint64_t epoch = it->second.epoch;

    SendHook(*ref, kDespawnedHook);
    if (!ref) return;  // a handler destroyed it at once
    ref->SetActive(false);
    if (!ref) return;
    ref->transform().SetParent(&Root().transform(), false);

    // Looked up only after the hooks, since a handler may have registered a new source under this
    // name.
    Template* entry = FindTemplate(name);
    if (!entry || entry->epoch != epoch) {
        Destroy(ref.Get());  // a copy of a source the name no longer stands for
        return;
    }
    // Queued last, so a spawn made from a despawn handler cannot hand out this half-returned
    // instance.
    entry->free.push_back(ref);
}

// Moves due entries to a separate list before acting on them. With now at 12.5, an entry due at
// 12.5 runs and one due at 12.6 stays.
void Pool::RunDelayedDespawns(double now) {
    if (m_delayed.empty()) return;
    std::vector<DelayedDespawn> due;
    std::erase_if(m_delayed, [&](const DelayedDespawn& d) {
        if (d.due > now) return false;
        due.push_back(d);
        return true;
    });
    // Hooks run below may ask for more despawns; the list above is settled.
    for (const DelayedDespawn& d : due) {
        GameObject* go = d.object.Get();
        if (!go) continue;
        // An entry queued at generation 5 is dropped if the instance now reads 0 or 9. This also
        // makes the second of two delayed requests for one hand-out harmless.
        const Instance* entry = FindInstance(*go);
        // Returned since, and maybe out again on a later hand-out.
        if (!entry || entry->generation != d.generation) continue;
        DespawnNow(go->InstanceId());
    }
}

void Pool::ForgetDestroyed() {
    std::erase_if(m_instances, [](const auto& item) { return !item.second.object; });
    for (auto& [name, entry] : m_templates) {
        std::erase_if(entry.free, [](const Ref<GameObject>& ref) { return !ref; });
    }
    std::erase_if(m_delayed, [](const DelayedDespawn& d) { return !d.object; });
}

bool Pool::IsSpawned(const GameObject& instance) const { return SpawnGeneration(instance) != 0; }

// Callers can keep this number and compare it later to tell whether it is still the same hand-out.
// Foreign and returned objects both give 0.
uint64_t Pool::SpawnGeneration(const GameObject& instance) const {
    const Instance* entry = FindInstance(instance);
    return entry ? entry->generation : 0;
}

size_t Pool::SpawnedCount(std::string_view name) const {
    size_t n = 0;
    for (const auto& [id, entry] : m_instances) {
        // Matches by name and not by epoch, so copies of a replaced source count while they are
        // out.
        if (entry.object && entry.generation != 0 && entry.templateName == name) ++n;
    }
    return n;
}

size_t Pool::DespawnedCount(std::string_view name) const {
    const Template* entry = FindTemplate(name);
    if (!entry) return 0;
    size_t n = 0;
    // Destroyed copies can linger in the queue until the next tick, so empty references are not
    // counted.
    for (const auto& ref : entry->free) n += ref ? 1 : 0;
    return n;
}

// Made on first use, and again if the old root was destroyed or is about to be. It survives scene
// loads, and the waiting instances under it with it.
GameObject& Pool::Root() {
    if (GameObject* root = m_root.Get(); root && !root->IsPendingDestroy()) return *root;
    GameObject* root = GameObject::Create(m_name + " Pool", nullptr, false);
    SceneManager::DontDestroyOnLoad(root);
    m_root = Ref<GameObject>(root);
    return *root;
}

Pool::Template* Pool::FindTemplate(std::string_view name) {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

const Pool::Template* Pool::FindTemplate(std::string_view name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

Pool::Instance* Pool::FindInstance(const GameObject& object) {
    auto it = m_instances.find(object.InstanceId());
    // The id alone is not enough: the record must also still refer to this very object, so an
    // emptied reference gives null.
    return it == m_instances.end() || it->second.object.Get() != &object ? nullptr : &it->second;
}

const Pool::Instance* Pool::FindInstance(const GameObject& object) const {
    auto it = m_instances.find(object.InstanceId());
    return it == m_instances.end() || it->second.object.Get() != &object ? nullptr : &it->second;
}

Pool& Pools::Get(std::string_view name) { return World::Current().Service<PoolService>().Get(name); }

}  // namespace engine

#pragma once
// The world: every piece of engine state lives here (objects and their
// handles, scenes' root lists, clocks, frame phases, registries, the
// main-thread dispatcher). One world exists at a time; tests make a fresh one
// per test. Destroying the world tears everything down in a fixed order (see
// engine/README.md).

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/dispatcher.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace engine {

struct WorldConfig {
    double frameTime = 1.0 / 60.0;  // unscaled seconds per Step()
    double fixedStep = 0.02;        // constant for the life of the world
    int maxFixedStepsPerFrame = 8;
    uint64_t seed = 1;  // for the shared random generator
    bool captureLog = true;
};

// The frame phases that modules hook into. The world runs them in this
// order each frame, with its own work between them:
//   advance clocks, Input, SceneSwitch, start hooks,
//   fixed steps (each: FixedUpdate hooks then AfterFixedStep),
//   Update hooks, DelayedCalls, Routines, Animators, LateUpdate hooks,
//   Render, EndOfFrame, deferred destruction, dispatcher drain, Reclaim.
// Reclaim runs last, while the memory of objects destroyed in the frame is
// still there: the place to drop anything that refers to them.
enum class FramePhase {
    Input,
    SceneSwitch,
    AfterFixedStep,
    DelayedCalls,
    Routines,
    Animators,
    Render,
    EndOfFrame,
    Reclaim,
    Count
};

const char* FramePhaseName(FramePhase phase);

// Ordered owner of per-world instances keyed by address; destroyed in
// reverse creation order.
class WorldRegistry {
public:
    WorldRegistry() = default;
    WorldRegistry(const WorldRegistry&) = delete;
    WorldRegistry& operator=(const WorldRegistry&) = delete;
    ~WorldRegistry() { Clear(); }

    void* Find(const void* key) const;
    void* Add(const void* key, void* instance, void (*deleter)(void*));
    bool Remove(const void* key);
    void Clear();
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        const void* key;
        void* instance;
        void (*deleter)(void*);
    };
    std::list<Entry> m_entries;
    std::unordered_map<const void*, std::list<Entry>::iterator> m_index;
};

struct ApplicationListener {
    std::function<void(bool)> pause;
    std::function<void(bool)> focus;
    std::function<void()> quit;
};

class World {
public:
    explicit World(WorldConfig config = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World& Current();
    static World* CurrentOrNull();
    const WorldConfig& Config() const { return m_config; }

    // ---- Frame loop -------------------------------------------------------
    void Step(int frames = 1);  // at the configured frame time
    void Frame(double unscaledDelta);
    // Steps until `done` holds (checked after each frame); false after maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    using HookId = uint64_t;
    HookId AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(HookId id);

    // ---- Time -------------------------------------------------------------
    double ScaledTime() const { return m_scaledTime; }
    double UnscaledTime() const { return m_unscaledTime; }
    double ScaledDelta() const { return m_inFixedStep ? m_config.fixedStep : m_scaledDelta; }
    double UnscaledDelta() const { return m_unscaledDelta; }
    double FixedTime() const { return m_fixedTime; }
    int64_t FrameCount() const { return m_frameCount; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale);  // takes effect from the next frame
    bool InFixedStep() const { return m_inFixedStep; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // ---- Application events ----------------------------------------------
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    // Ends the loop after the current frame; callers must do nothing after it.
    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    // The same, because the program cannot go on (its start-up failed): logs
    // `reason` as an error, and the app ends with a failing exit code. The
    // first reason is kept.
    void QuitWithError(std::string_view reason);
    bool QuitFailed() const { return !m_quitError.empty(); }
    const std::string& QuitError() const { return m_quitError; }
    HookId AddApplicationListener(ApplicationListener listener);
    void RemoveApplicationListener(HookId id);

    // ---- Objects ----------------------------------------------------------
    GameObject* CreateGameObject(std::string name, Transform* parent, bool active);
    void Destroy(Object* target, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* target);
    Object* Resolve(uint32_t slot, uint64_t id) const {
        return slot < m_slots.size() && m_slots[slot].id == id ? m_slots[slot].object : nullptr;
    }
    size_t LiveObjectCount() const { return m_liveObjects; }

    // ---- Scenes' root lists (the scene module builds on these) ------------
    // Handle 0 holds the objects kept across scene loads.
    static constexpr int kKeptScene = 0;
    int CreateSceneSlot(std::string name);
    void DestroySceneSlot(int handle);  // destroys its objects at once
    int ActiveSceneSlot() const { return m_activeScene; }
    void SetActiveSceneSlot(int handle);
    const std::string& SceneSlotName(int handle) const;
    std::vector<int> SceneSlots() const;  // in creation order, kept slot excluded
    const std::vector<GameObject*>& RootsOf(int handle) const;
    void MoveToKeptScene(GameObject* object) { MoveToSceneSlot(object, kKeptScene); }
    // Moves a root object (and everything below it) to another slot.
    void MoveToSceneSlot(GameObject* object, int handle);

    // ---- Registries -------------------------------------------------------
    // Engine module state, destroyed last (in reverse creation order).
    template <class T>
    T& Service() {
        return Obtain<T>(m_services);
    }
    template <class T>
    T* FindService() {
        return static_cast<T*>(m_services.Find(&TypeKey<T>::key));
    }
    WorldRegistry& Statics() { return m_statics; }
    WorldRegistry& Singletons() { return m_singletons; }
    bool SingletonsClosed() const { return m_singletonsClosed; }
    // Instances made after the singletons were dropped at teardown; freed last.
    WorldRegistry& LateSingletons() { return m_lateSingletons; }

    std::shared_ptr<MainThreadDispatcher> Dispatcher() const { return m_dispatcher; }
    const LogCapture* Capture() const { return m_capture.get(); }
    LogCapture* Capture() { return m_capture.get(); }
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    bool TearingDown() const { return m_tearingDown; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Object;

    template <class T>
    struct TypeKey {
        static inline const char key = 0;
    };
    template <class T>
    static T& Obtain(WorldRegistry& registry) {
        if (void* p = registry.Find(&TypeKey<T>::key)) return *static_cast<T*>(p);
        T* made = new T();
        registry.Add(&TypeKey<T>::key, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }

    struct Slot {
        Object* object = nullptr;
        uint64_t id = 0;
        std::unique_ptr<GameObject> owned;  // game objects are owned by their slot
    };
    struct SceneSlot {
        int handle = 0;
        std::string name;
        std::vector<GameObject*> roots;
        bool alive = true;
    };
    struct PhaseHook {
        HookId id;
        std::function<void()> fn;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    void Register(Object* object, std::unique_ptr<GameObject> owned);
    void AttachComponent(GameObject* owner, std::unique_ptr<Component> component);
    void ApplyActiveChange(GameObject* root);
    void DeliverEnable(Component* c);
    void DeliverDisable(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    void Reparent(Transform* child, Transform* parent);
    void RemoveFromParentList(Transform* t);
    int SiblingIndex(const Transform* t) const;
    void SetSiblingIndex(Transform* t, int index);
    SceneSlot* FindScene(int handle);
    const SceneSlot* FindScene(int handle) const;
    void MarkPending(Object* target);
    void DestroyNow(Object* target);
    void DestroyObjectTree(GameObject* root);
    void DestroyComponentNow(Component* c);
    void Invalidate(Object* object);
    void RunHooks(FramePhase phase);
    void RunStarts();
    template <class F>
    void ForEachFrameComponent(F&& call);
    void CompactFrameList();
    void RemoveFromFrameList(Component* c);
    void ProcessDestroys();
    template <class Member, class... Args>
    void NotifyApplicationListeners(Member which, Args... args);
    void SendToComponents(const std::function<void(Component*)>& call);

    WorldConfig m_config;
    std::thread::id m_mainThread;
    std::unique_ptr<LogCapture> m_capture;

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    size_t m_liveObjects = 0;
    std::vector<SceneSlot> m_scenes;
    int m_nextSceneHandle = 1;
    int m_activeScene = 0;

    std::vector<Component*> m_frameComponents;  // creation order; null holes compacted per frame
    bool m_frameListDirty = false;
    std::vector<Ref<Component>> m_pendingStarts;
    std::vector<Ref<Object>> m_pendingDestroys;
    std::vector<DelayedDestroy> m_delayedDestroys;
    std::vector<std::unique_ptr<GameObject>> m_graveyardObjects;
    std::vector<std::unique_ptr<Component>> m_graveyardComponents;

    std::vector<PhaseHook> m_hooks[static_cast<int>(FramePhase::Count)];
    std::vector<std::pair<HookId, ApplicationListener>> m_appListeners;
    HookId m_nextHookId = 1;

    double m_unscaledTime = 0.0;
    double m_unscaledDelta = 0.0;
    double m_scaledTime = 0.0;
    double m_scaledDelta = 0.0;
    double m_fixedTime = 0.0;
    int64_t m_fixedAccumulatorUs = 0;
    int64_t m_frameCount = 0;
    float m_timeScale = 1.0f;
    bool m_inFixedStep = false;
    bool m_inFrame = false;
    int m_targetFrameRate = -1;
    bool m_quitRequested = false;
    std::string m_quitError;
    bool m_tearingDown = false;
    bool m_singletonsClosed = false;

    std::shared_ptr<MainThreadDispatcher> m_dispatcher;
    WorldRegistry m_singletons;
    WorldRegistry m_lateSingletons;
    WorldRegistry m_statics;
    WorldRegistry m_services;
};

// Free forms used by game code.
inline void Destroy(Object* target, float delaySeconds = 0.0f) { World::Current().Destroy(target, delaySeconds); }
template <class T>
void Destroy(const Ref<T>& target, float delaySeconds = 0.0f) {
    if (T* p = target.Get()) World::Current().Destroy(dynamic_cast<Object*>(p), delaySeconds);
}
inline void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
template <class T>
void DestroyImmediate(const Ref<T>& target) {
    if (T* p = target.Get()) World::Current().DestroyImmediate(dynamic_cast<Object*>(p));
}

}  // namespace engine

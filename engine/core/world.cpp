/*
 * Steps the game loop, hands out handles to live objects and calls component hooks in a fixed
 * order. A frame advances the clocks, then runs starts, fixed steps and updates with phase hooks
 * between them, and last carries out queued destruction and frees what died. Objects sit in
 * numbered slots, and a handle resolves while its id matches the slot's, so hooks may destroy
 * things that a running loop still refers to. Flags on the components record which hooks were
 * already delivered. One world may exist at a time, reached through a file-level pointer.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/quit_signal.hpp"
#include "engine/core/world_internal.hpp"

namespace engine {
namespace {

// Not owning. The constructor sets it and the destructor clears it as its last step, so teardown
// hooks can still reach the world.
World* g_current = nullptr;
// Ids are never reused, not even across worlds, so an old handle can never
// come back to life.
std::atomic<uint64_t> g_nextId{1};

}  // namespace

const char* FramePhaseName(FramePhase phase) {
    // There is no default case, so compilers that check enum switches can point out a phase added
    // without a name. Count and out-of-range values fall through to "?".
    switch (phase) {
        case FramePhase::Input: return "input";
        case FramePhase::SceneSwitch: return "scene-switch";
        case FramePhase::AfterFixedStep: return "after-fixed-step";
        case FramePhase::DelayedCalls: return "delayed-calls";
        case FramePhase::Routines: return "routines";
        case FramePhase::Animators: return "animators";
        case FramePhase::Render: return "render";
        case FramePhase::EndOfFrame: return "end-of-frame";
        case FramePhase::Reclaim: return "reclaim";
        case FramePhase::Count: break;
    }
    return "?";
}

// ---- WorldRegistry ----------------------------------------------------------

void* WorldRegistry::Find(const void* key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second->instance;
}

// The key must not be held yet; Obtain looks it up before adding. The index stores list iterators,
// which stay valid while other entries come and go.
void* WorldRegistry::Add(const void* key, void* instance, void (*deleter)(void*)) {
    m_entries.push_back({key, instance, deleter});
    m_index[key] = std::prev(m_entries.end());
    return instance;
}

bool WorldRegistry::Remove(const void* key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    // Copied out because both erases below end the life of what the iterator points to, and the
    // deleter is still needed after them.
    Entry entry = *it->second;
    m_entries.erase(it->second);
    m_index.erase(it);
    entry.deleter(entry.instance);  // after unlinking, so a destructor that looks itself up finds nothing
    return true;
}

// Takes the newest entry each time: A, B, C go as C, B, A. The list is read afresh on every round,
// so an instance that a destructor adds on the way is destroyed too, as the next one.
void WorldRegistry::Clear() {
    while (!m_entries.empty()) Remove(m_entries.back().key);
}

// ---- Object -----------------------------------------------------------------

Object::Object() = default;
Object::~Object() = default;

// With no world alive a handle resolves to null instead of failing, so handles may outlive the
// world.
Object* detail::ResolveSlot(uint32_t slot, uint64_t id) {
    World* w = g_current;
    return w ? w->Resolve(slot, id) : nullptr;
}

// ---- World ------------------------------------------------------------------

World::World(WorldConfig config)
    : m_config(config),
      m_mainThread(std::this_thread::get_id()),
      m_dispatcher(std::make_shared<MainThreadDispatcher>()) {
    assert(g_current == nullptr && "one world at a time");
    // Corrected in the stored copy, so Config() reports the values really in use. The frame loop
    // relies on a positive step and on at least one allowed step per frame.
    if (m_config.fixedStep <= 0.0) m_config.fixedStep = 0.02;
    if (m_config.maxFixedStepsPerFrame < 1) m_config.maxFixedStepsPerFrame = 1;
    g_current = this;
    if (m_config.captureLog) m_capture = std::make_unique<LogCapture>();
    m_slots.emplace_back();  // slot 0 is never used, so an empty handle never resolves
    // The kept scene takes handle 0 and must exist before other slots are made; m_nextSceneHandle
    // starts at 1 to leave that handle to it.
    m_scenes.push_back({kKeptScene, "DontDestroyOnLoad", {}, true});
    m_activeScene = CreateSceneSlot("Default");
}

World::~World() {
    // Set before the first hook runs, so that hooks called from here on can tell teardown from
    // ordinary destruction.
    m_tearingDown = true;
    // 1. The application is told it quits.
    SendToComponents([](Component* c) { c->OnApplicationQuit(); });
    NotifyApplicationListeners(&ApplicationListener::quit);
    // 2. The scenes go (their destroyed hooks may still use singletons and
    //    write preferences), 3. then the kept objects.
    for (int handle : SceneSlots()) DestroySceneSlot(handle);
    // Kept objects go after the ordinary scenes, so destroyed hooks in those scenes can still
    // reach them.
    DestroySceneSlot(kKeptScene);
    ProcessDestroys();
    // Components still waiting for their Start never get it.
    m_pendingStarts.clear();
    // 4. Lazy singletons, newest first; 5. static state.
    m_singletonsClosed = true;
    // The closed flag is raised before this, so a destructor that wants a singleton already
    // dropped can see that it must use LateSingletons().
    m_singletons.Clear();
    m_statics.Clear();
    size_t dropped = m_dispatcher->Discard();
    if (dropped) Log::Warning("world teardown dropped " + std::to_string(dropped) + " main-thread tasks");
    // 6. Engine services last (the preference backend saves in its destructor).
    m_services.Clear();
    // After the services, since destructors in the steps above may still have made or used late
    // instances.
    m_lateSingletons.Clear();
    // Dead objects keep their memory until the registries are empty, because instances there may
    // still point at them.
    m_graveyardComponents.clear();
    m_graveyardObjects.clear();
    m_capture.reset();
    g_current = nullptr;
}

World& World::Current() {
    assert(g_current && "no world");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

// ---- Frame loop -------------------------------------------------------------

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(m_config.frameTime);
}

// Asks before each frame and once more after the last. A condition that already holds runs no
// frame; with maxFrames 3 and a condition that never holds, 3 frames run and it is asked 4 times.
bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(m_config.frameTime);
    }
    return done();
}

World::HookId World::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    // Phase hooks and application listeners draw ids from the same counter, so an id belongs to
    // one or the other, never both.
    HookId id = m_nextHookId++;
    m_hooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

// The id doesn't tell its phase, so all lists are searched. An unknown id changes nothing.
void World::RemovePhaseHook(HookId id) {
    for (auto& list : m_hooks) {
        std::erase_if(list, [id](const PhaseHook& h) { return h.id == id; });
    }
}

void World::RunHooks(FramePhase phase) {
    // A copy, so a hook may add or remove hooks.
    auto hooks = m_hooks[static_cast<int>(phase)];
    // Since the copy is what runs, a hook removed during this pass is still called in it, and one
    // added during it waits for the next pass of the phase.
    for (auto& h : hooks) h.fn();
}

// Zero is allowed and pauses scaled time: the accumulator gains nothing, so fixed steps stop,
// while Update hooks and unscaled time go on. A rejected value leaves the old scale in place.
void World::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("time scale must be finite and not negative; kept " + std::to_string(m_timeScale));
        return;
    }
    m_timeScale = scale;
}

void World::Frame(double unscaledDelta) {
    ENGINE_MAIN_THREAD();
    // A nested frame would compact the component list and free the graveyard while the outer
    // frame's loops still use both.
    if (m_inFrame) {
        Log::Error("a frame was started inside a frame; ignored");
        return;
    }
    m_inFrame = true;
    // Written as a negated comparison so that NaN is caught along with negative values; infinity
    // needs the second test. The frame still runs, with no time passing.
    if (!(unscaledDelta >= 0.0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.0;

    // A SIGINT or SIGTERM since the last frame asks the loop to stop.
    if (TakeQuitSignal()) Quit();

    // (1) Clocks. The scale read here holds for the whole frame.
    ++m_frameCount;
    m_unscaledDelta = unscaledDelta;
    m_unscaledTime += unscaledDelta;
    m_scaledDelta = unscaledDelta * static_cast<double>(m_timeScale);
    m_scaledTime += m_scaledDelta;

    RunHooks(FramePhase::Input);        // (2)
    RunHooks(FramePhase::SceneSwitch);  // (3)
    RunStarts();                        // (4)

    // (5) Fixed steps from an accumulator in whole microseconds, so that
    // scale 2 gives exactly twice the steps.
    const int64_t stepUs = std::llround(m_config.fixedStep * 1e6);
    // With the defaults, a step is 20000 and a frame adds 16667. Frame one runs no step, frame two
    // reaches 33334 and runs one, leaving 13334, and frame three reaches 30001 and runs one,
    // leaving 10001.
    m_fixedAccumulatorUs += std::llround(m_scaledDelta * 1e6);
    int steps = 0;
    while (m_fixedAccumulatorUs >= stepUs && steps < m_config.maxFixedStepsPerFrame) {
        m_fixedAccumulatorUs -= stepUs;
        ++steps;
        m_fixedTime += m_config.fixedStep;
        // While this is set, ScaledDelta() returns the fixed step, so code shared by Update and
        // FixedUpdate reads the right delta in both.
        m_inFixedStep = true;
        ForEachFrameComponent([](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::AfterFixedStep);
        m_inFixedStep = false;
    }
    // After a stall the rest is dropped rather than carried into later frames.
    if (m_fixedAccumulatorUs >= stepUs) m_fixedAccumulatorUs %= stepUs;

    ForEachFrameComponent([](Component* c) { c->Update(); });      // (6)
    RunHooks(FramePhase::DelayedCalls);                            // (7)
    RunHooks(FramePhase::Routines);                                // (8)
    RunHooks(FramePhase::Animators);                               // (9)
    ForEachFrameComponent([](Component* c) { c->LateUpdate(); });  // (10)
    RunHooks(FramePhase::Render);                                  // (11)
    RunHooks(FramePhase::EndOfFrame);                              // (12)
    ProcessDestroys();                                             // (13)
    m_dispatcher->Drain();                                         // (14)
    RunHooks(FramePhase::Reclaim);                                 // (15)

    // The component loops are over, so indices may shift now. The graveyards are emptied after the
    // Reclaim hooks, which may still look at objects that died in this frame.
    CompactFrameList();
    m_graveyardComponents.clear();
    m_graveyardObjects.clear();
    m_inFrame = false;
}

template <class F>
void World::ForEachFrameComponent(F&& call) {
    // Indexed, because hooks may add components (appended, not yet started)
    // or destroy them (their entry becomes null).
    for (size_t i = 0; i < m_frameComponents.size(); ++i) {
        Component* c = m_frameComponents[i];
        // A component added during Update has not started, so its first Update comes after the
        // start phase of a later frame. Size and entry are read anew each time, as a hook may make
        // the vector reallocate.
        if (c && c->m_started && c->m_enabledDelivered && !c->IsPendingDestroy()) call(c);
    }
}

void World::CompactFrameList() {
    if (!m_frameListDirty) return;
    std::erase(m_frameComponents, nullptr);
    // Erasing keeps creation order but shifts entries, and RemoveFromFrameList trusts m_frameIndex
    // to find the right one.
    for (size_t i = 0; i < m_frameComponents.size(); ++i) m_frameComponents[i]->m_frameIndex = static_cast<int64_t>(i);
    m_frameListDirty = false;
}

void World::RemoveFromFrameList(Component* c) {
    // A negative index means the component has no entry: it takes no frame hooks or was already
    // removed.
    if (c->m_frameIndex < 0) return;
    // A hole, compacted after the frame, so running loops keep their indices.
    m_frameComponents[static_cast<size_t>(c->m_frameIndex)] = nullptr;
    c->m_frameIndex = -1;
    m_frameListDirty = true;
}

void World::RunStarts() {
    // Components enabled by a Start hook start in this same phase.
    detail::DrainInRounds(m_pendingStarts, "start hooks keep enabling new components; the rest start next frame",
                          [](Ref<Component>& ref) {
                              Component* c = ref.Get();
                              if (!c) return;
                              // Cleared before the checks, so a component disabled while it waited
                              // can be queued again by its next enable.
                              c->m_startQueued = false;
                              if (c->m_started || !c->m_enabledDelivered || c->IsPendingDestroy()) return;
                              c->m_started = true;
                              c->Start();
                          });
}

// ---- Application events -----------------------------------------------------

void World::SendToComponents(const std::function<void(Component*)>& call) {
    // The targets are gathered first as references, because a call may destroy a later target or
    // add components. Disabled components on active objects are included; components without frame
    // hooks are not in the list and hear nothing.
    std::vector<Ref<Component>> targets;
    for (Component* c : m_frameComponents) {
        if (c && c->m_awoken && c->gameObject().ActiveInHierarchy()) targets.emplace_back(c);
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) call(c);
    }
}

void World::QuitWithError(std::string_view reason) {
    // The text is never empty, because QuitFailed() tells failure by m_quitError having content.
    const std::string text = reason.empty() ? std::string("the program cannot go on") : std::string(reason);
    Log::Error(text);
    if (m_quitError.empty()) m_quitError = text;
    m_quitRequested = true;
}

void World::SendApplicationPause(bool paused) {
    SendToComponents([paused](Component* c) { c->OnApplicationPause(paused); });
    NotifyApplicationListeners(&ApplicationListener::pause, paused);
}

void World::SendApplicationFocus(bool focused) {
    SendToComponents([focused](Component* c) { c->OnApplicationFocus(focused); });
    NotifyApplicationListeners(&ApplicationListener::focus, focused);
}

template <class Member, class... Args>
void World::NotifyApplicationListeners(Member which, Args... args) {
    // A copy, so a listener may add or remove listeners.
    for (auto listeners = m_appListeners; auto& [id, l] : listeners) {
        // A listener may leave functions unset; calling an empty std::function would throw.
        if (l.*which) (l.*which)(args...);
    }
}

World::HookId World::AddApplicationListener(ApplicationListener listener) {
    HookId id = m_nextHookId++;
    m_appListeners.emplace_back(id, std::move(listener));
    return id;
}

void World::RemoveApplicationListener(HookId id) {
    std::erase_if(m_appListeners, [id](const auto& e) { return e.first == id; });
}

// ---- Objects ----------------------------------------------------------------

void World::Register(Object* object, std::unique_ptr<GameObject> owned) {
    // Slots are reused, ids are not: an old handle to a reused slot carries the former id and
    // fails the comparison in Resolve. Game objects hand their ownership to the slot, while
    // components pass null because their game object's list holds them.
    uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    object->m_slot = slot;
    object->m_id = g_nextId.fetch_add(1, std::memory_order_relaxed);
    m_slots[slot].object = object;
    m_slots[slot].id = object->m_id;
    m_slots[slot].owned = std::move(owned);
    ++m_liveObjects;
}

void World::Invalidate(Object* object) {
    // A second call must do nothing, or the slot would enter the free list twice and be given to
    // two objects.
    if (object->m_destroyed) return;
    object->m_destroyed = true;
    object->m_pendingDestroy = true;
    Slot& s = m_slots[object->m_slot];
    s.object = nullptr;
    s.id = 0;
    // The memory moves to the graveyard instead of being freed, so raw pointers held by running
    // hooks stay readable until it is emptied.
    if (s.owned) m_graveyardObjects.push_back(std::move(s.owned));
    m_freeSlots.push_back(object->m_slot);
    --m_liveObjects;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent, bool active) {
    ENGINE_MAIN_THREAD();
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->m_name = std::move(name);
    go->m_activeSelf = active;
    Register(go, std::move(owned));
    auto transform = std::unique_ptr<Transform>(new Transform());
    go->m_transform = transform.get();
    transform->m_gameObject = go;
    // The transform is registered directly and put first in the component list, without passing
    // through AttachComponent, so no Awake or OnEnable runs here.
    Register(transform.get(), nullptr);
    go->m_components.push_back(std::move(transform));
    if (parent) {
        go->m_scene = parent->gameObject().m_scene;
        Reparent(go->m_transform, parent);
        // Made under a dying parent: it goes with the parent.
        if (parent->gameObject().m_pendingDestroy) MarkPending(go);
    } else {
        go->m_scene = m_activeScene;
        // Only an object without a parent is listed as a root here; a child takes its parent's
        // scene.
        FindScene(m_activeScene)->roots.push_back(go);
    }
    go->m_activeInHierarchy = active && (!parent || parent->gameObject().ActiveInHierarchy());
    return go;
}

void World::AttachComponent(GameObject* owner, std::unique_ptr<Component> component) {
    ENGINE_MAIN_THREAD();
    Component* c = component.get();
    c->m_gameObject = owner;
    Register(c, nullptr);
    owner->m_components.push_back(std::move(component));
    if (c->WantsFrameHooks()) {
        c->m_frameIndex = static_cast<int64_t>(m_frameComponents.size());
        m_frameComponents.push_back(c);
    }
    // On an inactive owner nothing is called yet; ApplyActiveChange wakes the component when the
    // object first becomes active.
    if (owner->ActiveInHierarchy()) {
        Ref<Component> ref(c);
        c->m_awoken = true;
        c->Awake();
        // Awake may destroy the component, disable it or deactivate its owner. The reference is
        // tested first, so the component is not read once it is gone.
        if (ref && c->m_enabled && owner->ActiveInHierarchy()) DeliverEnable(c);
    }
}

void World::DeliverEnable(Component* c) {
    // m_enabled is what was asked for, m_enabledDelivered what the component was last told.
    // Comparing against the latter keeps OnEnable and OnDisable strictly alternating, even if a
    // hook toggles the state again.
    if (c->m_enabledDelivered || c->IsPendingDestroy()) return;
    c->m_enabledDelivered = true;
    // Start is queued once in a component's life unless it was disabled before its turn, and only
    // for components that take frame hooks. OnEnable below runs now, ahead of the queued Start.
    if (!c->m_started && !c->m_startQueued && c->WantsFrameHooks()) {
        c->m_startQueued = true;
        m_pendingStarts.emplace_back(c);
    }
    c->OnEnable();
}

void World::DeliverDisable(Component* c) {
    if (!c->m_enabledDelivered) return;
    c->m_enabledDelivered = false;
    c->OnDisable();
}

void World::SetComponentEnabled(Component* c, bool enabled) {
    if (c->m_enabled == enabled) return;
    c->m_enabled = enabled;
    // Before Awake only the wish is recorded; whoever wakes the component reads m_enabled
    // afterwards.
    if (!c->m_awoken) return;
    if (enabled) {
        if (c->gameObject().ActiveInHierarchy()) DeliverEnable(c);
    } else {
        DeliverDisable(c);
    }
}

void World::ApplyActiveChange(GameObject* root) {
    // First settle the flags of the whole subtree, then run the hooks; each
    // hook call re-checks its target, since hooks may change the tree.
    std::vector<Ref<GameObject>> tree;
    detail::CollectTree(root, tree);
    std::vector<Ref<GameObject>> changed;
    for (auto& ref : tree) {
        GameObject* go = ref.Get();
        Transform* parent = go->transform().Parent();
        // Reads the parent's settled flag, so the tree must list parents before their children. If
        // the root turns off, a child with m_activeSelf true gets false here and keeps its own
        // setting for later.
        bool now = go->m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
        if (now != go->m_activeInHierarchy) {
            go->m_activeInHierarchy = now;
            if (!now) ++go->m_deactivations;
            changed.push_back(ref);
        }
    }
    for (auto& ref : changed) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (auto& cref : detail::ComponentsOf(go)) {
            Component* c = cref.Get();
            if (!c || &c->gameObject() != go) continue;
            // Reads the flag as it is now, not as it was when collected: an earlier hook may have
            // switched the object back. The deliver functions then ignore a state the component
            // already knows.
            if (go->m_activeInHierarchy) {
                if (!c->m_awoken && !c->IsPendingDestroy()) {
                    c->m_awoken = true;
                    c->Awake();
                    // Awake may have destroyed its own component.
                    if (!cref) continue;
                }
                if (c->m_enabled && go->m_activeInHierarchy) DeliverEnable(c);
            } else {
                DeliverDisable(c);
            }
        }
    }
}

}  // namespace engine

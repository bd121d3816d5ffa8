#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/quit_signal.hpp"

namespace engine {
namespace {

World* g_current = nullptr;
// Ids are never reused, not even across worlds, so an old handle can never
// come back to life.
std::atomic<uint64_t> g_nextId{1};

const std::vector<GameObject*>& EmptyRoots() {
    static const std::vector<GameObject*>* empty = new std::vector<GameObject*>();
    return *empty;
}

// Pre-order list of handles to `root` and everything below it.
void CollectTree(GameObject* root, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(root);
    Transform& t = root->transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectTree(&t.GetChild(i)->gameObject(), out);
}

void CollectPostOrder(GameObject* root, std::vector<Ref<GameObject>>& out) {
    Transform& t = root->transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectPostOrder(&t.GetChild(i)->gameObject(), out);
    out.emplace_back(root);
}

std::vector<Ref<Component>> ComponentsOf(GameObject* go) {
    std::vector<Ref<Component>> out;
    out.reserve(go->ComponentCount());
    for (size_t i = 0; i < go->ComponentCount(); ++i) out.emplace_back(go->ComponentAt(i));
    return out;
}

}  // namespace

#ifndef NDEBUG
#define ENGINE_MAIN_THREAD() assert(IsMainThread() && "engine objects are main-thread only")
#else
#define ENGINE_MAIN_THREAD() ((void)0)
#endif

const char* FramePhaseName(FramePhase phase) {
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

void* WorldRegistry::Add(const void* key, void* instance, void (*deleter)(void*)) {
    m_entries.push_back({key, instance, deleter});
    m_index[key] = std::prev(m_entries.end());
    return instance;
}

bool WorldRegistry::Remove(const void* key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    Entry entry = *it->second;
    m_entries.erase(it->second);
    m_index.erase(it);
    entry.deleter(entry.instance);  // after unlinking, so a destructor that looks itself up finds nothing
    return true;
}

void WorldRegistry::Clear() {
    while (!m_entries.empty()) Remove(m_entries.back().key);
}

// ---- Object -----------------------------------------------------------------

Object::Object() = default;
Object::~Object() = default;

Object* detail::ResolveSlot(uint32_t slot, uint64_t id) {
    World* w = g_current;
    return w ? w->Resolve(slot, id) : nullptr;
}

// ---- World ------------------------------------------------------------------

World::World(WorldConfig config)
    : m_config(config), m_mainThread(std::this_thread::get_id()), m_dispatcher(std::make_shared<MainThreadDispatcher>()) {
    assert(g_current == nullptr && "one world at a time");
    if (m_config.fixedStep <= 0.0) m_config.fixedStep = 0.02;
    if (m_config.maxFixedStepsPerFrame < 1) m_config.maxFixedStepsPerFrame = 1;
    g_current = this;
    if (m_config.captureLog) m_capture = std::make_unique<LogCapture>();
    m_slots.emplace_back();  // slot 0 is never used, so an empty handle never resolves
    m_scenes.push_back({kKeptScene, "DontDestroyOnLoad", {}, true});
    m_activeScene = CreateSceneSlot("Default");
}

World::~World() {
    m_tearingDown = true;
    // 1. The application is told it quits.
    SendToComponents([](Component* c) { c->OnApplicationQuit(); });
    for (auto listeners = m_appListeners; auto& [id, l] : listeners) {
        if (l.quit) l.quit();
    }
    // 2. The scenes go (their destroyed hooks may still use singletons and
    //    write preferences), 3. then the kept objects.
    for (int handle : SceneSlots()) DestroySceneSlot(handle);
    DestroySceneSlot(kKeptScene);
    ProcessDestroys();
    m_pendingStarts.clear();
    // 4. Lazy singletons, newest first; 5. static state.
    m_singletonsClosed = true;
    m_singletons.Clear();
    m_statics.Clear();
    size_t dropped = m_dispatcher->Discard();
    if (dropped) Log::Warning("world teardown dropped " + std::to_string(dropped) + " main-thread tasks");
    // 6. Engine services last (the preference backend saves in its destructor).
    m_services.Clear();
    m_lateSingletons.Clear();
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

bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(m_config.frameTime);
    }
    return done();
}

World::HookId World::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    HookId id = m_nextHookId++;
    m_hooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

void World::RemovePhaseHook(HookId id) {
    for (auto& list : m_hooks) {
        std::erase_if(list, [id](const PhaseHook& h) { return h.id == id; });
    }
}

void World::RunHooks(FramePhase phase) {
    // A copy, so a hook may add or remove hooks.
    auto hooks = m_hooks[static_cast<int>(phase)];
    for (auto& h : hooks) h.fn();
}

void World::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("time scale must be finite and not negative; kept " + std::to_string(m_timeScale));
        return;
    }
    m_timeScale = scale;
}

void World::Frame(double unscaledDelta) {
    ENGINE_MAIN_THREAD();
    if (m_inFrame) {
        Log::Error("a frame was started inside a frame; ignored");
        return;
    }
    m_inFrame = true;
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
    m_fixedAccumulatorUs += std::llround(m_scaledDelta * 1e6);
    int steps = 0;
    while (m_fixedAccumulatorUs >= stepUs && steps < m_config.maxFixedStepsPerFrame) {
        m_fixedAccumulatorUs -= stepUs;
        ++steps;
        m_fixedTime += m_config.fixedStep;
        m_inFixedStep = true;
        ForEachFrameComponent([](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::AfterFixedStep);
        m_inFixedStep = false;
    }
    // After a stall the rest is dropped rather than carried into later frames.
    if (m_fixedAccumulatorUs >= stepUs) m_fixedAccumulatorUs %= stepUs;

    ForEachFrameComponent([](Component* c) { c->Update(); });  // (6)
    RunHooks(FramePhase::DelayedCalls);                         // (7)
    RunHooks(FramePhase::Routines);                             // (8)
    RunHooks(FramePhase::Animators);                            // (9)
    ForEachFrameComponent([](Component* c) { c->LateUpdate(); });  // (10)
    RunHooks(FramePhase::Render);                                  // (11)
    RunHooks(FramePhase::EndOfFrame);                              // (12)
    ProcessDestroys();                                             // (13)
    m_dispatcher->Drain();                                         // (14)
    RunHooks(FramePhase::Reclaim);                                 // (15)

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
        if (c && c->m_started && c->m_enabledDelivered && !c->IsPendingDestroy()) call(c);
    }
}

void World::CompactFrameList() {
    if (!m_frameListDirty) return;
    std::erase(m_frameComponents, nullptr);
    for (size_t i = 0; i < m_frameComponents.size(); ++i) m_frameComponents[i]->m_frameIndex = static_cast<int64_t>(i);
    m_frameListDirty = false;
}

void World::RunStarts() {
    // Components enabled by a Start hook start in this same phase.
    for (int round = 0; !m_pendingStarts.empty(); ++round) {
        if (round == 1000) {
            Log::Error("start hooks keep enabling new components; the rest start next frame");
            break;
        }
        auto batch = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->m_startQueued = false;
            if (c->m_started || !c->m_enabledDelivered || c->IsPendingDestroy()) continue;
            c->m_started = true;
            c->Start();
        }
    }
}

// ---- Application events -----------------------------------------------------

void World::SendToComponents(const std::function<void(Component*)>& call) {
    std::vector<Ref<Component>> targets;
    for (Component* c : m_frameComponents) {
        if (c && c->m_awoken && c->gameObject().ActiveInHierarchy()) targets.emplace_back(c);
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) call(c);
    }
}

void World::QuitWithError(std::string_view reason) {
    const std::string text = reason.empty() ? std::string("the program cannot go on") : std::string(reason);
    Log::Error(text);
    if (m_quitError.empty()) m_quitError = text;
    m_quitRequested = true;
}

void World::SendApplicationPause(bool paused) {
    SendToComponents([paused](Component* c) { c->OnApplicationPause(paused); });
    for (auto listeners = m_appListeners; auto& [id, l] : listeners) {
        if (l.pause) l.pause(paused);
    }
}

void World::SendApplicationFocus(bool focused) {
    SendToComponents([focused](Component* c) { c->OnApplicationFocus(focused); });
    for (auto listeners = m_appListeners; auto& [id, l] : listeners) {
        if (l.focus) l.focus(focused);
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
    if (object->m_destroyed) return;
    object->m_destroyed = true;
    object->m_pendingDestroy = true;
    Slot& s = m_slots[object->m_slot];
    s.object = nullptr;
    s.id = 0;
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
    Register(transform.get(), nullptr);
    go->m_components.push_back(std::move(transform));
    if (parent) {
        go->m_scene = parent->gameObject().m_scene;
        Reparent(go->m_transform, parent);
        // Made under a dying parent: it goes with the parent.
        if (parent->gameObject().m_pendingDestroy) MarkPending(go);
    } else {
        go->m_scene = m_activeScene;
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
    if (owner->ActiveInHierarchy()) {
        Ref<Component> ref(c);
        c->m_awoken = true;
        c->Awake();
        if (ref && c->m_enabled && owner->ActiveInHierarchy()) DeliverEnable(c);
    }
}

void World::DeliverEnable(Component* c) {
    if (c->m_enabledDelivered || c->IsPendingDestroy()) return;
    c->m_enabledDelivered = true;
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
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> changed;
    for (auto& ref : tree) {
        GameObject* go = ref.Get();
        Transform* parent = go->transform().Parent();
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
        for (auto& cref : ComponentsOf(go)) {
            Component* c = cref.Get();
            if (!c || &c->gameObject() != go) continue;
            if (go->m_activeInHierarchy) {
                if (!c->m_awoken && !c->IsPendingDestroy()) {
                    c->m_awoken = true;
                    c->Awake();
                    if (!cref) continue;
                }
                if (c->m_enabled && go->m_activeInHierarchy) DeliverEnable(c);
            } else {
                DeliverDisable(c);
            }
        }
    }
}

// ---- Hierarchy --------------------------------------------------------------

World::SceneSlot* World::FindScene(int handle) {
    for (auto& s : m_scenes) {
        if (s.handle == handle && s.alive) return &s;
    }
    return nullptr;
}

const World::SceneSlot* World::FindScene(int handle) const {
    return const_cast<World*>(this)->FindScene(handle);
}

void World::RemoveFromParentList(Transform* t) {
    GameObject* go = &t->gameObject();
    if (t->m_parent) {
        std::erase(t->m_parent->m_children, t);
        t->m_parent = nullptr;
    } else if (SceneSlot* s = FindScene(go->m_scene)) {
        std::erase(s->roots, go);
    }
}

void World::Reparent(Transform* child, Transform* parent) {
    ++detail::g_transformChanges;
    RemoveFromParentList(child);
    GameObject* go = &child->gameObject();
    if (parent) {
        child->m_parent = parent;
        parent->m_children.push_back(child);
        int scene = parent->gameObject().m_scene;
        std::vector<Ref<GameObject>> tree;
        CollectTree(go, tree);
        for (auto& r : tree) r->m_scene = scene;
    } else {
        SceneSlot* s = FindScene(go->m_scene);
        if (!s) {
            go->m_scene = m_activeScene;
            s = FindScene(m_activeScene);
        }
        s->roots.push_back(go);
    }
}

int World::CreateSceneSlot(std::string name) {
    int handle = m_nextSceneHandle++;
    m_scenes.push_back({handle, std::move(name), {}, true});
    return handle;
}

void World::SetActiveSceneSlot(int handle) {
    if (handle == kKeptScene || !FindScene(handle)) {
        Log::Error("cannot make scene slot " + std::to_string(handle) + " active");
        return;
    }
    m_activeScene = handle;
}

const std::string& World::SceneSlotName(int handle) const {
    static const std::string* none = new std::string();
    const SceneSlot* s = FindScene(handle);
    return s ? s->name : *none;
}

std::vector<int> World::SceneSlots() const {
    std::vector<int> out;
    for (const auto& s : m_scenes) {
        if (s.alive && s.handle != kKeptScene) out.push_back(s.handle);
    }
    return out;
}

const std::vector<GameObject*>& World::RootsOf(int handle) const {
    const SceneSlot* s = FindScene(handle);
    return s ? s->roots : EmptyRoots();
}

void World::DestroySceneSlot(int handle) {
    SceneSlot* s = FindScene(handle);
    if (!s) return;
    std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
    for (auto& r : roots) {
        if (GameObject* go = r.Get()) DestroyNow(go);
    }
    s = FindScene(handle);
    if (!s) return;
    if (!s->roots.empty()) Log::Warning("objects created while scene '" + s->name + "' was destroyed were left in it");
    if (handle != kKeptScene) {
        // Objects made by destroyed hooks during the teardown move to the active scene.
        if (!s->roots.empty()) {
            auto leftovers = std::move(s->roots);
            s->alive = false;
            if (m_activeScene == handle) m_activeScene = kKeptScene;
            for (GameObject* go : leftovers) {
                go->m_scene = m_activeScene;
                FindScene(m_activeScene)->roots.push_back(go);
            }
        }
        s->alive = false;
        std::erase_if(m_scenes, [](const SceneSlot& slot) { return !slot.alive; });
        if (!FindScene(m_activeScene)) m_activeScene = kKeptScene;
    }
}

void World::MoveToSceneSlot(GameObject* object, int handle) {
    if (!object) return;
    Transform* t = &object->transform();
    if (t->m_parent) {
        Log::Warning("only root objects can move to another scene: " + object->Name());
        return;
    }
    SceneSlot* target = FindScene(handle);
    if (!target) {
        Log::Error("no scene slot " + std::to_string(handle) + " to move '" + object->Name() + "' to");
        return;
    }
    if (object->m_scene == handle) return;
    RemoveFromParentList(t);
    std::vector<Ref<GameObject>> tree;
    CollectTree(object, tree);
    for (auto& r : tree) r->m_scene = handle;
    FindScene(handle)->roots.push_back(object);
}

// ---- Destruction ------------------------------------------------------------

void World::MarkPending(Object* target) {
    target->m_pendingDestroy = true;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (auto& c : go->m_components) c->m_pendingDestroy = true;
        Transform& t = go->transform();
        for (size_t i = 0; i < t.ChildCount(); ++i) MarkPending(&t.GetChild(i)->gameObject());
    }
}

void World::Destroy(Object* target, float delaySeconds) {
    ENGINE_MAIN_THREAD();
    if (!target || target->m_destroyed) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    if (delaySeconds > 0.0f) {
        m_delayedDestroys.push_back({Ref<Object>(target), m_scaledTime + delaySeconds});
        return;
    }
    if (target->m_pendingDestroy) return;
    MarkPending(target);
    m_pendingDestroys.emplace_back(target);
}

void World::DestroyImmediate(Object* target) {
    ENGINE_MAIN_THREAD();
    if (!target || target->m_destroyed) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    DestroyNow(target);
}

void World::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(c);
    }
}

void World::DestroyObjectTree(GameObject* root) {
    // Children before parents; each object's components get OnDisable then
    // OnDestroy. Handles read as absent once the hooks have run. Objects that
    // the hooks parent under the dying tree go with it.
    Ref<GameObject> rootRef(root);
    std::vector<uint64_t> processed;
    for (bool more = true; more && rootRef;) {
        more = false;
        std::vector<Ref<GameObject>> order;
        CollectPostOrder(root, order);
        for (auto& ref : order) MarkPending(ref.Get());
        for (auto& ref : order) {
            GameObject* go = ref.Get();
            if (!go || std::find(processed.begin(), processed.end(), go->InstanceId()) != processed.end()) continue;
            processed.push_back(go->InstanceId());
            more = true;
            for (auto& cref : ComponentsOf(go)) {
                Component* c = cref.Get();
                if (!c) continue;
                DeliverDisable(c);
                if (cref && c->m_awoken) {
                    c->m_awoken = false;  // OnDestroy only once
                    c->OnDestroy();
                }
            }
        }
    }
    if (!rootRef) return;  // a hook destroyed it at once already
    RemoveFromParentList(&root->transform());
    std::vector<Ref<GameObject>> order;
    CollectPostOrder(root, order);
    for (auto& ref : order) {
        GameObject* go = ref.Get();
        for (auto& c : go->m_components) {
            if (c->m_frameIndex >= 0) {
                m_frameComponents[static_cast<size_t>(c->m_frameIndex)] = nullptr;
                c->m_frameIndex = -1;
                m_frameListDirty = true;
            }
            Invalidate(c.get());
        }
        Invalidate(go);
    }
}

void World::DestroyComponentNow(Component* c) {
    Ref<Component> ref(c);
    c->m_pendingDestroy = true;
    DeliverDisable(c);
    if (ref && c->m_awoken) {
        c->m_awoken = false;
        c->OnDestroy();
    }
    if (!ref) return;
    GameObject* go = &c->gameObject();
    if (c->m_frameIndex >= 0) {
        m_frameComponents[static_cast<size_t>(c->m_frameIndex)] = nullptr;
        c->m_frameIndex = -1;
        m_frameListDirty = true;
    }
    Invalidate(c);
    for (auto it = go->m_components.begin(); it != go->m_components.end(); ++it) {
        if (it->get() == c) {
            m_graveyardComponents.push_back(std::move(*it));
            go->m_components.erase(it);
            break;
        }
    }
}

void World::ProcessDestroys() {
    if (!m_delayedDestroys.empty()) {
        std::vector<DelayedDestroy> due;
        std::erase_if(m_delayedDestroys, [&](const DelayedDestroy& d) {
            if (d.due <= m_scaledTime || m_tearingDown) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due) {
            if (Object* o = d.target.Get()) Destroy(o);
        }
    }
    // Destroyed hooks may destroy more; keep going until nothing is left.
    for (int round = 0; !m_pendingDestroys.empty(); ++round) {
        if (round == 1000) {
            Log::Error("destroyed hooks keep destroying objects; the rest go next frame");
            break;
        }
        auto batch = std::move(m_pendingDestroys);
        m_pendingDestroys.clear();
        for (auto& ref : batch) {
            if (Object* o = ref.Get()) DestroyNow(o);
        }
    }
}

// ---- GameObject and Component -------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    return World::Current().CreateGameObject(std::move(name), parent, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) { World::Current().AttachComponent(this, std::move(component)); }

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    World::Current().ApplyActiveChange(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer must be 0..31: " + std::to_string(layer));
        return;
    }
    m_layer = layer;
}

Transform& Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::Name() const { return m_gameObject->Name(); }

void Component::SetEnabled(bool enabled) { World::Current().SetComponentEnabled(this, enabled); }

bool Component::IsActiveAndEnabled() const { return m_enabled && m_gameObject->ActiveInHierarchy(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    for (Transform* p = parent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("cannot parent '" + Name() + "' under its own child");
            return;
        }
    }
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    World& w = World::Current();
    w.Reparent(this, parent);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        m_localScale = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
        ++detail::g_transformChanges;
    }
    w.ApplyActiveChange(&gameObject());
}

int World::SiblingIndex(const Transform* t) const {
    if (t->m_parent) {
        const auto& list = t->m_parent->m_children;
        auto it = std::find(list.begin(), list.end(), t);
        return static_cast<int>(it - list.begin());
    }
    const auto& roots = RootsOf(t->gameObject().m_scene);
    auto it = std::find(roots.begin(), roots.end(), &t->gameObject());
    return static_cast<int>(it - roots.begin());
}

void World::SetSiblingIndex(Transform* t, int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (t->m_parent) {
        move(t->m_parent->m_children, t);
    } else if (SceneSlot* s = FindScene(t->gameObject().m_scene)) {
        move(s->roots, &t->gameObject());
    }
}

}  // namespace engine

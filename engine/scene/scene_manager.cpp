/*
 * Keeps the scene registry, the loaded slots and at most one pending load in a per-world service,
 * which the static methods reach through State(). A load request is only stored; the hook on the
 * SceneSwitch phase counts frames and then hands the request to Switch, which makes the new slot,
 * destroys the old ones, runs the builder and completes the waiting operations. The finds share
 * one walk over the loaded slots and the kept scene, except the one that includes inactive
 * objects, which recurses from a given transform.
 */
#include "engine/scene/scene_manager.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

constexpr const char* kInitialScene = "Default";
constexpr int kDefaultAsyncFrames = 2;

struct LoadRequest {
    std::string name;
    // The frame count at the time of the request; the wait is measured from here.
    int64_t requestFrame = 0;
    int frames = 1;
    AsyncOperationPtr op;  // null for a plain LoadScene
    // Operations of requests this one replaced; they complete with it.
    std::vector<AsyncOperationPtr> replaced;
};

class SceneState {
public:
    SceneState() {
        World& world = World::Current();
        // The world makes its "Default" slot before anything else can make one.
        std::vector<int> slots = world.SceneSlots();
        // Adopting the initial slot lets the first load destroy it like any other loaded scene. If
        // the front slot has another name, m_slots and m_activeName stay empty and the first load
        // has nothing to tear down.
        if (!slots.empty() && world.SceneSlotName(slots.front()) == kInitialScene) {
            m_slots.push_back(slots.front());
            m_activeName = kInitialScene;
        }
        m_hook = world.AddPhaseHook(FramePhase::SceneSwitch, [this] { OnSceneSwitchPhase(); });
    }
    SceneState(const SceneState&) = delete;
    SceneState& operator=(const SceneState&) = delete;
    ~SceneState() {
        // The world may already be gone when this state is destroyed, hence the null check.
        if (World* world = World::CurrentOrNull()) world->RemovePhaseHook(m_hook);
    }

    void Register(std::string name, std::function<void()> builder) {
        if (name.empty()) {
            Log::Error("a scene needs a name; registration ignored");
            return;
        }
        if (!builder) {
            Log::Error("scene '" + name + "' registered without a builder; ignored");
            return;
        }
        // A replaced builder keeps its place in the list. A load already pending under this name
        // runs the new builder, because Switch looks it up only when the load is due.
        for (auto& [known, fn] : m_builders) {
            if (known == name) {
                Log::Warning("scene '" + name + "' registered again; the new builder replaces the old one");
                fn = std::move(builder);
                return;
            }
        }
        m_builders.emplace_back(std::move(name), std::move(builder));
    }

    // The pointer leads into m_builders, so it must not be kept across a Register call, which may
    // reallocate the vector.
    const std::function<void()>* Builder(std::string_view name) const {
        for (const auto& [known, fn] : m_builders) {
            if (known == name) return &fn;
        }
        return nullptr;
    }

    void SetBuildList(std::vector<std::string> names) { m_buildList = std::move(names); }
    const std::vector<std::string>& BuildList() const { return m_buildList; }

    bool Request(const std::string& name, AsyncOperationPtr op, int frames) {
        // Checked before m_pending is touched, so a bad name leaves an earlier pending load in
        // place.
        if (!Builder(name)) {
            Log::Error("no scene named '" + name + "' is registered; load ignored");
            if (op) op->Fail("no scene named '" + name + "'");
            return false;
        }
        LoadRequest request{name, World::Current().FrameCount(), frames, std::move(op), {}};
        if (m_pending) {
            Log::Warning("scene load '" + m_pending->name + "' replaced by a load of '" + name + "' before it ran");
            // Operations pile up oldest first: async loads A and B followed by a plain load C
            // leave C with [A, B]. The wait starts over too, since the new request carries its own
            // frame.
            request.replaced = std::move(m_pending->replaced);
            if (m_pending->op) request.replaced.push_back(std::move(m_pending->op));
        }
        m_pending = std::move(request);
        return true;
    }

    void SetAsyncFrames(int frames) {
        if (frames < 1) {
            Log::Error("an async scene load takes at least 1 frame; kept " + std::to_string(m_asyncFrames));
            return;
        }
        m_asyncFrames = frames;
    }
    int AsyncFrames() const { return m_asyncFrames; }

    const std::string& ActiveName() const { return m_activeName; }
    const std::vector<int>& Slots() const { return m_slots; }

private:
    void OnSceneSwitchPhase() {
        if (!m_pending) return;
        const int64_t elapsed = World::Current().FrameCount() - m_pending->requestFrame;
        // With frames = 2 and a request at frame count 10, count 11 reports progress 0.5 and count
        // 12 switches. A phase that still runs at count 10 sees elapsed 0 and only reports 0.
        if (elapsed < m_pending->frames) {
            if (m_pending->op)
                m_pending->op->SetProgress(static_cast<float>(elapsed) / static_cast<float>(m_pending->frames));
            return;
        }
        LoadRequest request = std::move(*m_pending);
        // Cleared before Switch, so a load asked for by a destroyed hook or by the builder is
        // stored as a fresh request for a later frame and does not take over this one's
        // operations.
        m_pending.reset();
        Switch(request);
    }

    void Switch(LoadRequest& request) {
        World& world = World::Current();
        // A copy: the builder may register scenes and move the registry.
        std::function<void()> build = *Builder(request.name);

        // The new slot is active before the old scene goes, so objects that
        // destroyed hooks create land in the new scene rather than in a
        // dying one.
        const int slot = world.CreateSceneSlot(request.name);
        // m_slots already names only the new slot while the old ones are destroyed, so a find made
        // from a destroyed hook no longer walks the old scene.
        std::vector<int> old = std::exchange(m_slots, {slot});
        world.SetActiveSceneSlot(slot);
        for (int handle : old) world.DestroySceneSlot(handle);

        // Set after the old slots are gone: until then ActiveSceneName() still gives the old name,
        // while the builder already sees the new one.
        m_activeName = request.name;
        build();
        Log::Trace("scene " + request.name);

        // Completed after build(), so whoever waits on an operation finds the new scene's objects
        // in place.
        for (auto& op : request.replaced) op->Complete();
        if (request.op) request.op->Complete();
    }

    std::vector<std::pair<std::string, std::function<void()>>> m_builders;  // registration order
    std::vector<std::string> m_buildList;
    std::vector<int> m_slots;  // world scene slots this module made (and the initial one)
    std::string m_activeName;
    // Empty when no load is waiting; a new request overwrites it.
    std::optional<LoadRequest> m_pending;
    int m_asyncFrames = kDefaultAsyncFrames;
    World::HookId m_hook = 0;
};

// Looked up through the current world on each call, so a change of world brings its own registry
// and slots.
SceneState& State() { return World::Current().Service<SceneState>(); }

// False means that `visit` asked to stop, and it travels up through every level. A skipped subtree
// returns true, so its siblings are still walked.
bool VisitTree(GameObject& go, const std::function<bool(GameObject&)>& visit) {
    if (!go.ActiveInHierarchy() || go.IsPendingDestroy()) return true;
    if (!visit(go)) return false;
    Transform& t = go.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        if (!VisitTree(t.GetChild(i)->gameObject(), visit)) return false;
    }
    return true;
}

// Pre-order, so a deep match under an earlier sibling wins over a shallow one under a later
// sibling.
Transform* FindDepthFirst(Transform& at, std::string_view name) {
    if (at.gameObject().Name() == name) return &at;
    for (size_t i = 0; i < at.ChildCount(); ++i) {
        if (Transform* found = FindDepthFirst(*at.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

void detail::VisitLoadedActiveObjects(const std::function<bool(GameObject&)>& visit) {
    World& world = World::Current();
    // A copy, so the kept scene can be appended for this walk without joining the slots that a
    // load destroys.
    std::vector<int> slots = State().Slots();
    slots.push_back(World::kKeptScene);
    for (int handle : slots) {
        // A copy of the root list, in case a visit changes the hierarchy.
        std::vector<GameObject*> roots = world.RootsOf(handle);
        for (GameObject* root : roots) {
            if (!VisitTree(*root, visit)) return;
        }
    }
}

void SceneManager::Register(std::string name, std::function<void()> builder) {
    State().Register(std::move(name), std::move(builder));
}

void SceneManager::SetBuildList(std::vector<std::string> names) { State().SetBuildList(std::move(names)); }

void SceneManager::LoadScene(const std::string& name) { State().Request(name, nullptr, 1); }

void SceneManager::LoadScene(int buildIndex) {
    const auto& list = State().BuildList();
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number. With three entries, 0 to 2 pass.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
        Log::Error("no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
                   std::to_string(list.size()) + "); load ignored");
        return;
    }
    LoadScene(std::string(list[static_cast<size_t>(buildIndex)]));
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name) {
    SceneState& state = State();
    auto op = std::make_shared<AsyncOperation>();
    // The result can be ignored: on an unknown name Request has already failed this same shared
    // operation, so the caller gets a non-null one either way. The frame count is fixed here, and
    // later changes to the setting do not affect it.
    state.Request(name, op, state.AsyncFrames());
    return op;
}

void SceneManager::SetAsyncLoadFrames(int frames) { State().SetAsyncFrames(frames); }
int SceneManager::AsyncLoadFrames() { return State().AsyncFrames(); }

std::string SceneManager::ActiveSceneName() { return State().ActiveName(); }

int SceneManager::ActiveSceneBuildIndex() {
    SceneState& state = State();
    const auto& list = state.BuildList();
    for (size_t i = 0; i < list.size(); ++i) {
        // A name listed twice gives its lowest index.
        if (list[i] == state.ActiveName()) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        Log::Warning("DontDestroyOnLoad was given no object");
        return;
    }
    // Loads destroy only the slots in m_slots, and the kept scene is never put there.
    World::Current().MoveToKeptScene(object);
}

GameObject* SceneManager::FindGameObject(std::string_view name) {
    GameObject* found = nullptr;
    detail::VisitLoadedActiveObjects([&](GameObject& go) {
        if (go.Name() != name) return true;
        found = &go;
        return false;
    });
    return found;
}

Transform* SceneManager::FindIncludingInactive(Transform& root, std::string_view name) {
    return FindDepthFirst(root, name);
}

}  // namespace engine

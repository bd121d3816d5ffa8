/*
 * Keeps each game object listed in one place: among its parent's children, or in the roots of its
 * scene slot when it has no parent. Moves take the object out of its old list through
 * RemoveFromParentList before adding it to the new one. Going under a new parent or into another
 * slot also rewrites m_scene for the whole subtree. Slots are looked up by handle, and destroying
 * one destroys its roots first.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world_internal.hpp"

namespace engine {
namespace {

const std::vector<GameObject*>& EmptyRoots() {
    // Allocated once and never freed, so the returned reference stays valid even while other
    // statics are being destroyed.
    static const std::vector<GameObject*>* empty = new std::vector<GameObject*>();
    return *empty;
}

}  // namespace

// ---- Hierarchy --------------------------------------------------------------

World::SceneSlot* World::FindScene(int handle) {
    for (auto& s : m_scenes) {
        if (s.handle == handle && s.alive) return &s;
    }
    return nullptr;
}

const World::SceneSlot* World::FindScene(int handle) const { return const_cast<World*>(this)->FindScene(handle); }

void World::RemoveFromParentList(Transform* t) {
    GameObject* go = &t->gameObject();
    // Afterwards the object is in neither kind of list, so a caller that keeps it must add it to
    // one.
    if (t->m_parent) {
        std::erase(t->m_parent->m_children, t);
        t->m_parent = nullptr;
    } else if (SceneSlot* s = FindScene(go->m_scene)) {
        std::erase(s->roots, go);
    }
}

void World::Reparent(Transform* child, Transform* parent) {
    ++detail::g_transformChanges;
    // This has to run before m_parent or m_scene change, because it uses both to find the list the
    // object is in now.
    RemoveFromParentList(child);
    GameObject* go = &child->gameObject();
    if (parent) {
        child->m_parent = parent;
        parent->m_children.push_back(child);
        int scene = parent->gameObject().m_scene;
        std::vector<Ref<GameObject>> tree;
        detail::CollectTree(go, tree);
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
    // The kept slot cannot be chosen here; it becomes active only as the fallback in
    // DestroySceneSlot.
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

// The reference is to the live list, which changes as roots come and go; copy it before destroying
// or moving objects in a loop.
const std::vector<GameObject*>& World::RootsOf(int handle) const {
    const SceneSlot* s = FindScene(handle);
    return s ? s->roots : EmptyRoots();
}

void World::DestroySceneSlot(int handle) {
    SceneSlot* s = FindScene(handle);
    if (!s) return;
    // DestroyNow erases from s->roots as it goes, so the loop walks a copy. The Refs let it skip a
    // root that an earlier root's hooks already destroyed.
    std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
    for (auto& r : roots) {
        if (GameObject* go = r.Get()) DestroyNow(go);
    }
    // The hooks may have added or removed slots, so the old pointer is not reused.
    s = FindScene(handle);
    if (!s) return;
    if (!s->roots.empty()) Log::Warning("objects created while scene '" + s->name + "' was destroyed were left in it");
    if (handle != kKeptScene) {
        // Objects made by destroyed hooks during the teardown move to the active scene.
        if (!s->roots.empty()) {
            auto leftovers = std::move(s->roots);
            s->alive = false;
            // If the dying slot is the active one, the leftovers go to the kept slot; the switch
            // must come before the loop reads m_activeScene.
            if (m_activeScene == handle) m_activeScene = kKeptScene;
            for (GameObject* go : leftovers) {
                go->m_scene = m_activeScene;
                FindScene(m_activeScene)->roots.push_back(go);
            }
        }
        s->alive = false;
        std::erase_if(m_scenes, [](const SceneSlot& slot) { return !slot.alive; });
        // Covers an active slot that had no leftovers, where the switch above was not reached.
        if (!FindScene(m_activeScene)) m_activeScene = kKeptScene;
    }
}

void World::MoveToSceneSlot(GameObject* object, int handle) {
    if (!object) return;
    Transform* t = &object->transform();
    // A child shares its parent's scene, so moving it alone would split one tree over two slots.
    if (t->m_parent) {
        Log::Warning("only root objects can move to another scene: " + object->Name());
        return;
    }
    SceneSlot* target = FindScene(handle);
    if (!target) {
        Log::Error("no scene slot " + std::to_string(handle) + " to move '" + object->Name() + "' to");
        return;
    }
    // Without this, a move to the same scene would push the root to the end of the list and change
    // its sibling index.
    if (object->m_scene == handle) return;
    RemoveFromParentList(t);
    std::vector<Ref<GameObject>> tree;
    detail::CollectTree(object, tree);
    for (auto& r : tree) r->m_scene = handle;
    FindScene(handle)->roots.push_back(object);
}

// An item missing from its list gives the list's size, not -1.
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
    // The index is applied after the item is taken out, so it is the final position: moving A to 2
    // in [A, B, C] leaves [B, C], then gives [B, C, A]. Negative values mean first, and values
    // past the end mean last.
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

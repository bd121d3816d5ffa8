/*
 * Takes game objects and components out of the world, either on the spot or through queues.
 * Destroy marks the target and queues it, with delayed requests first waiting in a list of their
 * own until scaled time reaches them. ProcessDestroys drains both through DestroyNow, the path
 * DestroyImmediate takes straight away. Hooks run before anything is unlinked or invalidated, and
 * since a hook may destroy or reparent objects itself, the code holds Refs and tests them again
 * afterwards.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world_internal.hpp"

namespace engine {

// ---- Destruction ------------------------------------------------------------

void World::MarkPending(Object* target) {
    target->m_pendingDestroy = true;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        // Components carry the flag too, so a later Destroy on one of them returns early instead
        // of queueing it beside its object.
        for (auto& c : go->m_components) c->m_pendingDestroy = true;
        Transform& t = go->transform();
        for (size_t i = 0; i < t.ChildCount(); ++i) MarkPending(&t.GetChild(i)->gameObject());
    }
}

void World::Destroy(Object* target, float delaySeconds) {
    ENGINE_MAIN_THREAD();
    if (!target || target->m_destroyed || detail::IsLoneTransform(target)) return;
    // A delayed target is not marked pending, so a plain Destroy in the meantime still takes
    // effect.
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
    if (!target || target->m_destroyed || detail::IsLoneTransform(target)) return;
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
    // The tree is collected again on each pass, so an object that a hook parented into it gets its
    // hooks on the next one. The ids here stop the others from being handled twice, and a pass
    // that meets nobody new ends the loop.
    std::vector<uint64_t> processed;
    for (bool more = true; more && rootRef;) {
        more = false;
        std::vector<Ref<GameObject>> order;
        detail::CollectPostOrder(root, order);
        for (auto& ref : order) MarkPending(ref.Get());
        for (auto& ref : order) {
            GameObject* go = ref.Get();
            if (!go || std::find(processed.begin(), processed.end(), go->InstanceId()) != processed.end()) continue;
            processed.push_back(go->InstanceId());
            more = true;
            for (auto& cref : detail::ComponentsOf(go)) {
                Component* c = cref.Get();
                if (!c) continue;
                DeliverDisable(c);
                // OnDisable may have destroyed the component, so the handle is tested before c is
                // touched again.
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
    detail::CollectPostOrder(root, order);
    for (auto& ref : order) {
        GameObject* go = ref.Get();
        for (auto& c : go->m_components) {
            RemoveFromFrameList(c.get());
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
    RemoveFromFrameList(c);
    Invalidate(c);
    for (auto it = go->m_components.begin(); it != go->m_components.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves to the graveyard before the slot is erased, so the component is not
            // freed here, where one of its own methods may still be on the call stack.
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
            // During teardown each delay counts as expired.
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
    detail::DrainInRounds(m_pendingDestroys, "destroyed hooks keep destroying objects; the rest go next frame",
                          [this](Ref<Object>& ref) {
                              if (Object* o = ref.Get()) DestroyNow(o);
                          });
}

}  // namespace engine

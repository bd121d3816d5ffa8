#pragma once
// Helpers shared by the world's source files (world.cpp, world_hierarchy.cpp,
// world_destroy.cpp); not for use outside engine/core.

#include <cassert>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

// Inside World's members: engine objects are made and changed on the main thread.
#ifndef NDEBUG
#define ENGINE_MAIN_THREAD() assert(IsMainThread() && "engine objects are main-thread only")
#else
#define ENGINE_MAIN_THREAD() ((void)0)
#endif

namespace engine::detail {

// Pre-order list of handles to `root` and everything below it.
inline void CollectTree(GameObject* root, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(root);
    Transform& t = root->transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectTree(&t.GetChild(i)->gameObject(), out);
}

inline void CollectPostOrder(GameObject* root, std::vector<Ref<GameObject>>& out) {
    Transform& t = root->transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectPostOrder(&t.GetChild(i)->gameObject(), out);
    out.emplace_back(root);
}

// A transform goes only with its game object.
inline bool IsLoneTransform(Object* target) {
    if (!dynamic_cast<Transform*>(target)) return false;
    Log::Error("a transform cannot be destroyed on its own; destroy its game object");
    return true;
}

// Hooks that make more work (starts that enable components, destroyed hooks
// that destroy more) are followed this many rounds within one frame.
constexpr int kMaxCascadeRounds = 1000;

// Takes `pending` in batches until it stays empty or the rounds run out
// (then logs `giveUp`, and the rest waits for the next frame).
template <class T, class F>
void DrainInRounds(std::vector<T>& pending, const char* giveUp, F&& each) {
    for (int round = 0; !pending.empty(); ++round) {
        if (round == kMaxCascadeRounds) {
            Log::Error(giveUp);
            return;
        }
        auto batch = std::move(pending);
        pending.clear();
        for (auto& item : batch) each(item);
    }
}

inline std::vector<Ref<Component>> ComponentsOf(GameObject* go) {
    std::vector<Ref<Component>> out;
    out.reserve(go->ComponentCount());
    for (size_t i = 0; i < go->ComponentCount(); ++i) out.emplace_back(go->ComponentAt(i));
    return out;
}

}  // namespace engine::detail

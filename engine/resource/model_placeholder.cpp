/*
 * Keeps a per-world list of woken placeholders: waking appends a reference, and reading the list
 * first drops those that are gone.
 */
#include "engine/resource/model_placeholder.hpp"

#include <algorithm>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

struct PlaceholderList {
    std::vector<Ref<ModelPlaceholder>> awake;
};

}  // namespace

void ModelPlaceholder::Awake() { World::Current().Service<PlaceholderList>().awake.emplace_back(this); }

std::vector<ModelPlaceholder*> ModelPlaceholder::AllAwake() {
    std::vector<ModelPlaceholder*> out;
    PlaceholderList* list = World::Current().FindService<PlaceholderList>();
    if (!list) return out;
    // Gone ones leave the list only here; erase_if keeps the rest in waking order.
    std::erase_if(list->awake, [](const Ref<ModelPlaceholder>& p) { return !p; });
    out.reserve(list->awake.size());
    for (const Ref<ModelPlaceholder>& p : list->awake) out.push_back(p.Get());
    return out;
}

}  // namespace engine

/*
 * Translates between layer names and layer indices, builds bit masks from names, and moves object
 * trees to a layer. The names live in a service of the current world, so lookups and renames act
 * on that world alone. Masks are built through NameToLayer, so they follow its rules for unknown
 * and repeated names.
 */
#include "engine/physics/layers.hpp"

#include <array>
#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

struct LayerNames {
    std::array<std::string, LayerMask::kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast",
                                                          "",        "Water",         "UI"};
};

LayerNames& Names() { return World::Current().Service<LayerNames>(); }

template <class Names_>
int MaskOf(const Names_& names) {
    // Built unsigned so that layer 31 can be shifted into the top bit. "Default" and "UI" give 1 |
    // 32 = 33; a name listed twice sets the same bit again.
    uint32_t mask = 0;
    for (const auto& name : names) {
        const int layer = LayerMask::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("GetMask: no layer named '" + std::string(name) + "'");
            continue;
        }
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as "", so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    const auto& names = Names().names;
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names().names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
int LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("SetLayerName: layer must be 0..31: " + std::to_string(layer));
        return;
    }
    // Duplicates are accepted; NameToLayer then finds the lower index.
    Names().names[layer] = std::move(name);
}

void SetLayerRecursively(GameObject& root, int layer) {
    if (layer < 0 || layer >= LayerMask::kLayerCount) {
        Log::Error("SetLayerRecursively: layer must be 0..31: " + std::to_string(layer));
        return;
    }
    // The range was checked first, so a bad index leaves the whole tree unchanged.
    root.SetLayer(layer);
    Transform& t = root.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) SetLayerRecursively(t.GetChild(i)->gameObject(), layer);
}

}  // namespace engine

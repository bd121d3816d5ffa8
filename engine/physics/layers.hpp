#pragma once
// The 32 named layers of the current world. Layers 0..5 start as "Default",
// "TransparentFX", "Ignore Raycast", "", "Water" and "UI"; the rest start
// unnamed. A mask has bit i set for layer i.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The lowest layer with that name; -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a layer of the current world (an index outside 0..31 is logged and ignored).
    static void SetLayerName(int layer, std::string name);
};

inline void SetLayerName(int layer, std::string name) { LayerMask::SetLayerName(layer, std::move(name)); }

// Puts the object and everything below it (inactive objects too) on the layer.
void SetLayerRecursively(GameObject& root, int layer);

}  // namespace engine

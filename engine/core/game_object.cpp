/*
 * Hands creation, attachment and activation to the current world; only the layer is settled here.
 */
#include "engine/core/game_object.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    return World::Current().CreateGameObject(std::move(name), parent, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    World::Current().AttachComponent(this, std::move(component));
}

void GameObject::SetActive(bool active) {
    // Setting the same value again stops here, so the world hears only of real flips.
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    World::Current().ApplyActiveChange(this);
}

void GameObject::SetLayer(int layer) {
    // A refused value such as 32 leaves the old layer in place.
    if (layer < 0 || layer > 31) {
        Log::Error("layer must be 0..31: " + std::to_string(layer));
        return;
    }
    m_layer = layer;
}

}  // namespace engine

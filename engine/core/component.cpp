/*
 * Forwards a component's questions to its game object, which must be set by then, and leaves
 * switching it on or off to the current world.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::Name() const { return m_gameObject->Name(); }

void Component::SetEnabled(bool enabled) { World::Current().SetComponentEnabled(this, enabled); }

bool Component::IsActiveAndEnabled() const { return m_enabled && m_gameObject->ActiveInHierarchy(); }

}  // namespace engine

#pragma once
// Object copy. Instantiate deep-copies an object and everything below it:
// names (the copy's root gets "(Clone)"), active flags, layers, local poses
// and every component that supports copying (see cloneable.hpp). References
// held by the copied components that point into the source subtree are
// redirected to the matching copies; references that point elsewhere stay.
//
// The copy is built inactive and remapped before its components wake, so
// their Awake already sees the copy's own references. When the copy ends up
// active its components are awake (and enabled) on return; an inactive copy
// gets no Awake until it is activated. A component that cannot be copied is
// left out of the copy with an error log line naming its type; references to
// it inside the copy become empty.

#include <type_traits>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

// Under `parent`, or at the root of the active scene when null.
GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);
// With the copy's root placed at a world position and rotation.
GameObject* Instantiate(const GameObject& source, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
// Copies the component's object; returns the copy of that component (null
// when it was left out or the copy is already gone).
Component* InstantiateForComponent(const Component& component, Transform* parent);
}  // namespace detail

// Copies the component's whole object and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& component, Transform* parent = nullptr) {
    return dynamic_cast<T*>(detail::InstantiateForComponent(component, parent));
}

}  // namespace engine

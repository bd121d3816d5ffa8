#pragma once
// A game object: a name, an active flag, a layer, one transform and an
// ordered list of components. Created and owned by the world.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Transform;

class GameObject final : public Object {
public:
    // Makes an object under `parent` (or at the root of the active scene).
    // An object made inactive gets no Awake until it is first activated.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool active = true);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    // Counts the times this object stopped being active in the hierarchy, so
    // work started while it was active can tell it was interrupted.
    uint64_t DeactivationCount() const { return m_deactivations; }

    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    Transform& transform() const { return *m_transform; }
    int SceneHandle() const { return m_scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    // Adds a component made elsewhere (a copy of another object's component).
    Component* AddComponentInstance(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        if (raw) Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Self first, then children depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self, then the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;

    size_t ComponentCount() const { return m_components.size(); }
    Component* ComponentAt(size_t i) const { return m_components[i].get(); }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);

    std::string m_name;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    int m_layer = 0;
    int m_scene = 0;
    uint64_t m_deactivations = 0;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine

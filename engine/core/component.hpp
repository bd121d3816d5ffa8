#pragma once
// Components live on a game object and get the world's lifecycle hooks.
//
// Hook order for one component: Awake (once, the first time its object is
// active in the hierarchy), OnEnable, Start (once, in the start phase before
// its first Update), then FixedUpdate / Update / LateUpdate every frame while
// enabled and active, OnDisable when it stops being enabled-and-active, and
// OnDestroy (only if Awake ran) when it is destroyed.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class GameObject;
class Transform;
class ReferenceVisitor;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& Name() const;

    // Behaviours can be switched off; plain components are always enabled.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasAwoken() const { return m_awoken; }
    bool HasStarted() const { return m_started; }

    template <class T>
    T* GetComponent() const;

    // Hooks for copying objects: a copy of this component with the same
    // settings (runtime-only members such as subscriptions start empty), and a
    // visit of every object reference it holds so copies can be remapped.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
    virtual void VisitReferences(ReferenceVisitor&) {}

protected:
    Component() = default;
    // For copies: only the settings carry over, never the owner or lifecycle state.
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Whether the world calls the per-frame hooks at all.
    virtual bool WantsFrameHooks() const { return false; }

private:
    friend class World;
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enabledDelivered = false;  // OnEnable ran and OnDisable has not yet
    bool m_started = false;
    bool m_startQueued = false;
    int64_t m_frameIndex = -1;  // position in the world's per-frame list
};

// The base of game scripts: a component with per-frame hooks.
class Behaviour : public Component {
protected:
    bool WantsFrameHooks() const override { return true; }
};

// Visits the object references a component holds (used by object copy).
class ReferenceVisitor {
public:
    virtual ~ReferenceVisitor() = default;
    template <class T>
    void operator()(Ref<T>& ref) {
        T* current = ref.Get();
        if (!current) return;
        Object* target = AsObject(current);
        if (!target) return;
        Object* mapped = Remap(target);
        if (mapped == target) return;
        // The owner-and-pointer form also serves interfaces that are not objects.
        T* typed = mapped ? dynamic_cast<T*>(mapped) : nullptr;
        ref = typed ? Ref<T>(mapped, typed) : Ref<T>();
    }

protected:
    // The copy of `target`, or `target` itself when it lies outside the copied tree.
    virtual Object* Remap(Object* target) = 0;

private:
    template <class T>
    static Object* AsObject(T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return p;
        } else {
            return dynamic_cast<Object*>(p);
        }
    }
};

}  // namespace engine

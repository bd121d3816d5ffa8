#pragma once
// Shells of what the track objects hand over to parts that come later:
// - MaterialPoolManager: the material boxes' own pool; only the return of a
//   box (stops its routines; back to the pool when the pool holds it out).
// - TriggerAnimation: scenery that plays when the runner comes near; only
//   the detaching of its effects, which it has none of yet.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class JuxInGameObject;

class MaterialPoolManager : public engine::Behaviour {
public:
    static constexpr std::string_view POOL_NAME = "MaterialBox";
    static inline engine::Ref<MaterialPoolManager> Instance;

    // Back to the box pool after `time` seconds of game time (at once for 0).
    void Despawn(JuxInGameObject& go, float time);

protected:
    void Awake() override { Instance = engine::Ref<MaterialPoolManager>(this); }
};

class TriggerAnimation final : public engine::Cloneable<TriggerAnimation> {
public:
    TriggerAnimation() = default;
    TriggerAnimation(const TriggerAnimation&) = default;
    void VisitReferences(engine::ReferenceVisitor&) override {}

    void DetachFX() { ++m_detachCount; }
    int DetachCount() const { return m_detachCount; }

private:
    int m_detachCount = 0;
};

}  // namespace game

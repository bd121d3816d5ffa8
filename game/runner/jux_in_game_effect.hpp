#pragma once
// JuxInGameEffect: pins a pooled effect to a moving object. With a target
// it sits at the target's transform of `offset` (in the target's local
// space) with the target's rotation, placed again late in every frame, once
// everything has moved. A fresh hand-out from its pool starts without a
// target.

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class JuxInGameEffect : public engine::Cloneable<JuxInGameEffect> {
    ENGINE_HANDLERS(JuxInGameEffect, engine::Behaviour, table) { table.Add("OnSpawned", &JuxInGameEffect::OnSpawned); }

public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{};

    void VisitReferences(engine::ReferenceVisitor& visitor) override { visitor(target); }

    void OnSpawned() { target.Reset(); }
    // Stores both and places the effect at once.
    void SetTarget(engine::Transform* newTarget, engine::Vector3 newOffset);
    void UpdateTransform();

protected:
    void LateUpdate() override { UpdateTransform(); }
};

}  // namespace game

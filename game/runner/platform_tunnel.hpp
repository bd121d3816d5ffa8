#pragma once
// PlatformTunnel: sits beside the PlatformNode of a tunnel segment. The
// first tunnel segment after open track stands ("Normal"); the ones behind
// it lie fallen ("Fall"). A standing entrance is smashed when the boss
// comes within FALLDOWN_POINT of it: the crush effect shows, what stands
// near the boss is blown away half a second later, and it plays "Down".

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class PlatformTunnel final : public engine::Cloneable<PlatformTunnel> {
public:
    PlatformTunnel() = default;
    PlatformTunnel(const PlatformTunnel&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    // From the builder at each spawn of the segment.
    void Init(bool is_first_one);
    // Once in the object's life: every box collider reaches as far again
    // along dir (a reused tunnel keeps its first resize).
    void ResizeCollider(engine::Vector3 dir);

    engine::Ref<engine::GameObject> obj_crush_effect_;
    engine::Ref<engine::Animator> animator_;
    float distance = 0.0f;  // last measured distance to the boss
    float FALLDOWN_POINT = 30.0f;
    std::vector<engine::Ref<engine::BoxCollider>> boxColliders;
    bool isResizedCollider = false;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowCrush(bool show);
    bool m_crushShown = false;
};

}  // namespace game

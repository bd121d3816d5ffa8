#pragma once
// Rocket: the rocket the hero launches at the boss's pot in a battle. It
// climbs, tilted up and sideways, speeding up until it reaches its turning
// height, then flies straight at its target and calls back once it is within
// hitDistance. The target is a weak handle: a rocket whose target is gone
// (the run scene left, the boss destroyed) despawns without calling back.

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class Rocket : public engine::Cloneable<Rocket> {
public:
    Rocket() = default;
    Rocket(const Rocket&) = default;
    float startSpeed = 10.0f;
    float straightSpeed = 60.0f;
    float toggleHeight = 12.0f;
    float hitDistance = 6.0f;
    // The spinning body; none: nothing spins.
    engine::Ref<engine::Transform> rocket;
    float speed = 0.0f;
    engine::Ref<engine::Transform> target;
    std::function<void()> onHit;

    void Shoot(engine::Transform* target, std::function<void()> onHit);

    bool Homing() const { return m_homing; }

    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        visitor(rocket);
        visitor(target);
    }

protected:
    void Update() override;

private:
    bool m_shot = false;
    bool m_homing = false;
};

}  // namespace game

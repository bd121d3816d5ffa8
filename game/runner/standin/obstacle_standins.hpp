#pragma once
// Shells of the obstacles the run needs before the full track objects come:
// - Bus: a car of a bus; cars follow each other through m_next, the roof
//   stands carHeight above the track.

#include "engine/core/ref.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class Bus : public engine::Cloneable<Bus, JuxInGameObject> {
public:
    // The roof's height above the track; the runner's ground ray starts this high.
    static constexpr float carHeight = 5.0f;

    Bus() = default;
    Bus(const Bus&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(m_next);
    }

    // The last car of the bus this car belongs to (this car when it is the last).
    Bus* GetTheLast();
    // Whether the object is a car of a bus.
    static bool CheckIfBus(const JuxInGameObject* obj);

    // The car behind this one, none for the last.
    engine::Ref<Bus> m_next;
};

}  // namespace game

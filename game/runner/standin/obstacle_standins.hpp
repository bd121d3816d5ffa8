#pragma once
// Shells of the obstacles the run needs before the full track objects come.
// A placed box (kind Block, blown by a blow-up like every obstacle) and a
// ramp (kind Slope) are plain track objects; their templates carry the shape.
// - Bus: a car of a bus; cars follow each other through m_next, the roof
//   stands carHeight above the track. The shell parks where it is placed
//   (driving comes with the full obstacles) and reacts to every blow-up on
//   the track through blowUpEvent, wherever it is.
// - AcrossObject: a crossing object (Across_L / Across_R), standing at the
//   distance it was placed; the sweep across the lanes comes later.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class DynamicPlatform;

class Bus : public engine::Cloneable<Bus, JuxInGameObject> {
public:
    // The roof's height above the track; the runner's ground ray starts this high.
    static constexpr float carHeight = 5.0f;
    // Distance between linked cars.
    static constexpr float carLength = 10.5f;

    Bus() { m_type = TYPE::Straight; }
    Bus(const Bus&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(m_next);
    }

    // Placed at track position p; the shell parks there whatever the speed.
    void Init(engine::Vector3 p, float speedMultiplier, const std::string& type, bool shifting);

    // The last car of the bus this car belongs to (this car when it is the last).
    Bus* GetTheLast();
    // Whether the object is a car of a bus.
    static bool CheckIfBus(const JuxInGameObject* obj);

    // Any blow-up on the track: thrown off and back to the pool after 2 s.
    void BlowupEvent(engine::Vector3 pos, float force);

    engine::Vector3 GetTargetPosition() const { return targetPos; }
    const std::string& GetBusType() const { return busType; }

    // The car behind this one, none for the last.
    engine::Ref<Bus> m_next;
    engine::Vector3 m_pos;
    engine::Vector3 targetPos;
    float moveSpeed = 0.0f;
    std::string busType;

protected:
    void Start() override { Listen(); }
    void Update() override;

private:
    // Listens to the track holder of the current scene (a pooled bus
    // outlives the scene it was first started in).
    void Listen();
    // Not copied: a copy listens on its own once started.
    struct Listening {
        Listening() = default;
        Listening(const Listening&) {}
        Listening& operator=(const Listening&) { return *this; }
        engine::Subscription token;
        engine::Ref<DynamicPlatform> track;
    };
    Listening m_blowUp;
};

class AcrossObject : public engine::Cloneable<AcrossObject, JuxInGameObject> {
public:
    AcrossObject() { m_type = TYPE::Across_L; }
    AcrossObject(const AcrossObject&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override { JuxInGameObject::VisitReferences(visitor); }

    // Stands at startPos; its target is the mirror lane.
    void Init(engine::Vector3 startPos, TYPE type);

    engine::Vector3 m_pos;
    engine::Vector3 targetPos;
};

}  // namespace game

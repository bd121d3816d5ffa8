#pragma once
// Throw: the flight of an object the boss throws. From its start it rises
// to the apex height and comes down on its end point; a ball then rolls on
// toward the runner for as long as it flew. The object moves in world space.
//
// A start or end at or above the apex has no real arc: such a throw lands
// at once (logged), so no position is ever not a number.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/data/jux_ingame_object_types.hpp"

namespace game {

class Throw : public engine::Cloneable<Throw> {
public:
    static constexpr float kGravity = 20.0f;
    static constexpr float kApexHeight = kThrowApexHeight;
    // Where a thrown ball comes to lie above the track.
    static constexpr float kBallLandingHeight = 1.6f;

    Throw() = default;
    Throw(const Throw&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override { visitor(tran); }

    // (Re)starts the flight from startPos to endPos (world).
    void SetThrow(engine::Vector3 startPos, engine::Vector3 endPos);

    // Whether the flight (and a ball's roll) is over.
    bool Done() const { return m_done; }

    engine::Ref<engine::Transform> tran;
    float tx = 0.0f;
    float ty = 0.0f;
    float tz = 0.0f;
    float v = 0.0f;
    float g = 9.8f;
    float maxHeight = 10.0f;
    float t = 0.0f;
    engine::Vector3 start_pos;
    engine::Vector3 end_pos;
    float endTime = 0.0f;

protected:
    void Awake() override;

private:
    engine::Routine Move();
    void Land();
    bool IsBall() const;
    bool m_done = true;
};

}  // namespace game

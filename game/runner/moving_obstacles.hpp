#pragma once
// The obstacles that move by themselves, each timed by the runner's arrival
// at the line its pattern put it on, so that it meets the runner there.
// - Bus: drives toward the runner (or parks, with no speed), may change lane
//   on its way; linked cars follow the one in front. Its roof stands
//   carHeight above the track. Every blow-up on the track throws it off.
// - AcrossObject: the crossing object; hidden until 2 s before the runner
//   arrives, then sweeps from its side to the mirror lane.
// - Shovel: hidden until 1.5 s before the runner arrives, then drives
//   toward it. Every blow-up on the track throws it off.
//
// Bus and shovel hear blow-ups through the track holder's blowUpEvent by a
// token they own, renewed when the scene's track holder changes (a pooled
// object outlives the scene it was first started in); a blow-up heard while
// back in the pool changes nothing there.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/physics.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class DynamicPlatform;

namespace detail {
// A blow-up subscription that a copy does not share: a copy listens on its own once started.
struct BlowUpListening {
    BlowUpListening() = default;
    BlowUpListening(const BlowUpListening&) {}
    BlowUpListening& operator=(const BlowUpListening&) { return *this; }
    engine::Subscription token;
    engine::Ref<DynamicPlatform> track;
};
}  // namespace detail

class Bus : public engine::Cloneable<Bus, JuxInGameObject> {
public:
    static constexpr int carCount = 1;
    static constexpr float carLength = 10.5f;
    // The roof's height above the track; the runner's ground ray starts this high.
    static constexpr float carHeight = 5.0f;

    Bus() { m_type = TYPE::Straight; }
    Bus(const Bus&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(m_headAnimator);
        for (engine::Ref<engine::Collider>& c : cars) visitor(c);
        visitor(m_prev);
        visitor(m_next);
        visitor(fxObj);
        visitor(fxPivot);
        visitor(currentFX);
    }

    // Placed for the pattern's line p: with a speed it starts ahead and
    // drives to meet the runner there (from a neighbouring lane when
    // shifting); with speed 0 it parks at p.
    void Init(engine::Vector3 p, float speedMultiplier, const std::string& type, bool shifting);

    // Any blow-up on the track: thrown off and back to the pool after 2 s.
    void BlowupEvent(engine::Vector3 pos, float force);

    // This car follows prev, in its lane.
    void Link(Bus* prev);
    // The last car of the chain this car leads (this car when it is the last).
    Bus* GetTheLast();
    Bus* GetNext() const { return m_next.Get(); }
    engine::Vector3 GetTargetPosition() const { return targetPos; }
    const std::string& GetBusType() const { return busType; }
    engine::Vector3 GetCarPos(int i) const { return m_pos + engine::Vector3{0.0f, 0.0f, carLength * i}; }
    void SetPosition(engine::Vector3 p);
    void UpdatePosition();
    // The bus on obj or its nearest ancestor; none for none.
    static Bus* CheckIfBus(const engine::Component* obj);
    static Bus* CheckIfBus(const engine::Transform* t);
    // The run state is not LOBBY.
    static bool operating();

    engine::Ref<engine::Animator> m_headAnimator;
    engine::Vector3 m_pos;
    float moveSpeed = 0.0f;
    std::vector<engine::Ref<engine::Collider>> cars;
    engine::Ref<Bus> m_prev;
    engine::Ref<Bus> m_next;
    engine::Ref<engine::GameObject> fxObj;
    engine::Ref<engine::Transform> fxPivot;
    float shiftingStartTime = 0.0f;
    float shiftingStartX = 0.0f;
    bool soundPlayed = false;
    bool aniPlayed = false;
    engine::Ref<engine::GameObject> currentFX;
    bool isLeftDir = false;
    float startMovingTime = 5.0f;
    engine::Vector3 targetPos;
    std::string busType;

protected:
    void Start() override { Listen(); }
    void Update() override;

private:
    void Listen();
    void DriveHead(float eta, float dt);
    void FollowPrevious(float eta);
    bool m_carsGathered = false;
    bool m_tailShifting = false;
    detail::BlowUpListening m_blowUp;
};

class AcrossObject : public engine::Cloneable<AcrossObject, JuxInGameObject> {
public:
    AcrossObject() { m_type = TYPE::Across_L; }
    AcrossObject(const AcrossObject&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(m_Animator);
        visitor(fxLeft);
        visitor(fxRight);
        visitor(fxPivot);
        visitor(currentFX);
    }

    // Waits hidden at startPos until 2 s before the runner arrives, then
    // sweeps to the mirror lane (-startPos.x).
    void Init(engine::Vector3 startPos, TYPE type);
    // Stops its routines, then the base's.
    void StartDestroying() override;

    void UpdatePosition();
    engine::Vector3 GetTargetPosition() const { return targetPos; }

    engine::Ref<engine::Animator> m_Animator;
    engine::Vector3 m_pos;
    float moveSpeed = 0.0f;
    std::string objName;
    engine::Ref<engine::GameObject> fxLeft;
    engine::Ref<engine::GameObject> fxRight;
    engine::Ref<engine::Transform> fxPivot;
    // Its own: the base's flag is the straight move, which this never uses.
    bool moving = false;
    bool soundPlayed = false;
    float startMovingTime = 5.0f;
    engine::Vector3 targetPos;
    engine::Ref<engine::GameObject> currentFX;

protected:
    void Update() override;

private:
    engine::Routine InitRoutine(engine::Vector3 startPos, TYPE type);
};

class Shovel : public engine::Cloneable<Shovel, JuxInGameObject> {
public:
    Shovel() { m_type = TYPE::Shovel; }
    Shovel(const Shovel&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(m_Animator);
    }

    // Waits hidden until 1.5 s before the runner reaches targetPos, then
    // drives from 1.5 s of the runner's way beyond it to meet the runner there.
    void Init(engine::Vector3 targetPos);
    // Any blow-up on the track: thrown off and back to the pool after 2 s.
    void BlowupEvent(engine::Vector3 pos, float force);
    // Stops its routines, then the base's.
    void StartDestroying() override;

    void UpdatePosition();
    engine::Vector3 GetTargetPosition() const { return targetPos; }

    engine::Ref<engine::Animator> m_Animator;
    engine::Vector3 m_pos;
    float moveSpeed = 0.0f;
    float shiftingStartTime = 0.0f;
    bool soundPlayed = false;
    float startMovingTime = 5.0f;
    engine::Vector3 targetPos;
    // Its own: the base's flag is the straight move, which this never uses.
    bool moving = false;

protected:
    void Start() override { Listen(); }
    void Update() override;

private:
    void Listen();
    engine::Routine InitRoutine(engine::Vector3 target);
    detail::BlowUpListening m_blowUp;
};

// Switches every renderer and model stand-in under obj on or off.
void SetRenderersVisible(engine::GameObject& obj, bool visible);

}  // namespace game

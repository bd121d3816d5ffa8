#pragma once
// JuxInGameObject: the base of everything on the track (obstacles, pickups,
// segments, runners). It knows its kind, how the pattern builder places it
// and its track position (lane x, height y, distance z), places itself in
// the world through the track, goes back to its pool with everything on it,
// can be blown off the track and can carry a coin on its roof.
//
// Pooled: the pool's "OnSpawned" resets what a previous hand-out left.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/physics/physics.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/data/jux_ingame_object_types.hpp"

namespace game {

class JuxInGameObject : public engine::Cloneable<JuxInGameObject>, public JuxInGameObjectTypes {
    ENGINE_HANDLERS(JuxInGameObject, engine::Behaviour, table) { table.Add("OnSpawned", &JuxInGameObject::OnSpawned); }

public:
    // Where objects whose distance lies on no live segment are parked.
    static constexpr engine::Vector3 andromeda{10000.0f, 10000.0f, 10000.0f};
    // The pool segments and most track objects come from and go back to.
    static constexpr std::string_view DEFAULT_POOL = "Default";

    JuxInGameObject() = default;
    JuxInGameObject(const JuxInGameObject&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    // Takes its rigid body (adds one when missing), kinematic and still, and
    // gathers every collider under it.
    void Init();
    // Each hand-out: solid colliders (mesh colliders left as they are), no
    // motion, local placement reset.
    void OnSpawned();

    // Moves by its velocity or toward a move target, then places itself;
    // false when it did not move.
    bool UpdateObject();

    // Places `t` at track position `pos` (and stores it as the track position
    // of the object on t, if any). False when the track holder is missing or
    // no live segment holds pos: t is parked at the far point (plus pos).
    // Objects face the oncoming runner when yIsUp.
    static bool UpdateTransform(engine::Transform* t, engine::Vector3 pos, bool yIsUp);

    engine::Vector3 GetPlatformPos() const { return platformPos; }

    // The track object on c or its nearest ancestor that has one.
    static JuxInGameObject* GetJuxInGameObject(const engine::Component* c);
    static TYPE GetType(const engine::Component* c);

    bool CanBeBlown() const { return IsBatchedObstalce(m_type); }
    static bool IsBatchedObstalce(TYPE type);
    // Kinds that turn themselves, so placing them leaves the rotation alone.
    static bool CheckSelfRotatated(TYPE type);

    void AddForce(engine::Vector3 f);
    void SetKinematic(bool on) { isKinematic = on; }
    bool IsMoving() const { return moving; }
    void Move(engine::Vector3 pos, float speed);
    void CancelMove() { moving = false; }

    // After `delay` seconds of game time the object is thrown off the track
    // by an explosion at world position pos. Only while active.
    void AddForceAtPosition(float forceSize, engine::Vector3 pos, float delay);

    // Back to the pools, with every track object under it, after `timer`
    // seconds of game time (at once for 0).
    void Despawn(float timer = 0.0f);

    // A "Coin" from the pool "Default" on the roof anchor, when there is one.
    void AddRoofCoin();

    virtual void StartDestroying() { destroying = true; }

    TYPE m_type = TYPE::None;
    BATCH_TYPE batch_type_ = BATCH_TYPE::None;
    engine::Ref<engine::Transform> trans_roof_;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    std::vector<engine::Ref<engine::Collider>> m_Collider;
    engine::Vector3 platformPos;
    bool destroying = false;
    engine::Vector3 moveTargetPos;
    engine::Vector3 m_velocity;
    bool isKinematic = false;
    bool moving = false;
    float movingSpeed = 0.0f;

protected:
    void Awake() override { Init(); }
    void Update() override { UpdateObject(); }

private:
    engine::Routine AddDelayForceAtPosition(float forceSize, engine::Vector3 pos, float delay);
    bool IsMaterialBox() const { return m_type == TYPE::Material; }
    void ReturnToPool(float timer);
};

}  // namespace game

/*
 * Turns track coordinates into a world pose, and moves, throws and recycles the object that
 * carries them. Init gathers the rigid body and colliders first, because both the pool reset and
 * the delayed blast work on those stored references. Each frame UpdateObject changes platformPos
 * and hands it to UpdateTransform, which asks DynamicPlatform for the matching world position and
 * axes. Despawn collects the nested track objects and passes each through ReturnToPool, which
 * chooses between the material boxes' manager and the default pool.
 */
#include "game/runner/jux_in_game_object.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/pool/pool.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/material_pool_manager.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/track_triggers.hpp"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The explosion that throws a blown object off the track reaches this far.
constexpr float kBlowRadius = 2000.0f;
// A straight move ends this close to its target.
constexpr float kMoveArrival = 0.1f;

bool IsMeshCollider(const engine::Collider& c) { return dynamic_cast<const engine::MeshCollider*>(&c) != nullptr; }

}  // namespace

void JuxInGameObject::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(trans_roof_);
    visitor(m_Rigidbody);
    for (engine::Ref<engine::Collider>& c : m_Collider) visitor(c);
}

// Adds a body when none is found, so m_Rigidbody is filled either way. The collider list is
// cleared before it is gathered, so a second call does not enter a collider twice.
void JuxInGameObject::Init() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) body = gameObject().AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetVelocity(Vector3::Zero());
    m_Rigidbody = engine::Ref<engine::Rigidbody>(body);
    m_Collider.clear();
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) m_Collider.emplace_back(c);
}

// Undoes what a blast did in the previous use: AddDelayForceAtPosition turned the non-mesh
// colliders into triggers, set destroying and released the body to physics.
void JuxInGameObject::OnSpawned() {
    for (const engine::Ref<engine::Collider>& ref : m_Collider) {
        engine::Collider* c = ref.Get();
        if (c && !IsMeshCollider(*c)) c->SetTrigger(false);
    }
    destroying = false;
    isKinematic = false;
    m_velocity = Vector3::Zero();
    transform().SetLocalPosition(Vector3::Zero());
    transform().SetLocalRotation(Quaternion::Identity());
    if (engine::Rigidbody* body = m_Rigidbody.Get()) {
        body->SetKinematic(true);
        body->SetVelocity(Vector3::Zero());
    }
}

bool JuxInGameObject::UpdateObject() {
    const float dt = engine::Time::DeltaTime();
    // This flag means "drift by m_velocity" and is separate from the rigid body's own kinematic
    // setting. It wins over a move target, so a pending Move waits until the flag is cleared.
    if (isKinematic) {
        platformPos += m_velocity * dt;
    } else if (moving) {
        platformPos = Vector3::MoveTowards(platformPos, moveTargetPos, movingSpeed * dt);
        // The position is not snapped to the target. With speed 10 and a frame of 0.02 s the step
        // is 0.2, so from 0.25 away the object stops 0.05 short.
        if (Vector3::Distance(platformPos, moveTargetPos) < kMoveArrival) moving = false;
    } else {
        return false;
    }
    UpdateTransform(&transform(), platformPos, true);
    return true;
}

bool JuxInGameObject::UpdateTransform(engine::Transform* t, Vector3 pos, bool yIsUp) {
    if (!t) {
        engine::Log::Warning("JuxInGameObject: nothing to place");
        return false;
    }
    JuxInGameObject* carried = t->gameObject().GetComponent<JuxInGameObject>();
    // Stored before the conversion can fail, so a parked object keeps its track position and can
    // be placed by a later call.
    if (carried) carried->platformPos = pos;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (!track) {
        t->SetPosition(andromeda);
        return false;
    }
    Vector3 position;
    Vector3 forward;
    Vector3 up;
    Vector3 right;
    Vector3 center;
    if (!track->Convert(pos, position, forward, up, right, center)) {
        // Adding pos keeps parked objects apart: a distance of 50 parks at z 10050, not on top of
        // the others.
        t->SetPosition(andromeda + pos);
        if (carried && carried->m_type != TYPE::Ball) t->SetRotation(Quaternion::Identity());
        return false;
    }
    t->SetPosition(position);
    if (!carried || CheckSelfRotatated(carried->m_type)) return true;
    // With yIsUp false the object's forward axis points along the track's up and its up axis along
    // the track, so it is laid over.
    t->SetRotation(yIsUp ? Quaternion::LookRotation(-forward, up) : Quaternion::LookRotation(up, forward));
    return true;
}

JuxInGameObject* JuxInGameObject::GetJuxInGameObject(const engine::Component* c) {
    return c ? c->gameObject().GetComponentInParent<JuxInGameObject>() : nullptr;
}

JuxInGameObjectTypes::TYPE JuxInGameObject::GetType(const engine::Component* c) {
    const JuxInGameObject* obj = GetJuxInGameObject(c);
    return obj ? obj->m_type : TYPE::None;
}

// A kind not listed here cannot be blown away, and CheckJammed treats it as leaving no room to
// bounce back.
bool JuxInGameObject::IsBatchedObstalce(TYPE type) {
    switch (type) {
        case TYPE::Block:
        case TYPE::Hurdle:
        case TYPE::LongBlock:
        case TYPE::WideHurdle:
        case TYPE::Ball:
        case TYPE::LongBlock_M:
        case TYPE::Slope:
        case TYPE::Straight:
        case TYPE::Shift:
        case TYPE::Across_L:
        case TYPE::Across_R:
        case TYPE::SideSlide_L:
        case TYPE::SideSlide_R:
        case TYPE::Shovel: return true;
        default: return false;
    }
}

bool JuxInGameObject::CheckSelfRotatated(TYPE type) {
    switch (type) {
        case TYPE::Ball:
        case TYPE::Across_L:
        case TYPE::Across_R:
        case TYPE::SideSlide_L:
        case TYPE::SideSlide_R: return true;
        default: return false;
    }
}

// Replaces the velocity instead of adding to it: two calls with z 5 leave 5, not 10. The drift
// lasts until SetKinematic(false) or the next spawn.
void JuxInGameObject::AddForce(Vector3 f) {
    m_velocity = f;
    isKinematic = true;
}

void JuxInGameObject::Move(Vector3 pos, float speed) {
    moveTargetPos = pos;
    movingSpeed = speed;
    moving = true;
}

void JuxInGameObject::AddForceAtPosition(float forceSize, Vector3 pos, float delay) {
    if (!gameObject().ActiveInHierarchy()) return;
    engine::StartRoutine(*this, AddDelayForceAtPosition(forceSize, pos, delay));
}

engine::Routine JuxInGameObject::AddDelayForceAtPosition(float forceSize, Vector3 pos, float delay) {
    co_await engine::WaitForSeconds(delay);
    // Looked up only after the wait, since the body may have gone during the delay.
    engine::Rigidbody* body = m_Rigidbody.Get();
    if (!body) co_return;
    for (const engine::Ref<engine::Collider>& ref : m_Collider) {
        engine::Collider* c = ref.Get();
        if (c && !IsMeshCollider(*c)) c->SetTrigger(true);
    }
    StartDestroying();
    // The body has to leave kinematic mode before the explosion, because a kinematic body does not
    // respond to forces.
    body->SetKinematic(false);
    body->AddExplosionForce(forceSize, pos, kBlowRadius);
}

// A material whose box or manager is missing is logged and left out; it does not fall through to
// the default pool, which did not hand it out.
void JuxInGameObject::ReturnToPool(float timer) {
    if (IsMaterialBox()) {
        auto* box = dynamic_cast<InGameMaterialItem*>(this);
        MaterialPoolManager* boxes = MaterialPoolManager::Instance.Get();
        if (!box) {
            engine::Log::Error("JuxInGameObject: " + gameObject().Name() +
                               " is a material without a box; it stays out");
        } else if (boxes) {
            boxes->Despawn(box, timer);
        } else {
            engine::Log::Warning("JuxInGameObject: no material pool manager; the box " + gameObject().Name() +
                                 " stays out");
        }
        return;
    }
    engine::Pools::Get(DEFAULT_POOL).Despawn(gameObject(), timer);
}

void JuxInGameObject::Despawn(float timer) {
    // Taken before any return: a return moves the object out from under this one.
    std::vector<engine::Ref<JuxInGameObject>> under;
    for (JuxInGameObject* obj : gameObject().GetComponentsInChildren<JuxInGameObject>(true)) {
        if (obj != this) under.emplace_back(obj);
    }
    // Nested objects go back before this one. Each is held by reference and checked again, as an
    // earlier return may have taken it away.
    for (const engine::Ref<JuxInGameObject>& ref : under) {
        JuxInGameObject* obj = ref.Get();
        if (!obj) continue;
        if (!obj->IsMaterialBox()) {
            if (TriggerAnimation* trigger = obj->gameObject().GetComponentInChildren<TriggerAnimation>(true)) {
                trigger->DetachFX();
            }
        }
        obj->ReturnToPool(timer);
    }
    ReturnToPool(timer);
}

void JuxInGameObject::AddRoofCoin() {
    engine::Transform* roof = trans_roof_.Get();
    if (!roof) return;
    engine::GameObject* coin = engine::Pools::Get(DEFAULT_POOL).Spawn("Coin", roof);
    if (coin) coin->transform().SetLocalPosition(Vector3::Zero());
}

}  // namespace game

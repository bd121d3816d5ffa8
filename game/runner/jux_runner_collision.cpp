// The hero's obstacles: the front ray and the side probes, side bumps,
// smashes, death, invincibility and the revival after a continue.

#include <array>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/physics.hpp"
#include "engine/random/random.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/platform_tunnel.hpp"
#include "game/runner/track_space.hpp"

namespace game {

using engine::Vector3;
using TYPE = JuxInGameObject::TYPE;

namespace {

// Height above the runner's track position at which the front ray starts, and local height of the
// default probes.
constexpr float kProbeHeight = 0.6f;
constexpr float kProbeRadius = 0.1f;

// Searches the ancestors too, so a collider deep inside a tunnel counts. Tunnel parts cannot be
// smashed with the shield, and a death on one changes where Revival puts the runner.
bool IsTunnelPart(const engine::Transform* target) {
    return target && target->gameObject().GetComponentInParent<PlatformTunnel>() != nullptr;
}

// Where a hit's obstacle stands: its track object, else the collider's own object.
Vector3 OwnerPosition(const engine::Collider* collider) {
    if (const JuxInGameObject* object = JuxInGameObject::GetJuxInGameObject(collider)) {
        return object->transform().Position();
    }
    return collider->transform().Position();
}

// Rounds to the nearest lane for the log: 0.98 prints as 1, where a plain cast would give 0.
std::string LaneText(float x) { return std::to_string(static_cast<int>(std::lround(x))); }

}  // namespace

// ---- probes ----

JuxRunnerController::ProbePositions JuxRunnerController::DefaultProbePositions() {
    // The side probes sit half a lane from the runner's middle, at the edge of its own lane.
    const float side = TrackSpace::letralLineWidth * 0.5f;
    return {{0.0f, kProbeHeight, 1.0f},
            {0.0f, kProbeHeight, 0.6f},
            {-side, kProbeHeight, 0.0f},
            {side, kProbeHeight, 0.0f}};
}

void JuxRunnerController::BuildDefaultProbes() {
    // Uses the same offsets that ProbePoint falls back to, so a probe built here and a missing one
    // give the same point while the child stays where it was put.
    const ProbePositions at = DefaultProbePositions();
    auto make = [this](const char* name, Vector3 local) {
        engine::GameObject* object = engine::GameObject::Create(name, &transform());
        object->transform().SetLocalPosition(local);
        return object;
    };
    pos_front = engine::Ref<engine::Transform>(&make("pos_front", at.front)->transform());
    pos_closeFront = engine::Ref<engine::Transform>(&make("pos_closeFront", at.closeFront)->transform());
    obj_fx_hit_left_side = engine::Ref<engine::GameObject>(make("obj_fx_hit_left_side", at.leftSide));
    obj_fx_hit_right_side = engine::Ref<engine::GameObject>(make("obj_fx_hit_right_side", at.rightSide));
}

Vector3 JuxRunnerController::ProbePoint(const engine::Ref<engine::Transform>& probe, Vector3 local) const {
    if (const engine::Transform* t = probe.Get()) return t->Position();
    return transform().TransformPoint(local);
}

Vector3 JuxRunnerController::ProbePoint(const engine::Ref<engine::GameObject>& probe, Vector3 local) const {
    if (const engine::GameObject* o = probe.Get()) return o->transform().Position();
    return transform().TransformPoint(local);
}

// ---- the front and side test ----

JuxRunnerController::COLLISION_DIRECTION JuxRunnerController::CheckFrontAndSide(Vector3 current, Vector3& next,
                                                                                Vector3& ground, Vector3 forward,
                                                                                Vector3 right, Vector3 center,
                                                                                Vector3 up) {
    // Every layer except the runner's own: for layer 8 the bit 256 is cleared. Without this the
    // ray could hit the runner itself.
    const int mask = ~(1 << CharacterLayer());
    const Vector3 c = current + up * kProbeHeight;
    const Vector3 motion = next - current;
    const Vector3 d = motion.Normalized();
    std::array<engine::RaycastHit, 3> hits;
    // A runner that does not move has no direction, so no ray is cast. Otherwise the ray reaches
    // past the step by the body's radius: a step of 0.3 with a radius of 0.4 tests 0.7.
    const int count = d == Vector3::Zero() ? 0
                                           : engine::Physics::RaycastNonAlloc(engine::Ray(c, d), hits,
                                                                              motion.Magnitude() + sphereRadius, mask);
    if (count == 0) {
        SideProbe();
        return COLLISION_DIRECTION::NONE;
    }
    // Of the hits, the obstacle farthest from the front probe.
    const Vector3 front = ProbePoint(pos_front, DefaultProbePositions().front);
    int chosen = -1;
    // Starts below zero so that the first hit is taken even at distance 0; equal distances keep
    // the earlier hit.
    float farthest = -1.0f;
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = hits[static_cast<size_t>(i)].collider.Get();
        if (!collider) break;
        const float distance = Vector3::Distance(OwnerPosition(collider), front);
        if (distance > farthest) {
            farthest = distance;
            chosen = i;
        }
    }
    if (chosen < 0) {
        SideProbe();
        return COLLISION_DIRECTION::NONE;
    }
    const engine::RaycastHit& hit = hits[static_cast<size_t>(chosen)];
    m_forwardHit = hit;
    engine::Collider* collider = hit.collider.Get();
    // A trigger ends the test here without a side probe. Obstacles already blown away have had
    // their non-mesh colliders turned into triggers, so they no longer stop the runner.
    if (collider->IsTrigger()) return COLLISION_DIRECTION::NONE;
    const TYPE type = JuxInGameObject::GetType(collider);
    JuxInGameManager* manager = JuxInGameManager::Current();
    // Reported before the hit is judged, so the manager also hears of hits that end in NONE, such
    // as a hurdle the hero rolls under.
    if (isPlayerCharacter() && manager) {
        manager->NotifyTaskManager_OnBump(m_sideMoveData.targetX, static_cast<int32_t>(type));
    }
    const Vector3 v = hit.point - c;
    // The angle r tells left from right: 0 is fully right, 90 straight ahead, 180 fully left. A
    // hit dead ahead on a wall facing the runner has f 0, r 90 and a normal at 180, so it is
    // frontal. Hurdles skip the angles and count as frontal from wherever they are touched.
    const float f = Vector3::Angle(forward, v);
    const float r = Vector3::Angle(right, v);
    const bool hurdle = type == TYPE::Hurdle || type == TYPE::WideHurdle;
    const bool frontal =
        hurdle || (f < 65.0f && r > 70.0f && r < 110.0f && Vector3::Angle(hit.normal, forward) >= 135.0f);
    engine::Transform* target = &collider->transform();
    if (frontal) {
        switch (type) {
            case TYPE::Slope: return COLLISION_DIRECTION::NONE;
            case TYPE::Hurdle:
            case TYPE::WideHurdle: return rolling ? COLLISION_DIRECTION::NONE : FrontCollision(target);
            case TYPE::SideSlide_L:
            case TYPE::SideSlide_R: {
                const JuxInGameObject* object = JuxInGameObject::GetJuxInGameObject(collider);
                // In the very lane of the sliding obstacle rolling does not help; from another
                // lane position a roll gets past it. The comparison is exact, with no tolerance.
                if (object && platformPos.x == object->GetPlatformPos().x) return FrontCollision(target);
                return rolling ? COLLISION_DIRECTION::NONE : FrontCollision(target);
            }
            default: return FrontCollision(target);
        }
    }
    // Takes hits clearly to one side: f 30 with r 60 is a side bump. A grazing hit at f 10 and r
    // 80 whose normal is under 135 fits neither test and is ignored.
    if (f < 125.0f && (r < 70.0f || r > 110.0f)) return SideBump(hit, d, next, ground, right, center, up);
    return COLLISION_DIRECTION::NONE;
}

// Writes the stopping point into next and ground, so the caller's step ends at the touch. After
// that the obstacle is smashed, kills the runner or sends it back to a lane.
JuxRunnerController::COLLISION_DIRECTION JuxRunnerController::SideBump(const engine::RaycastHit& hit, Vector3 d,
                                                                       Vector3& next, Vector3& ground, Vector3 right,
                                                                       Vector3 center, Vector3 up) {
    engine::Collider* collider = hit.collider.Get();
    engine::Transform* target = &collider->transform();
    const JuxInGameManager* manager = JuxInGameManager::Current();
    const bool shield = manager && manager->is_under_item_02;
    // Stopped where it touches (the touch is in world units, the lane in lanes).
    const float x =
        prevPlatfromPos.x + Vector3::Dot(d * (hit.distance - sphereRadius), right) / TrackSpace::letralLineWidth;
    // With the shield the lane data is left alone, so smashing an obstacle does not overwrite the
    // lane change under way.
    if (!shield) m_sideMoveData.Set(x);
    // A worked case: with a lane width of 2, a hit 1.5 away, radius 0.5 and motion straight to the
    // right, the runner travels 1.0, so x grows by half a lane.
    platformPos.x = x;
    ground = center + right * (x * TrackSpace::letralLineWidth);
    next = ground + up * platformPos.y;
    // A tunnel wall cannot be smashed, so even a shielded runner goes on to the jam check and the
    // bounce.
    if (shield && !IsTunnelPart(target)) {
        SmashObject(target);
        return COLLISION_DIRECTION::SIDE;
    }
    // The normal points from the obstacle toward the runner, so an obstacle on the right gives a
    // normal pointing left and a negative product.
    const bool onRight = Vector3::Dot(hit.normal, right) < 0.0f;
    const std::string& name = collider->gameObject().Name();
    if (CheckJammed(hit)) {
        engine::Log::Info(std::string(onRight ? "오른쪽 장애물에 튕겨져 죽음/" : "왼쪽 장애물에 튕겨져 죽음/") + name +
                          "/prevX :" + LaneText(m_sideMoveData.GetPrevX()) +
                          "/targetX :" + LaneText(m_sideMoveData.targetX));
        return FrontCollision(target);
    }
    PlayAnimation(onRight ? "Right_Bump" : "Left_Bump", 0.0f);
    SceneObjectTool::SetShown(onRight ? obj_fx_hit_right_side : obj_fx_hit_left_side, true);
    // Returns to the previous lane, limited on the side the runner is thrown to: after a right
    // bump a previous lane of -3 becomes -2, while 0 stays 0.
    const float back = onRight ? engine::Mathf::Max(m_sideMoveData.GetPrevX(), -2.0f)
                               : engine::Mathf::Min(m_sideMoveData.GetPrevX(), 2.0f);
    MoveToLane(back);
    PlayCollisionSound();
    return COLLISION_DIRECTION::SIDE;
}

void JuxRunnerController::SideProbe() {
    const ProbePositions at = DefaultProbePositions();
    std::vector<engine::Ref<engine::Collider>> touching =
        engine::Physics::OverlapSphere(ProbePoint(obj_fx_hit_left_side, at.leftSide), kProbeRadius);
    // The right side is asked only when the left sphere touches nothing.
    if (touching.empty()) {
        touching = engine::Physics::OverlapSphere(ProbePoint(obj_fx_hit_right_side, at.rightSide), kProbeRadius);
    }
    const JuxInGameManager* manager = JuxInGameManager::Current();
    const bool shield = manager && manager->is_under_item_02;
    const int own = CharacterLayer();
    for (const engine::Ref<engine::Collider>& ref : touching) {
        engine::Collider* collider = ref.Get();
        // The overlap is made without a layer mask, so the runner's own colliders have to be
        // dropped here, along with pickups and other triggers.
        if (!collider || collider->IsTrigger() || collider->gameObject().Layer() == own) continue;
        if (shield) {
            BlowObject(&collider->transform());
            continue;
        }
        const TYPE type = JuxInGameObject::GetType(collider);
        // Without the shield only obstacles that cross the track kill through a side touch; the
        // rest are left to the front ray.
        if (type == TYPE::Across_L || type == TYPE::Across_R) {
            m_killerName = collider->gameObject().Name();
            Die(0.05f);
            // One death is enough: another Die would start a second DeathRoutine and push the
            // runner back once more.
            break;
        }
    }
}

// Decides whether a side bump leaves room to bounce. A short ray runs from the runner's position
// to the close front probe; if nothing is there, the runner may bounce.
bool JuxRunnerController::CheckJammed(const engine::RaycastHit& frontHit) {
    const int mask = ~(1 << CharacterLayer());
    const ProbePositions at = DefaultProbePositions();
    const Vector3 from = transform().Position();
    const Vector3 to = ProbePoint(pos_closeFront, at.closeFront);
    const float length = Vector3::Distance(from, to);
    std::array<engine::RaycastHit, 2> hits;
    const int count =
        length > 0.0f ? engine::Physics::RaycastNonAlloc(engine::Ray(from, (to - from) / length), hits, length, mask)
                      : 0;
    if (count == 0) return false;
    const engine::Collider* side = frontHit.collider.Get();
    if (!side) return false;
    // With something close ahead, an obstacle of an unlisted kind, or a previous lane that differs
    // from the target, means jammed at once. Only the remaining case compares distances.
    if (!JuxInGameObject::IsBatchedObstalce(JuxInGameObject::GetType(side)) ||
        m_sideMoveData.GetPrevX() != m_sideMoveData.targetX) {
        return true;
    }
    const Vector3 front = ProbePoint(pos_front, at.front);
    const float sideDistance = Vector3::Distance(side->transform().Position(), front);
    for (int i = 0; i < count; ++i) {
        const engine::Collider* other = hits[static_cast<size_t>(i)].collider.Get();
        if (!other || other == side) continue;
        // Another obstacle nearer to the front probe than the one bumped blocks the way: at 1.5
        // against 2.0 the runner is jammed.
        if (Vector3::Distance(other->transform().Position(), front) < sideDistance) return true;
    }
    return false;
}

// Tries the ways out in order: immunity, then the board or the shield, then death. NONE means the
// run goes on; FRONT is returned only after Die.
JuxRunnerController::COLLISION_DIRECTION JuxRunnerController::FrontCollision(engine::Transform* target) {
    if (!isPlayerCharacter() || invincible || isInvincible || isJetpackOn()) return COLLISION_DIRECTION::NONE;
    JuxInGameManager* manager = JuxInGameManager::Current();
    const bool shield = manager && manager->is_under_item_02;
    if (!shield) {
        PlayCollisionSound();
        if (isBoarding()) {
            // The board takes the crash and clears the way.
            if (DynamicPlatform* track = DynamicPlatform::Instance.Get()) {
                track->Blowup(transform().Position(), 100.0f, 5000.0f, 2.0f);
            }
            PlayCollisionSound();
            AttachEffect("FX_Smoke_explosion", 5.0f, gravity * 0.6f);
            if (manager) manager->CancelRide();
            return COLLISION_DIRECTION::NONE;
        }
    } else if (!IsTunnelPart(target)) {
        SmashObject(target);
        return COLLISION_DIRECTION::NONE;
    }
    // Kept for Revival, which has to know whether the runner died on a tunnel.
    last_hit_object = engine::Ref<engine::Transform>(target);
    m_killerName = target ? target->gameObject().Name() : std::string("none");
    Die(0.05f);
    return COLLISION_DIRECTION::FRONT;
}

void JuxRunnerController::SmashObject(engine::Transform* target) {
    BlowObject(target);
    SoundManager::Play(SoundManager::EFFECT::IG_CRUSH);
    // The offset is along the world's z axis and does not turn with the runner.
    SpawnLooseEffect("FX_Rushhit", 3.0f, transform().Position() + Vector3{0.0f, 0.0f, 1.1f});
}

void JuxRunnerController::BlowObject(engine::Transform* target) {
    JuxInGameObject* object = target ? JuxInGameObject::GetJuxInGameObject(target) : nullptr;
    // A null target, a collider without a track object and a kind that cannot be blown all end
    // here quietly.
    if (!object || !object->CanBeBlown()) return;
    const float side = engine::SharedRandom::Range(0, 2) == 0 ? -3.0f : 3.0f;
    // The blast is centred 3 units to one side of the runner, which gives the obstacle a sideways
    // push. It goes through a short delay, so the obstacle is still solid when this call returns.
    object->AddForceAtPosition(4000.0f, transform().Position() + Vector3{side, 0.0f, 0.0f}, 0.001f);
}

void JuxRunnerController::PlayCollisionSound() {
    if (isPlayerCharacter()) SoundManager::Play(SoundManager::EFFECT::Bump);
}

void JuxRunnerController::SpawnLooseEffect(const std::string& name, float time, Vector3 position) {
    EffectManager* manager = EffectManager::Instance.Get();
    // The effect is only decoration: without a manager, or when the spawn gives nothing, it is
    // dropped and the caller carries on.
    if (!manager) return;
    if (EffectManager::Handle effect = manager->Spawn(name, time)) effect->transform().SetPosition(position);
}

// ---- death ----

void JuxRunnerController::Die(float shakeCamAmount) {
    engine::Log::Trace("runner dead " + (m_killerName.empty() ? std::string("none") : m_killerName));
    // Cleared once logged, so a later death that names no killer logs "none". Callers therefore
    // set the name right before calling Die.
    m_killerName.clear();
    SetState(State::Death);
    SpawnLooseEffect("FX_dead", 10.0f, transform().Position());
    if (JuxInGameManager* manager = JuxInGameManager::Current()) {
        // Die only sets the strength and the time of the shake, replacing what was left of an
        // earlier one.
        manager->shakingAmount = {shakeCamAmount, shakeCamAmount, shakeCamAmount};
        manager->shakingTime = 0.3f;
    }
    engine::StartRoutine(*this, DeathRoutine());
}

engine::Routine JuxRunnerController::DeathRoutine() {
    destroying = true;
    // Steps back one unit of track distance from the obstacle: 120 becomes 119.
    platformPos.z -= 1.0f;
    PlayAnimationWithoutMovingType("Dead", 0.2f);
    co_await engine::WaitForSeconds(3.0f);
}

// ---- invincibility ----

void JuxRunnerController::SetInvicible(float seconds, bool withEffect) {
    if (withEffect) AttachEffect("SplashEffect");
    // Holds the end time, not a length: 3 seconds asked for at time 40 stores 43. A later call
    // replaces it, even with an earlier end.
    invincibleDuration = engine::Time::ScaledTime() + seconds;
}

void JuxRunnerController::UpdateInvincibleTime() {
    // Zero means no timer is running, and isInvincible is then left as it is. With an end of 43
    // the runner is protected at 42.9 and no longer at 43; the timer then goes back to zero, so
    // the effect is removed once.
    if (!(invincibleDuration > 0.0f)) return;
    isInvincible = invincibleDuration > engine::Time::ScaledTime();
    if (isInvincible) return;
    DetachEffect("SplashEffect");
    invincibleDuration = 0.0f;
}

// ---- revival ----

void JuxRunnerController::Revival() {
    destroying = false;
    // Has to come before RevivalRoutine is started, or it would stop that one too. It also ends a
    // DeathRoutine that is still waiting.
    engine::StopAllRoutines(*this);
    // Covers the half second of standing in RevivalRoutine and about 2.5 seconds of running after
    // it.
    SetInvicible(3.0f, false);
    engine::StartRoutine(*this, RevivalRoutine());
    if (IsTunnelPart(last_hit_object.Get())) {
        // Back in the middle, clear of the tunnel's walls.
        platformPos.x = 0.0f;
        // The lane data is reset together with the position so that both name the middle lane, and
        // the track is then told the new place at once.
        m_sideMoveData.Init(0.0f);
        if (DynamicPlatform* track = DynamicPlatform::Instance.Get()) track->UpdatePlayerPosition(platformPos);
    }
    AttachEffect("FX_resurrection_new");
}

engine::Routine JuxRunnerController::RevivalRoutine() {
    SoundManager::Play(SoundManager::EFFECT::IG_Revival);
    if (JuxInGameManager* manager = JuxInGameManager::Current()) manager->PlayAnimation("Fadeout", 0.0f);
    if (DynamicPlatform* track = DynamicPlatform::Instance.Get()) {
        // Centred 15 units ahead of the runner, to clear the stretch it is about to enter.
        track->Blowup(transform().Position() + Vector3{0.0f, 0.0f, 15.0f}, 100.0f, 10000.0f, 2.0f);
    }
    engine::Log::Error("날려버리기 방향 조절??");
    PlayAnimation("Idle", 0.2f);
    co_await engine::WaitForSeconds(0.5f);
    StartRun();
    // The run animation is picked one frame after StartRun, so its conditions are read after the
    // run has started.
    co_await engine::NextFrame{};
    PlayRunAnimationWithCondition();
}

}  // namespace game

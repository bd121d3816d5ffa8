/*
 * Keeps a run's track filled around the runner and answers questions measured from the runner's
 * last reported position. A state change resets everything through Init, which for a run start
 * also makes the first fill from distance 0. After that, each UpdatePlayerPosition call drops
 * segments that left the window and pulls new ones from the builder, linked to the latest.
 * Blow-ups go over the physics colliders rather than the segment list, and a delayed one is a
 * routine on this object, so the next Init cancels it.
 */
#include "game/runner/dynamic_platform.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/standin/platform_builder.hpp"

namespace game {

using engine::Vector3;

void DynamicPlatform::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(obj_boss_);
    visitor(m_builder);
    visitor(patternState);
}

// The pool source looks the pool up on each call and captures nothing, so it holds no pointer to
// this object.
void DynamicPlatform::Awake() {
    Instance = engine::Ref<DynamicPlatform>(this);
    JuxRunnerController::SetDefaultPoolSource([]() -> engine::Pool& { return DynamicPlatform::defaultPool(); });
}

void DynamicPlatform::OnStateChanged(InGameManager::STATE state) {
    switch (state) {
        case InGameManager::STATE::INITIALIZED:
        case InGameManager::STATE::LOBBY: Init(false); break;
        case InGameManager::STATE::START_INGAME: Init(true); break;
        default: break;
    }
}

// Order matters: old segments go back before the builder resets, and both resets come before the
// first fill, which already asks the builder for segments.
void DynamicPlatform::Init(bool ingameStart) {
    engine::StopAllRoutines(*this);
    FlushPools();
    m_stallLogged = false;
    if (PlatformBuilder* builder = m_builder.Get()) {
        builder->Init(ingameStart);
    } else {
        engine::Log::Error("DynamicPlatform: no builder; the track stays empty");
    }
    if (!ingameStart) return;
    if (PatternState* state = patternState.Get()) {
        state->OnInit();
    } else {
        engine::Log::Error("DynamicPlatform: no pattern state; the run keeps its old distance and theme");
    }
    UpdatePlayerPosition(Vector3::Zero());
}

// With the default cameraFar, a runner at 100 has the window 60 to 230. A segment from 20 to 50 is
// dropped; if the rest end at 210, the loop asks for more until 230 is reached.
void DynamicPlatform::UpdatePlayerPosition(Vector3 pos) {
    PlatformNode::Bounds window;
    window.min = pos.z - kBehind;
    window.max = pos.z + cameraFar;
    // Starts as a point in the middle of the window, so with no live segment its end is still
    // short of the window's and the fill runs.
    PlatformNode::Bounds covered(window.center(), 0.0f);

    // Collected first and disposed after the walk, because DisposePlatform erases from
    // platformList.
    std::vector<engine::Ref<PlatformNode>> dropped;
    for (const engine::Ref<PlatformNode>& ref : platformList) {
        PlatformNode* node = ref.Get();
        if (!node) continue;
        if (node->bounds.Intersects(window)) {
            covered.Encapsulate(node->bounds);
        } else {
            dropped.push_back(ref);
        }
    }
    // Entries whose segment was destroyed by someone else are forgotten.
    std::erase_if(platformList, [](const engine::Ref<PlatformNode>& ref) { return !ref.Get(); });
    for (const engine::Ref<PlatformNode>& ref : dropped) {
        if (PlatformNode* node = ref.Get()) DisposePlatform(node);
    }

    covered.min = window.min;
    while (covered.max < window.max) {
        // Minus infinity when the track is empty, so the first segment passes the progress test
        // below with any finite end.
        const float reached = TheLatest() ? TheLatest()->bounds.max : -std::numeric_limits<float>::infinity();
        PlatformNode* node = AttachNewPlatform(TheLatest());
        // Without this test a segment that adds no length would keep the loop running forever.
        // Written as a negated comparison, it also stops on a NaN end.
        if (!node || !(node->bounds.max > reached)) {
            engine::Log::Error("DynamicPlatform: the builder gave no segment reaching past " +
                               std::to_string(covered.max) + "; the track ends there for now");
            break;
        }
        covered.Encapsulate(node->bounds);
    }
    // Stored last, so arrival and dump zone queries made during the fill still measure from the
    // previous position.
    m_playerPos = pos;
}

PlatformNode* DynamicPlatform::AttachNewPlatform(PlatformNode* previous) {
    const Vector3 start = previous ? previous->GetMax() : Vector3::Zero();
    PlatformBuilder* builder = m_builder.Get();
    if (!builder) return nullptr;
    PlatformNode* node = builder->NewPlatform(start);
    if (!node) return nullptr;
    node->transform().SetParent(&transform(), false);
    node->Link(previous);
    return node;
}

// The builder is told the segment's end, and the list entry goes, before Despawn gives the segment
// up.
void DynamicPlatform::DisposePlatform(PlatformNode* g) {
    if (!g) return;
    if (PlatformBuilder* builder = m_builder.Get()) builder->Dispose(g->GetMax().z);
    std::erase_if(platformList, [g](const engine::Ref<PlatformNode>& ref) { return ref.Get() == g || !ref.Get(); });
    g->Despawn();
}

void DynamicPlatform::FlushPools() {
    // Taken first: a return must not change the list being walked.
    std::vector<engine::Ref<PlatformNode>> live;
    live.swap(platformList);
    for (const engine::Ref<PlatformNode>& ref : live) {
        if (PlatformNode* node = ref.Get()) node->Despawn();
    }
}

// With pos at 100, the runner at 40 and a speed of 12, the answer is 5 seconds. A zero, negative
// or non-finite speed, or no runner, takes the fallback below, whose warning appears once per
// Init.
float DynamicPlatform::GetEstimatedArrivalTimeFromPlayer(Vector3 pos) {
    const float way = pos.z - m_playerPos.z;
    float speed = 0.0f;
    if (auto* manager = dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get())) {
        if (const RunnerController* runner = manager->m_runner.Get()) speed = runner->Speed();
    }
    if (speed > 0.0f && std::isfinite(speed)) return way / speed;
    if (!m_stallLogged) {
        m_stallLogged = true;
        engine::Log::Warning("DynamicPlatform: the runner's speed is " + std::to_string(speed) +
                             "; it reaches no point ahead");
    }
    if (way == 0.0f) return 0.0f;
    return way > 0.0f ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
}

bool DynamicPlatform::IsInDumpZone(Vector3 pos) const { return !GetNode(pos) && pos.z < m_playerPos.z; }

bool DynamicPlatform::SkippedByBlowup(const JuxInGameObject& obj, const engine::GameObject& hit) {
    switch (obj.m_type) {
        // Buses and shovels react through blowUpEvent instead.
        case JuxInGameObject::TYPE::Straight:
        case JuxInGameObject::TYPE::Shift:
        case JuxInGameObject::TYPE::Shovel: return true;
        default: break;
    }
    const int ground = engine::LayerMask::NameToLayer("Ground");
    // The collider may sit on a different object than its owner, so either one being on the ground
    // layer is enough.
    if (ground >= 0 && (hit.Layer() == ground || obj.gameObject().Layer() == ground)) return true;
    return !obj.CanBeBlown();
}

// The count goes up and the event is raised even when nothing was in reach.
void DynamicPlatform::Blowup(Vector3 center, float radius, float force, float despawnDelay) {
    ++m_blowups;
    for (const engine::Ref<engine::Collider>& ref : engine::Physics::OverlapSphere(center, radius)) {
        engine::Collider* hit = ref.Get();
        if (!hit) continue;
        JuxInGameObject* obj = JuxInGameObject::GetJuxInGameObject(hit);
        if (!obj || SkippedByBlowup(*obj, hit->gameObject())) continue;
        obj->AddForceAtPosition(force, center, 0.001f);
        obj->Despawn(despawnDelay);
        if (!dynamic_cast<engine::MeshCollider*>(hit)) hit->SetTrigger(true);
    }
    blowUpEvent.Raise(center, force);
}

void DynamicPlatform::BlowupWithDelay(float delay, Vector3 center, float radius, float force, float despawnDelay) {
    engine::StartRoutine(*this, DelayedBlowup(delay, center, radius, force, despawnDelay));
}

// The parameters are taken by value, so they stay valid across the wait after the caller has
// returned.
engine::Routine DynamicPlatform::DelayedBlowup(float delay, Vector3 center, float radius, float force,
                                               float despawnDelay) {
    co_await engine::WaitForSeconds(delay);
    Blowup(center, radius, force, despawnDelay);
}

const PlatformObject* DynamicPlatform::GetPlatformObject(float z) const {
    const PlatformBuilder* builder = m_builder.Get();
    return builder ? builder->GetPlatformObject(z) : nullptr;
}

}  // namespace game

/*
 * Moves the obstacles that drive at the runner or cross the lanes: trains of bus cars, crossing
 * objects and shovels. Each has a target point, and its Update compares the player's estimated
 * arrival there with startMovingTime to decide when to move, then derives its speed from the way
 * and time left. Crossing objects and shovels first run a routine that hides them and waits, with
 * `moving` false so that Update leaves them in place. Bus cars are chained through m_prev and
 * m_next: the head drives and the others line up behind it. Init must come before Link, since it
 * clears both links.
 */
#include "game/runner/moving_obstacles.hpp"

#include <cmath>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/core/util.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/track_object_support.hpp"

namespace game {

using engine::Vector3;

namespace {

// A tail car starts its lane change once the car in front is this close to the target lane.
constexpr float kTailFollowGap = 0.3f;
// The crossing object covers half of its remaining way's pace each frame.
constexpr float kAcrossPace = 0.5f;
constexpr float kAcrossStartMovingTime = 2.0f;
constexpr float kShovelStartMovingTime = 1.5f;
constexpr float kBlowUpDespawnDelay = 2.0f;
constexpr float kTailDespawnDelay = 0.2f;

float Eta(DynamicPlatform& track, Vector3 q) { return track.GetEstimatedArrivalTimeFromPlayer(q); }

// Listens to the scene's track holder, once per holder.
template <class T>
void ListenToBlowUps(detail::BlowUpListening& listening, T* self) {
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    // Init calls this on every reuse, so the check on the remembered holder keeps one blow-up from
    // being delivered several times. With no holder yet nothing is remembered, and a later call
    // can still subscribe.
    if (!track || track == listening.track.Get()) return;
    listening.track = engine::Ref<DynamicPlatform>(track);
    listening.token = track->blowUpEvent.Subscribe(self, &T::BlowupEvent);
}

// A copy of `source` under `pivot` (the object's own transform without one),
// at its origin; none without a source.
engine::Ref<engine::GameObject> ReplaceEffect(engine::Ref<engine::GameObject>& current,
                                              const engine::GameObject* source, engine::Transform* pivot) {
    // The old effect goes first, even when there is no new source, so an object never carries two.
    // Resetting the local pose afterwards leaves the placement to the pivot alone.
    if (engine::GameObject* old = current.Get()) engine::Destroy(old);
    current = {};
    if (!source) return {};
    engine::GameObject* copy = engine::Instantiate(*source, pivot);
    if (!copy) return {};
    copy->transform().SetLocalPosition(Vector3::Zero());
    copy->transform().SetLocalRotation(engine::Quaternion::Identity());
    copy->transform().SetLocalScale(Vector3::One());
    current = engine::Ref<engine::GameObject>(copy);
    return current;
}

}  // namespace

// Switches the components rather than the game object. Passing true to the searches includes
// inactive children, so parts that are activated later have the right visibility too.
void SetRenderersVisible(engine::GameObject& obj, bool visible) {
    for (engine::Renderer* r : obj.GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(visible);
    // Until there is art, a model's stand-in shape is what shows of it.
    for (engine::ModelPlaceholder* p : obj.GetComponentsInChildren<engine::ModelPlaceholder>(true)) {
        p->SetEnabled(visible);
    }
}

// ---- Bus ----

bool Bus::operating() {
    const std::optional<InGameManager::STATE> state = InGameManager::CurrentState();
    return !state || *state != InGameManager::STATE::LOBBY;
}

// Places the car for a new use. A multiplier of 0, or a missing track, parks it at `p` with
// moveSpeed 0, which Update takes as the sign not to drive.
void Bus::Init(Vector3 p, float speedMultiplier, const std::string& type, bool shifting) {
    shiftingStartTime = 0.0f;
    soundPlayed = false;
    aniPlayed = false;
    m_prev = {};
    m_next = {};
    busType = type;
    m_tailShifting = false;
    // The colliders are gathered on the first Init only. The list has one entry per child, in
    // child order, and a child without a collider leaves an empty entry.
    if (!m_carsGathered) {
        m_carsGathered = true;
        cars.clear();
        for (size_t i = 0; i < transform().ChildCount(); ++i) {
            cars.emplace_back(transform().GetChild(i)->gameObject().GetComponent<engine::Collider>());
        }
    }
    Listen();
    targetPos = p;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (speedMultiplier != 0.0f && track) {
        // The lead time is capped at 5 seconds. With the player 8 seconds away, a runner speed of
        // 10 and a multiplier of 0.5, the bus starts 5 * 10 * 0.5 = 25 units beyond its target.
        startMovingTime = engine::Mathf::Min(5.0f, Eta(*track, p));
        // The multiplier stands in as a nonzero speed until DriveHead computes the real one.
        moveSpeed = speedMultiplier;
        const Vector3 start =
            p + Vector3{0.0f, 0.0f, 1.0f} * startMovingTime * track_objects::RunnerSpeedAt(p.z) * speedMultiplier;
        float lane = p.x;
        if (shifting) {
            // A shifting bus starts one lane beside its target and moves over later. The outer
            // lanes -2 and 2 have a single neighbour; the inner ones pick either side with equal
            // chance.
            const int target = static_cast<int>(std::lround(p.x));
            switch (target) {
                case -2: lane = -1.0f; break;
                case -1: lane = Util::CheckProbability(50.0f) ? -2.0f : 0.0f; break;
                case 0: lane = Util::CheckProbability(50.0f) ? -1.0f : 1.0f; break;
                case 1: lane = Util::CheckProbability(50.0f) ? 0.0f : 2.0f; break;
                case 2: lane = 1.0f; break;
                default: engine::Log::Warning("Bus: no lane beside " + std::to_string(p.x) + "; it drives straight");
            }
        }
        isLeftDir = lane < p.x;
        m_pos = {lane, start.y, start.z};
    } else {
        moveSpeed = 0.0f;
        m_pos = p;
    }
    UpdatePosition();
    ReplaceEffect(currentFX, fxObj.Get(), fxPivot ? fxPivot.Get() : &transform());
}

void Bus::Listen() { ListenToBlowUps(m_blowUp, this); }

void Bus::BlowupEvent(Vector3 pos, float force) {
    AddForceAtPosition(force, pos, 0.001f);
    Despawn(kBlowUpDespawnDelay);
}

// Call this after Init on both cars. The car takes over the lane of the one in front, replacing
// the start lane its own Init chose, so that the train starts in a straight line. A null `prev`
// only detaches it from the front.
void Bus::Link(Bus* prev) {
    m_prev = engine::Ref<Bus>(prev);
    if (!prev) return;
    prev->m_next = engine::Ref<Bus>(this);
    m_pos.x = prev->m_pos.x;
}

Bus* Bus::GetTheLast() {
    // A chain that loops back (bad scene data) ends at the car before the repeat.
    std::unordered_set<const Bus*> seen{this};
    Bus* car = this;
    while (Bus* next = car->m_next.Get()) {
        // `insert` reports false for a car already visited, which ends the walk instead of letting
        // it run forever.
        if (!seen.insert(next).second) {
            engine::Log::Error("Bus: the cars after '" + gameObject().Name() + "' loop back");
            break;
        }
        car = next;
    }
    return car;
}

void Bus::SetPosition(Vector3 p) {
    m_pos = p;
    UpdatePosition();
}

void Bus::UpdatePosition() { UpdateTransform(&transform(), m_pos, true); }

Bus* Bus::CheckIfBus(const engine::Component* obj) {
    return obj ? obj->gameObject().GetComponentInParent<Bus>() : nullptr;
}

Bus* Bus::CheckIfBus(const engine::Transform* t) { return t ? t->gameObject().GetComponentInParent<Bus>() : nullptr; }

void Bus::DriveHead(float eta, float dt) {
    if (eta >= startMovingTime) return;
    // The speed is recomputed each frame so that the bus meets its target when the player does: 20
    // units beyond it with 4 seconds left gives -5, toward the runner. Once either condition fails
    // the last speed is kept, so the bus drives on past the target.
    if (eta > 0.0f && targetPos.z < m_pos.z) moveSpeed = (targetPos.z - m_pos.z) / eta;
    const JuxInGameConfigCSV* tuning = track_objects::Tuning();
    const float shiftingTime = tuning ? tuning->shiftingTime : 0.0f;
    // The lane change waits for the last shiftingTime seconds before arrival. Without tuning data
    // that time is 0, so the head stays in its start lane.
    if (m_pos.x != targetPos.x && eta < shiftingTime && eta > 0.0f) {
        const float shiftSpeed = tuning ? tuning->busShiftSpeed : 0.0f;
        m_pos.x = engine::Mathf::MoveTowards(m_pos.x, targetPos.x, shiftSpeed * dt);
        if (!aniPlayed) {
            aniPlayed = true;
            if (engine::Animator* head = m_headAnimator.Get()) head->Play(isLeftDir ? "Move_L" : "Move_R");
        }
    }
    m_pos.z += dt * moveSpeed;
}

void Bus::FollowPrevious(float eta) {
    const Bus* prev = m_prev.Get();
    // The distance is set from the car in front rather than integrated, so gaps can't drift apart
    // over time.
    m_pos.z = prev->m_pos.z + carLength;
    // The lane change runs down the train car by car. With a target lane of 0 and the front car
    // coming from -1, this car waits until the front one has reached -0.3.
    if (m_pos.x == targetPos.x || eta <= 0.0f || engine::Mathf::Abs(prev->m_pos.x - targetPos.x) > kTailFollowGap)
        return;
    const float now = engine::Time::ScaledTime();
    // Start time and position are taken once, because the curve below is evaluated from the moment
    // this car began to shift.
    if (!m_tailShifting) {
        m_tailShifting = true;
        shiftingStartTime = now;
        shiftingStartX = m_pos.x;
    }
    const JuxInGameConfigCSV* tuning = track_objects::Tuning();
    const float tailSpeed = tuning ? tuning->busShiftTailSpeed : 0.0f;
    const JuxInGameManager* manager = JuxInGameManager::Current();
    // Without a manager there is no curve, and k = 1 puts the car in its target lane at once. The
    // unclamped lerp lets a curve with values above 1 swing past the lane before settling.
    const float k = manager ? manager->m_busShiftingCurve.Evaluate((now - shiftingStartTime) * tailSpeed) : 1.0f;
    m_pos.x = engine::Mathf::LerpUnclamped(shiftingStartX, targetPos.x, k);
}

void Bus::Update() {
    UpdateObject();
    if (destroying) {
        // Destruction passes down the train one link at a time: each car starts the next one,
        // which does the same in its own Update. Clearing m_next keeps this from repeating every
        // frame.
        if (Bus* next = m_next.Get()) {
            next->StartDestroying();
            next->Despawn(kTailDespawnDelay);
            m_next = {};
        }
        return;
    }
    // A parked bus stays where it was placed.
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (!track || !operating() || moveSpeed == 0.0f) return;
    const float eta = Eta(*track, targetPos);
    if (m_prev) {
        FollowPrevious(eta);
    } else {
        DriveHead(eta, engine::Time::DeltaTime());
    }
    UpdatePosition();
    if (track->IsInDumpZone(m_pos)) {
        if (Bus* next = m_next.Get()) {
            // Takes this car out of the chain before it goes. If it was the head, the next car has
            // no m_prev and becomes the head; it needs the speed handed over, because following
            // never updates its own moveSpeed.
            next->m_prev = m_prev;
            next->moveSpeed = moveSpeed;
        }
        Despawn();
    }
}

// ---- AcrossObject ----

void AcrossObject::Init(Vector3 startPos, TYPE type) {
    // Stops a routine left from an earlier Init, which would otherwise still show and place the
    // object at its old start.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, InitRoutine(startPos, type));
}

void AcrossObject::StartDestroying() {
    // A routine still waiting would make the object visible again and start its animation in the
    // middle of destruction.
    engine::StopAllRoutines(*this);
    JuxInGameObject::StartDestroying();
}

void AcrossObject::UpdatePosition() { UpdateTransform(&transform(), m_pos, true); }

engine::Routine AcrossObject::InitRoutine(Vector3 startPos, TYPE type) {
    JuxInGameObject::Init();
    m_type = type;
    soundPlayed = false;
    moveSpeed = 1.0f;
    startMovingTime = kAcrossStartMovingTime;
    // The object crosses to the mirrored x at the same distance: from -3 it heads for 3.
    targetPos = {-startPos.x, startPos.y, startPos.z};
    objName = gameObject().Name();
    // Instantiated copies carry the suffix "(Clone)", 7 characters long, which would defeat the
    // name comparisons below.
    if (const size_t clone = objName.find("(Clone)"); clone != std::string::npos) objName.erase(clone, 7);
    const bool left = type == TYPE::Across_L;
    if (const engine::GameObject* fx = left ? fxLeft.Get() : fxRight.Get()) {
        ReplaceEffect(currentFX, fx, fxPivot ? fxPivot.Get() : &transform());
    }
    co_await engine::NextFrame{};

    SetRenderersVisible(gameObject(), false);
    moving = false;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    // Appears startMovingTime before the player arrives: with 5 seconds to go it stays hidden for
    // 3.
    const float wait = track ? Eta(*track, startPos) - startMovingTime : 0.0f;
    co_await engine::WaitForSeconds(wait);

    SetRenderersVisible(gameObject(), true);
    m_pos = startPos;
    UpdatePosition();
    moving = true;
    engine::Animator* animator = m_Animator.Get();
    if (objName == "Ob_Bath_Roll") {
        transform().SetLocalRotation(left ? engine::Quaternion::Euler(0.0f, 180.0f, 0.0f)
                                          : engine::Quaternion::Identity());
        if (animator) animator->Play("Down");
    } else if (objName == "Ob_Harlem_Roll" || objName == "Ob_Bakery_Roll" || objName == "Ob_Castle_Butler" ||
               objName == "Ob_Beach_Crab") {
        if (animator) animator->Play(left ? "Move_L" : "Move_R");
        transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    co_await engine::NextFrame{};
}

void AcrossObject::Update() {
    UpdateObject();
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (destroying || !moving || !track || !Bus::operating()) return;
    const float eta = Eta(*track, targetPos);
    if (eta < startMovingTime) {
        // Half of the needed pace, recomputed each frame, makes the crossing speed up toward the
        // end. With 6 units to go and 2 seconds left it moves at 1.5 units per second; at 0.5
        // seconds about 3 units remain and it moves at 3. Requiring a positive eta avoids dividing
        // by zero or turning the speed negative.
        if (eta > 0.0f && m_pos.x != targetPos.x) moveSpeed = engine::Mathf::Abs(targetPos.x - m_pos.x) / eta;
        m_pos.x = engine::Mathf::MoveTowards(m_pos.x, targetPos.x, engine::Time::DeltaTime() * moveSpeed * kAcrossPace);
    }
    UpdatePosition();
}

// ---- Shovel ----

void Shovel::Init(Vector3 target) {
    engine::StopAllRoutines(*this);
    Listen();
    engine::StartRoutine(*this, InitRoutine(target));
}

void Shovel::StartDestroying() {
    // Ends a pending InitRoutine, so that it can't show and place the shovel after destruction has
    // begun.
    engine::StopAllRoutines(*this);
    JuxInGameObject::StartDestroying();
}

void Shovel::Listen() { ListenToBlowUps(m_blowUp, this); }

void Shovel::BlowupEvent(Vector3 pos, float force) {
    AddForceAtPosition(force, pos, 0.001f);
    Despawn(kBlowUpDespawnDelay);
}

void Shovel::UpdatePosition() { UpdateTransform(&transform(), m_pos, true); }

engine::Routine Shovel::InitRoutine(Vector3 target) {
    JuxInGameObject::Init();
    shiftingStartTime = 0.0f;
    soundPlayed = false;
    targetPos = target;
    startMovingTime = kShovelStartMovingTime;
    moveSpeed = 1.0f;
    // Starts as far beyond the target as the runner covers in the lead time: at speed 10 that is
    // 15 units. The point is fixed before the wait and applied after it.
    const Vector3 start =
        target + Vector3{0.0f, 0.0f, 1.0f} * kShovelStartMovingTime * track_objects::RunnerSpeedAt(target.z);
    SetRenderersVisible(gameObject(), false);
    moving = false;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    const float wait = track ? Eta(*track, target) - kShovelStartMovingTime : 0.0f;
    co_await engine::WaitForSeconds(wait);

    SetRenderersVisible(gameObject(), true);
    m_pos = start;
    UpdatePosition();
    moving = true;
    if (engine::Animator* animator = m_Animator.Get()) animator->Play("Down");
    co_await engine::NextFrame{};
}

void Shovel::Update() {
    UpdateObject();
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (destroying || !moving || !track || !Bus::operating()) return;
    const float eta = Eta(*track, targetPos);
    if (eta < startMovingTime) {
        // Closes the remaining way in the time left, so 15 units in 1.5 seconds gives -10. Past
        // the target the last speed stays; without the z check the sign would flip and pull the
        // shovel back.
        if (eta > 0.0f && m_pos.z > targetPos.z) moveSpeed = (targetPos.z - m_pos.z) / eta;
        m_pos.z += engine::Time::DeltaTime() * moveSpeed;
    }
    UpdatePosition();
}

}  // namespace game

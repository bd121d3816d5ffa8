// The hero's movement: state, speed, lanes, jumps, rolls, gravity, landing
// and the per-frame order.

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/layers.hpp"
#include "engine/random/random.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/platform_node.hpp"

namespace game {

using engine::Vector3;

namespace {

// How far a ground hit may lie above the next position and still carry the hero.
constexpr float kRestTolerance = 1e-3f;

// Lane, jump, roll and landing times are all stamped from this one clock, so they can be compared
// with each other directly.
float Now() { return engine::Time::ScaledTime(); }

// Without a manager the run counts as not playing, so Update adds neither score nor playdistance.
bool RunIsPlaying() {
    const InGameManager* manager = InGameManager::Instance.Get();
    return manager && manager->isPlaying();
}

// The first car is what a jump starts from or passes over.
JuxInGameObject* AsCheckedObject(JuxInGameObject* object) {
    // Whichever car of a bus is hit, the same object comes back, so the pointer comparisons in
    // JUMP_DATA treat the whole bus as one obstacle.
    if (Bus* bus = Bus::CheckIfBus(object)) return bus->GetTheLast();
    return object;
}

}  // namespace

// ---- the lane easer ----

void JuxRunnerController::Transistor::Init(float v) {
    // An endTime of 0 marks the easer as idle: Update then returns currentX untouched until Move
    // sets a new end.
    targetX = currentX = pastX = v;
    endTime = 0.0f;
}

// A target outside minX..maxX is ignored and the current move goes on. The new move starts from
// currentX, not from the old target, so a change of mind halfway causes no jump. From 0 to 1 at
// speed 5 it ends 0.2 s from now.
void JuxRunnerController::Transistor::Move(float x, float speed, Mode m) {
    if (x < minX || x > maxX) return;
    const float now = Now();
    startX = currentX;
    targetX = x;
    startTime = now;
    // A pace that is not positive arrives at once.
    endTime = speed > 0.0f ? now + std::fabs(x - currentX) / speed : now;
    mode = m;
}

// Shifts the hero sideways without giving up a running move: the start point and start time are
// renewed but endTime stays, so the rest of the way is covered in the time that was left.
void JuxRunnerController::Transistor::Set(float x) {
    currentX = x;
    if (IsTransitioning()) {
        startX = x;
        startTime = Now();
    }
}

float JuxRunnerController::Transistor::Update() {
    if (endTime <= 0.0f) return currentX;
    const float now = Now();
    // Past the end the target is copied exactly rather than interpolated, so no rounding error is
    // left in x. JUMP_DATA::OnTheAir compares x for exact equality and relies on it standing still
    // between moves.
    if (now > endTime) {
        currentX = targetX;
        endTime = 0.0f;
        return currentX;
    }
    // A move that arrives at once has a span of 0; t becomes 1 here instead of dividing by zero.
    const float span = endTime - startTime;
    float t = span > 0.0f ? engine::Mathf::Min((now - startTime) / span, 1.0f) : 1.0f;
    // Squaring makes the move start slowly and end fast: at half the time, t is 0.25.
    if (mode == Mode::X2) t *= t;
    currentX = startX + (targetX - startX) * t;
    // pastX changes only within 0.1 of a lane's centre. At 0.93 it becomes 1; at 0.6 the nearest
    // lane is 1 but lies 0.4 away, so pastX keeps the lane left behind.
    const float lane = std::nearbyint(currentX);  // ties to even
    if (std::fabs(currentX - lane) <= 0.1f) pastX = lane;
    return currentX;
}

// ---- jump-over bookkeeping ----

void JuxRunnerController::JUMP_DATA::StartJump(JuxInGameObject* foothold, Vector3 position) {
    // Starts a fresh record: obstacles noted during an earlier jump are dropped, and the starting
    // object is kept so that it does not count as jumped over.
    checking = true;
    m_startingObject = engine::Ref<JuxInGameObject>(AsCheckedObject(foothold));
    m_checkingObjects.clear();
    m_startingPosition = position;
}

bool JuxRunnerController::JUMP_DATA::OnTheAir(JuxInGameObject* objectBelow, Vector3 position) {
    if (!checking) return false;
    // A sidestep during the jump ends the check for good, so only a jump that stays at the same x
    // can be reported by OnLanding.
    if (position.x != m_startingPosition.x) {
        checking = false;
        return false;
    }
    JuxInGameObject* object = AsCheckedObject(objectBelow);
    // Nothing below, or still the object the jump began on, adds nothing but keeps the check
    // running.
    if (!object || object == m_startingObject.Get()) return checking;
    for (const engine::Ref<JuxInGameObject>& seen : m_checkingObjects) {
        if (seen.Get() == object) return checking;
    }
    // Called on each airborne frame, so the search above keeps an object that stays below for many
    // frames from being stored more than once.
    m_checkingObjects.emplace_back(object);
    return checking;
}

// Returns the obstacle with the greatest z that was passed over, or null. Landing on a recorded
// object, or short of the farthest one, does not count. With obstacles at z 40 and 48, landing on
// the track at z 50 returns the one at 48; landing at z 45 returns null.
JuxInGameObject* JuxRunnerController::JUMP_DATA::OnLanding(JuxInGameObject* foothold, Vector3 position) {
    if (!checking) return nullptr;
    // The runner calls this on each grounded frame; clearing the flag first makes one jump report
    // at most once.
    checking = false;
    JuxInGameObject* farthest = nullptr;
    for (const engine::Ref<JuxInGameObject>& ref : m_checkingObjects) {
        JuxInGameObject* object = ref.Get();
        // An obstacle may have been destroyed since it was noted; its reference is then empty and
        // is skipped.
        if (!object) continue;
        if (object == foothold) return nullptr;
        if (!farthest || object->GetPlatformPos().z > farthest->GetPlatformPos().z) farthest = object;
    }
    if (!farthest || AsCheckedObject(foothold) == farthest) return nullptr;
    return farthest->GetPlatformPos().z < position.z ? farthest : nullptr;
}

// ---- state ----

int JuxRunnerController::CharacterLayer() {
    // If the name is missing it is registered here, so later calls find it. UpdatePhysics builds
    // its ray mask from this layer and Awake puts the hero on it, so both must get the same
    // number.
    int layer = engine::LayerMask::NameToLayer("Character");
    if (layer < 0) {
        engine::Log::Info("JuxRunnerController: no \"Character\" layer; layer " + std::to_string(kCharacterLayer) +
                          " is named so");
        engine::SetLayerName(kCharacterLayer, "Character");
        layer = kCharacterLayer;
    }
    return layer;
}

void JuxRunnerController::Awake() {
    gameObject().SetLayer(CharacterLayer());
    // Init moves the hero back to this spot for each new run, so it has to be taken before
    // anything moves him.
    initPos = transform().Position();
}

void JuxRunnerController::OnStateChanged(InGameManager::STATE state) {
    switch (state) {
        case InGameManager::STATE::INITIALIZED:
        case InGameManager::STATE::LOBBY:
            // Routines are stopped before Init, so one left from an earlier run cannot go on
            // working on the state that was just reset.
            engine::StopAllRoutines(*this);
            Init();
            if (HasModel()) PlayAnimation("Idle", 0.2f);
            break;
        case InGameManager::STATE::START_INGAME:
            Init();
            engine::StartRoutine(*this, StartRoutine());
            break;
        default: break;
    }
}

engine::Routine JuxRunnerController::StartRoutine() {
    // The wait comes after the run has begun, so it does not delay the hero.
    PlayRunAnimationWithCondition();
    StartRun();
    co_await engine::WaitForSeconds(1.0f);
}

// Brings the hero back to the start of the track and clears what a former run left: vehicles,
// attachments, jump type, lane and button times. The state ends as Idle; StartRun switches it to
// Running.
void JuxRunnerController::Init() {
    SceneObjectTool::SetShown(m_shadow, true);
    m_movingTypeOn.fill(false);
    ClearAllAttachments();
    destroying = false;
    stateChangedTime = Now();
    m_state = State::Idle;
    transform().SetPosition(initPos);
    transform().SetLocalRotation(engine::Quaternion::Identity());
    platformPos = Vector3::Zero();
    prevPlatfromPos = platformPos;
    m_sideMoveData.Init(0.0f);
    invincibleDuration = Now();
    isInvincible = false;
    m_jumpType = JUMPTYPE::NONE;
    isFirstCoolTime = false;
    isTouchDelay = false;
    // A press counts while now is less than its time plus jumpTimeout. With the clock near 0 a
    // value of 0 could look like a fresh press; -10 does not, as long as jumpTimeout is below 10.
    lastJumpButtonTime = lastRollButtonTime = -10.0f;
    openingSpeed = 1.0f;
    if (SpeedModeApplies()) {
        const JuxInGameConfigCSV* tuning = Tuning();
        // openingSpeed scales the forward step in Update. A MultiplySpeedMode of 2 gives 0.5,
        // which halves the step; a value that is not positive leaves it at 1.
        if (tuning && tuning->MultiplySpeedMode > 0.0f) openingSpeed = 1.0f / tuning->MultiplySpeedMode;
    }
    playdistance = 0.0f;
}

void JuxRunnerController::StartRun() {
    stateChangedTime = startTime = Now();
    m_state = State::Running;
    isCoolTime = false;
    isStartRun = false;
}

// The new state is stored before the manager is told, so OnCharacterDead already finds the hero
// dead. The old state is not compared, so a second call with Death reports again.
void JuxRunnerController::SetState(State state) {
    stateChangedTime = Now();
    m_state = state;
    if (state != State::Death) return;
    if (JuxInGameManager* manager = JuxInGameManager::Current()) manager->OnCharacterDead(this);
}

// ---- queries ----

bool JuxRunnerController::isOnTheGround() const {
    // True just for a foothold that is a piece of track. Standing on an object of another type, or
    // on nothing, gives false.
    return dynamic_cast<const PlatformNode*>(m_footholdObject.Get()) != nullptr;
}

// The second jump needs both a vehicle under the hero and a vehicle that allows it; otherwise
// ApplyJumping gets 1 and refuses jumps in the air.
int JuxRunnerController::maxMultiJumpCount() const {
    const JuxInGameManager* manager = JuxInGameManager::Current();
    return isBoarding() && manager && manager->m_vehicleCanDoubleJujmp ? 2 : 1;
}

bool JuxRunnerController::superJumpEnabled() const {
    const JuxInGameManager* manager = JuxInGameManager::Current();
    return isBoarding() && manager && manager->m_vehicleCanSuperJump;
}

bool JuxRunnerController::glidingEnabled() const {
    const JuxInGameManager* manager = JuxInGameManager::Current();
    return isBoarding() && manager && manager->m_vehicleCanGlide;
}

float JuxRunnerController::CalculateJumpVerticalSpeed(float height) const {
    const JuxInGameConfigCSV* tuning = Tuning();
    // Take-off speed that reaches the given height: v = sqrt(2 * height * gravity). Height 2.5 and
    // gravity 20 give 10. A product that is not positive yields 0, so no root of a negative number
    // is taken.
    const float product = 2.0f * height * (tuning ? tuning->gravityScale : 0.0f);
    return product > 0.0f ? std::sqrt(product) : 0.0f;
}

float JuxRunnerController::CalculateJumpDuration() const {
    const JuxInGameConfigCSV* tuning = Tuning();
    // The negated comparison also catches a gravity that is not a number; the division below needs
    // a value above 0.
    if (!tuning || !(tuning->gravityScale > 0.0f)) {
        engine::Log::Error("JuxRunnerController: no gravity above 0 in the tuning; a jump lasts 0 s");
        return 0.0f;
    }
    // Rise and fall take equally long, v / gravity each. With the speed of 10 and gravity of 20
    // from above, the jump lasts 1 s.
    return CalculateJumpVerticalSpeed(tuning->jumpHeight) / tuning->gravityScale * 2.0f;
}

// ---- commands ----

void JuxRunnerController::MoveToLane(float target) {
    // Move can refuse a target, so the lane change is recognised by comparing targetX before and
    // after.
    const float before = m_sideMoveData.targetX;
    m_sideMoveData.Move(target, sidestepSpeed(), Transistor::Mode::LINEAR);
    if (m_sideMoveData.targetX != before) {
        engine::Log::Trace("runner lane " + std::to_string(static_cast<int>(std::lround(m_sideMoveData.targetX))));
    }
}

// A new sidestep is accepted once the last one is within 0.25 of its target. On the way from 0 to
// -1, a second press is ignored at -0.5 and accepted at -0.8, then leads on to -2.
void JuxRunnerController::Left() {
    if (IsJumpSp() || !running()) return;
    if (!(std::fabs(m_sideMoveData.targetX - m_sideMoveData.currentX) < 0.25f)) return;
    if (isPlayerCharacter()) {
        const std::string variant = std::to_string(engine::SharedRandom::Range(0, 2));
        PlayAnimation((!isJumping() || isDown ? "Left_Move" : "Jump_Left_Move") + variant, 0.2f, 0.0f);
        SoundManager::Play(SoundManager::EFFECT::SideMove);
    }
    // In the outermost lane the target is held at -2, so the animation and sound still play but
    // the hero stays where he is.
    MoveToLane(engine::Mathf::Max(m_sideMoveData.targetX - 1.0f, -2.0f));
}

// Mirror of Left: the same 0.25 rule, with the target held at 2.
void JuxRunnerController::Right() {
    if (IsJumpSp() || !running()) return;
    if (!(std::fabs(m_sideMoveData.targetX - m_sideMoveData.currentX) < 0.25f)) return;
    if (isPlayerCharacter()) {
        const std::string variant = std::to_string(engine::SharedRandom::Range(0, 2));
        PlayAnimation((!isJumping() || isDown ? "Right_Move" : "Jump_Right_Move") + variant, 0.2f, 0.0f);
        SoundManager::Play(SoundManager::EFFECT::SideMove);
    }
    MoveToLane(engine::Mathf::Min(m_sideMoveData.targetX + 1.0f, 2.0f));
}

// The press is only noted. ApplyJumping picks it up on a later frame within jumpTimeout, so a
// press shortly before landing still leads to a jump.
void JuxRunnerController::Up() {
    if (IsJumpSp() || !running()) return;
    lastJumpButtonTime = Now();
}

void JuxRunnerController::Down() {
    if (IsJumpSp()) return;
    // isDown is also cleared here when the hero is not running or is flying with the jetpack.
    // While it is set, Left and Right play the ground animations even during a jump.
    isDown = running() && !isJetpackOn();
    if (isDown) lastRollButtonTime = Now();
}

// ---- jumps ----

void JuxRunnerController::ApplyJumping() {
    const float now = Now();
    // Keeps two jumps at least jumpRepeatTime apart. SetRoll sets lastJumpTime to 0 to lift this
    // lock, so a jump can follow a roll quickly.
    if (now < lastJumpTime + jumpRepeatTime) return;
    // In the air only the second jump of a double-jump vehicle.
    if (!isGrounded() &&
        !(maxMultiJumpCount() >= 2 && curMultiJumpCount != 0 && curMultiJumpCount < maxMultiJumpCount())) {
        // Running off an edge leaves curMultiJumpCount at 0, so no jump starts in the air. With a
        // maximum of 2, a count of 1 allows one more jump and a count of 2 none.
        return;
    }
    if (!(now < lastJumpButtonTime + jumpTimeout)) return;
    ++curMultiJumpCount;
    JuxInGameManager* manager = JuxInGameManager::Current();
    const bool shoes =
        (manager && manager->RunningItemValidity(ToInt(ITEM_PREDEFINED_ID::II_SHOES))) || superJumpEnabled();
    // Worn shoes or a super-jump vehicle choose the curve-driven jump; otherwise the hero gets a
    // plain jump under gravity.
    SetJump(shoes ? JUMPTYPE::SHOES : JUMPTYPE::NORMAL);
}

// Common entry for each change of jump type. It does nothing while the hero is not running or is
// on the jetpack. NONE ends a jump; the other types end a roll and set the starting values the
// height calculation needs.
void JuxRunnerController::SetJump(JUMPTYPE type) {
    if (!running() || isJetpackOn()) return;
    const bool player = isPlayerCharacter();
    if (type != JUMPTYPE::POGO && m_jumpType == JUMPTYPE::POGO && player) PlayCamera("Effect_BikeJumpEnd");
    const float now = Now();
    jumpStartTime = now;
    m_jumpType = type;
    jumpStartPosition = platformPos;
    if (type == JUMPTYPE::NONE) {
        // A hero who lands rolling keeps his sliding animation.
        if (!rolling && isGrounded()) PlayRunAnimationWithCondition();
        return;
    }
    lastRollTime = 0.0f;
    rolling = false;
    const JuxInGameConfigCSV* tuning = Tuning();
    const float jumpHeight = tuning ? tuning->jumpHeight : 0.0f;
    JuxInGameManager* manager = JuxInGameManager::Current();
    switch (type) {
        case JUMPTYPE::NORMAL:
            SetAnimationInt("Jump_Normal", engine::SharedRandom::Range(0, 3));
            PlayAnimation("Jump0", 0.2f);
            m_verticalSpeed = CalculateJumpVerticalSpeed(jumpHeight);
            if (player && manager) manager->NotifyTaskManager_OnJump(m_sideMoveData.targetX);
            break;
        case JUMPTYPE::SHOES:
        case JUMPTYPE::POGO:
            SetAnimationInt("Jump_Normal", engine::SharedRandom::Range(0, 3));
            PlayAnimation("Jump0", 0.2f);
            SetAnimationBool("JumpSp", false);
            // These jumps take their height from a curve in GetNextPositionHeight, so the speed
            // must be 0: it is what the free fall begins with once the curve has ended.
            m_verticalSpeed = 0.0f;
            if (type == JUMPTYPE::POGO && player) PlayCamera("Effect_BikeJumpStart");
            break;
        // The vertical speed is left alone, so a fall goes on with the speed the hero already has.
        case JUMPTYPE::FREEFALL: PlayAnimation("Jump_Down", 0.2f); break;
        case JUMPTYPE::SPECIAL:
            if (!player) return;
            isJumpSp = true;
            SetAnimationInt("Jump_Sp", MyInfo::Instance().CurrentCostumeID());
            SetAnimationBool("JumpSp", true);
            PlayAnimation("Jump0", 0.2f);
            m_verticalSpeed = CalculateJumpVerticalSpeed(jumpHeight);
            break;
        case JUMPTYPE::NONE: break;
    }
    if (player) {
        if (type == JUMPTYPE::NORMAL) SoundManager::Play(SoundManager::EFFECT::Jump);
        if (type == JUMPTYPE::NORMAL || type == JUMPTYPE::SHOES) {
            // The foothold is still that of the last frame, because ApplyJumping runs before
            // UpdatePhysics resets it. It therefore names the object the hero is leaving.
            m_jumpData.StartJump(m_footholdObject.Get(), platformPos);
        }
    }
    jumpingReachedApex = false;
    lastJumpTime = now;
    lastJumpStartHeight = transform().Position().y;
    // The press is used up; otherwise it could start another jump while jumpTimeout still runs.
    lastJumpButtonTime = -10.0f;
}

void JuxRunnerController::CancelJump() {
    if (m_jumpType == JUMPTYPE::POGO && isPlayerCharacter()) PlayCamera("Effect_BikeJumpEnd");
    // The type is set directly instead of through SetJump, which would clear rolling and replay an
    // animation. SetRoll depends on this, as it calls here with the roll already under way.
    m_jumpType = JUMPTYPE::FREEFALL;
}

void JuxRunnerController::SpecialJumpEnd() {
    isJumpSp = false;
    SetAnimationBool("JumpSp", false);
}

float JuxRunnerController::GetNextPositionHeight(float z, bool& ongoing) const {
    const JuxInGameConfigCSV* tuning = Tuning();
    float t = 1.0f;
    float height = platformPos.y;
    if (m_jumpType == JUMPTYPE::SHOES) {
        // Progress is measured in distance along the track, not in time, so a faster run does not
        // lengthen the jump. Started at z 100, the hero is at t 0.5 at z 105 and done at z 110.
        t = (z - jumpStartPosition.z) / 10.0f;
        height = m_shoesJumpCurve.Evaluate(t) * (tuning ? tuning->shoesJumpHeight : 0.0f) + jumpStartPosition.y;
    } else if (m_jumpType == JUMPTYPE::POGO && pogoJumpDistance > 0.0f) {
        t = (z - jumpStartPosition.z) / pogoJumpDistance;
        height = m_pogoJumpCurve.Evaluate(t) * (tuning ? tuning->pogoJumpHeight : 0.0f) + jumpStartPosition.y;
    }
    // For other jump types, or a pogo distance that is not positive, t stays 1: the current height
    // is returned and the jump is reported as finished, without dividing by zero.
    ongoing = t < 1.0f;
    return height;
}

// ---- rolls ----

void JuxRunnerController::ApplyRolling() {
    const float now = Now();
    const JuxInGameConfigCSV* tuning = Tuning();
    const float duration = tuning ? tuning->rollingDuration : 0.0f;
    // The old roll is ended before the press is looked at, so a press made late in a roll starts
    // the next one on the same frame.
    if (rolling && now > lastRollTime + duration) {
        rolling = false;
        lastRollTime = -1.0f;
    }
    if (!rolling && now < lastRollButtonTime + jumpTimeout) SetRoll(true);
}

// A call with false only ends the roll. A call with true starts one, and if the hero is jumping it
// also breaks off the jump and throws him down.
void JuxRunnerController::SetRoll(bool start) {
    if (!start) {
        rolling = false;
        lastRollTime = -1.0f;
        return;
    }
    rolling = true;
    lastJumpTime = 0.0f;
    if (isPlayerCharacter()) {
        SoundManager::Play(SoundManager::EFFECT::Slide);
        if (JuxInGameManager* manager = JuxInGameManager::Current()) {
            manager->NotifyTaskManager_OnRoll(m_sideMoveData.targetX);
        }
    }
    PlayAnimation("Sliding" + std::to_string(engine::SharedRandom::Range(0, 2)), 0.2f);
    if (isBoarding()) AttachEffect("FX_Bike_Sliding", 2.0f);
    lastRollTime = Now();
    lastRollButtonTime = -10.0f;
    if (isJumping()) {
        // A roll in the air slams down.
        const JuxInGameConfigCSV* tuning = Tuning();
        // With gravity 20 and a roll factor of 1 the hero goes down at 30 per second, whatever his
        // speed was before.
        m_verticalSpeed = (tuning ? tuning->gravityScale : 0.0f) * -1.5f * rollSpeedFactor();
        CancelJump();
    }
    gliding = false;
}

// ---- gravity and ground ----

void JuxRunnerController::OnGrounded() {
    // Runs on each grounded frame, not just on landing, so lastGroundedTime holds the last moment
    // with ground underfoot and OnTheAir can measure the time since.
    lastGroundedTime = Now();
    curMultiJumpCount = 0;
    gliding = false;
    if (!isPlayerCharacter()) return;
    if (JuxInGameObject* over = m_jumpData.OnLanding(m_footholdObject.Get(), platformPos)) {
        if (JuxInGameManager* manager = JuxInGameManager::Current()) {
            manager->NotifyTaskManager_OnJumpOver(static_cast<int32_t>(over->m_type));
        }
    }
}

void JuxRunnerController::OnTheAir(JuxInGameObject* objectBelow) {
    // Losing the ground for 0.2 s or less does not start the falling animation, so small gaps and
    // steps do not make it flicker. Gravity acts during that time all the same.
    if (m_jumpType == JUMPTYPE::NONE && movingType() != MOVING_TYPE::JETPACK && Now() - lastGroundedTime > 0.2f) {
        SetJump(JUMPTYPE::FREEFALL);
    }
    if (isPlayerCharacter()) m_jumpData.OnTheAir(objectBelow, platformPos);
}

// Sets the speed that Update applies to the height on the next frame. It must run after the
// foothold is settled, since isGrounded decides between landing and falling.
void JuxRunnerController::UpdateVerticalSpeed(float dt) {
    const JuxInGameConfigCSV* tuning = Tuning();
    const float gravityScale = tuning ? tuning->gravityScale : 0.0f;
    if (isJetpackOn()) {
        const float height = tuning ? tuning->jetpackJumpHeight : 0.0f;
        // The speed is five times the gap to the flight height, so the hero slows as he gets near
        // it. A gap of 3 gives 15; at a dt of 0.016 the gap counts for at most 16.
        m_verticalSpeed = 5.0f * engine::Mathf::MoveTowards(0.0f, height - platformPos.y, dt * 1000.0f);
        return;
    }
    if (m_jumpType == JUMPTYPE::SHOES || m_jumpType == JUMPTYPE::POGO) {
        m_verticalSpeed = 0.0f;
        return;
    }
    if (!isControllable) return;
    if (isJumping() && !jumpingReachedApex && m_verticalSpeed <= 0.0f) jumpingReachedApex = true;
    if (isGrounded()) {
        // A hero who is still rising keeps his speed, so contact with ground during take-off does
        // not swallow the jump.
        if (m_verticalSpeed > 0.0f) return;
        m_verticalSpeed = 0.0f;
        if (!isJumping()) return;
        if (rolling) {
            if (JuxInGameManager* manager = JuxInGameManager::Current()) {
                manager->shakingAmount = {0.05f, 0.05f, 0.05f};
                manager->shakingTime = 0.2f;
            }
            AttachEffect("FX_Smoke_smash");
            if (isPlayerCharacter()) SoundManager::Play(SoundManager::EFFECT::Landing);
        } else {
            AttachEffect("FX_jumpland");
        }
        // Reached once per landing, since the type is NONE afterwards and the check above returns
        // on the next frames.
        SetJump(JUMPTYPE::NONE);
        return;
    }
    if (glidingEnabled() && m_verticalSpeed < 0.0f && !rolling) {
        gliding = true;
        // Gliding uses a tenth of gravity, and only on the way down. A roll switches back to full
        // gravity.
        m_verticalSpeed += gravityScale * -0.1f * dt;
    } else {
        m_verticalSpeed -= gravityScale * dt;
    }
}

// Finds what carries the hero at the next position and corrects next, ground and platformPos.y to
// match. A frontal hit returns early, before grounding and gravity, so the foothold stays empty
// and the vertical speed unchanged for that frame.
JuxRunnerController::COLLISION_DIRECTION JuxRunnerController::UpdatePhysics(float dt, Vector3 current, Vector3& next,
                                                                            Vector3& ground, Vector3 forward,
                                                                            Vector3 right, Vector3 center, Vector3 up) {
    // Cleared first so that isGrounded below speaks of this frame alone.
    m_footholdObject.Reset();
    // The hero's own layer is left out, or the line could hit him instead of the ground.
    const int mask = ~(1 << CharacterLayer());
    // From a bus roof's height over the runner straight down to the track.
    const Vector3 start = next + Vector3::Project(current - next, up) + up * Bus::carHeight;
    engine::RaycastHit hit;
    JuxInGameObject* below = nullptr;
    bool landed = false;
    if (engine::Physics::Linecast(start, ground, hit, mask)) {
        m_verticalHit = hit;
        below = JuxInGameObject::GetJuxInGameObject(hit.collider.Get());
        const Vector3 fromHit = current - hit.point;
        // For a hit higher up ahead, 90 - a is the angle of climb towards it: at 30 degrees a is
        // 60. For a hit straight below, a is 180 and the result -90, which passes a limit of 0 or
        // more.
        const float a = Vector3::Angle(fromHit, -up);
        // An r of 90 means the hit lies in line with the run. More than 15 degrees to either side
        // while rising, the surface is beside the hero and does not catch him.
        const float r = Vector3::Angle(right, fromHit);
        const bool risingBeside = (r < 75.0f || r > 105.0f) && m_verticalSpeed > 0.0f;
        const bool gentle = 90.0f - a <= slopeLimitAngle;
        const bool step = Vector3::Distance(next, hit.point) <= stepOffset;
        // A product below about 0 means current and next lie on opposite sides of the hit, so the
        // hero went through the surface within this frame.
        const bool passed = Vector3::Dot(fromHit, next - hit.point) < 0.01f;
        // The hit must lie below the next position, whatever else holds:
        // a jump off a roof must not be pulled back onto it. A hero at rest
        // on a roof is level with the hit: within kRestTolerance it counts
        // as below, or it would drop off and land again every other frame.
        const bool belowNext = hit.distance < Vector3::Distance(start, next) + kRestTolerance;
        // The hit carries the hero once next has reached or sunk through it. If next is 3 from the
        // start of the line, a surface at 2.9 lifts him onto it, while one at 3.2 is still beneath
        // his feet and leaves him in the air.
        if (!risingBeside && (gentle || step || passed) && belowNext) {
            m_footholdObject = engine::Ref<JuxInGameObject>(below);
            platformPos.y = Vector3::Distance(ground, hit.point);
            // The height and the new position are both measured from the track point, so ground
            // may be replaced by the hit only after them.
            next = ground + up * platformPos.y;
            ground = hit.point;
            landed = true;
        }
    }
    if (!isDead()) {
        if (landed) {
            SideProbe();
        } else if (CheckFrontAndSide(current, next, ground, forward, right, center, up) == COLLISION_DIRECTION::FRONT) {
            return COLLISION_DIRECTION::FRONT;
        }
    }
    // Fallback: never below the track.
    if (platformPos.y <= 0.0f && m_verticalSpeed <= 0.0f) {
        // Applied only when the hero is not rising, so a take-off from height 0 is not cancelled.
        // Update has refreshed onPlatform just before, so the foothold is the track piece at the
        // new position.
        next = ground;
        platformPos.y = 0.0f;
        m_footholdObject = engine::Ref<JuxInGameObject>(onPlatform.Get());
    }
    const bool onBus = Bus::CheckIfBus(m_footholdObject.Get());
    if (onBus && !m_footholdWasBus) engine::Log::Trace("runner land bus");
    if (isGrounded()) m_footholdWasBus = onBus;
    if (isGrounded()) {
        OnGrounded();
    } else {
        m_footholdWasBus = false;
        // The object below is passed on even though it did not carry the hero; this is how
        // obstacles under a jump reach JUMP_DATA.
        OnTheAir(below);
    }
    UpdateVerticalSpeed(dt);
    return COLLISION_DIRECTION::NONE;
}

// ---- the frame ----

void JuxRunnerController::Update() {
    // The track object's own motion never drives the hero (it is no
    // JuxInGameObject), so the update starts with the conversion.
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (!track) {
        if (!destroying && running()) {
            if (engine::Animator* a = animator()) a->SetSpeed(animatorSpeed());
        }
        const Vector3 up = Vector3::Up();
        UpdateShadow(transform().Position() - up * platformPos.y, up);
        return;
    }
    const float dt = engine::Time::DeltaTime();
    prevPlatfromPos = platformPos;
    Vector3 current, forward, up, right, center;
    // Converted before the step, so current is the old position. UpdatePhysics and the pickup
    // check both need the way from there to next.
    track->Convert(platformPos, current, forward, up, right, center);
    gravity = up;
    const bool player = isPlayerCharacter();
    if (!destroying && running()) {
        if (engine::Animator* a = animator()) a->SetSpeed(animatorSpeed());
        // Jump goes before roll: if both presses are waiting, the hero takes off and the roll then
        // breaks the jump off on the same frame.
        ApplyJumping();
        ApplyRolling();
        float step = GetSpeed(platformPos.z) * dt * openingSpeed;
        if (!player) {
            const JuxInGameManager* manager = JuxInGameManager::Current();
            const RunnerController* hero = manager ? manager->m_runner.Get() : nullptr;
            // Someone other than the player is drawn to distanceGap from the hero. A gap of 1 at a
            // dt of 0.01 adds 0.2 to the step, so a fifth of it closes in that frame.
            if (hero) step += (hero->TrackPosition().z + distanceGap - platformPos.z) * dt * 20.0f;
        } else if (RunIsPlaying()) {
            InGameManager::Instance.Get()->AddScore(step);
            playdistance += step;
        }
        platformPos.x = m_sideMoveData.Update();
        platformPos.z += step;
    }
    const float oldHeight = platformPos.y;
    float height = oldHeight + m_verticalSpeed * dt;
    if (m_jumpType == JUMPTYPE::SHOES || m_jumpType == JUMPTYPE::POGO) {
        bool ongoing = false;
        height = GetNextPositionHeight(platformPos.z, ongoing);
        // The height at the curve's end is still used for this frame; from the next one the hero
        // falls from speed 0.
        if (!ongoing) CancelJump();
    }
    // A mini tunnel's ceiling stops a jump just below it.
    const JuxInGameConfigCSV* tuning = Tuning();
    const float jumpHeight = tuning ? tuning->jumpHeight : std::numeric_limits<float>::max();
    const PlatformNode* node = onPlatform.Get();
    if (node && node->gameObject().Name().find("tunnel_mini") != std::string::npos &&
        jumpHeight != std::numeric_limits<float>::max() && height >= jumpHeight && oldHeight < jumpHeight) {
        // Acts only on the frame that would cross jumpHeight from below. With a limit of 2, going
        // from 1.8 to 2.1 holds him at 1.8, and from 1.95 sets him to 1.9.
        height = engine::Mathf::Min(oldHeight, jumpHeight - 0.1f);
    }
    platformPos.y = height;
    Vector3 next;
    // The second conversion uses the new lane, distance and height. It also renews onPlatform,
    // which the ground fallback in UpdatePhysics reads; the tunnel test above still used the
    // previous piece.
    onPlatform = engine::Ref<PlatformNode>(track->Convert(platformPos, next, forward, up, right, center));
    gravity = up;
    Vector3 ground = next - up * platformPos.y;
    // Remembered because UpdatePhysics can end the run; pickups need the hero running both before
    // and after it.
    const bool wasRunning = running();
    const COLLISION_DIRECTION hit = UpdatePhysics(dt, current, next, ground, forward, right, center, up);
    // Stored ahead of CheckItems, because a rocket taken there is placed along this direction.
    forwardAtHit = forward;
    // Not on a frame that killed the hero, nor after a frontal hit.
    if (player && wasRunning && running() && hit != COLLISION_DIRECTION::FRONT) {
        const Vector3 from = current + up * sphereRadius;
        CheckItems(from, from + (next - current), kPickupRadius);
    }
    UpdateInvincibleTime();
    transform().SetPosition(next);
    if (running()) {
        transform().SetRotation(engine::Quaternion::LookRotation(forward, up));
        if (player) track->UpdatePlayerPosition(platformPos);
    }
    UpdateShadow(ground, up);
}

}  // namespace game

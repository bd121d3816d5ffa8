#pragma once
// JuxRunnerController: the hero of a run. This part holds what it wears and
// plays: the character model from the model cache (scaled by character),
// its animator (found lazily in the model), the animation requests with the
// jetpack's own clips, the board of the current vehicle hanging hidden at
// "Point_Jetpack", pooled attachments at named points, effects that follow
// it, the effect objects the run manager switches, and the blob shadow.
//
// Attachments come from the track's default pool, effects from the effect
// manager. Both are recorded as pool hand-outs (instance and generation):
// once an instance is back in its pool, or out again for someone else, the
// record is stale and letting it go does nothing, so a timed effect that
// returned by itself is never taken from its next owner.
//
// Only the hero the run manager holds as its runner (the player) plays
// animations; the same class also serves the flying companion, whose model
// goes back to the model cache on release.
//
// Movement (jux_runner_movement.cpp): every frame the hero's track position
// (lane x, height y, distance z) advances by the speed curve, eases between
// lanes, rises and falls under the tuning's gravity, and is turned into a
// world position through DynamicPlatform::Instance. A line cast from a bus
// roof's height down to the track finds what it stands on.
//
// Collisions (jux_runner_collision.cpp): a front ray along the frame's
// motion and two small side probes find obstacles; a hit is harmless, a side
// bump back to the previous lane, a smash, or death. Hits are ignored while
// the hero is dead. A continue revives it with three seconds of
// invincibility.
//
// It derives from RunnerController, not from JuxInGameObject: the track
// object's own motion (velocity, move target) never drives the hero.
//
// Scene data the scene builder sets (see DefaultProbePositions), all
// children of the runner's object, in its local space (z forward, y up):
// - pos_front at (0, 0.6, 1): obstacles are ranked by their distance to it;
// - pos_closeFront at (0, 0.6, 0.6): the short jam ray ends there;
// - obj_fx_hit_left_side / obj_fx_hit_right_side at (-/+ half a lane width,
//   0.6, 0): shown on a side bump, and the side probes' centres.
// A missing one is read at its default place (logged once).
//
// Trace lines: "runner lane <n>" when a lane change or a side bump sets a
// new target lane, "runner land bus" when the foothold becomes a bus,
// "runner dead <object>" at each death.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world_local.hpp"
#include "engine/math/animation_curve.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pool/pool.hpp"
#include "engine/routine/routine.hpp"
#include "game/core/effect_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/runner_controller.hpp"

namespace game {

class JuxInGameManager;
class JuxInGameItem;
class JuxInGameObject;
struct JuxInGameConfigCSV;
class PlatformNode;

class JuxRunnerController : public RunnerController {
    ENGINE_HANDLERS(JuxRunnerController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxRunnerController::OnStateChanged);
    }

public:
    enum class MOVING_TYPE : int32_t { JETPACK = 0, BOARD = 1, SHOES = 2, FOOT = 3, MAX = 4 };
    enum class COLLISION_DIRECTION : int32_t { FRONT = 0, SIDE = 1, NONE = 2 };

    // A value eased over scaled game time: the lane.
    class Transistor {
    public:
        enum class Mode : int32_t { LINEAR = 0, X2 = 1 };
        float minX = -2.0f;
        float maxX = 2.0f;
        float targetX = 0.0f;
        float startX = 0.0f;
        float currentX = 0.0f;
        float pastX = 0.0f;
        float startTime = 0.0f;
        float endTime = 0.0f;
        Mode mode = Mode::LINEAR;

        void Init(float v);
        // Toward x at `speed` per second; x outside minX..maxX is ignored.
        void Move(float x, float speed, Mode m);
        // Jumps to x; a running ease goes on from there to the same target and end.
        void Set(float x);
        float Update();
        bool IsTransitioning() const { return endTime > 0.0f; }
        // The last whole lane the ease passed within 0.1 of.
        float GetPrevX() const { return pastX; }
    };
    class SideMoveData : public Transistor {};

    // Jump-over bookkeeping (player only).
    struct JUMP_DATA {
        engine::Ref<JuxInGameObject> m_startingObject;
        std::vector<engine::Ref<JuxInGameObject>> m_checkingObjects;
        engine::Vector3 m_startingPosition{};
        bool checking = false;

        void StartJump(JuxInGameObject* foothold, engine::Vector3 position);
        bool OnTheAir(JuxInGameObject* objectBelow, engine::Vector3 position);
        // The object jumped over, or none.
        JuxInGameObject* OnLanding(JuxInGameObject* foothold, engine::Vector3 position);
    };

    static constexpr float sphereRadius = 0.6f;
    static constexpr float stepOffset = sphereRadius * 0.6f;
    static constexpr float jumpRepeatTime = 0.05f;
    static constexpr float jumpTimeout = 0.15f;
    // The layer the runner's object is put on, named when the world has no
    // "Character" layer yet; its casts ignore it.
    static constexpr int kCharacterLayer = 8;
    static int CharacterLayer();

    // Where the probes sit in the runner's local space (see the top).
    struct ProbePositions {
        engine::Vector3 front;
        engine::Vector3 closeFront;
        engine::Vector3 leftSide;
        engine::Vector3 rightSide;
    };
    static ProbePositions DefaultProbePositions();
    // Makes the four probe objects under the runner at their default places.
    void BuildDefaultProbes();

    // Where attachments come from and go back to. The track installs its
    // lookup of its default pool; until then it is the pool named "Default".
    using DefaultPoolSource = std::function<engine::Pool&()>;
    static constexpr std::string_view DEFAULT_POOL_NAME = "Default";
    static void SetDefaultPoolSource(DefaultPoolSource source);
    static engine::Pool& defaultPool();

    // Scene data; each may be missing.
    engine::Ref<engine::GameObject> m_shadow;
    engine::Ref<engine::GameObject> obj_fx_rush;
    engine::Ref<engine::GameObject> obj_fx_boost;
    engine::Ref<engine::GameObject> obj_fx_shield;
    engine::Ref<engine::GameObject> obj_fx_shield_broken;
    // The rocket a rocket pickup shoots at the boss (copied).
    engine::Ref<engine::GameObject> obj_fx_rocket;
    // In front of the runner: the far end of the front test and of the jam check.
    engine::Ref<engine::Transform> pos_front;
    engine::Ref<engine::Transform> pos_closeFront;
    // At the runner's left and right: played on a side bump, and the side test's probe points.
    engine::Ref<engine::GameObject> obj_fx_hit_left_side;
    engine::Ref<engine::GameObject> obj_fx_hit_right_side;

    // The shoes and pogo jumps' height over their length (0..1).
    engine::AnimationCurve m_shoesJumpCurve;
    engine::AnimationCurve m_pogoJumpCurve;
    float pogoJumpDistance = 60.0f;
    float slopeLimitAngle = 42.0f;  // degrees

    // Track position: lane x (-2..2), height y, distance z.
    engine::Vector3 platformPos{};
    engine::Vector3 prevPlatfromPos{};
    float playdistance = 0.0f;
    float openingSpeed = 1.0f;
    void SetOpeningSpeed(float factor) override { openingSpeed = factor; }
    float distanceGap = 10.0f;  // companion only
    bool isTest = false;
    float testSpeed = 10.0f;
    engine::Ref<PlatformNode> onPlatform;
    engine::Ref<JuxInGameObject> m_footholdObject;
    // The track's up at the runner (it points up, whatever its name).
    engine::Vector3 gravity = engine::Vector3::Up();
    SideMoveData m_sideMoveData;
    JUMP_DATA m_jumpData;

    // Vertical motion.
    float m_verticalSpeed = 0.0f;
    JUMPTYPE m_jumpType = JUMPTYPE::NONE;
    float jumpStartTime = 0.0f;
    engine::Vector3 jumpStartPosition{};
    bool jumpingReachedApex = false;
    float lastJumpTime = -1.0f;
    float lastJumpButtonTime = -10.0f;
    float lastJumpStartHeight = 0.0f;
    float lastGroundedTime = 0.0f;
    int curMultiJumpCount = 0;
    bool isControllable = true;
    bool gliding = false;
    bool isJumpSp = false;
    bool isFirstCoolTime = false;
    bool isCoolTime = false;
    bool isTouchDelay = false;

    // Roll.
    bool rolling = false;
    float lastRollTime = -1.0f;
    float lastRollButtonTime = -10.0f;
    bool isDown = false;

    // Indexed by MOVING_TYPE (the first three).
    std::array<bool, 4> m_movingTypeOn{};
    bool isPrevBoad = false;   // never set
    bool isPrevShoes = false;  // never set

    // Pickups: the chained-coin sound and the magnet's look.
    float coinPitchTimer = 0.0f;
    float coinPitch = 0.0f;
    bool isMagnetOn = false;
    State m_state = State::Idle;
    float stateChangedTime = 0.0f;
    float startTime = 0.0f;
    bool isStartRun = false;
    bool destroying = false;
    engine::Vector3 initPos{};

    // Collisions.
    bool invincible = false;  // scene flag: frontal hits do nothing
    float invincibleDuration = 0.0f;
    bool isInvincible = false;
    engine::Ref<engine::Transform> last_hit_object;
    engine::RaycastHit m_forwardHit;
    engine::RaycastHit m_verticalHit;
    engine::Vector3 forwardAtHit = engine::Vector3::Forward();

    // The model and what it plays.
    int32_t m_characterID = 0;
    int32_t m_costumeID = 0;
    engine::Ref<engine::Transform> m_biped;         // the model's "Bip001"
    engine::Ref<engine::Transform> boardTransform;  // the runner's "Dummy001"
    engine::Ref<engine::Transform> currentBoard;
    std::string curAniState;
    bool is_boost_running = false;
    float idleTimer = 0.0f;

    void OnStateChanged(InGameManager::STATE state);
    void Init();
    void StartRun();
    void SetState(State state);

    // ---- movement ----
    void SetJump(JUMPTYPE type);
    void CancelJump();
    void SetRoll(bool start);
    float CalculateJumpVerticalSpeed(float height) const;
    float CalculateJumpDuration() const;
    JUMPTYPE GetJumpType() const override { return m_jumpType; }
    engine::Vector3 GetGravity() const override { return gravity; }
    PlatformNode* GetPlatform() const { return onPlatform.Get(); }
    float VerticalSpeed() const override { return m_verticalSpeed; }
    bool IsGrounded() const override { return isGrounded(); }
    bool isGrounded() const { return m_footholdObject.IsAlive(); }
    bool isOnTheGround() const;
    bool isGoingDown() const { return m_verticalSpeed < 0.0f; }
    bool isJumping() const { return m_jumpType != JUMPTYPE::NONE; }
    bool IsJumpSp() const { return m_jumpType == JUMPTYPE::SPECIAL && isJumpSp; }
    int maxMultiJumpCount() const;
    bool doubleJumpEnabled() const { return maxMultiJumpCount() > 1; }
    bool superJumpEnabled() const;
    bool glidingEnabled() const;
    float sidestepSpeed() const { return engine::Mathf::Min(1.5f, speedRatio()) * 5.0f; }
    float rollSpeedFactor() const { return engine::Mathf::Max(1.0f, speedRatio() / 1.5f); }
    void Left() override;
    void Right() override;
    void Up() override;
    void Down() override;
    void SpecialJumpEnd();

    // ---- pickups, items and vehicles (jux_runner_pickups.cpp) ----
    static constexpr float kPickupRadius = 0.6f;
    // Coins within this distance are pulled in while the vacuum item runs.
    static constexpr float kMagnetReach = 10.0f;
    static constexpr float kCoinChainSeconds = 0.3f;
    // The sweep over the live pickups from `start` to `end`.
    void CheckItems(engine::Vector3 start, engine::Vector3 end, float radius);
    // The pitch of a coin taken at `now`, remembered for the next one.
    float ChainedCoinPitch(float now);
    // The duration is not used.
    void SetMovingType(MOVING_TYPE type, bool on, float duration = 0.0f);
    void RideBoard(bool on) { SetMovingType(MOVING_TYPE::BOARD, on); }
    void SetMagnet(bool on);

    // ---- collisions and death ----
    COLLISION_DIRECTION FrontCollision(engine::Transform* target);
    void BlowObject(engine::Transform* target);
    bool CheckJammed(const engine::RaycastHit& frontHit);
    void Die(float shakeCamAmount);
    void SetInvicible(float seconds, bool withEffect);
    void UpdateInvincibleTime();
    void PlayCollisionSound();

    // ---- RunnerController ----
    engine::Vector3 TrackPosition() const override { return platformPos; }
    float Speed() const override { return moveSpeed(); }
    State GetRunnerState() const override { return m_state; }
    void InitModel(engine::GameObject* model, int32_t characterID, int32_t costumeID) override {
        InitModel(model, characterID, costumeID, nullptr);
    }
    // The model hangs under `holder` (the runner's own object when none).
    void InitModel(engine::GameObject* model, int32_t characterID, int32_t costumeID, engine::Transform* holder);
    void InitBoard(engine::GameObject* board) override;
    bool HasModel() const override { return m_model.IsAlive(); }
    void Revival() override;
    void OnExpireRunningItem(int32_t nID) override;
    void OnMegaHeadStart(float remains) override;
    void PlayBoostRunAnimation(bool run) override;
    void ReleaseModel() override;
    void ShowBoostEffect(bool show) override;
    // Off hides the broken shield too.
    void ShowShieldEffect(bool show) override;

    // ---- speed and state ----
    bool running() const { return m_state == State::Running; }
    bool isDead() const { return m_state == State::Death; }
    bool isPlayerCharacter() const;
    MOVING_TYPE movingType() const;
    bool isJetpackOn() const override { return m_movingTypeOn[0]; }
    bool isBoarding() const { return m_movingTypeOn[1]; }
    bool isShoesOn() const { return m_movingTypeOn[2]; }
    bool bikeTrailEnabled() const;
    // Units per second at distance z.
    float GetSpeed(float z) const;
    float moveSpeed() const { return running() ? GetSpeed(platformPos.z) : 0.0f; }
    float speedRatio() const override;

    // ---- model and animations ----
    engine::GameObject* m_modelFromResourceManager() const { return m_model.Get(); }
    // The cached animator, or the first one in the model when none is cached.
    engine::Animator* animator();
    // Player only. Negative infinity as normalizedTime keeps the time of a
    // state that is already playing.
    void PlayAnimation(std::string_view state, float transitionDuration = 0.2f,
                       float normalizedTime = engine::Animator::kKeepTime, int layer = -1);
    void PlayAnimationWithoutMovingType(std::string_view state, float transitionDuration = 0.2f,
                                        float normalizedTime = engine::Animator::kKeepTime, int layer = -1);
    void PlayAnimationFromStart(std::string_view state) { PlayAnimation(state, 0.2f, 0.0f, -1); }
    void SetAnimationInt(std::string_view name, int value);
    void SetAnimationBool(std::string_view name, bool value);
    void PlayRunAnimationWithCondition();
    float animatorSpeed() const;
    // Whether layer 0 is in the named state.
    bool IsAnimating(std::string_view name);
    void SetFocus(bool on);

    // ---- attachments, effects, board ----
    void Attach(const std::string& name, std::string_view target);
    void Detach(const std::string& name);
    void AttachEffect(const std::string& effectName, float destroyTime = 0.0f, engine::Vector3 offset = {});
    void DetachEffect(const std::string& effectName);
    void ClearAllAttachments();
    void AttachBoard();
    void DetachBoard();
    // The live attachment or effect recorded under the name; none when not
    // recorded or when its instance went back to its pool.
    engine::GameObject* Attachment(std::string_view name) const;
    engine::GameObject* Effect(std::string_view effectName) const;
    size_t AttachmentCount() const { return attachments.size(); }
    size_t EffectCount() const { return effects.size(); }

    // Places the shadow under the biped on the plane through `ground` normal
    // to `up`, shrinking to half size at jump height above the ground.
    void UpdateShadow(engine::Vector3 ground, engine::Vector3 up);

protected:
    void Awake() override;
    void Update() override;

private:
    // The tuning row (none before the tables load).
    static const JuxInGameConfigCSV* Tuning();
    static bool SpeedModeApplies();
    // A camera animation on the current run manager, if there is one.
    static void PlayCamera(const std::string& name);

    // The per-frame steps.
    void ApplyJumping();
    void ApplyRolling();
    float GetNextPositionHeight(float z, bool& ongoing) const;
    COLLISION_DIRECTION UpdatePhysics(float dt, engine::Vector3 current, engine::Vector3& next, engine::Vector3& ground,
                                      engine::Vector3 forward, engine::Vector3 right, engine::Vector3 center,
                                      engine::Vector3 up);
    COLLISION_DIRECTION CheckFrontAndSide(engine::Vector3 current, engine::Vector3& next, engine::Vector3& ground,
                                          engine::Vector3 forward, engine::Vector3 right, engine::Vector3 center,
                                          engine::Vector3 up);
    COLLISION_DIRECTION SideBump(const engine::RaycastHit& hit, engine::Vector3 motion, engine::Vector3& next,
                                 engine::Vector3& ground, engine::Vector3 right, engine::Vector3 center,
                                 engine::Vector3 up);
    void SideProbe();
    void OnGrounded();
    void OnTheAir(JuxInGameObject* objectBelow);
    void UpdateVerticalSpeed(float dt);
    // Sets the lane easer's target, tracing a new one.
    void MoveToLane(float target);
    void SmashObject(engine::Transform* target);
    void SpawnLooseEffect(const std::string& name, float time, engine::Vector3 position);
    // A touched pickup's effect by its kind.
    void TakeItem(JuxInGameItem& item);
    // In a boss battle a rocket flies at the boss's pot.
    void TakeRocket();
    engine::Vector3 ProbePoint(const engine::Ref<engine::Transform>& probe, engine::Vector3 local) const;
    engine::Vector3 ProbePoint(const engine::Ref<engine::GameObject>& probe, engine::Vector3 local) const;
    engine::Routine StartRoutine();
    engine::Routine DeathRoutine();
    engine::Routine RevivalRoutine();

    bool m_footholdWasBus = false;
    std::string m_killerName;

    // One hand-out of the default pool.
    struct PooledAttachment {
        engine::Ref<engine::GameObject> object;
        uint64_t generation = 0;
        engine::GameObject* Live(const engine::Pool& pool) const;
    };

    void CrossFade(std::string_view state, float transitionDuration, float normalizedTime, int layer);
    engine::Transform* FindPoint(std::string_view name, const char* what);

    engine::Ref<engine::GameObject> m_model;
    engine::Ref<engine::Animator> m_animator;
    std::map<std::string, PooledAttachment, std::less<>> attachments;
    std::map<std::string, EffectManager::Handle, std::less<>> effects;
    bool m_reportedJumpHeight = false;

    static constinit inline engine::WorldLocal<DefaultPoolSource> s_defaultPoolSource{};
};

}  // namespace game

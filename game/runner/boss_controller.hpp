#pragma once
// BossController: the robot with a pot that runs ahead of the hero and is
// the source of the obstacles. On each physics step it keeps its distance
// ahead of the runner; each time it has travelled one pattern unit it takes
// the next row of the builder's queue, throws that row's throw cells one
// unit behind itself and sets the ground cells of a later row six units
// ahead (PlatformBuilder::CreateObject). While the boost runs it lays a
// zig-zag coin trail instead. In a boss battle rockets the hero picks up
// hit its pot; the battle ends when its hit points are gone or when the
// battle's patterns run out.
//
// Its lane, height and distance on the track are its local x, y and z
// below the run manager's object. Displays (BossHP, the hub's BossWarning)
// and the opening are optional: a missing one is skipped.
//
// Trace lines: `boss warning` when a battle's warning shows, `boss hp <n>`
// at each change of its hit points in a battle.
//
// BossAnimatorReciever: on each boss model, the points and animators the
// boss takes from its copy, and the model's boost effect switch.

#include <cstdint>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/util.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class BossHP;
class BossWarning;
class DynamicPlatform;
class OpeningContorller;
class PatternState;
class PlatformBuilder;

class BossAnimatorReciever : public engine::Cloneable<BossAnimatorReciever> {
public:
    BossAnimatorReciever() = default;
    BossAnimatorReciever(const BossAnimatorReciever&) = default;
    engine::Ref<engine::Transform> objectPoint;
    engine::Ref<engine::Animator> robotAnimator;
    engine::Ref<engine::Animator> potAnimator;
    engine::Ref<engine::GameObject> fx_boost_;
    engine::Ref<engine::GameObject> fx_normal_;

    // Animation event: 1 shows the boost effect, anything else the normal one.
    void SetAnimation(int boost_on);

    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        visitor(objectPoint);
        visitor(robotAnimator);
        visitor(potAnimator);
        visitor(fx_boost_);
        visitor(fx_normal_);
    }
};

class BossController : public engine::Behaviour {
    ENGINE_HANDLERS(BossController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &BossController::OnStateChanged);
    }

public:
    enum class State : int32_t { Lobby = 0, Running = 1, Escape = 2, Death = 3 };
    enum class BattleState : int32_t { Ready = 0, Playing = 1, End = 2 };
    enum class AnimatorType : int32_t { Pot = 0, Robot = 1 };

    // Animator state names.
    static constexpr std::string_view robot_backRun = "Run_Back";
    static constexpr std::string_view robot_frontRun = "Run_Front";
    static constexpr std::string_view robot_backTurn = "Run_Back_Turn";
    static constexpr std::string_view robot_frontTurn = "Run_Front_Turn";
    static constexpr std::string_view robot_5Line = "Run_5Line_Put";
    static constexpr std::string_view robot_1Line = "Run_1Line_Put";
    static constexpr std::string_view robot_Damage = "Damage";
    static constexpr std::string_view robot_Stun = "Stun";
    static constexpr std::string_view pot_run = "Run";
    static constexpr std::string_view pot_put = "Run_Put";
    static constexpr std::string_view pot_backTurn = "Run_Back_Turn";
    static constexpr std::string_view pot_frontTurn = "Run_Front_Turn";
    static constexpr std::string_view pot_Damage = "Damage";
    static constexpr std::string_view pot_Stun = "Stun";

    // Where every run starts it: lane 0, height 0 with the run manager's object there.
    static constexpr engine::Vector3 kStartPosition{1000.0f, 0.0f, 0.0f};

    float defaultDistance = 50.0f;
    float attackDistance = 50.0f;
    int crashCount = 2;
    Util::Transistor distanceGapUpdater;
    State m_state = State::Lobby;
    BattleState b_state = BattleState::Ready;
    int bossHp = 5;
    float distanceGap = 10.0f;
    int escapeCount = 0;
    float prevObstacleZ = 0.0f;
    float curObstacleZ = 0.0f;
    engine::Ref<engine::Transform> bossT;

    // Scene data.
    engine::Ref<engine::GameObject> modelNormal;
    engine::Ref<engine::GameObject> modelBeach;
    engine::Ref<BossHP> i_objBossHp;
    engine::Ref<OpeningContorller> i_openingController;
    // The track whose builder and pattern state it works with; the track
    // holder's Instance when unset.
    engine::Ref<DynamicPlatform> m_track;

    // From the model copy.
    engine::Ref<engine::Transform> objectPoint;
    engine::Ref<engine::Animator> robotAnimator;
    engine::Ref<engine::Animator> potAnimator;

    bool isBossBattle() const { return b_state == BattleState::Playing; }
    bool isRunning() const { return m_state == State::Running || m_state == State::Escape; }

    void OnStateChanged(InGameManager::STATE state);
    // At every run start.
    void Init();
    void SetBattleState(BattleState state);
    // A rocket reached the pot.
    void OnRocketHit();
    // Eases the distance ahead to `distance` over `time` seconds.
    void SetMove(float distance, float time, Util::Transistor::Mode m);
    // Cross-fades the robot's or the pot's animator; `normalizedTime` is the
    // start within the target state (negative: keep the time of a state already playing).
    void PlayAnimation(AnimatorType animatorType, std::string_view stateName, float transitionDuration,
                       float normalizedTime = -1.0f, int layer = -1);
    void PlayBoostRunAnimation(bool is_run);
    // After a continue.
    void BossRevival();
    engine::Vector3 GetPosition() const;
    void SetState(State s) { m_state = s; }
    void StartRunning();
    void Escape();
    // One row step (or boost coin) when a pattern unit has been travelled.
    void CheckCreateObject();

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    // Its own track position: lane and height stay 0, the distance is set each physics step.
    engine::Vector3 TrackPosition() const { return m_trackPosition; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    engine::Routine SetEscapeDistance();
    DynamicPlatform* Track() const;
    PlatformBuilder* Builder() const;
    PatternState* Patterns() const;
    // One row from the builder: its throw cells thrown, the look-ahead row's
    // ground cells set; the number of objects thrown.
    int TakeRow(bool& isFiveLine, bool allowThrow);
    void LayBoostCoin(engine::Vector3 trackPosition);
    void MarkBattleCleared();
    void InitHpDisplay(bool shown, int maxHp);
    void UpdateGauge(float amount);
    void SetHpDisplay(int hp);
    void ShowWarning();
    void SetScreenEffect(bool on);
    engine::Vector3 m_trackPosition{};
    engine::RoutineHandle m_escape;
};

inline constexpr engine::EnumEntry<BossController::BattleState> kBossBattleStateNames[] = {
    {BossController::BattleState::Ready, "Ready"},
    {BossController::BattleState::Playing, "Playing"},
    {BossController::BattleState::End, "End"},
};
inline std::span<const engine::EnumEntry<BossController::BattleState>> EnumNamesOf(BossController::BattleState) {
    return kBossBattleStateNames;
}

}  // namespace game

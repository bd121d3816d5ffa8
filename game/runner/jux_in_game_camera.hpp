#pragma once
// JuxInGameCamera: moves the run's camera rig. In the opening the base flies
// down the track (forward at 15 per second, then past the boss and back to
// the hero, as the opening asks); in play it sits behind the hero, leans
// with the lane and rises on jetpack, pogo and shoes jumps. It plays the
// named camera animations on the rig's animator.
//
// It moves in LateUpdate, which the engine runs after every Update,
// routine and animator of the frame, so it sees where everything else went.
// It moves on scaled time only while the hero is Running, so a pause
// freezes it. The hero is read through RunnerController only.

#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/text/enum_names.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/runner_controller.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

class JuxInGameCamera : public engine::Behaviour {
    ENGINE_HANDLERS(JuxInGameCamera, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxInGameCamera::OnStateChanged);
    }

public:
    enum class TargetType : int32_t { None = 0, Boss = 1, RunnerFromBoss = 2, Runner = 3 };

    static constexpr float kOpeningFlySpeed = 15.0f;
    static constexpr float kFromBossSpeed = 20.0f;
    static constexpr float kLaneLean = 0.2f;
    // The hero's collision sphere radius, below which the camera sits in a jump.
    static constexpr float kSphereRadius = 0.6f;

    // Scene data; each may be missing (no base: nothing moves; no hero:
    // nothing moves; no animator: animations are only traced).
    engine::Ref<engine::Transform> m_cameraBase;
    engine::Ref<RunnerController> m_runner;
    engine::Ref<BossController> m_boss;
    engine::Ref<OpeningContorller> m_opening;
    engine::Ref<engine::Animator> m_animator;
    engine::Vector3 originCameraBasePos{0.0f, 0.0f, 20.0f};

    void OnStateChanged(InGameManager::STATE state);
    void Init();
    void SetFollowTargetType(TargetType type);
    // Transition 0 plays the state from its start; otherwise a cross-fade.
    void PlayAnimation(const std::string& anim, float transitionDuration);

    engine::Vector3 GetInGameCenter() const { return ingameCenter; }
    engine::Quaternion GetInGameRotation() const { return ingameRot; }
    void SetInGameCenter(engine::Vector3 center, engine::Quaternion rotation);

    TargetType FollowTargetType() const { return m_followTargetType; }
    bool IsPlaying() const { return isPlaying; }
    float CameraX() const { return cameraX; }
    float CameraY() const { return cameraY; }
    float DefaultMoveSpeed() const { return defaultMoveSpeed; }
    const std::string& LastAnimation() const { return m_lastAnimation; }

protected:
    void LateUpdate() override;

private:
    void UpdateHeight(const RunnerController& runner, float dt);
    // The followed transform for the current type, or none.
    engine::Transform* FollowTarget(engine::Transform& base, const RunnerController& runner, float dt);

    TargetType m_followTargetType = TargetType::None;
    bool isPlaying = false;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float defaultMoveSpeed = 0.0f;
    engine::Vector3 cameraTargetOffset{0.0f, 0.0f, 100.0f};
    engine::Vector3 currentCameraTargetOffset{0.0f, 0.0f, 100.0f};
    engine::Vector3 ingameCenter{};
    engine::Quaternion ingameRot = engine::Quaternion::Identity();
    std::string m_lastAnimation;
};

inline constexpr engine::EnumEntry<JuxInGameCamera::TargetType> kCameraTargetTypeNames[] = {
    {JuxInGameCamera::TargetType::None, "None"},
    {JuxInGameCamera::TargetType::Boss, "Boss"},
    {JuxInGameCamera::TargetType::RunnerFromBoss, "RunnerFromBoss"},
    {JuxInGameCamera::TargetType::Runner, "Runner"},
};
inline std::span<const engine::EnumEntry<JuxInGameCamera::TargetType>> EnumNamesOf(JuxInGameCamera::TargetType) {
    return kCameraTargetTypeNames;
}

}  // namespace game

/*
 * Places the camera base behind whatever the run follows. State changes reset it and mark when
 * play begins, and SetFollowTargetType chooses the target. Each LateUpdate with a running hero
 * first updates the sideways and height offsets, then lets FollowTarget either move the base
 * itself or name a transform to follow, around which the base is placed and aimed.
 */
#include "game/runner/jux_in_game_camera.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"

namespace game {

using engine::Vector3;
using JUMPTYPE = RunnerController::JUMPTYPE;

void JuxInGameCamera::OnStateChanged(InGameManager::STATE state) {
    if (state == InGameManager::STATE::PLAYING) isPlaying = true;
    if (state == InGameManager::STATE::START_INGAME) Init();
}

void JuxInGameCamera::Init() {
    if (engine::Transform* base = m_cameraBase.Get()) {
        base->SetLocalPosition(originCameraBasePos);
        base->SetRotation(engine::Quaternion::Identity());
        // Read back after the reset, so centre and rotation are the world pose of the base at its
        // origin.
        ingameCenter = base->Position();
        ingameRot = base->Rotation();
    }
    cameraX = 0.0f;
    isPlaying = false;
    m_followTargetType = TargetType::None;
    cameraTargetOffset = {0.0f, 0.0f, 100.0f};
    currentCameraTargetOffset = cameraTargetOffset;
    // cameraY stays: the camera keeps the height of the last jetpack ride.
}

void JuxInGameCamera::SetFollowTargetType(TargetType type) {
    m_followTargetType = type;
    engine::Log::Trace("camera follow " + engine::EnumName(type));
}

void JuxInGameCamera::SetInGameCenter(Vector3 center, engine::Quaternion rotation) {
    ingameCenter = center;
    ingameRot = rotation;
}

void JuxInGameCamera::PlayAnimation(const std::string& anim, float transitionDuration) {
    // Recorded before the animator is looked up, so the last request is known even without one.
    m_lastAnimation = anim;
    engine::Log::Trace("camera " + anim);
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    if (transitionDuration == 0.0f) {
        animator->Play(anim, 0, 0.0f);
    } else {
        animator->CrossFadeInFixedTime(anim, transitionDuration);
    }
}

void JuxInGameCamera::UpdateHeight(const RunnerController& runner, float dt) {
    float speed = 5.0f;
    // Starting from the current height means that a case which sets no target holds the camera
    // still.
    float target = cameraY;
    if (isPlaying) {
        const float height = runner.TrackPosition().y;
        if (runner.VerticalSpeed() < 0.0f) {
            // Falling never moves the camera: here the speed is 0, and otherwise the target is
            // already the current height.
            if (cameraY > height) {
                speed = 0.0f;
                target = 0.0f;
            }
        } else if (runner.IsGrounded()) {
            speed = 0.0f;
            target = height;
        } else if (runner.GetJumpType() != JUMPTYPE::SPECIAL) {
            target = height - kSphereRadius;
            const JUMPTYPE jump = runner.GetJumpType();
            // Pogo and jetpack follow almost at once, shoes slowly. At dt 0.02 and speed ratio 1
            // the step is at most 2 units against 0.1; other jumps get 0 and leave the height
            // alone.
            if (jump == JUMPTYPE::POGO || runner.isJetpackOn()) {
                speed = 100.0f;
            } else if (jump == JUMPTYPE::SHOES) {
                speed = 5.0f;
            } else {
                speed = 0.0f;
            }
        }
    }
    cameraY = engine::Mathf::MoveTowards(cameraY, target, dt * speed * runner.speedRatio());
}

// A null result means that the base is already where it should be, or that there is nothing to
// follow; LateUpdate then leaves its position and aim alone.
engine::Transform* JuxInGameCamera::FollowTarget(engine::Transform& base, const RunnerController& runner, float dt) {
    switch (m_followTargetType) {
        case TargetType::None:
            base.SetPosition(base.Position() + Vector3::Forward() * (kOpeningFlySpeed * dt));
            return nullptr;
        case TargetType::Boss: {
            BossController* boss = m_boss.Get();
            return boss ? &boss->transform() : nullptr;
        }
        case TargetType::RunnerFromBoss:
            if (runner.GetRunnerState() == RunnerController::State::Running && runner.Speed() != 0.0f) {
                // Kept in a field, so the base goes on at this speed when the runner's speed later
                // drops to 0.
                defaultMoveSpeed = kFromBossSpeed;
            }
            base.SetPosition(base.Position() + Vector3{0.0f, 0.0f, defaultMoveSpeed * dt});
            // Keeps the stored centre on the moving base, since LateUpdate returns before its own
            // update of it.
            ingameCenter = base.Position();
            ingameRot = base.Rotation();
            return nullptr;
        case TargetType::Runner: return &runner.transform();
    }
    return nullptr;
}

void JuxInGameCamera::LateUpdate() {
    const RunnerController* runner = m_runner.Get();
    if (!runner || runner->GetRunnerState() != RunnerController::State::Running) return;
    const float dt = engine::Time::DeltaTime();
    cameraX = runner->TrackPosition().x * kLaneLean;
    UpdateHeight(*runner, dt);

    engine::Transform* base = m_cameraBase.Get();
    if (!base) return;
    engine::Transform* target = FollowTarget(*base, *runner, dt);
    if (!target) return;
    ingameCenter = target->Position();
    ingameRot = target->Rotation();
    const Vector3 right = target->Right();
    const Vector3 up = target->Up();
    const Vector3 forward = target->Forward();
    // Height is laid along the runner's gravity vector and not along the target's up.
    base->SetPosition(ingameCenter + right * cameraX + runner->GetGravity() * cameraY);
    // The aim is measured from the target, not from the base. With the default 100 ahead, a
    // sideways offset of 1 turns the view back by only about 0.6 degrees. Passing the target's up
    // makes the view roll with it.
    base->LookAt(ingameCenter + forward * currentCameraTargetOffset.z + up * currentCameraTargetOffset.y +
                     right * currentCameraTargetOffset.x,
                 up);
}

}  // namespace game

#pragma once
// The scenery around the track of the run scene:
// - DefaultPool: the pool named "Default" (looked up at every use, since
//   pools belong to the world).
// - PlatformPoolRegister: registers the segment templates of the run's
//   theme (and every tunnel and bakeshop template) with that pool, once.
// - TwistPlatformController: bends the drawn world through the shader
//   globals "_CurveStrengthX" / "_CurveStrengthY" once the score passes
//   start_position_, easing to the next entry of patterns_ every
//   change_pattern_duration_ seconds of game time. Without entries it never
//   bends.
// - TunnelGatesControler: a gate set that closes (or opens) one gate just
//   before the runner reaches its track position.
// - FarAwayObject: distant scenery that swings around the run camera once a
//   minute and fades by its curve.
// - UvScroll: scrolls its material's main texture with game time.

#include <string_view>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/animation_curve.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/pool/pool.hpp"
#include "engine/render/renderer.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/runner_controller.hpp"

namespace game {

struct DefaultPool {
    static engine::Pool& pool();
};

class PlatformPoolRegister : public engine::Behaviour {
public:
    std::vector<engine::Ref<PlatformNode>> platformNodes;

    // Done once, when the register wakes; an empty list is logged.
    void Register();

protected:
    void Awake() override { Register(); }
};

class TwistPlatformController : public engine::Behaviour {
    ENGINE_HANDLERS(TwistPlatformController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &TwistPlatformController::OnStateChanged);
    }

public:
    static constexpr std::string_view kCurveStrengthX = "_CurveStrengthX";
    static constexpr std::string_view kCurveStrengthY = "_CurveStrengthY";
    static constexpr float HORIZONTAL_MAXIMUM_STRENTH = 0.006f;
    static constexpr float VERTICAL_MAXIMUM_STRENTH = 0.006f;

    float curveStrengthX = 0.0f;
    float curveStrengthY = 0.0f;
    engine::AnimationCurve curve_;
    float duration_ = 1.0f;
    std::vector<engine::Vector2> patterns_;
    float start_position_ = 700.0f;
    float change_pattern_duration_ = 10.0f;
    bool is_running_ = false;
    float start_time_ = 0.0f;
    float previous_x_ = 0.0f;
    float previous_y_ = 0.0f;
    float target_x_ = 0.0f;
    float target_y_ = 0.0f;
    int pattern_index_ = 0;
    engine::Ref<RunnerController> runner;

    void OnStateChanged(InGameManager::STATE state);
    void ResetStrength();
    void LerpStrengths();
    void StartLerp();
    void ApplyStrengthToShader() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { ResetStrength(); }
};

class TunnelGatesControler : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Animator>> m_gateAnimators;
    engine::Vector3 platformPos;
    bool opeationMode = false;  // true: a closing set
    bool operating = false;
    int level = 0;
    int operatingGateIndex = 0;
    int openGateIndex = 0;

    void Init(engine::Vector3 p);

protected:
    void Update() override;

private:
    void PlayAll(std::string_view state);
    void PlayGate(int index, std::string_view state);
};

class FarAwayObject : public engine::Behaviour {
    ENGINE_HANDLERS(FarAwayObject, engine::Behaviour, table) {
        table.Add("OnStateChanged", &FarAwayObject::OnStateChanged);
    }

public:
    engine::Ref<engine::Renderer> m_renderer;
    engine::Vector3 initLocalPosition;
    engine::AnimationCurve m_alphaCurve;
    float startTime = 0.0f;

    void OnStateChanged(InGameManager::STATE state);

protected:
    void Awake() override;
    void LateUpdate() override;
};

class UvScroll : public engine::Behaviour {
public:
    float scrollSpeed_u = 0.5f;
    float scrollSpeed_v = 0.5f;
    engine::Ref<engine::Renderer> rend;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game

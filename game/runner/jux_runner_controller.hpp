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
// Movement is not here yet: the per-frame update only sets the animator's
// speed while running and places the shadow over a flat ground; the state
// broadcast re-initialises and starts the run without moving the hero.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world_local.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/pool/pool.hpp"
#include "game/core/effect_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/runner_controller.hpp"

namespace game {

class JuxRunnerController : public RunnerController {
    ENGINE_HANDLERS(JuxRunnerController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &JuxRunnerController::OnStateChanged);
    }

public:
    enum class MOVING_TYPE : int32_t { JETPACK = 0, BOARD = 1, SHOES = 2, FOOT = 3, MAX = 4 };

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
    // In front of the runner: the far end of the front test and of the jam check.
    engine::Ref<engine::Transform> pos_front;
    engine::Ref<engine::Transform> pos_closeFront;
    // At the runner's left and right: played on a side bump, and the side test's probe points.
    engine::Ref<engine::GameObject> obj_fx_hit_left_side;
    engine::Ref<engine::GameObject> obj_fx_hit_right_side;

    // Track position: lane x (-2..2), height y, distance z.
    engine::Vector3 platformPos{};
    engine::Vector3 prevPlatfromPos{};
    float playdistance = 0.0f;
    float openingSpeed = 1.0f;
    bool isTest = false;
    float testSpeed = 10.0f;
    // Indexed by MOVING_TYPE (the first three).
    std::array<bool, 4> m_movingTypeOn{};
    State m_state = State::Idle;
    float stateChangedTime = 0.0f;
    float startTime = 0.0f;
    bool destroying = false;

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
    void OnExpireRunningItem(int32_t) override {}
    void OnMegaHeadStart(float) override {}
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
    void Update() override;

private:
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

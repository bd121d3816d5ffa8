#pragma once
// The animator stand-in: plays the states of an authored controller and
// reports which state each layer is in and how far it has played. There is
// no skeleton; what the game observes is state names, normalized times,
// transitions, animation events, state-exit hooks and the parameter-driven
// pose function.
//
// Timing: play and cross-fade requests are queued and take effect in the
// animator phase of the frame (after Update, routines and delayed calls);
// queries made before that still see the old state. A request made during or
// after the animator phase takes effect in the next frame's.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

enum class AnimatorUpdateMode {
    Normal,        // scaled time: frozen while the time scale is 0
    UnscaledTime,  // runs while the game is paused (popups)
};

// Stored for the game; the stand-in always animates.
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

// A snapshot of one layer's current or next state. An empty info (no state)
// has no name, hash 0 and length 0.
class AnimatorStateInfo {
public:
    AnimatorStateInfo() = default;

    bool IsName(std::string_view name) const { return !m_name.empty() && m_name == name; }
    const std::string& Name() const { return m_name; }
    int NameHash() const { return m_hash; }
    // Time in the state over the clip length; keeps growing past 1 (its
    // integer part counts completed plays). A state of length 0 reads at
    // least 1.
    float NormalizedTime() const { return m_normalizedTime; }
    float Length() const { return m_length; }
    bool Loop() const { return m_loop; }

private:
    friend class Animator;
    std::string m_name;
    int m_hash = 0;
    float m_normalizedTime = 0.0f;
    float m_length = 0.0f;
    bool m_loop = false;
};

// Where animation events and state-exit hooks go: by default a message by
// handler name to the components of the animator's object. Returns whether
// some component took it.
using AnimationEventSink =
    std::function<bool(GameObject& target, const std::string& handler, const AnimationEventArg& arg)>;

class Animator : public Cloneable<Animator> {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    // Settings and the controller are copied; the copy starts in the default
    // states. The pose function, like other run-time bindings, is not copied.
    Animator(const Animator& other);
    void VisitReferences(ReferenceVisitor&) override {}

    // ---- Controller ----------------------------------------------------------
    // Starts every layer in its default state at time 0, with the parameters
    // at their defaults. An invalid controller is refused with a log line and
    // leaves the animator without one. Setting the same controller again
    // changes nothing.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    bool SetControllerFromJson(std::string_view json, std::string_view source = "inline controller");
    bool SetControllerFromResource(std::string_view path);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // ---- Playing -------------------------------------------------------------
    // Layer -1 picks the first layer that has the state. A time of kKeepTime
    // keeps the time of a state that is already playing (and starts no
    // transition); any other state starts at 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // Blends over a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    // Blends over `seconds`, starting `fixedTime` seconds into the target.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float fixedTime = kKeepTime);

    // ---- Queries (as of the last animator phase) -----------------------------
    // During a blend the current state stays the source until the blend ends.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    AnimatorStateInfo GetNextStateInfo(int layer) const;  // empty when not blending
    bool IsInTransition(int layer) const;

    // ---- Parameters ----------------------------------------------------------
    // Unknown names and the wrong type log once per name and change nothing.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // also reads a trigger

    // ---- Settings ------------------------------------------------------------
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);  // multiplies every advance; 0 freezes
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    AnimatorCullingMode CullingMode() const { return m_cullingMode; }
    void SetCullingMode(AnimatorCullingMode mode) { m_cullingMode = mode; }

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    int LayerIndex(std::string_view layerName) const;  // -1 when missing
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Look-at target and weight are stored only.
    Vector3 LookAtPosition() const { return m_lookAtPosition; }
    void SetLookAtPosition(Vector3 position) { m_lookAtPosition = position; }
    float LookAtWeight() const { return m_lookAtWeight; }
    void SetLookAtWeight(float weight) { m_lookAtWeight = weight; }

    // Called after each advance of this animator (every animator phase while
    // it is enabled), to place things from the float parameters.
    void SetPoseFunction(std::function<void(Animator&)> pose) { m_pose = std::move(pose); }

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

protected:
    void Awake() override;

private:
    friend struct AnimatorSystem;

    struct Playback {
        int state = -1;
        double time = 0.0;  // normalized
        bool fresh = true;  // events at exactly `time` are still due
    };
    struct LayerState {
        Playback current;
        Playback next;  // state -1 when not blending
        double blendElapsed = 0.0;
        double blendDuration = 0.0;
        float weight = 1.0f;
    };
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    enum class RequestKind { Play, CrossFadeNormalized, CrossFadeFixed };
    struct Request {
        RequestKind kind;
        int layer;
        int state;
        float duration;
        float time;  // normalized, or seconds for the fixed form; kKeepTime keeps
        uint64_t serial;
    };
    struct Call {
        std::string handler;
        AnimationEventArg arg;
    };

    void Enqueue(RequestKind kind, std::string_view stateName, int layer, float duration, float time);
    void ResetLayers();
    void Advance(double clockDelta, uint64_t serial, std::vector<Call>& calls);
    bool Apply(const Request& r, std::vector<Call>& calls);  // true when the current state changed
    void SwitchTo(int layer, Playback playback, std::vector<Call>& calls);
    void AdvancePlayback(int layer, Playback& p, double dt, std::vector<Call>& calls) const;
    void TryTransitions(int layer, std::vector<Call>& calls);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void Left(int layer, int state, std::vector<Call>& calls) const;
    const AnimatorState* StateDef(int layer, int state) const;
    double ReportedTime(int layer, const Playback& p) const;
    AnimatorStateInfo Info(int layer, const Playback& p) const;
    bool CheckLayer(int layer, const char* what) const;
    const ParameterValue* Parameter(std::string_view name, std::initializer_list<AnimatorParameterType> allowed,
                                    const char* what) const;
    ParameterValue* Parameter(std::string_view name, std::initializer_list<AnimatorParameterType> allowed,
                              const char* what);
    std::string Where() const;
    void LogOnce(LogLevel level, const std::string& key, const std::string& text) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<LayerState> m_layers;
    std::vector<ParameterValue> m_parameters;  // in the controller's order
    std::vector<Request> m_requests;
    float m_speed = 1.0f;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode m_cullingMode = AnimatorCullingMode::AlwaysAnimate;
    Vector3 m_lookAtPosition;
    float m_lookAtWeight = 0.0f;
    std::function<void(Animator&)> m_pose;
    mutable std::set<std::string, std::less<>> m_logged;
};

// Replaces where animation events and exit hooks go, for the current world;
// an empty sink restores the message by handler name.
void SetAnimationEventSink(AnimationEventSink sink);

}  // namespace engine

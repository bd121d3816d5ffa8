#pragma once
// Authored animator data: layers of states with clip lengths, exit and
// parameter transitions, animation events and state-exit hooks. Controllers
// are immutable once built and shared between animators.
//
// The JSON form is described in engine/anim/README.md.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;  // bool only; triggers always start unset
};

enum class AnimatorConditionMode {
    If,        // bool or trigger is set
    IfNot,     // bool is not set
    Greater,   // float or int > threshold
    Less,      // float or int < threshold
    Equals,    // int == threshold
    NotEqual,  // int != threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string destination;  // a state of the same layer
    // Without an exit time the transition waits on its conditions alone.
    bool hasExitTime = false;
    float exitTime = 1.0f;                      // normalized time of the source state
    float duration = 0.0f;                      // blend length; 0 switches at once
    bool fixedDuration = false;                 // seconds, else a fraction of the source's length
    float offset = 0.0f;                        // normalized start time in the destination
    std::vector<AnimatorCondition> conditions;  // all must hold
};

// No argument, or one int, float or text.
using AnimationEventArg = std::variant<std::monostate, int, float, std::string>;

struct AnimationEventDef {
    float time = 0.0f;  // normalized time within one play of the clip
    std::string handler;
    AnimationEventArg arg;
};

struct AnimatorState {
    std::string name;
    float length = 0.0f;  // clip length in seconds; 0 reads as finished at once
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;  // tried in this order
    std::vector<AnimationEventDef> events;
    std::vector<std::string> exitHooks;  // handlers called when the state is left
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int LayerIndex(std::string_view layerName) const;         // -1 when missing
    int StateIndex(int layer, std::string_view state) const;  // -1 when missing
    int DefaultStateIndex(int layer) const;                   // -1 for a layer without states
    int ParameterIndex(std::string_view parameter) const;     // -1 when missing
};

// Checks what the animator relies on (unique names, transitions to existing
// states, conditions on parameters of a fitting type, finite numbers). On
// failure `problem` says what is wrong.
bool ValidateAnimatorController(const AnimatorController& controller, std::string* problem = nullptr);

// Reads the JSON form. A malformed or invalid document logs an error naming
// `source` and gives none.
std::shared_ptr<const AnimatorController> ReadAnimatorController(std::string_view json,
                                                                 std::string_view source = "inline controller");

// Reads a controller from a text resource (an extension-less content path).
// A missing resource or a bad document logs and gives none.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path);

// The hash that state-info queries report; the same function hashes the
// authored names, so a hash taken from a name matches the state's.
int AnimatorStringToHash(std::string_view name);

}  // namespace engine

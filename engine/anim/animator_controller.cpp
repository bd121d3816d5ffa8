/*
 * Looks up the parts of a controller by name, hashes names, and checks a whole controller for
 * consistency. The lookups are linear scans that turn a name into a vector index and give -1 when
 * nothing matches. The validator walks parameters first, then layers, their states, and each
 * state's transitions, events and exit hooks, since conditions are checked against the declared
 * parameters. It reads the controller without changing it and stops at the first fault, so one run
 * reports a single problem.
 */
#include "engine/anim/animator_controller.hpp"

#include <cmath>
#include <set>

namespace engine {

int AnimatorController::LayerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == layerName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::StateIndex(int layer, std::string_view state) const {
    // The range check comes before the cast to size_t, because a negative layer would turn into a
    // huge index.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::DefaultStateIndex(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const AnimatorLayer& l = layers[static_cast<size_t>(layer)];
    if (l.states.empty()) return -1;
    // An empty default name means index 0. A name that matches no state gives -1 through
    // StateIndex, a case validation rejects beforehand.
    if (l.defaultState.empty()) return 0;
    return StateIndex(layer, l.defaultState);
}

int AnimatorController::ParameterIndex(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorStringToHash(std::string_view name) {
    // 32-bit FNV-1a over the UTF-8 bytes.
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned char matters for non-ASCII names: a sign-extended byte such as
    // 0xC3 would also flip the upper 24 bits of the hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes of 2^31 and above come out as negative ints, so a negative result is an ordinary hash
    // and not an error value.
    return static_cast<int>(h);
}

namespace {

// The constant false lets a caller store the message and leave in one return statement. A null
// problem drops the text.
bool Fail(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
    return false;
}

// If accepts a trigger but IfNot does not, and the equality modes take Int only, so a Float must
// be compared with Greater or Less.
bool ConditionFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

bool ValidateAnimatorController(const AnimatorController& c, std::string* problem) {
    std::set<std::string, std::less<>> names;
    for (const AnimatorParameter& p : c.parameters) {
        if (p.name.empty()) return Fail(problem, "a parameter has no name");
        if (!names.insert(p.name).second) return Fail(problem, "parameter '" + p.name + "' is declared twice");
        if (!std::isfinite(p.defaultFloat)) return Fail(problem, "parameter '" + p.name + "' has a non-finite default");
    }
    if (c.layers.empty()) return Fail(problem, "a controller needs at least one layer");
    // The set is reused for layer names, so clearing it lets a layer share its name with a
    // parameter.
    names.clear();
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const AnimatorLayer& layer = c.layers[li];
        const std::string where = "layer '" + layer.name + "'";
        if (layer.name.empty()) return Fail(problem, "layer " + std::to_string(li) + " has no name");
        if (!names.insert(layer.name).second) return Fail(problem, where + " is declared twice");
        if (!std::isfinite(layer.weight)) return Fail(problem, where + " has a non-finite weight");
        // Declared inside the loop, so names must be unique within a layer while two layers may
        // both have a state of the same name.
        std::set<std::string, std::less<>> stateNames;
        for (const AnimatorState& s : layer.states) {
            if (s.name.empty()) return Fail(problem, where + " has a state without a name");
            if (!stateNames.insert(s.name).second)
                return Fail(problem, where + ": state '" + s.name + "' is declared twice");
        }
        if (!layer.defaultState.empty() && !stateNames.contains(layer.defaultState)) {
            return Fail(problem, where + ": default state '" + layer.defaultState + "' does not exist");
        }
        // A second pass over the states, because a transition may lead to a state declared later:
        // the first state can point to the third only once all names are collected.
        for (const AnimatorState& s : layer.states) {
            const std::string at = where + ", state '" + s.name + "'";
            // NaN compares false with everything, so the sign test alone would let it through.
            if (!std::isfinite(s.length) || s.length < 0.0f)
                return Fail(problem, at + ": length must be finite and not negative");
            if (!std::isfinite(s.speed)) return Fail(problem, at + ": speed must be finite");
            for (const AnimatorTransition& t : s.transitions) {
                const std::string tr = at + ", transition to '" + t.destination + "'";
                if (!stateNames.contains(t.destination)) return Fail(problem, tr + ": no such state");
                // The exit time is checked only when it is in use. It may exceed 1: 2.5 is
                // accepted.
                if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f)) {
                    return Fail(problem, tr + ": exit time must be finite and not negative");
                }
                if (!std::isfinite(t.duration) || t.duration < 0.0f)
                    return Fail(problem, tr + ": duration must be finite and not negative");
                if (!std::isfinite(t.offset)) return Fail(problem, tr + ": offset must be finite");
                if (!t.hasExitTime && t.conditions.empty()) {
                    return Fail(problem, tr + ": needs an exit time or a condition");
                }
                for (const AnimatorCondition& cond : t.conditions) {
                    // The index serves twice: a negative one means an undeclared parameter,
                    // otherwise it finds the type the mode must fit.
                    int pi = c.ParameterIndex(cond.parameter);
                    if (pi < 0) return Fail(problem, tr + ": unknown parameter '" + cond.parameter + "'");
                    if (!ConditionFits(cond.mode, c.parameters[static_cast<size_t>(pi)].type)) {
                        return Fail(problem, tr + ": the condition does not fit the type of '" + cond.parameter + "'");
                    }
                    if (!std::isfinite(cond.threshold)) return Fail(problem, tr + ": threshold must be finite");
                }
            }
            for (const AnimationEventDef& e : s.events) {
                if (e.handler.empty()) return Fail(problem, at + ": an event has no handler name");
                if (!std::isfinite(e.time) || e.time < 0.0f) {
                    return Fail(problem, at + ": event '" + e.handler + "' needs a finite, not negative time");
                }
                // get_if gives null unless the argument holds a float, so int, text and absent
                // arguments skip this check.
                if (const float* f = std::get_if<float>(&e.arg); f && !std::isfinite(*f)) {
                    return Fail(problem, at + ": event '" + e.handler + "' has a non-finite argument");
                }
            }
            for (const std::string& hook : s.exitHooks) {
                if (hook.empty()) return Fail(problem, at + ": an exit hook has no handler name");
            }
        }
    }
    return true;
}

}  // namespace engine

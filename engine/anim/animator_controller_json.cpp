// JSON form of animator controllers (documented in engine/anim/README.md).

#include <cmath>
#include <limits>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/json/json.hpp"

namespace engine {
namespace {

using Json = JsonValue;

// Walks the document and keeps the first problem with where it was found.
class Reader {
public:
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Later failures are dropped, because an early fault often causes more. It returns false so a
    // check can end with return Fail(...).
    bool Fail(const std::string& path, const std::string& what) {
        if (m_error.empty()) m_error = path + ": " + what;
        return false;
    }

    bool Object(const Json& j, const std::string& path) { return j.is_object() || Fail(path, "expected an object"); }

    // The array at `key` (absent reads as empty).
    const Json* Array(const Json& obj, const char* key, const std::string& path) {
        // A missing key yields the shared empty array, so the caller's loop runs zero times. A
        // value of the wrong type yields null after recording the error, so callers test the
        // pointer before looping.
        auto it = obj.find(key);
        if (it == obj.end()) return &Empty();
        if (!it->is_array()) {
            Fail(path + "." + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }

    // The output is written only on success. An absent optional key therefore leaves whatever
    // default the target struct already holds.
    void String(const Json& obj, const char* key, const std::string& path, std::string& out, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "." + key, "missing");
            return;
        }
        if (!it->is_string()) {
            Fail(path + "." + key, "expected a string");
            return;
        }
        out = it->get<std::string>();
    }

    void Number(const Json& obj, const char* key, const std::string& path, float& out, bool* present = nullptr) {
        auto it = obj.find(key);
        // This reports only that the key exists, even if its value then fails to convert. Callers
        // can tell an explicit 0 from a key that was left out.
        if (present) *present = it != obj.end();
        if (it == obj.end()) return;
        ToFloat(*it, path + "." + key, out);
    }

    void Bool(const Json& obj, const char* key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) {
            Fail(path + "." + key, "expected true or false");
            return;
        }
        out = it->get<bool>();
    }

    bool ToFloat(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return Fail(path, "expected a number");
        double d = j.get<double>();
        float f = static_cast<float>(d);
        // Both widths are checked because a finite double can overflow a float: 1e39 passes the
        // first test and fails the second. The output stays untouched on failure.
        if (!std::isfinite(d) || !std::isfinite(f)) return Fail(path, "number out of range");
        out = f;
        return true;
    }

    bool ToInt(const Json& j, const std::string& path, int& out) {
        // Unsigned values are taken first because the JSON library also counts them as integers,
        // and reading a very large one as int64_t would wrap. Here 3000000000 exceeds 2147483647
        // and is refused. A value written as 1.0 is a floating-point number, so it ends at the
        // last line as not an integer.
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return Fail(path, "integer out of range");
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return Fail(path, "integer out of range");
            }
            out = static_cast<int>(v);
            return true;
        }
        return Fail(path, "expected an integer");
    }

private:
    static const Json& Empty() {
        // Allocated once and not freed, so the pointer Array hands out stays valid for the rest of
        // the program.
        static const Json* empty = new Json(Json::array());
        return *empty;
    }
    std::string m_error;
};

// Builds the path of one array element for error messages. Nested calls chain: "$" with "layers"
// and 0 gives "$.layers[0]", and "states" with 2 then gives "$.layers[0].states[2]".
std::string Index(const std::string& path, const char* key, size_t i) {
    return path + "." + key + "[" + std::to_string(i) + "]";
}

void ReadParameter(Reader& r, const Json& j, const std::string& path, AnimatorParameter& p) {
    if (!r.Object(j, path)) return;
    r.String(j, "name", path, p.name, true);
    std::string type;
    r.String(j, "type", path, type, true);
    // Stops here if the name or type was missing or not a string, so the branches below compare a
    // type that was really read.
    if (!r.Ok()) return;
    // A key present with the value null still counts as found, so it fails the type check instead
    // of reading as absent. Without the key, the parameter keeps its built-in default.
    auto def = j.find("default");
    const std::string defPath = path + ".default";
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
        if (def != j.end()) r.ToFloat(*def, defPath, p.defaultFloat);
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        if (def != j.end()) r.ToInt(*def, defPath, p.defaultInt);
    } else if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
        // Bool does its own lookup and treats a missing key as fine, so this branch does not need
        // the iterator.
        r.Bool(j, "default", path, p.defaultBool);
    } else if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
        if (def != j.end()) r.Fail(defPath, "a trigger has no default");
    } else {
        r.Fail(path + ".type", "expected float, int, bool or trigger");
    }
}

// The parameter name is stored as text and not looked up here. The threshold is optional and read
// whatever the mode, so a malformed one is an error even for "if" and "ifNot".
void ReadCondition(Reader& r, const Json& j, const std::string& path, AnimatorCondition& c) {
    if (!r.Object(j, path)) return;
    r.String(j, "parameter", path, c.parameter, true);
    std::string mode;
    r.String(j, "mode", path, mode, true);
    r.Number(j, "threshold", path, c.threshold);
    if (!r.Ok()) return;
    if (mode == "if") {
        c.mode = AnimatorConditionMode::If;
    } else if (mode == "ifNot") {
        c.mode = AnimatorConditionMode::IfNot;
    } else if (mode == "greater") {
        c.mode = AnimatorConditionMode::Greater;
    } else if (mode == "less") {
        c.mode = AnimatorConditionMode::Less;
    } else if (mode == "equals") {
        c.mode = AnimatorConditionMode::Equals;
    } else if (mode == "notEqual") {
        c.mode = AnimatorConditionMode::NotEqual;
    } else {
        r.Fail(path + ".mode", "expected if, ifNot, greater, less, equals or notEqual");
    }
}

void ReadTransition(Reader& r, const Json& j, const std::string& path, AnimatorTransition& t) {
    if (!r.Object(j, path)) return;
    r.String(j, "to", path, t.destination, true);
    // The presence of the key is what switches the exit time on. An exitTime of 0 therefore sets
    // hasExitTime, while leaving the key out clears it.
    r.Number(j, "exitTime", path, t.exitTime, &t.hasExitTime);
    r.Number(j, "duration", path, t.duration);
    r.Bool(j, "fixedDuration", path, t.fixedDuration);
    r.Number(j, "offset", path, t.offset);
    if (const Json* conds = r.Array(j, "conditions", path)) {
        for (size_t i = 0; i < conds->size() && r.Ok(); ++i) {
            // The new element is filled in place through the reference from emplace_back. That
            // reference is used only during this call, so later growth of the vector cannot leave
            // it dangling. A failure may leave a half-filled element behind, which is harmless
            // because the caller at the top discards the whole controller.
            ReadCondition(r, (*conds)[i], Index(path, "conditions", i), t.conditions.emplace_back());
        }
    }
}

void ReadEvent(Reader& r, const Json& j, const std::string& path, AnimationEventDef& e) {
    if (!r.Object(j, path)) return;
    r.Number(j, "time", path, e.time);
    r.String(j, "handler", path, e.handler, true);
    auto arg = j.find("arg");
    // Without an argument the event keeps the default value of its arg field.
    if (arg == j.end()) return;
    const std::string argPath = path + ".arg";
    // A JSON integer gives an int argument, a number with a point or an
    // exponent a float one.
    if (arg->is_number_integer()) {
        int v = 0;
        if (r.ToInt(*arg, argPath, v)) e.arg = v;
    } else if (arg->is_number()) {
        float v = 0.0f;
        if (r.ToFloat(*arg, argPath, v)) e.arg = v;
    } else if (arg->is_string()) {
        e.arg = arg->get<std::string>();
    } else {
        r.Fail(argPath, "expected an integer, a number or a string");
    }
}

void ReadState(Reader& r, const Json& j, const std::string& path, AnimatorState& s) {
    if (!r.Object(j, path)) return;
    r.String(j, "name", path, s.name, true);
    bool hasLength = false;
    r.Number(j, "length", path, s.length, &hasLength);
    // Number has no required flag, so the missing length is reported here. A length of the wrong
    // type counts as present and keeps its own message from Number.
    if (!hasLength) r.Fail(path + ".length", "missing");
    r.Bool(j, "loop", path, s.loop);
    r.Number(j, "speed", path, s.speed);
    if (const Json* list = r.Array(j, "transitions", path)) {
        for (size_t i = 0; i < list->size() && r.Ok(); ++i) {
            ReadTransition(r, (*list)[i], Index(path, "transitions", i), s.transitions.emplace_back());
        }
    }
    if (const Json* list = r.Array(j, "events", path)) {
        for (size_t i = 0; i < list->size() && r.Ok(); ++i) {
            ReadEvent(r, (*list)[i], Index(path, "events", i), s.events.emplace_back());
        }
    }
    if (const Json* list = r.Array(j, "onExit", path)) {
        for (size_t i = 0; i < list->size() && r.Ok(); ++i) {
            // Hooks are plain strings with no keys to look up, so the type is checked here instead
            // of through String.
            const Json& hook = (*list)[i];
            if (!hook.is_string()) {
                r.Fail(Index(path, "onExit", i), "expected a handler name");
                break;
            }
            s.exitHooks.push_back(hook.get<std::string>());
        }
    }
}

void ReadLayer(Reader& r, const Json& j, const std::string& path, AnimatorLayer& l) {
    if (!r.Object(j, path)) return;
    r.String(j, "name", path, l.name, true);
    r.Number(j, "weight", path, l.weight);
    // Optional: when absent the field keeps its default. The name is not matched against the
    // states here.
    r.String(j, "defaultState", path, l.defaultState, false);
    if (const Json* list = r.Array(j, "states", path)) {
        for (size_t i = 0; i < list->size() && r.Ok(); ++i) {
            ReadState(r, (*list)[i], Index(path, "states", i), l.states.emplace_back());
        }
    }
}

// Root of the descent: each reader fills one struct and calls the next level down, and the loops
// stop at the first error. Only known keys are looked up, so unknown ones are ignored without a
// message.
void ReadController(Reader& r, const Json& j, AnimatorController& c) {
    const std::string path = "$";
    if (!r.Object(j, path)) return;
    r.String(j, "name", path, c.name, false);
    if (const Json* list = r.Array(j, "parameters", path)) {
        for (size_t i = 0; i < list->size() && r.Ok(); ++i) {
            ReadParameter(r, (*list)[i], Index(path, "parameters", i), c.parameters.emplace_back());
        }
    }
    if (const Json* layers = r.Array(j, "layers", path)) {
        for (size_t i = 0; i < layers->size() && r.Ok(); ++i) {
            ReadLayer(r, (*layers)[i], Index(path, "layers", i), c.layers.emplace_back());
        }
    }
}

}  // namespace

// Runs three stages in order: parsing the text, reading it into structs, then validating the
// finished controller. Each stage that fails logs one line and returns null, so a caller never
// receives a partly read controller. The source is used only to name the controller in messages.
std::shared_ptr<const AnimatorController> ReadAnimatorController(std::string_view json, std::string_view source) {
    const std::string where = "animator controller '" + std::string(source) + "': ";
    auto controller = std::make_shared<AnimatorController>();
    Json doc;
    JsonLimits limits;
    limits.logErrors = false;  // said below, with the controller's name
    if (const JsonStatus parsed = ParseJson(json, doc, where, limits); !parsed) {
        Log::Error(where + "not valid JSON (" + parsed.error + ")");
        return nullptr;
    }
    // An exception from the JSON library becomes a logged null result, so callers have the same
    // failure path for it as for a reader error.
    try {
        Reader reader;
        ReadController(reader, doc, *controller);
        if (!reader.Ok()) {
            Log::Error(where + reader.Error());
            return nullptr;
        }
    } catch (const nlohmann::json::exception& e) {
        Log::Error(where + "cannot be read (" + e.what() + ")");
        return nullptr;
    }
    std::string problem;
    // This comes last because it takes the completed controller, whereas the reader sees one value
    // at a time.
    if (!ValidateAnimatorController(*controller, &problem)) {
        Log::Error(where + problem);
        return nullptr;
    }
    return controller;
}

}  // namespace engine

#pragma once
// JSON documents on nlohmann's ordered type: objects keep the order their
// properties were added in, so written text follows declared order.
//
// The library throws; nothing here does. Parsing and writing report failure
// as a result plus a log line, and callers keep their safe default.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using JsonValue = nlohmann::ordered_json;

// Outside input (cloud data) is refused past these bounds before the
// library sees it.
struct JsonLimits {
    size_t maxBytes = 4u << 20;
    int maxDepth = 64;  // "[]" has depth 1
    // Error lines quote a short piece of the text around the fault; texts
    // that hold the player's values (a cloud save) turn this off, so only
    // the position is logged.
    bool quoteText = true;
    // Off when the caller puts the returned error into a line of its own,
    // so one fault gives one line.
    bool logErrors = true;
};

// A result that says what went wrong and where ("CharacterList[1].ID: ...").
struct [[nodiscard]] JsonStatus {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
    static JsonStatus Ok() { return {}; }
    static JsonStatus Fail(std::string error) { return {false, std::move(error)}; }
};

// Parses `text` into `out`. On failure `out` is untouched and an error line
// "<what>: <error>" is logged (unless `logErrors` is off), with a short
// excerpt around the fault.
// A duplicate key keeps its first position and takes the last value.
JsonStatus ParseJson(std::string_view text, JsonValue& out, std::string_view what = "JSON",
                     const JsonLimits& limits = {});

// Compact text (no spaces, properties in order). Fails, with a log line, on
// text that is not valid UTF-8.
std::optional<std::string> WriteJson(const JsonValue& value, std::string_view what = "JSON");

// A float as a JSON number written from its shortest float digits, so 0.1f
// is written "0.1" and not 0.10000000149011612. Non-finite values have no
// JSON form (the library would write null, which reads back as no number):
// nullopt, and callers fail the write.
std::optional<JsonValue> JsonFromFloat(float value);
// Same for doubles (the library already writes their shortest digits).
std::optional<JsonValue> JsonFromDouble(double value);

// The JSON type name used in error texts ("string", "array", ...).
std::string_view JsonTypeName(const JsonValue& value);

namespace json_detail {
// Hash for lookups by std::string_view in std::string-keyed tables.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// Appends to an object without looking for the key (a linear search in an
// ordered object). Only for keys known to be new, such as a map's.
void AppendNewMember(JsonValue& object, std::string key, JsonValue value);
// Outside text made safe for a log line: printable ASCII, at most `maxLength`.
std::string Printable(std::string_view text, size_t maxLength);
}  // namespace json_detail

}  // namespace engine

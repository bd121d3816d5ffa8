#pragma once
// Record mapper: a record lists its properties once, and that list drives
// both writing (in declared order) and reading (by property name).
//
//   struct Character {
//       int ID = 0;
//       std::vector<int> CostumeList;
//       static constexpr auto JsonFields() {
//           return std::tuple{engine::JsonField("ID", &Character::ID),
//                             engine::JsonField("CostumeList", &Character::CostumeList)};
//       }
//   };
//
// Property types: bool, integers, float, double, std::string, std::vector of
// any of these, and records. Reading skips properties the record does not
// have and leaves missing ones as they were. A wrong type or an integer out
// of range fails the whole read and leaves the target untouched.

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"

namespace engine {

template <class Record, class Member>
struct JsonMember {
    std::string_view name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr JsonMember<Record, Member> JsonField(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = requires {
    T::JsonFields();
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

// Where a read failed, built only when it does.
struct Path {
    const Path* parent = nullptr;
    std::string_view name;
    size_t index = 0;
    bool isIndex = false;

    std::string Text() const {
        std::string head = parent ? parent->Text() : std::string();
        if (isIndex) return head + "[" + std::to_string(index) + "]";
        if (name.empty()) return head;
        return head.empty() ? std::string(name) : head + "." + std::string(name);
    }
};

inline std::string Where(const Path& path) {
    const std::string text = path.Text();
    return text.empty() ? std::string("document") : text;
}

// Builds the document; a value with no JSON form (a non-finite real) sets
// `status` and the caller drops the result.
template <class T>
JsonValue ToValue(const T& value, const Path& path, JsonStatus& status) {
    if constexpr (std::is_same_v<T, bool>) {
        return JsonValue(value);
    } else if constexpr (std::is_integral_v<T>) {
        return JsonValue(value);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        std::optional<JsonValue> number;
        if constexpr (std::is_same_v<T, float>) {
            number = JsonFromFloat(value);
        } else {
            number = JsonFromDouble(value);
        }
        if (!number && status) status = JsonStatus::Fail(Where(path) + ": not a finite number");
        return number ? std::move(*number) : JsonValue();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonValue(value);
    } else if constexpr (IsVector<T>::value) {
        JsonValue array = JsonValue::array();
        for (size_t i = 0; i < value.size(); ++i) {
            const Path at{&path, {}, i, true};
            array.push_back(ToValue(static_cast<typename T::value_type>(value[i]), at, status));
        }
        return array;
    } else if constexpr (JsonRecord<T>) {
        JsonValue object = JsonValue::object();
        std::apply(
            [&](const auto&... field) {
                (object.emplace(std::string(field.name),
                                ToValue(value.*field.member, Path{&path, field.name, 0, false}, status)),
                 ...);
            },
            T::JsonFields());
        return object;
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON mapping");
    }
}

inline JsonStatus WrongType(const JsonValue& in, const Path& path, std::string_view expected) {
    return JsonStatus::Fail(Where(path) + ": expected " + std::string(expected) + ", got " +
                            std::string(JsonTypeName(in)));
}

template <class T>
JsonStatus FromField(const JsonValue& object, T& out, std::string_view name, const Path& path);

template <class T>
JsonStatus FromValue(const JsonValue& in, T& out, const Path& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return WrongType(in, path, "a boolean");
        out = in.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!in.is_number_integer()) return WrongType(in, path, "an integer");
        bool fits;
        if (in.is_number_unsigned()) {
            const uint64_t u = in.get<uint64_t>();
            fits = std::in_range<T>(u);
            if (fits) out = static_cast<T>(u);
        } else {
            const int64_t s = in.get<int64_t>();
            fits = std::in_range<T>(s);
            if (fits) out = static_cast<T>(s);
        }
        if (!fits) return JsonStatus::Fail(Where(path) + ": integer out of range");
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!in.is_number()) return WrongType(in, path, "a number");
        const double d = in.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            return JsonStatus::Fail(Where(path) + ": number out of range");
        }
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) return WrongType(in, path, "a string");
        out = in.get_ref<const std::string&>();
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) return WrongType(in, path, "an array");
        T values;
        values.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            typename T::value_type element{};
            const Path at{&path, {}, i, true};
            if (JsonStatus status = FromValue(in[i], element, at); !status) return status;
            values.push_back(std::move(element));
        }
        out = std::move(values);
    } else if constexpr (JsonRecord<T>) {
        if (!in.is_object()) return WrongType(in, path, "an object");
        JsonStatus status;
        std::apply(
            [&](const auto&... field) {
                // Stops at the first failure; later fields are not read.
                ((status ? (void)(status = FromField(in, out.*field.member, field.name, path)) : (void)0), ...);
            },
            T::JsonFields());
        return status;
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON mapping");
    }
    return JsonStatus::Ok();
}

template <class T>
JsonStatus FromField(const JsonValue& object, T& out, std::string_view name, const Path& path) {
    const auto found = object.find(name);
    if (found == object.end()) return JsonStatus::Ok();  // missing: keeps its value
    const Path at{&path, name, 0, false};
    return FromValue(*found, out, at);
}

}  // namespace json_detail

// The record as a document, properties in declared order.
// A real that is not finite fails it, with a log line naming the property.
template <JsonRecord T>
std::optional<JsonValue> ToJson(const T& record, std::string_view what = "JSON") {
    try {
        JsonStatus status;
        JsonValue document = json_detail::ToValue(record, json_detail::Path{}, status);
        if (!status) {
            Log::Error(std::string(what) + ": cannot be written: " + status.error);
            return std::nullopt;
        }
        return document;
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": cannot be built: " + e.what());
        return std::nullopt;
    }
}

// Fills `record` from a document. On failure `record` is untouched; nothing
// is logged (the caller says what the document was).
template <JsonRecord T>
JsonStatus FromJson(const JsonValue& document, T& record) {
    try {
        T filled = record;
        if (JsonStatus status = json_detail::FromValue(document, filled, json_detail::Path{}); !status) return status;
        record = std::move(filled);
        return JsonStatus::Ok();
    } catch (const std::exception& e) {
        return JsonStatus::Fail(std::string("cannot be read: ") + e.what());
    }
}

// Compact text of the record; nullopt (with a log line) if it cannot be written.
template <JsonRecord T>
std::optional<std::string> WriteJson(const T& record, std::string_view what = "JSON") {
    std::optional<JsonValue> document = ToJson(record, what);
    if (!document) return std::nullopt;
    return WriteJson(*document, what);
}

// Parses outside input and fills `record`. Any failure logs an error line
// "<what>: ..." and leaves `record` as it was.
template <JsonRecord T>
JsonStatus ReadJson(std::string_view text, T& record, std::string_view what = "JSON", const JsonLimits& limits = {}) {
    JsonValue document;
    if (JsonStatus status = ParseJson(text, document, what, limits); !status) return status;
    JsonStatus status = FromJson(document, record);
    if (!status) Log::Error(std::string(what) + ": " + status.error);
    return status;
}

}  // namespace engine

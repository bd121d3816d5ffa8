#pragma once
// The variant dictionary of the cloud save: text keys in insertion order,
// each holding an integer, a real, a text or a date.
//
// Written as one JSON object: integers and reals as JSON numbers, texts as
// JSON strings, dates as sortable date-time text. Reading gives back what
// JSON can tell apart: an integer is Int32 when it fits, else Int64, else
// (past the 64-bit range) Double; a number with a fraction or an exponent
// is Double; a string is Text (AsDate() reads a date from it). The As...
// accessors convert between the numeric kinds where no value is lost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/datetime/datetime.hpp"
#include "engine/json/json.hpp"

namespace engine {

class Variant {
public:
    enum class Kind { Int32, Int64, Float, Double, Text, Date };

    Variant() : m_value(int32_t{0}) {}
    Variant(int32_t value) : m_value(value) {}
    Variant(int64_t value) : m_value(value) {}
    Variant(float value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const char* value) : m_value(std::string(value)) {}
    Variant(DateTime value) : m_value(value) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }

    // Int32, or Int64 within range.
    std::optional<int32_t> AsInt32() const;
    // Int32 or Int64.
    std::optional<int64_t> AsInt64() const;
    // Any numeric kind (a Double past the float range gives nothing).
    std::optional<float> AsFloat() const;
    std::optional<double> AsDouble() const;
    // Text only.
    std::optional<std::string> AsText() const;
    // Date, or Text holding a sortable date.
    std::optional<DateTime> AsDate() const;

private:
    std::variant<int32_t, int64_t, float, double, std::string, DateTime> m_value;
};

class VariantDictionary {
public:
    using Entry = std::pair<std::string, Variant>;

    // A new key goes last; an existing one keeps its place.
    void Set(std::string_view key, Variant value);
    const Variant* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear();
    // In insertion order.
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    // Lookup only, never iterated.
    std::unordered_map<std::string, size_t, json_detail::TextHash, std::equal_to<>> m_index;
};

// Compact JSON, entries in order. Fails, with a log line, on a real that is
// not finite or a text that is not valid UTF-8.
std::optional<std::string> WriteVariantDictionary(const VariantDictionary& dictionary, std::string_view what = "JSON");

// Reads outside input into `out`. Anything but an object of numbers and
// strings fails the whole read (with a log line) and leaves `out` as it was.
// A duplicate key takes the last value, in the first one's place.
JsonStatus ReadVariantDictionary(std::string_view text, VariantDictionary& out, std::string_view what = "JSON",
                                 const JsonLimits& limits = {});

}  // namespace engine

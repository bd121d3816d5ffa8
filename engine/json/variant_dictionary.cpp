/*
 * Holds typed values under text keys and carries them to and from one JSON object. The dictionary
 * keeps two structures in step: m_entries owns the pairs in order, and m_index maps a key to its
 * position there. Writing walks the entries, picks a JSON form by kind and hands the finished
 * document to WriteJson. Reading parses first, fills a local dictionary member by member and moves
 * it into the caller's only once the whole object has been accepted.
 */
#include "engine/json/variant_dictionary.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"

namespace engine {

std::optional<int32_t> Variant::AsInt32() const {
    if (const int32_t* v = std::get_if<int32_t>(&m_value)) return *v;
    if (const int64_t* v = std::get_if<int64_t>(&m_value)) {
        // The range test comes before the cast, so nothing is cut off: an Int64 of 2147483647 is
        // returned, 2147483648 gives nothing.
        if (std::in_range<int32_t>(*v)) return static_cast<int32_t>(*v);
    }
    return std::nullopt;
}

std::optional<int64_t> Variant::AsInt64() const {
    if (const int32_t* v = std::get_if<int32_t>(&m_value)) return *v;
    if (const int64_t* v = std::get_if<int64_t>(&m_value)) return *v;
    return std::nullopt;
}

std::optional<double> Variant::AsDouble() const {
    if (const int32_t* v = std::get_if<int32_t>(&m_value)) return static_cast<double>(*v);
    if (const int64_t* v = std::get_if<int64_t>(&m_value)) return static_cast<double>(*v);
    if (const float* v = std::get_if<float>(&m_value)) return static_cast<double>(*v);
    if (const double* v = std::get_if<double>(&m_value)) return *v;
    return std::nullopt;
}

std::optional<float> Variant::AsFloat() const {
    // A held float is returned as it is, NaN and infinity included, so WriteVariantDictionary can
    // dereference the result for the Float kind.
    if (const float* v = std::get_if<float>(&m_value)) return *v;
    const std::optional<double> d = AsDouble();
    if (!d) return std::nullopt;
    // Only finite values are tested against the float range: a Double of 1e39 gives nothing, while
    // an infinite Double passes through as an infinite float.
    if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(*d);
}

std::optional<std::string> Variant::AsText() const {
    if (const std::string* v = std::get_if<std::string>(&m_value)) return *v;
    return std::nullopt;
}

std::optional<DateTime> Variant::AsDate() const {
    if (const DateTime* v = std::get_if<DateTime>(&m_value)) return *v;
    // Reading JSON produces Text, never Date, so this branch is how a date that was written out
    // comes back.
    if (const std::string* v = std::get_if<std::string>(&m_value)) return ParseSortable(*v);
    return std::nullopt;
}

void VariantDictionary::Set(std::string_view key, Variant value) {
    // The map's transparent hash and equality let a string_view be looked up without building a
    // std::string.
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
        // Only the value is replaced. The entry stays where it is, so the positions stored in
        // m_index remain right.
        m_entries[found->second].second = std::move(value);
        return;
    }
    // The size is taken before the append because it is the position the new entry will get: with
    // two entries present, the third is indexed as 2.
    m_index.emplace(std::string(key), m_entries.size());
    m_entries.emplace_back(std::string(key), std::move(value));
}

const Variant* VariantDictionary::Find(std::string_view key) const {
    const auto found = m_index.find(key);
    // The pointer leads into m_entries, so adding a key with Set (the vector may reallocate) or
    // calling Clear can leave it dangling.
    return found == m_index.end() ? nullptr : &m_entries[found->second].second;
}

// Both containers must be emptied together, as a leftover position in m_index would point past the
// end of m_entries.
void VariantDictionary::Clear() {
    m_entries.clear();
    m_index.clear();
}

std::optional<std::string> WriteVariantDictionary(const VariantDictionary& dictionary, std::string_view what) {
    try {
        JsonValue document = JsonValue::object();
        for (const auto& [key, value] : dictionary.Entries()) {
            std::optional<JsonValue> json;
            switch (value.GetKind()) {
                case Variant::Kind::Int32:
                // Both integer kinds take the same path, so an Int64 holding 5 is written as 5 and
                // reads back as Int32.
                case Variant::Kind::Int64: json = JsonValue(*value.AsInt64()); break;
                case Variant::Kind::Float: json = JsonFromFloat(*value.AsFloat()); break;
                case Variant::Kind::Double: json = JsonFromDouble(*value.AsDouble()); break;
                case Variant::Kind::Text: json = JsonValue(*value.AsText()); break;
                case Variant::Kind::Date: json = JsonValue(value.AsDate()->ToSortableString()); break;
            }
            // The integer, text and date cases assign a value outright, so an empty result comes
            // from the float and double conversions, hence the wording of the message.
            if (!json) {
                std::string line(what);
                line += ": cannot be written: \"";
                line += json_detail::Printable(key, 64);
                line += "\" is not a finite number";
                Log::Error(line);
                return std::nullopt;
            }
            json_detail::AppendNewMember(document, key, std::move(*json));  // keys are unique
        }
        return WriteJson(document, what);
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": cannot be written: " + e.what());
        return std::nullopt;
    }
}

JsonStatus ReadVariantDictionary(std::string_view text, VariantDictionary& out, std::string_view what,
                                 const JsonLimits& limits) {
    JsonValue document;
    if (JsonStatus status = ParseJson(text, document, what, limits); !status) return status;
    // The log line is prefixed with `what`; the returned status carries the bare error.
    auto fail = [&](std::string error) {
        Log::Error(std::string(what) + ": " + error);
        return JsonStatus::Fail(std::move(error));
    };
    if (!document.is_object()) return fail("expected an object, got " + std::string(JsonTypeName(document)));
    try {
        // Members collect here, so a failure halfway through the object leaves `out` untouched.
        VariantDictionary read;
        for (const auto& [key, value] : document.items()) {
            // Unsigned must be tested first, because is_number_integer() is also true for unsigned
            // numbers. The narrowest fit wins: 7 becomes Int32, 3000000000 becomes Int64, and
            // 9223372036854775808, one past the int64 top, becomes Double.
            if (value.is_number_unsigned()) {
                const uint64_t u = value.get<uint64_t>();
                if (std::in_range<int32_t>(u)) {
                    read.Set(key, Variant(static_cast<int32_t>(u)));
                } else if (std::in_range<int64_t>(u)) {
                    read.Set(key, Variant(static_cast<int64_t>(u)));
                } else {
                    read.Set(key, Variant(static_cast<double>(u)));
                }
            } else if (value.is_number_integer()) {
                // Signed values that reach this branch fit an int64 already, so no Double fallback
                // is needed: -5 becomes Int32, -3000000000 becomes Int64.
                const int64_t s = value.get<int64_t>();
                if (std::in_range<int32_t>(s)) {
                    read.Set(key, Variant(static_cast<int32_t>(s)));
                } else {
                    read.Set(key, Variant(s));
                }
            } else if (value.is_number_float()) {
                read.Set(key, Variant(value.get<double>()));
            } else if (value.is_string()) {
                read.Set(key, Variant(value.get<std::string>()));
            } else {
                // A boolean, null, array or nested object ends the read at the first such member.
                std::string error = "\"";
                error += json_detail::Printable(key, 64);
                error += "\": expected a number or a string, got ";
                error += JsonTypeName(value);
                return fail(std::move(error));
            }
        }
        out = std::move(read);
        return JsonStatus::Ok();
    } catch (const std::exception& e) {
        // With quoteText off, the exception's own text is kept out of both the log and the status.
        if (!limits.quoteText) return fail("cannot be read");
        return fail(std::string("cannot be read: ") + e.what());
    }
}

}  // namespace engine

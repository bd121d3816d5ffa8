/*
 * Reads JSON text into documents and writes them back, turning the library's exceptions into
 * results and log lines. ParseJson checks size first and nesting second, then lets the library's
 * parser send its events to a DocumentBuilder, which fills a local document that replaces the
 * caller's only on success. Failures in parsing are worded from the builder's saved error, with
 * quoted text cut short and reduced to printable ASCII. The float and double helpers refuse values
 * JSON cannot hold before they get into a document.
 */
#include "engine/json/json.hpp"

#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/text/number.hpp"

namespace engine {
namespace {

// Printable ASCII kept, everything else shown as '?', so an excerpt never
// splits a UTF-8 sequence or puts control bytes in the log.
std::string Sanitize(std::string_view text, size_t maxLength) {
    std::string out;
    const size_t n = text.size() < maxLength ? text.size() : maxLength;
    // The three extra bytes are for the dots, which come on top of `maxLength`: 200 bytes cut at
    // 160 give 163 characters.
    out.reserve(n + 3);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    if (n < text.size()) out += "...";
    return out;
}

// Shows up to 16 bytes before the position and 32 in all. Position 100 in a text of 200 bytes
// gives bytes 84 to 115 with dots at both ends. The position is clamped first because substr
// throws when it starts past the end.
std::string Excerpt(std::string_view text, size_t position) {
    constexpr size_t kBefore = 16;
    if (position > text.size()) position = text.size();
    const size_t begin = position > kBefore ? position - kBefore : 0;
    return (begin > 0 ? "..." : "") + Sanitize(text.substr(begin), 2 * kBefore);
}

// Deepest nesting of arrays and objects, counted outside strings. Exact for
// any text the parser accepts; stops early once past `limit`.
int NestingDepth(std::string_view text, int limit, size_t& where) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and brackets after it are still not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                // With a limit of 64 the 65th open bracket stops the scan, and `where` is its
                // offset. Otherwise `where` is left as the caller set it.
                if (deepest > limit) {
                    where = i;
                    return deepest;
                }
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Closers are not matched with their openers; a mismatch is left for the parser to
            // reject. A stray closer at depth 0 is ignored, so the count cannot go negative.
            --depth;
        }
    }
    return deepest;
}

// Builds the document from the library's events. Its own parse would find
// each key by a linear search of the object (ordered objects are vectors),
// which is quadratic in the member count; outside input must not be able to
// buy that. Here each object keeps an index of its keys while it is open.
// A duplicate key takes the last value in the first key's place, as the
// library's parse does.
class DocumentBuilder final : public nlohmann::json_sax<JsonValue> {
public:
    explicit DocumentBuilder(JsonValue& root) : m_root(root) {}

    // A handler that returns false would stop the parse. Put does not return null, so these value
    // handlers let it go on.
    bool null() override { return Put(JsonValue(nullptr)) != nullptr; }
    bool boolean(bool value) override { return Put(JsonValue(value)) != nullptr; }
    bool number_integer(number_integer_t value) override { return Put(JsonValue(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Put(JsonValue(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Put(JsonValue(value)) != nullptr; }
    bool string(string_t& value) override { return Put(JsonValue(std::move(value))) != nullptr; }
    bool binary(binary_t& value) override { return Put(JsonValue::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) override {
        // The empty container is placed in its parent first, while the parent is still the last
        // open entry, and is then filled in place through the pointer. Growing `m_open` moves the
        // entries but not the values they point to.
        m_open.push_back({Put(JsonValue::object()), {}, {}});
        return true;
    }
    bool key(string_t& name) override {
        // Kept until the value arrives in the next event, when Put joins the two.
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object() override {
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        m_open.push_back({Put(JsonValue::array()), {}, {}});
        return true;
    }
    bool end_array() override {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const JsonValue::exception& error) override {
        // The library counts bytes from 1, so ParseJson takes one off to get an offset. Returning
        // false below makes sax_parse return false as well.
        m_errorPosition = position;
        m_errorText = error.what();
        return false;
    }

    size_t ErrorPosition() const { return m_errorPosition; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    // One entry for each array or object not yet closed, innermost last.
    struct Open {
        JsonValue* value;
        // Objects only, made once they are past a few members; lookup only,
        // never iterated.
        std::unordered_map<std::string, size_t, json_detail::TextHash, std::equal_to<>> index;
        std::string key;
    };

    // Where the new value went. Pointers stay valid while the value is open:
    // its container gets no other member until it is closed.
    JsonValue* Put(JsonValue value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Open& top = m_open.back();
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<JsonValue::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = top.value->get_ref<JsonValue::object_t&>();
        // The ordered object is a vector of pairs underneath. Going to the vector directly avoids
        // the object's own insert, which searches all members for the key.
        auto& members = static_cast<JsonValue::object_t::Container&>(object);
        constexpr size_t kIndexFrom = 8;
        // Small objects are searched directly, which needs at most 7 comparisons. When a value
        // arrives and 8 members are already there, all 8 are indexed at once, and from then on
        // lookups use the hash table.
        if (top.index.empty() && members.size() >= kIndexFrom) {
            for (size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
        }
        // The member count stands for "not found", since no member has that position.
        size_t existing = members.size();
        if (!top.index.empty()) {
            if (const auto found = top.index.find(top.key); found != top.index.end()) existing = found->second;
        } else {
            for (size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == top.key) {
                    existing = i;
                    break;
                }
            }
        }
        if (existing < members.size()) {
            // The member keeps its position, so the index stays right without a change. In
            // {"a":1,"b":2,"a":3} the 3 replaces the 1 and "a" still comes before "b".
            members[existing].second = std::move(value);
            return &members[existing].second;
        }
        // Must come before the next line, which moves the key away and makes the current size the
        // new member's position.
        if (!top.index.empty()) top.index.emplace(top.key, members.size());
        members.emplace_back(std::move(top.key), std::move(value));
        return &members.back().second;
    }

    JsonValue& m_root;
    std::vector<Open> m_open;
    size_t m_errorPosition = 0;
    std::string m_errorText;
};

JsonStatus Failed(std::string_view what, std::string error, bool log) {
    if (log) Log::Error(std::string(what) + ": " + error);
    return JsonStatus::Fail(std::move(error));
}

}  // namespace

JsonStatus ParseJson(std::string_view text, JsonValue& out, std::string_view what, const JsonLimits& limits) {
    auto fail = [&](std::string error) { return Failed(what, std::move(error), limits.logErrors); };
    // Checked first, so the nesting scan below never walks a text over the limit.
    if (text.size() > limits.maxBytes) {
        return fail("text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(limits.maxBytes));
    }
    size_t where = 0;
    if (NestingDepth(text, limits.maxDepth, where) > limits.maxDepth) {
        return fail("nesting deeper than " + std::to_string(limits.maxDepth) + " at byte " + std::to_string(where) +
                    (limits.quoteText ? " near '" + Excerpt(text, where) + "'" : std::string()));
    }
    try {
        // Parsed into a local because the builder fills it as it goes: "[1,2" has already stored
        // both numbers when the error is found, and that partial array must not reach `out`.
        JsonValue root;
        DocumentBuilder builder(root);
        // With the default arguments, anything but whitespace after the document is an error, and
        // so are comments.
        if (!JsonValue::sax_parse(text.begin(), text.end(), &builder)) {
            // The library's message can quote a whole token; keep it short.
            const size_t position = builder.ErrorPosition() > 0 ? builder.ErrorPosition() - 1 : 0;
            if (!limits.quoteText) return fail("malformed at byte " + std::to_string(position));
            return fail("malformed at byte " + std::to_string(position) + " (" + Sanitize(builder.ErrorText(), 160) +
                        ") near '" + Excerpt(text, position) + "'");
        }
        out = std::move(root);
        return JsonStatus::Ok();
    } catch (const std::exception& e) {
        // An exception's message may contain parts of the text, so it is left out when quoting is
        // off.
        if (!limits.quoteText) return fail("cannot be read");
        return fail(std::string("cannot be read: ") + Sanitize(e.what(), 160));
    }
}

std::optional<std::string> WriteJson(const JsonValue& value, std::string_view what) {
    try {
        // An indent of -1 puts everything on one line. The strict handler throws on invalid UTF-8
        // instead of replacing or dropping the bytes, which is how such text ends up in the first
        // catch.
        return value.dump(-1, ' ', false, JsonValue::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        Log::Error(std::string(what) + ": cannot be written: a text is not valid UTF-8");
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": cannot be written: " + Sanitize(e.what(), 160));
    }
    return std::nullopt;
}

std::optional<JsonValue> JsonFromFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    // The double nearest to the float's shortest digits prints as those digits.
    const std::string digits = FormatFloat(value);
    double widened = static_cast<double>(value);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), widened);
    // Digits that were only partly read would have left a different number in `widened`, so
    // anything short of a full read goes back to the plain cast.
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) widened = static_cast<double>(value);
    return JsonValue(widened);
}

std::optional<JsonValue> JsonFromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return JsonValue(value);
}

void json_detail::AppendNewMember(JsonValue& object, std::string key, JsonValue value) {
    // Throws if `object` is not an object. A key that is already there would end up in it twice,
    // as nothing checks for it.
    auto& members = object.get_ref<JsonValue::object_t&>();
    static_cast<JsonValue::object_t::Container&>(members).emplace_back(std::move(key), std::move(value));
}

std::string json_detail::Printable(std::string_view text, size_t maxLength) { return Sanitize(text, maxLength); }

std::string_view JsonTypeName(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::value_t::null: return "null";
        case JsonValue::value_t::object: return "object";
        case JsonValue::value_t::array: return "array";
        case JsonValue::value_t::string: return "string";
        case JsonValue::value_t::boolean: return "boolean";
        // Signed and unsigned integers share one name, while a real is called "number", so 1.5 in
        // an integer field reads "expected an integer, got number".
        case JsonValue::value_t::number_integer:
        case JsonValue::value_t::number_unsigned: return "integer";
        case JsonValue::value_t::number_float: return "number";
        case JsonValue::value_t::binary: return "binary";
        case JsonValue::value_t::discarded: return "discarded";
    }
    return "unknown";
}

}  // namespace engine

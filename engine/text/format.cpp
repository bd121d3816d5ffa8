/*
 * Expands composite texts such as "{0,8:N0}". FormatArgs walks the text once from left to right,
 * copies literal runs, parses each item and lets FormatArg::AppendTo write the value straight onto
 * the end of the shared output, which is then padded in place. The first problem found ends the
 * work: the partial output is dropped and Fail logs the reason and hands back the composite text.
 * The helpers share the read position by reference, so each one leaves it at the next character to
 * look at.
 */
#include "engine/text/format.hpp"

#include "engine/core/log.hpp"
#include "engine/text/encoding.hpp"
#include "engine/text/number.hpp"

namespace engine {

// Reads only the union member that the constructor chose together with m_kind. Bool, Char and Text
// return true whatever the format is, so a format on them cannot fail the composite.
bool FormatArg::AppendTo(std::string& out, std::string_view format) const {
    switch (m_kind) {
        case Kind::Int: return AppendNumber(out, m_int, format);
        case Kind::UInt: return AppendNumber(out, m_uint, format);
        case Kind::Float: return AppendNumber(out, m_float, format);
        case Kind::Double: return AppendNumber(out, m_double, format);
        case Kind::Bool: out.append(m_bool ? "True" : "False"); return true;
        case Kind::Char: out.push_back(m_char); return true;
        case Kind::Text: out.append(m_text.data, m_text.size); return true;
        case Kind::Enum: {
            if (format == "D" || format == "d") return AppendNumber(out, m_enum.value, {});
            if (!format.empty() && format != "G" && format != "g") return false;
            if (auto name = m_enum.name(m_enum.value)) {
                out.append(*name);
                return true;
            }
            // A value missing from the name table, such as a combination of flags, prints as its
            // decimal number instead of failing.
            return AppendNumber(out, m_enum.value, {});
        }
        case Kind::Custom: {
            std::optional<std::string> text = m_custom.format(m_custom.value, format);
            if (!text) return false;
            out.append(*text);
            return true;
        }
    }
    return false;
}

namespace {

// .NET refuses indexes and widths from a million on.
constexpr int kItemLimit = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view s, size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

// Fails when no digit stands at `i`. Testing the limit after each digit keeps `value` at 999999 or
// less before the next multiplication, so the int cannot overflow however many digits follow. A
// failure may leave `i` and `value` half advanced, which is fine because the callers then give up.
bool ReadNumber(std::string_view s, size_t& i, int& value) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    value = 0;
    while (i < s.size() && IsDigit(s[i])) {
        value = value * 10 + (s[i] - '0');
        if (value >= kItemLimit) return false;
        ++i;
    }
    return true;
}

std::string Excerpt(std::string_view composite) {
    constexpr size_t kMax = 80;
    if (composite.size() <= kMax) return std::string(composite);
    return std::string(composite.substr(0, kMax)) + "...";
}

std::string Fail(std::string_view composite, std::string_view why) {
    Log::Error("format: " + std::string(why) + " in \"" + Excerpt(composite) + "\"");
    return std::string(composite);
}

}  // namespace

std::string FormatArgs(std::string_view s, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(s.size() + 16);
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '}') {
            if (i + 1 < s.size() && s[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return Fail(s, "unmatched '}'");
        }
        if (c != '{') {
            // The character at `i` is not a brace here, so `next` is past `i` and the loop moves
            // on.
            size_t next = s.find_first_of("{}", i);
            if (next == std::string_view::npos) next = s.size();
            out.append(s.substr(i, next - i));
            i = next;
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        int index = 0;
        // The index must follow the brace directly: "{ 0}" fails, while "{0 }" passes because
        // spaces are skipped after the number.
        if (!ReadNumber(s, i, index)) return Fail(s, "bad format item");
        SkipSpaces(s, i);
        int alignment = 0;
        if (i < s.size() && s[i] == ',') {
            ++i;
            SkipSpaces(s, i);
            bool left = i < s.size() && s[i] == '-';
            if (left) ++i;
            if (!ReadNumber(s, i, alignment)) return Fail(s, "bad alignment");
            if (left) alignment = -alignment;
            SkipSpaces(s, i);
        }
        std::string_view format;
        if (i < s.size() && s[i] == ':') {
            ++i;
            // The format runs to the next brace of either kind, so it cannot contain a brace, not
            // even a doubled or quoted one. "{0:}" gives an empty format, the same as "{0}".
            size_t close = s.find_first_of("{}", i);
            if (close == std::string_view::npos || s[close] == '{') return Fail(s, "bad format item");
            format = s.substr(i, close - i);
            i = close;
        }
        if (i >= s.size() || s[i] != '}') return Fail(s, "bad format item");
        ++i;
        if (static_cast<size_t>(index) >= args.size()) {
            return Fail(s, "no argument for index " + std::to_string(index));
        }
        size_t start = out.size();
        if (!args[static_cast<size_t>(index)].AppendTo(out, format)) {
            out.resize(start);
            return Fail(s, "unsupported format \"" + std::string(format) + "\" for argument " + std::to_string(index));
        }
        if (alignment != 0) {
            size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            // The width counts UTF-16 units, not bytes: a two-byte "é" takes one column. Only the
            // text appended since `start` is measured.
            size_t length = Utf16Length(std::string_view(out).substr(start));
            if (length < width) {
                // A positive alignment puts the spaces in front: 42 gives "   42" with "{0,5}" and
                // "42   " with "{0,-5}". Longer text is never cut.
                if (alignment > 0) {
                    out.insert(start, width - length, ' ');
                } else {
                    out.append(width - length, ' ');
                }
            }
        }
    }
    return out;
}

}  // namespace engine

/*
 * Checks a resource path segment by segment, returning the first broken rule as a short reason,
 * and makes text printable for log lines.
 */
#include "engine/resource/resource_path.hpp"

#include <cstdio>

namespace engine {
namespace {

bool SafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '(' || c == ')' || c == ' ';
}

}  // namespace

const char* ResourcePathProblem(std::string_view path) {
    if (path.empty()) return "empty";
    if (path.front() == '/') return "absolute";
    if (path.find('\\') != std::string_view::npos) return "backslash";
    size_t start = 0;
    // A trailing slash is caught too: for "a/b/" the last round starts at 4, the path's size,
    // where substr gives an empty segment.
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (segment.empty()) return "empty segment";
        if (segment == "..") return "parent segment \"..\"";
        // The empty check above is what makes front() and back() valid here.
        if (segment.front() == '.') return "segment starting with '.'";
        if (segment.front() == ' ' || segment.back() == ' ') return "segment starting or ending with a space";
        for (char c : segment) {
            if (!SafeChar(c)) return "character outside the safe set";
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return nullptr;
}

std::string EscapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // As unsigned, byte 0xC3 prints as \xC3, which with its terminator just fills buf; a
        // negative char would widen to more digits.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out.push_back(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out;
}

}  // namespace engine

#pragma once
// Resource paths come from table cells and saved texts, so they are outside
// input on their way to the file system. A path is accepted only when it is
// relative, '/'-separated, has no empty segment, no segment starting with '.'
// (so no "." or ".."), no segment starting or ending with a space, and only
// ASCII letters, digits and the characters _ - . ( ) and space.

#include <string>
#include <string_view>

namespace engine {

// Why the path is refused, or null when it is fine.
const char* ResourcePathProblem(std::string_view path);

// The path with anything outside printable ASCII shown as \xNN, for log lines.
std::string EscapeForLog(std::string_view text);

}  // namespace engine

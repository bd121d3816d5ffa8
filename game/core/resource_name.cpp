/*
 * Builds a resource path only from names made of allowed characters: a slash, a space or ".."
 * gives none and an error line.
 */
#include "game/core/resource_name.hpp"

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"

namespace game {

bool IsSafeResourceName(std::string_view name) {
    // A single dot passes, so "wing.01" is accepted, while "a..b" is refused here although each of
    // its characters is allowed below.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

std::optional<std::string> MakeResourcePath(std::string_view folder, std::string_view name, std::string_view what) {
    if (!IsSafeResourceName(name)) {
        engine::Log::Error(std::string(what) + ": resource name \"" + engine::EscapeForLog(name) +
                           "\" is not a plain file name; nothing is loaded");
        return std::nullopt;
    }
    std::string path(folder);
    path.append(name);
    return path;
}

}  // namespace game

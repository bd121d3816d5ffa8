/*
 * Picks a default save folder from two environment variables, tried in turn, and makes folder
 * paths level by level. DefaultSaveDir only works out a path and touches no disk; MakePrivateDirs
 * takes any path and does the disk work. The environment comes in as a function, so the choice can
 * also run on made-up values.
 */
#include "app/pelmo_dash/save_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace app {
namespace {

constexpr const char* kAppFolder = "pelmo_dash";

// Set, not empty and absolute.
std::optional<std::filesystem::path> AbsoluteFrom(const EnvLookup& env, const char* name) {
    const char* value = env(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> DefaultSaveDir(const EnvLookup& env, std::string& error) {
    if (auto data = AbsoluteFrom(env, "XDG_DATA_HOME")) return *data / kAppFolder;
    if (auto home = AbsoluteFrom(env, "HOME")) return *home / ".local" / "share" / kAppFolder;
    error = "no save folder: HOME is not set to an absolute path (nor XDG_DATA_HOME); give one with --save-dir DIR";
    return std::nullopt;
}

std::optional<std::filesystem::path> DefaultSaveDir(std::string& error) {
    return DefaultSaveDir([](const char* name) { return static_cast<const char*>(std::getenv(name)); }, error);
}

bool MakePrivateDirs(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    // The missing folders, deepest first.
    std::vector<std::filesystem::path> missing;
    // Walks up from `dir` to the first level that exists. A relative path ends at the empty path.
    for (std::filesystem::path at = dir.lexically_normal(); !at.empty(); at = at.parent_path()) {
        // The link itself is tested, not its target, so a dangling link counts as existing and no
        // folder is made in its place.
        if (std::filesystem::exists(std::filesystem::symlink_status(at, ec))) break;
        missing.push_back(at);
        // The root is its own parent; without this stop the walk would not end.
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // The mode is given at creation, so a new folder is at no moment open to others. EEXIST is
        // accepted because another process may have been faster, and because "/x/y/" lists both
        // "/x/y" and "/x/y/", the second of which then exists.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            error = "save folder '" + dir.string() + "' cannot be made: " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST also comes up when a plain file has the name, so the result is checked once more.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "save folder '" + dir.string() + "' cannot be made" + (ec ? ": " + ec.message() : ": not a folder");
        return false;
    }
    return true;
}

}  // namespace app

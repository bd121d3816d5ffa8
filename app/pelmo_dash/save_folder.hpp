#pragma once
// Where the game keeps its saved state when no --save-dir is given, and how
// a save folder is made: the player's id and purchases live there, so the
// folders the game makes are readable by their owner only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace app {

// Reads an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;

// "$XDG_DATA_HOME/pelmo_dash", else "$HOME/.local/share/pelmo_dash". An
// XDG_DATA_HOME that is empty or relative is ignored, as the XDG rules say.
// Without an absolute HOME there is none: `error` says why.
std::optional<std::filesystem::path> DefaultSaveDir(const EnvLookup& env, std::string& error);
// The same over the process environment.
std::optional<std::filesystem::path> DefaultSaveDir(std::string& error);

// Makes `dir` and every missing folder above it with mode 0700 (less what
// the umask takes); folders that exist keep their mode. False with `error`
// when `dir` cannot be made or is not a folder.
bool MakePrivateDirs(const std::filesystem::path& dir, std::string& error);

}  // namespace app

#pragma once
// The boot's scene names. The first scene (build index 0) only holds the
// permission gate.

namespace game::scene_names {

inline constexpr const char* kPermission = "Permission";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kOpening = "Opening";
inline constexpr const char* kMain = "Main";
inline constexpr const char* kInGame = "InGame";
inline constexpr const char* kRestart = "Restart";

}  // namespace game::scene_names

#pragma once
// Whether this is a developer build. Developer-only input and panels (the
// run's test buttons and the like) are left out of release builds, which
// CMake marks with NDEBUG.

namespace game {

#ifdef NDEBUG
inline constexpr bool kDeveloperBuild = false;
#else
inline constexpr bool kDeveloperBuild = true;
#endif

}  // namespace game

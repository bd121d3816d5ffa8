#pragma once
// Two small engine-only scenes for the executable until the game is in:
// spinning objects, a spawner of short-lived sparks on a seeded schedule, a
// pause of the time scale, and each scene loading the other after a while,
// so a trace shows the engine at work.

namespace app {

// Registers the scenes and asks for the first one (built in the next frame).
void BuildDemoScenes();

}  // namespace app

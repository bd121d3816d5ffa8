#pragma once
// Two small engine-only scenes for the executable until the game is in:
// spinning objects, a spawner of short-lived sparks on a seeded schedule, a
// pause of the time scale, and each scene loading the other after a while,
// so a trace shows the engine at work. The meadow also has what a session
// script drives: a menu canvas whose start button plays a click and loads
// the tunnel, a box collider that taps ray-cast against, a coin from the
// "Default" pool per swipe, a heartbeat routine and a delayed greeting.

namespace app {

// Registers the scenes and asks for the first one (built in the next frame).
void BuildDemoScenes();

}  // namespace app

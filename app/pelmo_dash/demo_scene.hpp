#pragma once
// A small engine-only scene for the executable until the game is in:
// spinning objects, a spawner of short-lived sparks on a seeded schedule and
// a pause of the time scale, so a trace shows the engine at work.

namespace app {

void BuildDemoScene();

}  // namespace app

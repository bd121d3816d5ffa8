#pragma once
// The boot's scenes, built in code as a scene file would hold them:
// "Permission" (build index 0, the permission gate), "Loading" (logos, the
// loading steps and the kept loader object "GameLoader"), "Restart" (the
// soft restart) and "Opening", a stand-in that goes straight on to "Main"
// until the first-launch run exists. "Main" and "InGame" are other parts'
// scenes, reached by name only.

#include "engine/core/game_object.hpp"

namespace game {

class LoadData;

// Registers the four scenes and sets the build list (the permission scene
// first).
void RegisterBootScenes();

// The kept loader object "GameLoader" with its overlay and the ad objects
// (the main-thread queue, the interstitial and the rewarded video), as a
// scene holds it, and beside it, unless one is live, the sound object that
// lives for the whole process. `loader` and `hiddenParent` serve a direct start;
// `loader` may be null, and without `hiddenParent` the preloaded models are
// kept under the loader object. Null when a loader object already exists
// (the new one is destroyed at once).
engine::GameObject* BuildGameLoader(LoadData* loader, engine::GameObject* hiddenParent);

// What a game scene holds for a direct start: a table loader and the
// loader object. When a loader is live (the scene was reached through the
// boot) nothing is added, as the scene's copy would only remove itself.
void AddDirectStartLoader();

}  // namespace game

#pragma once
// The run scene's pattern item templates, until art and the track objects'
// own templates exist: for every template name of the pattern-item table
// (all themes) that `holder` does not hold yet, a track object of the
// item's kind under `holder` (inactive). Obstacles get a box collider in
// the shape of their kind; pickups get none (they are collected by the
// hero's sweep, not by a hit). Buses, crossing objects and shovels carry
// their movers (`Bus`, `AcrossObject`, `Shovel`); a bus's collider is on
// its one car, a direct child. Each template but the layout shows the
// manifest's model "ArtResources/Prefabs/InGame/<template name>".
// "Coin_J" is a layout of five coin points in an arc over its line.
// Material boxes come from their own pool and get no template here.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

// The placeholder model of `name` under `parent`, scaled to `size` with its
// origin at `center`; nothing when the manifest lacks it.
void AddPlaceholderModel(engine::GameObject& parent, const std::string& name, engine::Vector3 size,
                         engine::Vector3 center);

// Every template under `holder` that is a pattern item's template (the ones
// made here and those that were there), in table order.
std::vector<engine::Ref<JuxInGameObject>> BuildPatternItemTemplates(engine::GameObject& holder);

}  // namespace game

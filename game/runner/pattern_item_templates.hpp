#pragma once
// The run scene's pattern item templates, until art and the track objects'
// own templates exist: for every template name of the pattern-item table
// (all themes) that `holder` does not hold yet, a track object of the
// item's kind under `holder` (inactive). Obstacles get a box collider in
// the shape of their kind; pickups get none (they are collected by the
// hero's sweep, not by a hit). "Coin_J" is a layout of five coin points in
// an arc over its line. Material boxes come from their own pool and get
// no template here.

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

// Every template under `holder` that is a pattern item's template (the ones
// made here and those that were there), in table order.
std::vector<engine::Ref<JuxInGameObject>> BuildPatternItemTemplates(engine::GameObject& holder);

}  // namespace game

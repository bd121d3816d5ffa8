#pragma once
// The world map as the lobby scene holds it, built in code until it has a
// scene file. Under `parent` (the lobby canvas), hidden until opened:
//
//   WorldMap                     WorldMap_UI, a full-screen block
//     Scroll                     i_scrollRect; viewport = its own rect
//       Content                  the cards, the first theme at the bottom
//         Theme_<ThemaType>      ThemeItem_UI: Button_Play, Button_Info, i_txtLv, i_themaBG
//     i_objUp, i_objDown         the scroll hints
//     Pattern_<PatternType>      the difficulty buttons, easiest on the left
//     i_effectNormal, i_effectHard
//     Button_SpeedMode           SpeedMode_Off, SpeedMode_On (i_speedModeItems)
//     Button_Close
//     i_objInfoPopup             ThemeInfoPopup: Button_Close, i_imgThema, i_txtReward,
//                                Materials/i_objMaterialsHolder, i_itemMaterial (the tile template)
//
// A script plays BakeryTown at "…/WorldMap/Scroll/Content/Theme_BakeryTown/Button_Play"
// once the map is open: opening scrolls to the bottom, where the first four
// cards are in view.

#include <span>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/ui/world_map_ui.hpp"

namespace game {

// The themes on the map, bottom card first.
inline constexpr ThemaType kWorldMapThemes[] = {ThemaType::Bakeshop, ThemaType::BakeryTown, ThemaType::HumBakery,
                                                ThemaType::Bathroom, ThemaType::Harlem,     ThemaType::Castle,
                                                ThemaType::Beach};

engine::Ref<WorldMap_UI> BuildWorldMap(engine::Transform& parent, std::span<const ThemaType> themes = kWorldMapThemes);

}  // namespace game

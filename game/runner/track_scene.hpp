#pragma once
// The track of the run scene, built under the run manager's object: the
// track holder "DynamicPlatform" with its builder, the pattern state, the
// registration of the segment templates, the twist, and the templates of
// the segments and obstacles in the pool "Default".
//
// The builder is the pattern builder (PlatformBuilder, rows of the pattern
// table, its item templates registered by "PatternItemPoolManager") unless
// the world's setting asks for the test track (TestPlatformBuilder with the
// test layout below; the session's `service track test`).
//
// Scene data ("scene" in the text resource "Runner/TestTrackLayout"):
//   { "cameraFar": 130, "cameraFogStart": 70,
//     "segments": [ { "name": "start", "length": 60 }, { "name": "Track_A", "length": 50 }, ... ],
//     "twist": { "patterns": [[1, 0], [-1, 0.5]], "duration": 1, "start": 700, "every": 10 } }
// A segment's model is "ArtResources/Prefabs/InGame/<name>"; its theme is
// Bakeshop for "start" and None for the others. A bad value keeps its
// default, logged; an empty twist list is logged (the twist then never starts).

#include <cstdint>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace game {

class DynamicPlatform;

// Obstacle templates in the pool "Default", by the names the layout uses.
inline constexpr const char* kTrackBlockTemplate = "Ob_Block";
inline constexpr const char* kTrackSlopeTemplate = "Ob_Slope";
inline constexpr const char* kTrackBusTemplate = "Ob_Bus";
inline constexpr const char* kTrackAcrossTemplate = "Ob_Bakery_Roll";

// The ramp rises from the track to a bus roof over this length, ending at
// its origin's distance + kSlopeLength / 2.
inline constexpr float kSlopeLength = 15.0f;

// Which builder the run scene's track gets; a setting of the current
// world, the pattern builder unless set.
enum class TrackKind : uint8_t { Real = 0, Test = 1 };
void SetInGameTrack(TrackKind kind);
TrackKind InGameTrack();
// The session's words for it, "real" and "test". Any other word is logged
// and changes nothing (false).
bool SelectInGameTrack(std::string_view word);

engine::Ref<DynamicPlatform> BuildTrack(engine::GameObject& manager);

// The obstacle templates alone, under `holder` (inactive), registered with the pool "Default".
void RegisterObstacleTemplates(engine::GameObject& holder);

}  // namespace game

#pragma once
// The real hero's object "Runner" as the run scene builds it, and the rig
// it reads: where the points, probes and effect objects sit around the
// runner, and its blob shadow. The character model itself comes later,
// from the model cache when a run starts, and hangs directly under
// "Runner" (the run manager passes no other holder).
//
//   Runner                     JuxRunnerController, off until the run manager's Init
//     <points>                 named transforms the hero looks up: "Bip001" (stands in for
//                              the model's hip the shadow follows), "Dummy001", "Point_Jetpack"
//     pos_front                pos_front
//     pos_closeFront           pos_closeFront
//     obj_fx_hit_left_side     obj_fx_hit_left_side
//     obj_fx_hit_right_side    obj_fx_hit_right_side
//     obj_fx_rush ...          obj_fx_rush, obj_fx_boost, obj_fx_shield, obj_fx_shield_broken (hidden)
//     Shadow                   m_shadow, a copy of the shadow model
//
// The rig is the text resource "Runner/HeroRig" (content/Runner/HeroRig.json):
//   { "shadow": "<model path>", "shadowEuler": [x, y, z],
//     "points": [ { "name": "Point_Jetpack", "position": [x, y, z] }, ... ],
//     "front": [x, y, z], "closeFront": [...], "hitLeft": [...], "hitRight": [...],
//     "effects": { "rush": [...], "boost": [...], "shield": [...], "shieldBroken": [...] } }
// Positions are local to the runner. A missing or bad field is logged and
// reads as its default (the origin, no rotation; no point); a missing or
// broken file is logged and gives the defaults throughout.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game {

struct HeroRig {
    struct Point {
        std::string name;
        engine::Vector3 position{};
    };
    static constexpr const char* kResourcePath = "Runner/HeroRig";
    static constexpr const char* kShadowModel = "ArtResources/Prefabs/Character/shadow_character";

    std::string shadow = kShadowModel;
    engine::Vector3 shadowEuler{};
    std::vector<Point> points;
    engine::Vector3 front{};
    engine::Vector3 closeFront{};
    engine::Vector3 hitLeft{};
    engine::Vector3 hitRight{};
    engine::Vector3 rush{};
    engine::Vector3 boost{};
    engine::Vector3 shield{};
    engine::Vector3 shieldBroken{};

    // `origin` names the text in log lines.
    static HeroRig Parse(std::string_view text, std::string_view origin);
    static HeroRig Load(std::string_view resourcePath = kResourcePath);
};

// Builds "Runner" with its rig under `parent`, with every scene reference
// of the hero set.
JuxRunnerController* BuildHeroRunner(engine::Transform& parent, const HeroRig& rig);

}  // namespace game

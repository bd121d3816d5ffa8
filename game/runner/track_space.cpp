/*
 * Turns track positions into world positions by asking the live segments in platformList. Convert
 * finds the segment through GetNode, takes the centre line and directions from it, then shifts the
 * point sideways and up. Each walk over the list skips references whose segment is gone.
 */
#include "game/runner/track_space.hpp"

#include "engine/core/log.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/platform_node.hpp"

namespace game {

using engine::Vector3;

PlatformNode* TrackSpace::GetNode(Vector3 pos) const {
    for (const engine::Ref<PlatformNode>& ref : platformList) {
        PlatformNode* node = ref.Get();
        if (node && node->Contains(pos)) return node;
    }
    return nullptr;
}

PlatformNode* TrackSpace::Convert(Vector3 pos, Vector3& convertedPos, Vector3& forward, Vector3& up, Vector3& right,
                                  Vector3& centerPos) const {
    PlatformNode* node = GetNode(pos);
    if (!node) {
        // Every output is filled here too, so a caller that ignores the null result still reads
        // defined values.
        convertedPos = JuxInGameObject::andromeda + pos;
        forward = Vector3::Forward();
        right = Vector3::Right();
        up = Vector3::Up();
        centerPos = convertedPos;
        return nullptr;
    }
    Vector3 center;
    node->GetTransformedPositionAndDirection(pos, center, forward, up);
    forward.Normalize();
    centerPos = center;
    // Needs the normalized forward, as right takes its length from it. Lane -2 then lies 6.6 units
    // to the left.
    right = Vector3::Cross(up, forward);
    convertedPos = center + right * (pos.x * letralLineWidth) + up * pos.y;
    return node;
}

PlatformNode* TrackSpace::TheOldest() const {
    for (const engine::Ref<PlatformNode>& ref : platformList) {
        if (PlatformNode* node = ref.Get()) return node;
    }
    return nullptr;
}

PlatformNode* TrackSpace::TheLatest() const {
    for (auto it = platformList.rbegin(); it != platformList.rend(); ++it) {
        if (PlatformNode* node = it->Get()) return node;
    }
    return nullptr;
}

void TrackSpace::Add(PlatformNode* n) {
    if (!n) {
        engine::Log::Warning("TrackSpace: no segment to add");
        return;
    }
    // Appending keeps the list oldest first, so segments must be added in track order.
    platformList.emplace_back(n);
}

}  // namespace game

#pragma once
// TrackSpace: the live segments of a track and the queries of track space,
// held by the run scene's track holder (DynamicPlatform derives from it).
// A track position is (lane, height, distance): lanes at the whole numbers
// minLineX..maxLineX, one lane letralLineWidth world units wide, height
// along the track's up, distance along the segments from 0.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"

namespace game {

class PlatformNode;

class TrackSpace {
public:
    static constexpr int lineCount = 5;
    static constexpr float maxLineX = static_cast<float>(lineCount / 2);
    static constexpr float minLineX = -maxLineX;
    static constexpr float letralLineWidth = 3.3f;

    // The first live segment, oldest first, whose interval holds pos's
    // distance (both ends inclusive, so a seam belongs to the older one).
    PlatformNode* GetNode(engine::Vector3 pos) const;
    // The world position of track position pos, with the track's forward,
    // up and right there and the point on the centre line. Off the live
    // track: the far point plus pos, the world axes; returns none.
    PlatformNode* Convert(engine::Vector3 pos, engine::Vector3& convertedPos, engine::Vector3& forward,
                          engine::Vector3& up, engine::Vector3& right, engine::Vector3& centerPos) const;

    PlatformNode* TheOldest() const;
    PlatformNode* TheLatest() const;
    void Add(PlatformNode* n);

    // Live segments, oldest first.
    std::vector<engine::Ref<PlatformNode>> platformList;
};

}  // namespace game

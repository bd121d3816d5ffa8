#pragma once
// TestPlatformBuilder: the test track's builder, chosen instead of the
// pattern builder by the session's `service track test`: it spawns the track segments ("start" first, then the theme's
// background names in a cycle, all from the pool "Default") and places the
// test scene's obstacles at the fixed distances of its layout. No pattern rows.
//
// The layout is the text resource "Runner/TestTrackLayout"
// (content/Runner/TestTrackLayout.json):
//   { "objects": [ { "template": "Ob_Block", "lane": 0, "z": 150 }, ... ],
//     "rows": { "from": 600, "every": 100, "template": "Ob_Block", "lanes": [-2, -1, 0, 1, 2] } }
// "objects" are placed once each, at (lane, 0, z); "rows" puts the template
// in every listed lane at from, from + every, ... for as long as the run
// goes. Lanes are whole numbers -2..2, distances 0 or more; a bad entry is
// logged and left out, a bad "rows" gives no rows.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/track_builder.hpp"

namespace game {

class BossController;
class DynamicPlatform;
class PlatformNode;

struct TestTrackLayout {
    static constexpr std::string_view kResource = "Runner/TestTrackLayout";

    struct Placement {
        std::string templateName;
        float lane = 0.0f;
        float z = 0.0f;
    };
    std::vector<Placement> objects;  // by distance
    std::string rowTemplate;
    float rowFrom = 0.0f;
    float rowEvery = 0.0f;  // 0: no rows
    std::vector<float> rowLanes;

    static TestTrackLayout Parse(std::string_view text, std::string_view origin);
    // An empty layout (logged) when the resource is missing.
    static TestTrackLayout Load(std::string_view resourcePath = kResource);
};

class TestPlatformBuilder : public TrackBuilder {
public:
    using PlatformObject = game::PlatformObject;
    engine::Ref<BossController> obj_boss_;
    // The track the segments go on; the track holder's Instance when unset.
    engine::Ref<DynamicPlatform> m_track;
    TestTrackLayout layout;

    // Empties the records and the segment queue, queues "start" and
    // places the layout again from its first entry.
    void Init(bool ingameStart) override;
    // The next queued segment, spawned under the track, linked after the
    // newest one and appended to the track, with the layout's objects that
    // fall on it. None (logged) when nothing could be spawned.
    PlatformNode* NewPlatform(engine::Vector3 pos) override;
    // Drops the records before z.
    void Dispose(float z) override;
    // The first record at or after z; none when there is none.
    const PlatformObject* GetPlatformObject(float z) const override;
    // The theme whose background names the next cycle spawns.
    void SetTheme(ThemaType themeType) override { m_theme = themeType; }
    ThemaType Theme() const { return m_theme; }

    std::vector<PlatformObject> m_platformObjects;

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

private:
    void RefillQueue() override;
    void PlaceObjects(PlatformNode& node);
    void Place(PlatformNode& node, const std::string& templateName, engine::Vector3 pos);
    DynamicPlatform* Track() const;

    ThemaType m_theme = ThemaType::BakeryTown;
    size_t m_nextObject = 0;
    float m_nextRowZ = 0.0f;
};

}  // namespace game

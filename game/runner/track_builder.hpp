#pragma once
// TrackBuilder: what the track holder and the pattern state ask of the
// builder under the track, so that the pattern builder (PlatformBuilder)
// and the stand-in of the test track (TestPlatformBuilder) can each be the
// track's builder.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class DynamicPlatform;
class PlatformNode;

// A record of the objects at one distance; the running game never makes one.
struct PlatformObject {
    float m_z = 0.0f;
    std::vector<std::string> m_objectsName;
    std::vector<engine::Ref<JuxInGameObject>> m_objs;
};

class TrackBuilder : public engine::Behaviour {
public:
    // A segment still to be spawned: its template and theme.
    struct PlatformInfo {
        PlatformInfo(std::string name, ThemaType type) : template_back_ground_name_(std::move(name)), type_(type) {}
        std::string template_back_ground_name_;
        ThemaType type_;
    };

    // Start a boss battle at the next end of the theme's segment cycle (set
    // by the pattern state); the battle was won (set by the boss). One-shot
    // flags, read by the pattern builder only.
    bool isBossBattleStart = false;
    bool isBossBattleClear = false;

    // At every run start (and when the track is emptied).
    virtual void Init(bool ingameStart) = 0;
    // The next segment, appended to the track; none (logged) when none could be made.
    virtual PlatformNode* NewPlatform(engine::Vector3 pos) = 0;
    // Drops the records before z.
    virtual void Dispose(float z) = 0;
    // The first record at or after z; none when there is none.
    virtual const PlatformObject* GetPlatformObject(float z) const = 0;
    // The run's theme, from the pattern state; a builder that reads the
    // pattern state itself ignores it.
    virtual void SetTheme(ThemaType) {}

    std::deque<PlatformInfo> m_platformQueue;
    // The segment the last request stood on.
    engine::Ref<PlatformNode> current_node;

protected:
    // The next queued segment from the pool "Default", spawned under the
    // track, linked after the newest one and appended to it (refilling the
    // queue when it runs dry). Names that spawn nothing, or no segment, are
    // skipped, each at most once a call; none when nothing could be spawned.
    // `who` names the builder in log lines.
    PlatformNode* SpawnQueuedSegment(DynamicPlatform* track, engine::Vector3 pos, std::string_view who);
    // Queues the next cycle of segments.
    virtual void RefillQueue() = 0;
};

}  // namespace game

#pragma once
// TrackBuilder: what the track holder and the pattern state ask of the
// builder under the track, so that the pattern builder (PlatformBuilder)
// and the stand-in of the test track (TestPlatformBuilder) can each be the
// track's builder.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class PlatformNode;

// A record of the objects at one distance; the running game never makes one.
struct PlatformObject {
    float m_z = 0.0f;
    std::vector<std::string> m_objectsName;
    std::vector<engine::Ref<JuxInGameObject>> m_objs;
};

class TrackBuilder : public engine::Behaviour {
public:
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
};

}  // namespace game

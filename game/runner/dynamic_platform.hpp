#pragma once
// DynamicPlatform: the run scene's track holder. It keeps the live segments
// (TrackSpace), streams them as the runner reports its position, answers
// when the runner reaches a point and whether a point fell off the back of
// the track, and blows track objects away.
//
// Streaming keeps every segment that touches the window [z - 40, z + cameraFar]
// around the runner's distance z and asks the builder for new ones until the
// window ahead is covered. A builder that gives nothing (or a segment that
// does not reach further) ends the filling for that frame, logged.

#include <functional>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/pool/pool.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/track_builder.hpp"
#include "game/runner/track_space.hpp"

namespace game {

class BossController;
class TrackBuilder;
class PatternState;
class JuxInGameObject;

class DynamicPlatform : public engine::Behaviour, public TrackSpace {
    ENGINE_HANDLERS(DynamicPlatform, engine::Behaviour, table) {
        table.Add("OnStateChanged", &DynamicPlatform::OnStateChanged);
    }

public:
    static inline engine::Ref<DynamicPlatform> Instance;
    // How far behind the runner a segment may end and still stay.
    static constexpr float kBehind = 40.0f;

    float cameraFar = 130.0f;
    float cameraFogStart = 70.0f;
    engine::Ref<BossController> obj_boss_;
    // The pattern builder, or the test track's stand-in.
    engine::Ref<TrackBuilder> m_builder;
    engine::Ref<PatternState> patternState;

    // INITIALIZED and LOBBY leave an empty track; START_INGAME lays a fresh one.
    void OnStateChanged(InGameManager::STATE state);
    // Stops pending blow-ups, returns every segment, resets the builder and,
    // for a run start, the pattern state, then lays the track from 0.
    void Init(bool ingameStart);

    // The runner's track position, once per frame while it runs; streams the track.
    void UpdatePlayerPosition(engine::Vector3 pos);
    engine::Vector3 PlayerPosition() const { return m_playerPos; }

    PlatformNode* FindPlatform(engine::Vector3 pos) const { return GetNode(pos); }
    // The builder's next segment, linked behind `previous` (or at 0 without one).
    PlatformNode* AttachNewPlatform(PlatformNode* previous);
    // Drops g from the track and returns it with everything on it.
    void DisposePlatform(PlatformNode* g);
    // Every live segment back to its pool; the list is empty after.
    void FlushPools();

    // Seconds until the runner reaches pos (negative once passed). A runner
    // that does not move never arrives: the largest float, signed by the way left.
    float GetEstimatedArrivalTimeFromPlayer(engine::Vector3 pos);
    // No live segment holds pos and it lies behind the runner.
    bool IsInDumpZone(engine::Vector3 pos) const;

    static constexpr std::string_view DEFAULT_POOL_NAME = "Default";
    static engine::Pool& defaultPool() { return engine::Pools::Get(DEFAULT_POOL_NAME); }

    // Every track object with a collider within `radius` of `center` is
    // blown away with `force` and despawned after `despawnDelay`, then
    // blowUpEvent is raised. Buses and shovels are left to the event.
    void Blowup(engine::Vector3 center, float radius, float force, float despawnDelay);
    // The same after `delay` seconds of game time.
    void BlowupWithDelay(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    int BlowupCount() const { return m_blowups; }

    // The builder's record at or after z; nothing in the run asks for it.
    const PlatformObject* GetPlatformObject(float z) const;

    // Raised after every blow-up with its centre and force.
    engine::Event<engine::Vector3, float> blowUpEvent;

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

protected:
    void Awake() override;
    void OnEnable() override { Instance = engine::Ref<DynamicPlatform>(this); }

private:
    engine::Routine DelayedBlowup(float delay, engine::Vector3 center, float radius, float force, float despawnDelay);
    static bool SkippedByBlowup(const JuxInGameObject& obj, const engine::GameObject& hit);
    engine::Vector3 m_playerPos{};
    int m_blowups = 0;
    bool m_stallLogged = false;
};

}  // namespace game

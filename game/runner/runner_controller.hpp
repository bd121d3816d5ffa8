#pragma once
// What the run manager and the hub need of the hero, whichever hero the
// scene holds: its place on the track, its speed and state, and the calls
// that dress, revive and release it; what the camera follows; and the
// commands of touch and keys. The scripted test hero implements it until the
// real runner comes, and stays on as a test double.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"

namespace game {

class RunnerController : public engine::Behaviour {
public:
    enum class State : int32_t { Idle = 0, Running = 1, Death = 2 };

    // Lane x (-2..2), height y and distance z along the track.
    virtual engine::Vector3 TrackPosition() const = 0;
    virtual float Speed() const = 0;
    virtual State GetRunnerState() const = 0;

    // The model of the given character and costume (may be none), and the
    // board that hangs hidden under the hero until a ride (may be none).
    virtual void InitModel(engine::GameObject* model, int32_t characterId, int32_t costumeId) = 0;
    virtual void InitBoard(engine::GameObject* board) = 0;
    // Whether a model is set.
    virtual bool HasModel() const = 0;
    // Back on the track after a paid continue.
    virtual void Revival() = 0;
    // A timed item ran out (the hub's item-expired event).
    virtual void OnExpireRunningItem(int32_t nID) = 0;
    // Starts or extends the jetpack flight by `duration` seconds of game time.
    virtual void OnMegaHeadStart(float duration) = 0;
    virtual void PlayBoostRunAnimation(bool isRun) = 0;
    // The opening's factor on the hero's speed (3 while it catches up with
    // the camera, then 1); a hero without one ignores it.
    virtual void SetOpeningSpeed(float /*factor*/) {}
    // Gives the models back to the model cache.
    virtual void ReleaseModel() = 0;
    // The boost and shield effect objects.
    virtual void ShowBoostEffect(bool show) = 0;
    virtual void ShowShieldEffect(bool show) = 0;

    // ---- What the camera follows. The defaults are a hero on the ground
    // at normal speed, as the test hero is.
    enum class JUMPTYPE : int32_t { NONE = 0, NORMAL = 1, SHOES = 2, POGO = 3, FREEFALL = 4, SPECIAL = 5 };
    // Units per second along the track's up; below 0 when falling.
    virtual float VerticalSpeed() const { return 0.0f; }
    virtual bool IsGrounded() const { return true; }
    virtual JUMPTYPE GetJumpType() const { return JUMPTYPE::NONE; }
    virtual bool isJetpackOn() const { return false; }
    // Speed over the run's initial speed.
    virtual float speedRatio() const { return 1.0f; }
    // The track's up direction at the hero.
    virtual engine::Vector3 GetGravity() const { return transform().Up(); }

    // ---- Commands from touch and keys; a hero that cannot steer ignores them.
    virtual void Left() {}
    virtual void Right() {}
    virtual void Up() {}
    virtual void Down() {}
    // Does nothing, for the real hero too.
    virtual void TryRide() {}
};

}  // namespace game

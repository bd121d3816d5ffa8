#pragma once
// The gold pocket, a coin fountain of the run scene. In its tap phase it
// drops one coin every `dropTime` seconds along one of its curves (each
// worth one coin on arrival); in its end phase it bursts 20 coins, one per
// frame, on random arcs to the collection point, which together with the
// remainder paid a second later give the tuning's "goldPocketCoin". Every
// arriving coin bursts into "FX_GoldPocket_Coin_Explosion" and plays the
// coin sound, its pitch climbing while coins come in quick succession.
//
// The phases are switched from the scene (SetState); no part of the run
// switches them. A coin leaves its flight on arrival or as soon as the run
// leaves PLAYING, and is credited either way.
//
// A coin calls its controller back through a weak handle: a coin still in
// flight when the controller is gone credits and calls nothing else.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class GoldPocketController : public engine::Behaviour {
public:
    enum class State : int32_t { None = 0, Tap = 1, End = 2 };

    // One cubic curve: four control points.
    struct Bezier {
        std::vector<engine::Ref<engine::Transform>> points;
    };

    static constexpr std::string_view COIN_TEMPLATE = "GoldPocket_Coin";
    static constexpr std::string_view EXPLOSION_EFFECT = "FX_GoldPocket_Coin_Explosion";
    static constexpr int kEndCoins = 20;
    // Quick succession for the coin sound's pitch.
    static constexpr float kPitchChainSeconds = 0.3f;

    engine::Ref<engine::Transform> m_effectParent;
    State m_state = State::None;
    float dropTime = 2.0f;
    int endCoinCount = 4;  // not used
    float coinPitchTimer = 0.0f;
    float coinPitch = 0.0f;
    std::vector<Bezier> controlPoints;
    engine::Vector3 gizmosPosition{};

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    // `End` starts a burst, `Tap` the drops.
    void SetState(State state);
    // A "GoldPocket_Coin" from the pool "Default" at the controller; none
    // (logged) when the pool lacks it.
    engine::Transform* CreateCoin();
    void CreateTapCoin();
    void CoinSound();

    // What each end-phase coin pays of G, and what the burst leaves to pay.
    static int32_t EndCoinShare(int32_t goldPocketCoin);
    static int32_t EndRemainder(int32_t goldPocketCoin);
    // The tuning's "goldPocketCoin"; 0 (logged) without the tuning row.
    static int32_t TuningCoin();

private:
    engine::Routine TapCoin();
    engine::Routine EndCoin();
    void DropCoin(State state);
};

class GoldPocketCoin : public engine::Cloneable<GoldPocketCoin> {
public:
    engine::Ref<engine::Transform> m_tran;
    std::vector<GoldPocketController::Bezier> m_BezierPoints;
    engine::Ref<engine::Transform> m_effectParent;
    std::function<void()> m_callBack;
    GoldPocketController::State m_state = GoldPocketController::State::None;

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    void Drop(GoldPocketController::State state, engine::Transform* effectParent, std::function<void()> callback,
              const std::vector<GoldPocketController::Bezier>& bezierPoints);
    // An end-phase flight that keeps the coin's state; nothing calls it.
    void End(engine::Transform* effectParent, std::function<void()> callback);
    // Despawns once more than 3 s of frame time have passed; nothing starts it.
    engine::Routine DespawnTimer();
    // Arrival: the explosion, back to the pool, the credit, the callback.
    void Despawn();

private:
    engine::Transform& Moved();
    engine::Routine Rot();
    engine::Routine Pos();
    engine::Routine EndPos();
};

}  // namespace game

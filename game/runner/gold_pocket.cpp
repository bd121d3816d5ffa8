/*
 * Runs both phases as routines that advance with the frames. SetState starts the controller's
 * routine, which takes coins from the pool and hands each its state, curves and sound callback
 * through Drop; from there the coin flies by itself, in Pos or EndPos, until it arrives or the run
 * stops playing. Both flights end in Despawn, where the coin goes back to the pool and is
 * credited. Controller and coins each read the tuning's amount for themselves, so it has to stay
 * the same during a burst for the shares and the remainder to add up.
 */
#include "game/runner/gold_pocket.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/random/random.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/track_scenery.hpp"

namespace game {

namespace {

using State = GoldPocketController::State;

// Arrival: within this squared distance of the end point.
constexpr float kArrivalSqr = 0.1f;

// Without a live run manager the state is an empty optional, which never equals PLAYING, so drops
// and flights end then too.
bool RunIsPlaying() { return InGameManager::CurrentState() == InGameManager::STATE::PLAYING; }

}  // namespace

// ---- controller ----

void GoldPocketController::VisitReferences(engine::ReferenceVisitor& visitor) {
    // Each scene reference the controller holds has to pass through here, the curves' points
    // included; a new Ref field needs its own line.
    visitor(m_effectParent);
    for (Bezier& curve : controlPoints) {
        for (engine::Ref<engine::Transform>& point : curve.points) visitor(point);
    }
}

// One twentieth of the amount, cut down to whole coins: 110 * 0.05 is 5.5, so each coin pays 5.
// Below 20 the share is 0 and the remainder carries the whole amount.
int32_t GoldPocketController::EndCoinShare(int32_t goldPocketCoin) {
    return static_cast<int32_t>(static_cast<float>(goldPocketCoin) * 0.05f);
}

// Taken from the rounded share, not from a percentage, so 20 shares plus this give the exact
// amount: for 110 it is 110 - 5 * 20 = 10.
int32_t GoldPocketController::EndRemainder(int32_t goldPocketCoin) {
    return goldPocketCoin - EndCoinShare(goldPocketCoin) * kEndCoins;
}

int32_t GoldPocketController::TuningCoin() {
    const std::shared_ptr<const JuxInGameConfigCSV>& tuning = *JuxInGameConfig::config;
    if (!tuning) {
        engine::Log::Warning("GoldPocketController: no tuning row; the pocket pays nothing");
        return 0;
    }
    return tuning->goldPocketCoin;
}

// The state is stored before a routine starts because TapCoin loops only while it reads Tap.
// Switching to another state therefore ends the drops when that routine next wakes.
void GoldPocketController::SetState(State state) {
    m_state = state;
    if (state == State::End) engine::StartRoutine(*this, EndCoin());
    if (state == State::Tap) engine::StartRoutine(*this, TapCoin());
}

engine::Transform* GoldPocketController::CreateCoin() {
    engine::GameObject* coin = DefaultPool::pool().Spawn(COIN_TEMPLATE, &transform());
    if (!coin) return nullptr;
    // A pooled coin may still lie where its last flight ended, so it is put back on the controller
    // before it is shown.
    coin->transform().SetLocalPosition({});
    coin->SetActive(true);
    return &coin->transform();
}

// Launches one coin for either phase. When the pool has no coin this drop is skipped and the phase
// goes on.
void GoldPocketController::DropCoin(State state) {
    engine::Transform* coin = CreateCoin();
    GoldPocketCoin* flight = coin ? coin->gameObject().GetComponent<GoldPocketCoin>() : nullptr;
    if (!flight) {
        if (coin) engine::Log::Warning("GoldPocketController: the coin template has no GoldPocketCoin");
        return;
    }
    // The coin can outlive the controller, so the callback holds a weak handle and looks it up at
    // the moment of arrival.
    const engine::Ref<GoldPocketController> self(this);
    auto sound = [self] {
        if (GoldPocketController* controller = self.Get()) controller->CoinSound();
    };
    // End coins fly without curves. A lasting empty list lets both choices below bind by
    // reference, with no temporary copy made for the call.
    static const std::vector<Bezier> kNoCurves;
    flight->Drop(state, m_effectParent.Get(), sound, state == State::Tap ? controlPoints : kNoCurves);
}

void GoldPocketController::CreateTapCoin() { DropCoin(State::Tap); }

engine::Routine GoldPocketController::TapCoin() {
    while (m_state == State::Tap && RunIsPlaying()) {
        DropCoin(State::Tap);
        co_await engine::WaitForSeconds(dropTime);
    }
}

// Bursts one coin per frame, then pays what the rounded shares leave over. The amount is read
// once, before the first coin, and the remainder is still paid when the run stops playing during
// the burst.
engine::Routine GoldPocketController::EndCoin() {
    const int32_t total = TuningCoin();
    for (int count = 0; count < kEndCoins && RunIsPlaying(); ++count) {
        DropCoin(State::End);
        co_await engine::NextFrame();
    }
    // A flight takes about a second, so the remainder arrives at roughly the time the last coins
    // do.
    co_await engine::WaitForSeconds(1.0f);
    if (GameUIManager* hub = GameUIManager::Instance.Get()) hub->ObtainGoldPocketCoin(EndRemainder(total));
}

void GoldPocketController::CoinSound() {
    const float now = engine::Time::ScaledTime();
    // The gap is measured from the previous coin, not from the start of the chain: coins 0.2 s
    // apart keep a chain going however long it gets, while a gap of 0.3 s or more goes back to
    // pitch 1.0.
    const float pitch = now - coinPitchTimer < kPitchChainSeconds ? std::fmax(coinPitch + 0.01f, 1.5f) : 1.0f;
    coinPitchTimer = now;
    coinPitch = pitch;
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayEffect(SoundManager::EFFECT::Coin, pitch);
}

// ---- coin ----

void GoldPocketCoin::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(m_tran);
    visitor(m_effectParent);
    for (GoldPocketController::Bezier& curve : m_BezierPoints) {
        for (engine::Ref<engine::Transform>& point : curve.points) visitor(point);
    }
}

// The transform that flies and spins: the one set in m_tran, or the coin's own when that is unset
// or gone.
engine::Transform& GoldPocketCoin::Moved() {
    engine::Transform* moved = m_tran.Get();
    return moved ? *moved : transform();
}

// Starts a flight. The fields are filled before the routines start, since those read them, and the
// curves are copied so the coin doesn't depend on the controller's list. With state None the coin
// only spins.
void GoldPocketCoin::Drop(State state, engine::Transform* effectParent, std::function<void()> callback,
                          const std::vector<GoldPocketController::Bezier>& bezierPoints) {
    m_effectParent = engine::Ref<engine::Transform>(effectParent);
    m_callBack = std::move(callback);
    m_BezierPoints = bezierPoints;
    m_state = state;
    Moved().SetLocalPosition({});
    engine::StartRoutine(*this, Rot());
    if (state == State::End) engine::StartRoutine(*this, EndPos());
    if (state == State::Tap) engine::StartRoutine(*this, Pos());
}

void GoldPocketCoin::End(engine::Transform* effectParent, std::function<void()> callback) {
    m_effectParent = engine::Ref<engine::Transform>(effectParent);
    m_callBack = std::move(callback);
    engine::StartRoutine(*this, EndPos());
}

engine::Routine GoldPocketCoin::DespawnTimer() {
    float elapsed = 0.0f;
    while (elapsed <= 3.0f) {
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    Despawn();
}

engine::Routine GoldPocketCoin::Rot() {
    for (;;) {
        engine::Transform& moved = Moved();
        // Multiplied on the right, so the coin turns about its own up axis. The step is per frame,
        // not per second: a full turn takes 36 frames.
        moved.SetLocalRotation(moved.LocalRotation() * engine::Quaternion::AngleAxis(10.0f, engine::Vector3::Up()));
        co_await engine::NextFrame();
    }
}

// The tap flight along one randomly picked curve. Without curves the coin still goes through
// Despawn, so it is credited and returned.
engine::Routine GoldPocketCoin::Pos() {
    if (m_BezierPoints.empty()) {
        engine::Log::Warning("GoldPocketCoin: no curve to drop along; the coin lands at once");
        Despawn();
        co_return;
    }
    const size_t pick = engine::SharedRandom::Generator().PickIndex(m_BezierPoints.size());
    const std::vector<engine::Ref<engine::Transform>> path = m_BezierPoints[pick].points;
    // The fourth control point is the landing point. A curve with fewer points has none, and its
    // coin flies until the run leaves PLAYING.
    const engine::Transform* last = path.size() >= 4 ? path[3].Get() : nullptr;
    float t = 0.0f;
    while (RunIsPlaying()) {
        // Elapsed seconds serve directly as the curve parameter, so the end at t = 1 is reached
        // after about one second.
        t += engine::Time::DeltaTime();
        engine::Transform& moved = Moved();
        moved.SetPosition(Util::CalculateBezierCurve(t, path));
        if (last && (moved.LocalPosition() - last->LocalPosition()).SqrMagnitude() <= kArrivalSqr) {
            Despawn();
            co_return;
        }
        co_await engine::NextFrame();
    }
    Despawn();
}

// The end flight: a quadratic arc from the coin's place over a random middle point, up to 10 units
// from the local origin. Start and middle are fixed at launch.
engine::Routine GoldPocketCoin::EndPos() {
    const engine::Vector3 mid = engine::SharedRandom::Generator().InsideUnitSphere() * 10.0f;
    const engine::Vector3 origin = Moved().LocalPosition();
    float t = 0.0f;
    while (RunIsPlaying()) {
        t += engine::Time::DeltaTime();
        // Looked up every frame, so the arc bends towards a collection point that moves; without
        // one the coin heads for the local origin.
        const engine::Transform* parent = m_effectParent.Get();
        const engine::Vector3 goal = parent ? parent->LocalPosition() : engine::Vector3{};
        engine::Transform& moved = Moved();
        moved.SetLocalPosition(Util::CalculateQuadraticBezierCurve(t, origin, mid, goal));
        // The limit is a squared distance: 0.1 means within about 0.32 units.
        if ((moved.LocalPosition() - goal).SqrMagnitude() <= kArrivalSqr) {
            Despawn();
            co_return;
        }
        co_await engine::NextFrame();
    }
    Despawn();
}

void GoldPocketCoin::Despawn() {
    if (EffectManager* effects = EffectManager::Instance.Get()) {
        const EffectManager::Handle burst = effects->Spawn(GoldPocketController::EXPLOSION_EFFECT, 0.0f);
        if (engine::GameObject* fx = burst.Get()) {
            // The burst hangs from the collection point, not from the coin, so it can play on for
            // its 1.5 s after the coin is back in the pool.
            fx->transform().SetParent(m_effectParent.Get(), false);
            fx->transform().SetLocalPosition({});
            effects->Despawn(burst, 1.5f);
        }
    }
    const State state = m_state;
    // Taken first: the pool's return may hand this coin out again.
    std::function<void()> callback = std::move(m_callBack);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly.
    m_callBack = nullptr;
    DefaultPool::pool().Despawn(gameObject());
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        if (state == State::End) {
            // Uses the saved state, as the coin may already be in use again. Each end coin pays
            // the share; any other state counts as one ordinary coin.
            hub->ObtainGoldPocketCoin(GoldPocketController::EndCoinShare(GoldPocketController::TuningCoin()));
        } else {
            hub->ObtainCoin();
        }
    }
    if (callback) callback();
}

}  // namespace game

/*
 * Flies an object along an arc fixed by its two end points and a set apex height, then lands it.
 * SetThrow solves the arc once and starts Move, which advances t each frame and works out the
 * position from t instead of adding up small steps. Land puts the object on its exact end point
 * and sets t back to 0, so that a ball's roll can count it up again. m_done stays false from
 * SetThrow until all of this is over.
 */
#include "game/runner/throw.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/track_object_support.hpp"

namespace game {

using engine::Vector3;

namespace {

constexpr std::string_view kLandEffect = "FX_Landobj";
constexpr float kLandEffectLifetime = 5.0f;

std::string Text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

void Throw::Awake() {
    if (!tran) tran = engine::Ref<engine::Transform>(&transform());
}

bool Throw::IsBall() const {
    const JuxInGameObject* obj = gameObject().GetComponent<JuxInGameObject>();
    return obj && obj->m_type == JuxInGameObject::TYPE::Ball;
}

void Throw::SetThrow(Vector3 startPos, Vector3 endPos) {
    // A throw still in flight would go on writing t and the position, so it is stopped first.
    engine::StopAllRoutines(*this);
    if (!tran) tran = engine::Ref<engine::Transform>(&transform());
    start_pos = startPos;
    end_pos = endPos;
    if (IsBall()) end_pos.y = kBallLandingHeight;
    g = kGravity;
    maxHeight = kApexHeight;
    tran->SetPosition(startPos);
    // The upward speed that just reaches the apex; endTime is the later moment at which the arc
    // passes the end height. With g at 20 and both points 10 below the apex, ty is 20 and endTime
    // is (20 + 20) / 20 = 2.
    ty = std::sqrt(2.0f * g * (maxHeight - startPos.y));
    endTime = (ty + std::sqrt(ty * ty - 2.0f * g * (endPos.y - startPos.y))) / g;
    t = 0.0f;
    m_done = false;
    // A point at or above the apex has no arc to fly.
    if (!std::isfinite(ty) || !std::isfinite(endTime) || endTime <= 0.0f) {
        engine::Log::Error("Throw: no arc from " + Text(startPos) + " to " + Text(endPos) + " under the apex height " +
                           std::to_string(maxHeight) + "; " + gameObject().Name() + " lands at once");
        // ty or endTime may be not a number here; the zeros keep that out of the fields.
        ty = 0.0f;
        endTime = 0.0f;
        tx = 0.0f;
        tz = 0.0f;
        Land();
        m_done = true;
        return;
    }
    tx = (endPos.x - startPos.x) / endTime;
    tz = (endPos.z - startPos.z) / endTime;
    engine::StartRoutine(*this, Move());
}

void Throw::Land() {
    engine::Transform* self = tran.Get();
    self->SetPosition(end_pos);
    if (!IsBall()) self->SetRotation(engine::Quaternion::Identity());
    SoundManager::Play(SoundManager::EFFECT::IG_THROW_LAND);
    if (EffectManager* effects = EffectManager::Instance.Get()) {
        EffectManager::Handle fx = effects->Spawn(kLandEffect, kLandEffectLifetime);
        if (engine::GameObject* go = fx.Get()) go->transform().SetPosition(end_pos);
    }
    t = 0.0f;
}

engine::Routine Throw::Move() {
    const float spin = JuxInGameManager::TEST_ROTATION;
    // Speed mode doubles the flight's clock and leaves the arc as it is: an endTime of 2 is flown
    // in 1 second. The roll below runs on the plain clock.
    const bool fast = track_objects::SpeedModeApplies();
    engine::Transform* self = tran.Get();
    self->SetRotation(engine::Quaternion::Identity());
    SoundManager::Play(SoundManager::EFFECT::BossThrow);
    while (t < endTime) {
        const float dt = engine::Time::DeltaTime();
        t += fast ? 2.0f * dt : dt;
        self->SetPosition(start_pos + Vector3{tx * t, ty * t - g * t * t / 2.0f, tz * t});
        self->Rotate(Vector3::Right(), t * spin * engine::Time::TimeScale());
        // Landing happens in this same frame; the last step can overshoot the end, which Land
        // corrects.
        if (t >= endTime) break;
        co_await engine::NextFrame{};
    }
    Land();
    if (!gameObject().GetComponent<JuxInGameObject>() || !IsBall()) {
        m_done = true;
        co_return;
    }
    SoundManager::Play(SoundManager::EFFECT::IG_Ball);
    const JuxInGameConfigCSV* tuning = track_objects::Tuning();
    // Without a tuning row the ball lies still, but its roll time still has to pass.
    const float rollSpeed = tuning ? tuning->throwedBallRollSpeed : 0.0f;
    const float speed = tuning ? tuning->throwedBallSpeed : 0.0f;
    while (t < endTime) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::DeltaTime();
        t += dt;
        if (self->ChildCount() > 0) {
            self->GetChild(0)->Rotate(Vector3::Right(), t * rollSpeed * engine::Time::TimeScale());
        }
        Vector3 p = self->Position();
        p.z -= speed * dt;
        p.y = end_pos.y;
        self->SetPosition(p);
    }
    m_done = true;
}

}  // namespace game

/*
 * Shoot arms the rocket with a random tilt, and Update flies it in two phases, a climb and then a
 * pursuit. While m_shot is false Update does nothing; it drops on a hit or a lost target, so the
 * callback runs at most once per shot. After a hit the rocket stays where it is unless the
 * callback removes it.
 */
#include "game/runner/rocket.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/random/random.hpp"
#include "game/core/sound_manager.hpp"

namespace game {

namespace {

constexpr float kSpinPerSecond = 180.0f;

}  // namespace

void Rocket::Shoot(engine::Transform* t, std::function<void()> hit) {
    const float a = engine::SharedRandom::Range(-60.0f, -45.0f);
    const float b = engine::SharedRandom::Range(-45.0f, 45.0f);
    transform().SetLocalEulerAngles({a, b, 0.0f});
    speed = startSpeed;
    target = engine::Ref<engine::Transform>(t);
    onHit = std::move(hit);
    m_shot = true;
    m_homing = false;
    SoundManager::Play(SoundManager::EFFECT::Launching);
}

void Rocket::Update() {
    if (!m_shot) return;
    engine::Transform* aim = target.Get();
    if (!aim) {
        // The boss went with its scene: nobody is left to take the hit.
        m_shot = false;
        onHit = nullptr;
        engine::Log::Info("Rocket: its target is gone; the rocket leaves without a hit");
        engine::Destroy(&gameObject());
        return;
    }
    const float dt = engine::Time::DeltaTime();
    // Tested before this frame's move, so a rocket that comes into range is noticed on the next
    // update.
    if (engine::Vector3::Distance(transform().Position(), aim->Position()) <= hitDistance) {
        m_shot = false;
        target.Reset();
        // Taken first: the callback may destroy this rocket.
        std::function<void()> hit = std::move(onHit);
        onHit = nullptr;
        if (hit) hit();
        return;
    }
    if (engine::Transform* body = rocket.Get()) body->Rotate(engine::Vector3::Forward(), kSpinPerSecond * dt);
    // The climb ends at whichever comes first, the height or the speed limit. With the defaults,
    // speed grows from 10 by 10 per second and would need 5 seconds to reach 60.
    if (!m_homing && transform().LocalPosition().y < toggleHeight && straightSpeed > speed) {
        speed += startSpeed * dt;
        transform().Translate(engine::Vector3::Forward() * (speed * dt), engine::Space::Self);
        return;
    }
    if (!m_homing) {
        // Latched, so dipping below toggleHeight later cannot restart the climb or the sound.
        m_homing = true;
        SoundManager::Play(SoundManager::EFFECT::Rocket);
        speed = straightSpeed;
    }
    transform().SetPosition(engine::Vector3::MoveTowards(transform().Position(), aim->Position(), straightSpeed * dt));
    transform().LookAt(aim->Position());
}

}  // namespace game

/*
 * Carries a pickup from its pool hand-out to its return. OnSpawned lists it for the runner's
 * sweep, Update shrinks it, pulls it or turns it, and OnDespawned clears what the last use left
 * behind. A nonzero disappearTimer takes over Update, so a collected item no longer follows a
 * magnet or turns. The material box adds a sparkle and the letter item picks which child to show.
 */
#include "game/runner/jux_in_game_item.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/util.hpp"

namespace game {

using engine::Vector3;

namespace {

// Collected items shrink away at this rate (1 to 0 in 0.1 s).
constexpr float kDisappearRate = 10.0f;
// A magnetised item takes at most 1 / this many seconds to reach its target.
constexpr float kMagnetRate = 2.0f;

float SmoothStep(float from, float to, float t) {
    t = engine::Mathf::Clamp01(t);
    // Eases in and out: t of 0.25 becomes 0.15625 and 0.5 stays 0.5, so a turn from 0 to 360
    // stands at 56.25 and then 180 degrees.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace

// A copy is not out of the pool: it is listed when it is handed out.
JuxInGameItem::JuxInGameItem(const JuxInGameItem& other) = default;

void JuxInGameItem::OnSpawned() {
    JuxInGameObject::OnSpawned();
    ItemList& items = *m_items;
    // Dead references and any older entry of this item go first, so it is listed once and at the
    // end, which keeps spawn order.
    std::erase_if(items, [this](const engine::Ref<JuxInGameItem>& ref) { return !ref || ref.Get() == this; });
    items.emplace_back(this);
}

void JuxInGameItem::OnDespawned() {
    transform().SetLocalScale(Vector3::One());
    Unlist();
    m_magnetizedTarget = {};
    disappearTimer = 0.0f;
    if (engine::Transform* fx = effect.Get()) {
        engine::Pool& pool = EffectManager::effectPool();
        // An effect that is already back in the pool is left alone.
        if (pool.IsSpawned(fx->gameObject())) pool.Despawn(fx->gameObject());
    }
}

void JuxInGameItem::OnDestroy() { Unlist(); }

void JuxInGameItem::Unlist() {
    if (!m_items.Exists()) return;
    std::erase_if(*m_items, [this](const engine::Ref<JuxInGameItem>& ref) { return !ref || ref.Get() == this; });
}

void JuxInGameItem::SetMagnetized(engine::Transform* target, Vector3 offset) {
    // Without this check, a caller repeating the same target every frame would keep restarting the
    // clock, and the pull would stay near zero.
    if (target == m_magnetizedTarget.Get()) return;
    m_magnetizedTarget = engine::Ref<engine::Transform>(target);
    m_magnetizedTime = engine::Time::ScaledTime();
    m_magnetizedTargetOffset = offset;
}

void JuxInGameItem::Update() {
    UpdateObject();
    const float dt = engine::Time::DeltaTime();
    if (disappearTimer != 0.0f) {
        // With a frame of 0.02 s the timer, and with it the scale, runs 0.8, 0.6, 0.4 and so on;
        // the step that falls below zero despawns the item instead.
        disappearTimer -= kDisappearRate * dt;
        if (disappearTimer < 0.0f) {
            Despawn();
        } else {
            transform().SetLocalScale(Vector3::One() * disappearTimer);
        }
        return;
    }
    const float now = engine::Time::ScaledTime();
    if (engine::Transform* target = m_magnetizedTarget.Get()) {
        // The blend grows with time and starts from the current position: after 0.25 s a frame
        // closes half of the remaining gap, and from 0.5 s on the item sits on its target.
        const float k = engine::Mathf::Min(1.0f, (now - m_magnetizedTime) * kMagnetRate);
        transform().SetPosition(
            Vector3::Lerp(transform().Position(), target->TransformPoint(m_magnetizedTargetOffset), k));
    }
    if (isRotating() && transform().ChildCount() > 0) {
        const float turn = SmoothStep(0.0f, 360.0f, now - std::floor(now)) + animationOffset;
        transform().GetChild(0)->SetLocalRotation(engine::Quaternion::Euler(-90.0f, turn, 0.0f));
    }
}

void InGameMaterialItem::Init() {
    if (transform().ChildCount() > 2) return;
    EffectManager* effects = EffectManager::Instance.Get();
    if (!effects) {
        engine::Log::Warning("InGameMaterialItem: no effect manager; no sparkle on " + gameObject().Name());
        return;
    }
    EffectManager::Handle fx = effects->Spawn(kSparkleEffect, kSparkleLifetime);
    engine::GameObject* go = fx.Get();
    if (!go) return;
    // The pose is set after parenting because it is local to the box; whatever pose the effect had
    // before is overwritten.
    go->transform().SetParent(&transform(), false);
    go->transform().SetLocalPosition(Vector3::Zero());
    go->transform().SetLocalScale(Vector3::One());
}

void JuxInGameItemAlphabet::SetLetter(const std::string& letter) {
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const std::string name(1, static_cast<char>('A' + i));
        // The search includes deactivated children because letters hidden by an earlier call must
        // be found again. A text that is not a single capital A to Z hides every letter found.
        alphabet[i] =
            engine::Ref<engine::Transform>(Util::FindChildIncludingDeactivated(&transform(), "Alphabet_" + name));
        if (engine::Transform* t = alphabet[i].Get()) t->gameObject().SetActive(name == letter);
    }
}

}  // namespace game

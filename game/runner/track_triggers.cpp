/*
 * Lets scenery respond to the approaching runner and manages the effects its animations show.
 * TriggerAnimation compares the runner's estimated arrival with its trigger time each frame, plays
 * once, and gives its track object back when that reaches the dump zone. Its effects all come
 * through SpawnFx, which records them in currentFxObjs so that later calls can hide them or return
 * them to the pool. The falling box works from plain world distance instead and uses its
 * animator's state as the record of having fallen.
 */
#include "game/runner/track_triggers.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/sound_manager.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/track_object_support.hpp"

namespace game {

using engine::Vector3;

namespace {

// The scenery's animation runs at the runner's pace, never slower than
// authored and at most twice as fast.
constexpr float kTriggerPace = 0.7f;

}  // namespace

// Effects shown by the original stay with it; a copy starts with none.
TriggerAnimation::TriggerAnimation(const TriggerAnimation& other)
    : Cloneable(other),
      ingameManager(),
      m_InGameObj(other.m_InGameObj),
      m_animator(other.m_animator),
      triggerTime(other.triggerTime),
      m_animName(other.m_animName),
      fxDatas(other.fxDatas),
      isPlay(false) {}

// Includes the pivots inside the effect entries. A new member also has to be added by hand to the
// copy constructor, or copies start with its default.
void TriggerAnimation::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(ingameManager);
    visitor(m_InGameObj);
    visitor(m_animator);
    for (FXData& fx : fxDatas) visitor(fx.fxPivot);
}

// References that are already set are kept. The track object is looked for among the children
// first, then among the parents.
void TriggerAnimation::Awake() {
    if (!m_InGameObj) {
        JuxInGameObject* obj = gameObject().GetComponentInChildren<JuxInGameObject>(true);
        if (!obj) obj = gameObject().GetComponentInParent<JuxInGameObject>();
        m_InGameObj = engine::Ref<JuxInGameObject>(obj);
    }
    if (!m_animator)
        m_animator = engine::Ref<engine::Animator>(gameObject().GetComponentInChildren<engine::Animator>(true));
}

void TriggerAnimation::Update() {
    if (!ingameManager) ingameManager = engine::Ref<JuxInGameManager>(JuxInGameManager::Current());
    JuxInGameObject* obj = m_InGameObj.Get();
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (!obj || !track) return;
    const Vector3 p = obj->GetPlatformPos();
    RunnerController* runner = track_objects::CurrentRunner();
    if (!isPlay && runner && runner->GetRunnerState() == RunnerController::State::Running &&
        track->GetEstimatedArrivalTimeFromPlayer(p) < triggerTime) {
        // Set before the animator is checked, so a missing animator still counts as played.
        // OnEnable clears it, which lets an object that is enabled again trigger once more.
        isPlay = true;
        if (engine::Animator* animator = m_animator.Get()) {
            // A speed ratio of 1 gives 0.7 and is raised to 1, a ratio of 2 gives 1.4, and a ratio
            // of 3 gives 2.1 and is cut to 2.
            animator->SetSpeed(engine::Mathf::Clamp(runner->speedRatio() * kTriggerPace, 1.0f, 2.0f));
            animator->Play(m_animName, -1, 0.0f);
        }
    }
    // Stands outside the trigger condition, so objects that never played are returned as well.
    if (track->IsInDumpZone(p)) obj->Despawn();
}

// Returns an empty handle when the entry, the manager or the effect is missing. The range check
// has to come first, as the warning after it already reads the entry.
EffectManager::Handle TriggerAnimation::SpawnFx(int id, Vector3 localPos) {
    if (id < 0 || static_cast<size_t>(id) >= fxDatas.size()) {
        engine::Log::Error("TriggerAnimation: no effect entry " + std::to_string(id) + " on " + gameObject().Name());
        return {};
    }
    EffectManager* effects = EffectManager::Instance.Get();
    if (!effects) {
        engine::Log::Warning("TriggerAnimation: no effect manager; " + fxDatas[id].fxName + " not shown");
        return {};
    }
    const FXData& data = fxDatas[static_cast<size_t>(id)];
    EffectManager::Handle fx = effects->Spawn(data.fxName, 0.0f);
    engine::GameObject* go = fx.Get();
    if (!go) return {};
    go->transform().SetParent(data.fxPivot.Get(), false);
    // Position, scale and rotation are all set after parenting, so nothing the effect carried
    // before shows on the new pivot.
    go->transform().SetLocalPosition(localPos);
    go->transform().SetLocalScale(Vector3::One());
    go->transform().SetLocalRotation(engine::Quaternion::Identity());
    currentFxObjs.push_back(fx);
    return fx;
}

void TriggerAnimation::PlayEffect(int id) { SpawnFx(id, Vector3::Zero()); }

// Earlier effects are only switched off here; their handles stay in the list until DetachFX
// returns them.
void TriggerAnimation::PlayEffectOne(int id) {
    for (const EffectManager::Handle& fx : currentFxObjs) {
        if (engine::GameObject* go = fx.Get()) go->SetActive(false);
    }
    // A bad id gets a zero position here and is left for SpawnFx to log.
    const Vector3 localPos = id >= 0 && static_cast<size_t>(id) < fxDatas.size()
                                 ? fxDatas[static_cast<size_t>(id)].localPos
                                 : Vector3::Zero();
    SpawnFx(id, localPos);
}

void TriggerAnimation::DetachFX() {
    EffectManager* effects = EffectManager::Instance.Get();
    for (const EffectManager::Handle& fx : currentFxObjs) {
        engine::GameObject* go = fx.Get();
        if (!go) continue;
        go->SetActive(false);
        if (effects) {
            // The manager is the normal way back; without one the object goes straight to the
            // pool, so it is returned either way.
            effects->Despawn(fx, 0.0f);
        } else {
            EffectManager::effectPool().Despawn(*go);
        }
    }
    currentFxObjs.clear();
}

void DKInGameFallDown::Update() {
    UpdateObject();
    engine::Animator* animator = _animator.Get();
    // Once the fall state is current the box is done, which keeps the animation and its sound from
    // restarting each frame.
    if (!animator || animator->GetCurrentStateInfo(0).IsName(kFallState)) return;
    RunnerController* runner = track_objects::CurrentRunner();
    if (!runner) return;
    // Measured along world z: with a fall point of 30, a box at 130 drops once the runner is past
    // 100.
    distance = transform().Position().z - runner->transform().Position().z;
    if (distance < FALLDOWN_POINT) {
        animator->SetSpeed(runner->speedRatio());
        animator->Play(kFallState);
        SoundManager::Play(SoundManager::EFFECT::IG_BoxDown);
    }
}

float HPObject::normalizedHP() const {
    // The casts avoid integer division: 3 of 4 points give 0.75, not 0.
    return m_maxHP == 0 ? 0.0f : static_cast<float>(m_curHP) / static_cast<float>(m_maxHP);
}

void SoundPlayer::OnEnable() { SoundManager::Play(m_sound); }

}  // namespace game

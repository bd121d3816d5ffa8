#pragma once
// Scenery that reacts to the runner, and small parts of track templates.
// - TriggerAnimation: plays its animator state once the runner is less than
//   triggerTime away from its track object, faster with a faster runner;
//   spawns and detaches the effects its animation events ask for; returns
//   its track object once that fell off the back of the track.
// - DKInGameFallDown: a box that falls onto the track as the runner comes
//   within FALLDOWN_POINT.
// - HPObject: hit points (nothing in the run uses them).
// - SoundPlayer: plays its sound effect each time its object is enabled.
// - Board: marks a board; no behaviour.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class JuxInGameManager;

class TriggerAnimation : public engine::Cloneable<TriggerAnimation> {
    ENGINE_HANDLERS(TriggerAnimation, engine::Behaviour, table) {
        table.Add("PlayEffect", &TriggerAnimation::PlayEffect);
        table.Add("PlayEffectOne", &TriggerAnimation::PlayEffectOne);
    }

public:
    struct FXData {
        std::string fxName;
        engine::Ref<engine::Transform> fxPivot;
        engine::Vector3 localPos;
    };

    TriggerAnimation() = default;
    TriggerAnimation(const TriggerAnimation& other);
    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    // Effect of entry id of fxDatas, kept on its pivot until detached.
    void PlayEffect(int id);
    // Hides the effects shown so far, then the same at the entry's localPos.
    void PlayEffectOne(int id);
    // Hides every effect shown and returns it to the effect pool at once.
    void DetachFX();

    engine::Ref<JuxInGameManager> ingameManager;
    engine::Ref<JuxInGameObject> m_InGameObj;
    engine::Ref<engine::Animator> m_animator;
    float triggerTime = 1.5f;
    std::string m_animName;
    std::vector<FXData> fxDatas;
    bool isPlay = false;
    std::vector<EffectManager::Handle> currentFxObjs;

protected:
    void Awake() override;
    void OnEnable() override { isPlay = false; }
    void Update() override;

private:
    EffectManager::Handle SpawnFx(int id, engine::Vector3 localPos);
};

class DKInGameFallDown : public engine::Cloneable<DKInGameFallDown, JuxInGameObject> {
public:
    static constexpr std::string_view kFallState = "Fall_Down";

    DKInGameFallDown() = default;
    DKInGameFallDown(const DKInGameFallDown&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(_animator);
    }

    engine::Ref<engine::Animator> _animator;
    float distance = 0.0f;
    float FALLDOWN_POINT = 30.0f;

protected:
    void Update() override;
};

class HPObject : public engine::Cloneable<HPObject> {
public:
    HPObject() = default;
    HPObject(const HPObject&) = default;
    void VisitReferences(engine::ReferenceVisitor&) override {}

    void Init(int m) { m_maxHP = m_curHP = m; }
    void SetCurrentHP(int c) { m_curHP = c; }
    void Damaged(int amount) { m_curHP = m_curHP - amount < 0 ? 0 : m_curHP - amount; }
    bool IsDead() const { return m_curHP <= 0; }
    // 0 for a maximum of 0.
    float normalizedHP() const;

    int m_maxHP = 0;
    int m_curHP = 0;
};

class SoundPlayer : public engine::Cloneable<SoundPlayer> {
public:
    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = default;
    void VisitReferences(engine::ReferenceVisitor&) override {}

    SoundManager::EFFECT m_sound = SoundManager::EFFECT{};

protected:
    void OnEnable() override;
};

class Board : public engine::Cloneable<Board> {
public:
    Board() = default;
    Board(const Board&) = default;
    void VisitReferences(engine::ReferenceVisitor&) override {}
};

}  // namespace game

#pragma once
// Small components that scene bindings drive (animation events and
// editor-set references); the code gives what they do when triggered.
// - JuxCharacterSound: a character model's sound hooks; only the purr
//   plays, every other hook does nothing.
// - JuxInGameDestroyable: an obstacle that can play its destruction and go
//   back to its pool two seconds later.
// - AnimationEvent: runs its registered callbacks one per call, in order;
//   enabling it again starts over at the first.

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class JuxCharacterSound : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::vector<Clip> m_legs, m_head, m_knockDown, m_collision, m_belly, m_jump;
    Clip m_purr;
    Clip m_purrEnd;
    engine::Ref<engine::AudioSource> audioSource;

    void PlayPurring();
    void PlayPurrEnd();
    void PlayCollision() {}
    void PlayLegPoke() {}
    void PlayHeadPoke() {}
    void PlayBellyPoke() {}
    void PlayKnockDown() {}
    void PlayJump() {}
    void Play(const Clip&) {}
    static Clip GetRandomOne(const std::vector<Clip>&) { return nullptr; }

protected:
    void Awake() override;
};

class JuxInGameDestroyable : public engine::Cloneable<JuxInGameDestroyable, JuxInGameObject> {
    ENGINE_HANDLERS(JuxInGameDestroyable, JuxInGameObject, table) {
        table.Add("OnSpawned", &JuxInGameDestroyable::OnSpawned);
    }

public:
    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Animator> animator;
    float destroyTimer = 0.0f;  // not used

    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(collider);
        visitor(animator);
    }

    void OnSpawned();
    void StartDestroy();

protected:
    void Awake() override;
};

class AnimationEvent : public engine::Behaviour {
public:
    using CALL_DELFUNC = std::function<void()>;

    std::vector<CALL_DELFUNC> lst_OnCallMethod;
    int m_iCallindex = 0;

    void AddEventMethod(CALL_DELFUNC method) { lst_OnCallMethod.push_back(std::move(method)); }
    void CallFunction();

protected:
    void OnEnable() override { m_iCallindex = 0; }
};

}  // namespace game

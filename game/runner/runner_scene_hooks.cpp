/*
 * Plays a looping purr and its closing clip, resets and destroys pooled obstacles, and steps
 * through registered callbacks. The sound and obstacle parts look up their sibling components in
 * Awake and skip whichever is absent. The callback part keeps its place in an index that moves
 * only when a callback is about to run.
 */
#include "game/runner/runner_scene_hooks.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

// ---- character sound ----

void JuxCharacterSound::Awake() {
    audioSource = engine::Ref<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
}

void JuxCharacterSound::PlayPurring() {
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    source->SetClip(m_purr);
    source->SetLoop(true);
    source->Play();
}

void JuxCharacterSound::PlayPurrEnd() {
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    source->Stop();
    // PlayPurring left looping on; without this the closing clip would repeat.
    source->SetLoop(false);
    source->SetClip(m_purrEnd);
    source->Play();
}

// ---- destroyable ----

void JuxInGameDestroyable::Awake() {
    JuxInGameObject::Awake();
    collider = engine::Ref<engine::Collider>(gameObject().GetComponent<engine::Collider>());
    animator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void JuxInGameDestroyable::OnSpawned() {
    JuxInGameObject::OnSpawned();
    // A reused obstacle may come back with its collider off or its destroyed pose showing, so both
    // are reset at each spawn.
    if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
    if (engine::Animator* a = animator.Get()) a->Play("Idle", -1, 0.0f);
}

void JuxInGameDestroyable::StartDestroy() {
    if (engine::Animator* a = animator.Get()) a->Play("Destroy", -1, 0.0f);
    Despawn(2.0f);
}

// ---- animation event ----

void AnimationEvent::CallFunction() {
    if (lst_OnCallMethod.empty()) {
        engine::Log::Error("Not delegateMethod");
        return;
    }
    // With three callbacks the fourth call ends here, until OnEnable sets the index back to 0.
    if (m_iCallindex < 0 || static_cast<size_t>(m_iCallindex) >= lst_OnCallMethod.size()) {
        engine::Log::Error("Method listIndex Out!");
        return;
    }
    const CALL_DELFUNC& method = lst_OnCallMethod[static_cast<size_t>(m_iCallindex)];
    if (!method) {
        engine::Log::Error("Not delegateMethod Index : " + std::to_string(m_iCallindex));
        return;
    }
    // Copied: the callback may register another one.
    const CALL_DELFUNC run = method;
    // Advanced before the call, so a callback that calls CallFunction itself reaches the next
    // entry instead of running itself again.
    ++m_iCallindex;
    run();
}

}  // namespace game

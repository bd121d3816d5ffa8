#include "game/ui/popup/popup_animation.hpp"

#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/popup/popup_manager.hpp"

namespace game {

namespace {

void SetBlock(bool block) {
    if (PopupManager* manager = PopupManager::Instance.Get()) manager->SetBlock(block);
}

}  // namespace

void PopupAnimation::Awake() {
    m_animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (engine::Animator* animator = m_animator.Get()) {
        // A "Hide" played while the game is paused must still end.
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    } else {
        engine::Log::Error("Popup Animator not found :  " + gameObject().Name());
    }
}

void PopupAnimation::OnEnable() {
    if (!m_bShownBefore) {
        m_bShownBefore = true;
        return;
    }
    // Shown again, the popup starts from its first pose, as a fresh animator
    // would. Otherwise the "Hide" that ended its last close would still be
    // current, and the next close would end at once, unplayed.
    if (engine::Animator* animator = m_animator.Get()) {
        std::shared_ptr<const engine::AnimatorController> controller = animator->Controller();
        animator->SetController(nullptr);
        animator->SetController(std::move(controller));
    }
}

void PopupAnimation::OnDisable() {
    // Hiding the popup ends its motion; the block must not outlive it.
    ReleaseBlock();
}

void PopupAnimation::ReleaseBlock() {
    if (!m_bBlockSet) return;
    m_bBlockSet = false;
    SetBlock(false);
}

bool PopupAnimation::HasState(std::string_view clipName) const {
    const engine::Animator* animator = m_animator.Get();
    if (!animator || !animator->Controller() || animator->LayerCount() == 0) return false;
    return animator->Controller()->StateIndex(0, clipName) >= 0;
}

void PopupAnimation::PlayPopupMotion(std::string_view clipName, engine::Callback<> afterAction, bool isBlock) {
    if (!gameObject().ActiveInHierarchy()) {
        afterAction.Invoke();
        return;
    }
    // A motion still running is abandoned; its after-action never runs.
    engine::StopAllRoutines(*this);
    ReleaseBlock();
    if (!HasState(clipName)) {
        if (m_animator) {
            engine::Log::Warning("Popup motion not found : " + std::string(clipName) + " on " + gameObject().Name());
        }
        afterAction.Invoke();
        return;
    }
    engine::StartRoutine(*this, Motion(std::string(clipName), std::move(afterAction), isBlock));
}

engine::Routine PopupAnimation::Motion(std::string clipName, engine::Callback<> afterAction, bool isBlock) {
    if (engine::Animator* animator = m_animator.Get()) animator->Play(clipName, 0, 0.0f);
    if (!afterAction) {
        co_await engine::NextFrame();
        co_return;
    }
    SetBlock(isBlock);
    m_bBlockSet = isBlock;
    // A destroyed animator ends the waits rather than keep the block on.
    const std::function<bool()> entered = [animator = m_animator, clipName] {
        const engine::Animator* a = animator.Get();
        return !a || a->GetCurrentStateInfo(0).IsName(clipName);
    };
    co_await engine::WaitUntil(entered);
    // Left for another state before its end counts as played, too.
    const std::function<bool()> played = [animator = m_animator, clipName] {
        const engine::Animator* a = animator.Get();
        if (!a) return true;
        const engine::AnimatorStateInfo state = a->GetCurrentStateInfo(0);
        return !state.IsName(clipName) || state.NormalizedTime() >= 1.0f;
    };
    co_await engine::WaitUntil(played);
    m_bBlockSet = false;
    SetBlock(false);
    afterAction.Invoke();
    co_await engine::NextFrame();
}

}  // namespace game

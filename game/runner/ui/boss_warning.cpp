/*
 * Plays the boss warning clip and then hands control back to the caller. OnBossWarning builds one
 * closing step that hides the panel, turns on the screen effect and invokes the after-action; it
 * runs when the clip ends, or directly when there is nothing to play. The screen effect stays on
 * until SetBossScreenEffect(false) is called.
 */
#include "game/runner/ui/boss_warning.hpp"

#include <utility>

#include "engine/core/log.hpp"

namespace game {

void BossWarning::Awake() {
    if (engine::GameObject* panel = i_objBossWarningUI.Get(); panel && !popupAnimation) {
        popupAnimation = engine::Ref<PopupAnimation>(panel->GetComponent<PopupAnimation>());
    }
}

void BossWarning::OnBossWarning(engine::Callback<> afterAction) {
    engine::GameObject* panel = i_objBossWarningUI.Get();
    // Built in code, the panel may be set after this component woke.
    if (panel && !popupAnimation) popupAnimation = engine::Ref<PopupAnimation>(panel->GetComponent<PopupAnimation>());
    // The closing step looks the component up again through this reference, because it may run
    // long after this call has returned.
    engine::Ref<BossWarning> self(this);
    auto finish = [self, after = std::move(afterAction)] {
        if (BossWarning* warning = self.Get()) {
            if (engine::GameObject* shown = warning->i_objBossWarningUI.Get()) shown->SetActive(false);
            warning->SetBossScreenEffect(true);
        }
        // Outside the check on purpose: the caller's action runs even if this component no longer
        // exists by then.
        after.Invoke();
    };
    PopupAnimation* motion = popupAnimation.Get();
    if (!panel || !motion) {
        // Nothing to play: the battle goes on as if the clip had ended.
        engine::Log::Warning("BossWarning: no warning panel with a popup animation; the battle starts at once");
        finish();
        return;
    }
    panel->SetActive(true);
    motion->PlayPopupMotion(kWarningClip, engine::Callback<>(engine::Receiver(self), finish), false);
}

void BossWarning::SetBossScreenEffect(bool isOn) {
    if (engine::GameObject* effect = i_objBossScreenEffectUI.Get()) effect->SetActive(isOn);
}

}  // namespace game

/*
 * Draws the boss's hit points as a row of pip objects and a gauge that fills until the next
 * battle. Pips and their animators sit in two vectors that share an index; they are filled once,
 * and later battles only switch the pips on and off. UpdateGauge stores an amount that Update
 * draws each frame, ResetHp swaps the gauge for the pips, and SetHp plays the damage, with a
 * negative value bringing the gauge back. Timed effects run as routines on this component.
 */
#include "game/runner/ui/boss_hp.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/ui/layout.hpp"

namespace game {

namespace {

void PlayState(engine::Animator* animator, std::string_view state) {
    if (animator && animator->Controller()) animator->Play(state);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void BossHP::Init(int maxHp) {
    isFullGauge = false;
    if (engine::Image* gauge = i_imgBattleGaugeBar.Get()) gauge->gameObject().SetActive(true);
    PlayState(i_HpBarAnimatior.Get(), "Idle");

    if (!i_objHps.empty()) {
        // A later run in the same scene: the pips are there already.
        for (size_t i = 0; i < i_objHps.size() && static_cast<int>(i) < maxHp; ++i) SetShown(i_objHps[i].Get(), false);
        return;
    }
    engine::Transform* holder = i_holderHp.Get();
    engine::GameObject* templ = i_objHp.Get();
    if (!holder || !templ) {
        engine::Log::Warning("BossHP: no pip holder or pip template; no hit points shown");
        return;
    }
    if (maxHp < 0) {
        engine::Log::Warning("BossHP: " + std::to_string(maxHp) + " hit points; no pips");
        maxHp = 0;
    }
    if (auto* grid = holder->gameObject().GetComponent<engine::GridLayoutGroup>()) {
        // Integer division shares the row width out, so 3 pips get 200 / 3 = 66 each; the test
        // keeps a count of 0 from dividing by zero.
        const int width = maxHp > 0 ? kPipRowWidth / maxHp : 0;
        grid->cellSize = {static_cast<float>(width), grid->cellSize.y};
    }
    for (int i = 0; i < maxHp; ++i) {
        engine::GameObject* pip = engine::Instantiate(*templ, holder);
        if (!pip) continue;
        // Pips start hidden; ActivateHpBar wakes them when the battle begins.
        pip->SetActive(false);
        i_objHps.emplace_back(pip);
        // Added even when the pip has no animator, so that index i means the same pip in both
        // vectors.
        i_HpAnimators.emplace_back(pip->GetComponent<engine::Animator>());
    }
}

void BossHP::UpdateGauge(float gaugeAmount) {
    // A full gauge latches: at 0.98 the flag is set and the full animation starts once, then later
    // amounts are ignored until Init or a negative SetHp clears the flag.
    if (isFullGauge) return;
    if (gaugeAmount >= kFullGauge) {
        isFullGauge = true;
        PlayState(i_HpBarAnimatior.Get(), "HP_PotatoTimer");
    }
    i_fFillAmount = gaugeAmount;
}

void BossHP::Update() {
    if (engine::Image* gauge = i_imgBattleGaugeBar.Get()) {
        // The progress comes from a division by tuning data: never NaN on screen.
        float fill = isFullGauge ? 1.0f : i_fFillAmount;
        // The negated comparison is also true for NaN, which a plain "fill < 0" would let through.
        if (!(fill >= 0.0f)) fill = 0.0f;
        gauge->SetFillAmount(fill > 1.0f ? 1.0f : fill);
    }
}

void BossHP::ResetHp() {
    // Ends any wake-up or pip removal still running, which could otherwise hide a pip that the new
    // sequence has just shown.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, ActivateHpBar());
}

engine::Routine BossHP::ActivateHpBar() {
    DeactivateHpBar();
    if (engine::Image* gauge = i_imgBattleGaugeBar.Get()) gauge->gameObject().SetActive(false);
    for (size_t i = 0; i < i_objHps.size(); ++i) {
        // The first pip appears at once and each later one 0.125 s after the one before, so the
        // fourth shows after 0.375 s.
        if (i > 0) co_await engine::WaitForSeconds(kPipAwakeSeconds);
        SetShown(i_objHps[i].Get(), true);
        PlayState(i < i_HpAnimators.size() ? i_HpAnimators[i].Get() : nullptr, "HP_Awake");
    }
}

engine::Routine BossHP::DestroyPip(engine::Ref<engine::GameObject> pip, engine::Ref<engine::Animator> animator) {
    engine::Animator* a = animator.Get();
    // The state must exist before it is waited for: without it IsName would never become true and
    // the pip would never be hidden.
    if (a && a->Controller() && a->LayerCount() > 0 && a->Controller()->StateIndex(0, "HP_Destroyed") >= 0) {
        a->Play("HP_Destroyed");
        co_await engine::WaitUntil([animator] {
            engine::Animator* now = animator.Get();
            // An animator that has gone away ends the wait.
            if (!now) return true;
            const engine::AnimatorStateInfo info = now->GetCurrentStateInfo(0);
            return info.IsName("HP_Destroyed") && info.NormalizedTime() >= 1.0f;
        });
    }
    SetShown(pip.Get(), false);
}

void BossHP::SetHp(int hp) {
    for (size_t i = 0; i < i_objHps.size(); ++i) {
        engine::GameObject* pip = i_objHps[i].Get();
        // Pips already hidden by earlier hits are skipped, so their animations don't play again.
        if (!pip || !pip->ActiveSelf()) continue;
        engine::Ref<engine::Animator> animator =
            i < i_HpAnimators.size() ? i_HpAnimators[i] : engine::Ref<engine::Animator>();
        // With hp 2 and four pips, pips 0 and 1 flash as damaged while 2 and 3 are destroyed. The
        // signed cast matters for -1, which would turn into a huge number in an unsigned
        // comparison.
        if (static_cast<int64_t>(i) < hp) {
            PlayState(animator.Get(), "HP_Damaged");
        } else {
            engine::StartRoutine(*this, DestroyPip(i_objHps[i], animator));
        }
    }
    if (hp >= 0) {
        PlayState(i_HpBarAnimatior.Get(), "HP_PotatoDamaged");
        return;
    }
    // A negative hp ends the battle: the pips vanish at once without waiting for their clips, and
    // the gauge can fill again.
    DeactivateHpBar();
    isFullGauge = false;
    if (engine::Image* gauge = i_imgBattleGaugeBar.Get()) gauge->gameObject().SetActive(true);
}

void BossHP::DeactivateHpBar() {
    for (const engine::Ref<engine::GameObject>& pip : i_objHps) SetShown(pip.Get(), false);
}

}  // namespace game

#pragma once
// BossHP: the boss's hit points as pips under a grid, and the gauge of how
// close the next battle is. The boss drives it: Init when it sets up,
// UpdateGauge on each physics step, ResetHp after the warning, SetHp on
// each rocket hit (-1 when the battle is over).

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class BossHP : public engine::Behaviour {
public:
    static constexpr float kFullGauge = 0.98f;
    static constexpr float kPipAwakeSeconds = 0.125f;
    static constexpr int kPipRowWidth = 200;

    // Scene data: the holder has a grid layout; i_objHp is one pip's template.
    engine::Ref<engine::Transform> i_holderHp;
    engine::Ref<engine::GameObject> i_objHp;
    engine::Ref<engine::Animator> i_HpBarAnimatior;
    engine::Ref<engine::Image> i_imgBattleGaugeBar;

    float i_fFillAmount = 0.0f;
    bool isFullGauge = false;
    std::vector<engine::Ref<engine::GameObject>> i_objHps;
    std::vector<engine::Ref<engine::Animator>> i_HpAnimators;

    void Init(int maxHp);
    void UpdateGauge(float gaugeAmount);
    void ResetHp();
    void SetHp(int hp);
    void DeactivateHpBar();

protected:
    void Update() override;

private:
    engine::Routine ActivateHpBar();
    engine::Routine DestroyPip(engine::Ref<engine::GameObject> pip, engine::Ref<engine::Animator> animator);
};

}  // namespace game

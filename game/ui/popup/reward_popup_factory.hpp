#pragma once
// Builds the reward popups in code, as the lobby and run scenes hold them:
// each under a popup canvas, closed until opened. The tap area and confirm
// button of the notices call OnClick_Tap through scene bindings.

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/ui/popup/reward_popups.hpp"

namespace game {

struct RewardPopupParts {
    engine::Ref<engine::Button> tap;      // full-screen tap area
    engine::Ref<engine::Button> confirm;  // the OK button (none for the hero popups)
};

// The shared reward notice; also set as `PopupManager`'s i_objADRewardPopup
// when the scene has one.
engine::Ref<ADRewardPopup> BuildADRewardPopup(engine::Transform& canvas, RewardPopupParts* parts = nullptr);
engine::Ref<AwardReward> BuildAwardReward(engine::Transform& canvas, RewardPopupParts* parts = nullptr);
engine::Ref<Highscore> BuildHighscore(engine::Transform& canvas, RewardPopupParts* parts = nullptr);
// `trophyTemplate` is the trophy the hero holds (none: no trophy is added).
engine::Ref<RankingRewardAni> BuildRankingRewardAni(engine::Transform& canvas,
                                                    engine::Ref<engine::GameObject> trophyTemplate = {},
                                                    RewardPopupParts* parts = nullptr);
// Not registered: the scene that wants gains shown calls RegisterEvent.
engine::Ref<CurtainCall> BuildCurtainCall(engine::Transform& canvas);

}  // namespace game

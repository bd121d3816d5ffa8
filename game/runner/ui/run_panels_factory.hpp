#pragma once
// Builds the run's panels in code, as a scene would hold them, under the
// hub's canvas, and sets them into the hub's fields:
//
//   i_cvsGame
//     Running                  the HUD (holder; always active)
//       i_objRunningUI         the panel (hidden for the opening): texts, portraits, new-record mark
//         Button_Pause
//         HighScore            the score to beat
//         ScoreBonus/i_objScoreBonusUI   the gauge to the next bonus row
//         BossHP               hidden until the boss shows it: the battle gauge, the pips
//         BoosterGauge, FriendHPGauge, RunningGauge   placed, never driven by the run
//         TestPlay             developer builds only: Button_GetRide, Button_GetItem, ...
//       InGameItemList/Grid    one slot per item id that can take one
//       StartingPointItemList/Grid   the start-item buttons (template beside the grid)
//     BossWarning              (holder) / i_objBossWarningUI plays "BossInterection";
//                              i_objBossScreenEffectUI stays on for a battle
//     Countdown                (holder) / i_objCountdown, the 3-2-1 digits
//     Pause                    (holder) / i_objPauseUI, plays "Hide" on close
//       i_objPauseUI/Frame     Button_Resume, Button_Home, MissionGauge
//     Continue                 plays "Hide" on close
//       Button_Blank           the tap outside the frame
//       Frame                  Button_SaveMe, Button_AdRewardVideo, the texts
//
// The names are the ones session scripts tap, e.g.
// "GameUIManager/i_cvsGame/Running/i_objRunningUI/Button_Pause".

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/developer_build.hpp"
#include "game/runner/ui/boss_hp.hpp"
#include "game/runner/ui/boss_warning.hpp"
#include "game/runner/ui/continue_popup.hpp"
#include "game/runner/ui/idle_gauges.hpp"
#include "game/runner/ui/in_game_item_list.hpp"
#include "game/runner/ui/pause.hpp"
#include "game/runner/ui/running.hpp"
#include "game/runner/ui/score_bonus.hpp"
#include "game/runner/ui/starting_point_item_list.hpp"
#include "game/runner/ui/test_play.hpp"

namespace game {

class GameUIManager;

// The ids that can hold an item slot at the same time: the ride and the six
// timed items. A repeated id restarts its own slot, so one slot each is
// enough for the HUD never to run out.
inline constexpr std::array<int32_t, 7> kItemSlotIds{6, 15, 16, 17, 18, 19, 20};
inline constexpr int kPortraitCount = 8;

struct RunPanelOptions {
    bool testPlay = kDeveloperBuild;
    size_t itemSlots = kItemSlotIds.size();
    // The pause and continue popups play "Hide" for this long before they close.
    float hideSeconds = 0.25f;
    // The boss warning's clip, and a pip's destruction.
    float bossWarningSeconds = 2.0f;
    float pipDestroyedSeconds = 0.25f;
};

struct RunPanels {
    engine::Ref<Running> running;
    engine::Ref<InGameItemList> items;
    engine::Ref<StartingPointItemList> startItems;
    engine::Ref<Pause> pause;
    engine::Ref<MissionGauge> missionGauge;
    engine::Ref<Countdown> countdown;
    engine::Ref<Continue> continuePopup;
    engine::Ref<TestPlay> testPlay;
    engine::Ref<ScoreBonus> scoreBonus;
    engine::Ref<HighScore> highScore;
    engine::Ref<BossWarning> bossWarning;
    // The boss's hit point display (its i_objBossHp).
    engine::Ref<BossHP> bossHp;
    engine::Ref<BoosterGauge> boosterGauge;
    engine::Ref<FriendHPGauge> friendHpGauge;
    engine::Ref<RunningGauge_UI> runningGauge;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> homeButton;
    engine::Ref<engine::Button> saveMeButton;
    engine::Ref<engine::Button> adButton;
    engine::Ref<engine::Button> blankButton;
};

// The panels under `canvas`, set into the hub. Logs when the item grid has
// fewer slots than kItemSlotIds.
RunPanels BuildRunPanels(GameUIManager& hub, engine::GameObject& canvas, const RunPanelOptions& options = {});

}  // namespace game

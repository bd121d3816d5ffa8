#pragma once
// The result screen built in code, on the run's canvas:
//
//   Result                         Result, Result_Sharing (always active)
//     i_objResultUI                the screen, hidden while closed
//       i_objResultCharacterModelUI   the hero (ResultCharacterModel)
//       i_objScore                 Score: i_txtNowScore, i_txtBestScore, i_txtCoinCount, objCoinReward
//       i_objHighScoreEffect, i_txtSpeech, i_txtBonus, i_objSpeedBonus, i_imgExp, i_txtExp, i_txtLevelCnt
//       i_objMaterialsHolder       the tiles (a grid)
//       i_objMaterial, i_objEventbox, i_objScoreBonus   tile templates, hidden
//       btnReplay                  replay                        (Result.OnClick_Play)
//       Button_Lobby               back to the lobby             (Result.OnClick_Barber)
//       Button_Shop                the store over the screen     (Result.OnClick_Shop)
//       Button_AdReward            the prize video               (Result.OnClick_AdRewardVideo)
//       btnADCoinReward            the triple-coin video         (GameUIManager.OnClickADRewardCoin)
//         objADCoinOn, objADCoinOff
//       DoubleCoin                 DoubleCoinButton: i_btnDoubleCoin (the store), i_objDisable
//       Button_Share               share the result              (Result_Sharing.ShareNow)
//       Ranking                    Ranking: Toggle_Weekly, Toggle_Friend
//       i_objMaterialBox           the box (animator state "OpenBox")
//       i_objRay                   the rays (animator state "Fx_Ray")
//     SharingSpot                  what a shared picture shows, hidden
//
// Scripts tap e.g. "GameUIManager/i_cvsGame/Result/i_objResultUI/Button_Lobby".

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "game/runner/ui/result.hpp"

namespace game {

class GameUIManager;

inline constexpr float kResultBoxSeconds = 1.0f;
inline constexpr float kResultRaySeconds = 0.5f;

// Builds the screen under `canvas`, closed. `hub` receives the coin video's
// button; it may be null.
engine::Ref<Result> BuildResult(engine::Transform& canvas, GameUIManager* hub);

}  // namespace game

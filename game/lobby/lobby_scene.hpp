#pragma once
// The lobby scene "Main", built in code until it has a scene file:
//
//   Canvas_Lobby            the lobby canvas (i_cvsBarber), on once opened
//     i_objTop              the top bar's place
//     i_UILobby             the main menu layer
//       Button_Language     the language button (LobbyLanguageButton)
//       Button_AdReward     the free-reward video (OnRewardAdsButtonClicked)
//         Icon/i_imgAd_Currency, i_txtAdCount
//       Button_Youtube      the video-channel button, switched off at opening
//         Icon/i_imgYtb_Currency, i_txtYtbCount
//       i_btnNaverCafe      the fan-forum button, Korean only; opens the forum popup
//       Button_Run          opens the world map
//     WorldMap              the world map (i_worldmap, BuildWorldMap), hidden until opened
//   LobbyUIManager          the controller
//   i_cvsPopup ...          the popup layer (BuildPopupLayer)
//   JuxInGameManager        the run manager of the lobby (the lobby's show and hide)
//     HeroPreview           the hero preview's LookAtController, switched by them
//
// A script taps the language button at "Canvas_Lobby/i_UILobby/Button_Language".
// It reaches a run with "Canvas_Lobby/i_UILobby/Button_Run", then
// "Canvas_Lobby/WorldMap/Pattern_Easy" (or another difficulty) and
// "Canvas_Lobby/WorldMap/Scroll/Content/Theme_BakeryTown/Button_Play".

#include <functional>

#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/look_at_controller.hpp"
#include "game/runner/ui/world_map_ui.hpp"
#include "game/ui/popup/popup_factory.hpp"

namespace game {

inline constexpr const char* kLobbySceneName = "Main";

struct LobbyScene {
    engine::Ref<LobbyUIManager> lobby;
    engine::Ref<engine::Button> languageButton;
    engine::Ref<engine::Button> adRewardButton;
    engine::Ref<engine::Button> runButton;
    engine::Ref<WorldMap_UI> worldMap;
    PopupLayer popups;
    engine::Ref<JuxInGameManager> runManager;
    engine::Ref<LookAtController> heroLookAt;
};

// Builds the lobby's own objects and the popup layer into the active scene
// and returns them; the popups the lobby opens are not among them.
LobbyScene BuildLobbySceneParts();
// The scene builder: the parts above plus the language popup, the ad reward
// popup, the costume showcase and the forum popup, with the lobby's hooks
// to them.
void BuildLobbyScene();
// Subscribes every run manager made from now on (the lobby's and the run's)
// to the lobby's show and hide events, through the runner's hook.
void InstallRunManagerLobbyEvents();
// Registers BuildLobbyScene under "Main" with the current world's scenes,
// after InstallRunManagerLobbyEvents.
void RegisterLobbyScene();

// Runs at the end of every build of the lobby scene, for screens that other
// libraries add to it (the reward popups, for one). One per world.
void SetLobbySceneExtension(std::function<void(LobbyScene&)> extend);

}  // namespace game

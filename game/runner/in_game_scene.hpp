#pragma once
// The run scene "InGame", built in code until it has a scene file:
//
//   i_cvsInput                 the swipe canvas, under all others (sort order 0)
//     TouchArea                full-screen event trigger of the touch input, off until a run starts
//   GameUIManager              the run-flow hub; the run's panels plug into its fields
//     i_cvsGame                the run's UI canvas: the HUD, the countdown, the pause
//                              and continue popups (ui/run_panels_factory.hpp)
//       Result                 the result screen (ui/result_factory.hpp)
//   JuxInGameManager           the run manager; every receiver of its state is below it
//     JuxInGameCamera          the camera rig's base, with its animator (kCameraAnimations)
//       CameraShaker           m_cameraShaker
//         Camera               the run's view (kRunCameraOffset behind the hero, tilted down)
//     Runner                   the hero, with the touch input JuxInGameInputManager: the real
//                              one (JuxRunnerController, rig in hero_rig.hpp) or, when the
//                              world's setting asks for it, the scripted test hero
//                              (TestRunnerController, schedule "Runner/TestHeroSchedule")
//     Boss                     the boss, with a copy of its model (BuildBossModel)
//     PlatformPoolRegister     the segment templates into the pool "Default" (track_scene.hpp)
//     DynamicPlatform          the track, streamed around the hero
//       PlatformBuilder        the segments and the pattern rows (or, on request, the test track's layout)
//     PatternItemPoolManager   the theme's pattern item templates into the pool "Default"
//     PatternState             the run start's distances and theme (stand-in)
//     TwistPlatformController  the bend of the drawn track
//     Opening                  the opening (stand-in)
//     JuxChaseModeManager
//   TrackTemplates             the segment and obstacle templates, asleep (track_scene.hpp)
//   InGameTimeManager          the time scale
//   EffectManager              the run's effects (pool "Effect")
//   i_cvsPopup ...             the popup layer (BuildPopupLayer), with
//     StorePopup               the store window (an empty TabManager)
//     ADRewardPopup            the result video's reward popup
//     PackagePopup             the package offer (the base EventPackagePopup)

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_input_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/standin/test_runner_controller.hpp"
#include "game/runner/ui/result.hpp"
#include "game/runner/ui/run_panels_factory.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "game/ui/tab/tab_manager.hpp"

namespace game {

inline constexpr const char* kInGameSceneName = "InGame";
// The run's camera, from the rig's base on the hero: its place, its tilt
// down (degrees about the rig's right) and its vertical field of view.
inline constexpr engine::Vector3 kRunCameraOffset{0.0f, 5.0f, -9.0f};
inline constexpr float kRunCameraPitch = 15.0f;
inline constexpr float kRunCameraFieldOfView = 60.0f;
// The camera animations the run asks for; the rig's animator has a state for each.
inline constexpr const char* kCameraAnimations[] = {"OpeningStart",        "CameraRotation",    "CameraLobby",
                                                    "Effect_JetpackStart", "Effect_JetpackEnd", "Effect_BikeJumpStart",
                                                    "Effect_BikeJumpEnd",  "Camera_Jump_Sp",    "Fadeout"};

// The boss's model template (asleep), from the placeholder model
// "ArtResources/Prefabs/InGame/<modelName>": its BossAnimatorReciever names
// the throw point "ObjectPoint" (below the throws' apex), the robot's
// animator on "Robot" (controller "ArtResources/Animator/BossRobot") and the
// pot's on "Pot", the rockets' target ("ArtResources/Animator/BossPot").
// A controller that does not load leaves its animator without states (logged).
engine::GameObject* BuildBossModel(std::string_view modelName);

// Which hero the run scene builds; a setting of the current world, real
// unless set.
enum class HeroKind : uint8_t { Real = 0, Test = 1 };
void SetInGameHero(HeroKind kind);
HeroKind InGameHero();
// The session's words for it, "real" and "test". Any other word is logged
// and changes nothing (false).
bool SelectInGameHero(std::string_view word);

struct InGameScene {
    engine::Ref<GameUIManager> hub;
    engine::Ref<JuxInGameManager> manager;
    // The hero, whichever kind; the typed one of its kind is set, the other is none.
    engine::Ref<RunnerController> runner;
    engine::Ref<TestRunnerController> testRunner;
    engine::Ref<JuxRunnerController> heroRunner;
    engine::Ref<Result> result;
    engine::Ref<JuxInGameCamera> camera;
    engine::Ref<JuxInGameInputManager> input;
    engine::Ref<InGameTimeManager> time;
    engine::Ref<TabManager> store;
    RunPanels panels;
    PopupLayer popups;
};

// Builds the scene's objects into the active scene and returns them.
InGameScene BuildInGameSceneParts();
// The scene builder: the parts, then the extension.
void BuildInGameScene();
// Registers BuildInGameScene under "InGame" with the current world's scenes.
void RegisterInGameScene();
// Runs at the end of every build of the run scene, for what libraries above
// the runner add to it (the start-up loader of a direct start, the run's
// panels). One per world.
void SetInGameSceneExtension(std::function<void(InGameScene&)> extend);

}  // namespace game

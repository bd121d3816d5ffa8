/*
 * Feeds scripted touches, arrow keys and raw pointer events to the input manager and compares the
 * commands that the hero double records. The manager sits on the hero's object and reaches the
 * touch area through its event trigger reference. Order matters: build the scene, set the run's
 * state, then step once so that the manager's start can read the screen and fill the trigger.
 * Scripted input is booked by frame number, so a test books events for the coming frame first and
 * steps through them afterwards.
 */
#include "game/runner/jux_in_game_input_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/screen.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"

namespace runner_parts_test {
namespace {

using engine::KeyCode;
using engine::Vector2;
using game::JuxInGameInputManager;
using STATE = game::InGameManager::STATE;
using Commands = std::vector<std::string>;

constexpr Vector2 kCenter{540.0f, 960.0f};

// A full-screen trigger on a canvas, the hero double with the input manager
// on its object, a run that is PLAYING, and scripted input.
class InputWorld {
public:
    // The trigger reference is set after AddComponent but before the first step, because the
    // manager's start is what hooks its handlers onto it. With withTrigger false the pointer stays
    // null and the manager gets an empty reference.
    void Build(HeroDouble* runner, bool withTrigger) {
        input = &engine::ScriptedInput::Install();
        if (withTrigger) {
            auto* canvas = engine::GameObject::Create("i_cvsInput");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
            auto* area = engine::GameObject::Create("TouchArea", &canvas->transform());
            auto* rect = area->AddComponent<engine::RectTransform>();
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {1.0f, 1.0f};
            area->AddComponent<engine::Image>();
            trigger = area->AddComponent<engine::EventTrigger>();
        }
        hero = runner;
        manager = hero->gameObject().AddComponent<JuxInGameInputManager>();
        manager->i_eventTrigger = engine::Ref<engine::EventTrigger>(trigger);
    }

    engine::ScriptedInput* input = nullptr;
    engine::EventTrigger* trigger = nullptr;
    HeroDouble* hero = nullptr;
    JuxInGameInputManager* manager = nullptr;
};

// The current frame's input has already been handled, so the earliest frame a test can script is
// the one the next Step runs.
int64_t NextFrame() { return engine::Time::FrameCount() + 1; }

class InputTest : public RunPartsTest {
protected:
    void SetUp() override {
        RunPartsTest::SetUp();
        w.Build(Make<HeroDouble>("Runner"), true);
        SetState(STATE::PLAYING);
        Step();  // Start: the threshold and the trigger's entries
    }
    // Finger 0 from `from` to `to` over `frames` frames, then up, and a frame more.
    void Swipe(Vector2 from, Vector2 to, int frames = 5) {
        w.input->Swipe(NextFrame(), from, to, frames);
        // Five move frames need 8 steps: one for the press, five for the moves, one for the
        // release and one spare.
        Step(frames + 3);
    }
    // All the keys go down in the same frame and up in the next. The two steps play both frames,
    // so the next Press starts with these keys released.
    void Press(std::initializer_list<KeyCode> keys) {
        const int64_t at = NextFrame();
        for (KeyCode key : keys) {
            w.input->Key(at, key, true);
            w.input->Key(at + 1, key, false);
        }
        Step(2);
    }
    Commands& Got() { return w.hero->commands; }

    InputWorld w;
};

struct SwipeCase {
    const char* name;
    Vector2 to;
    const char* command;
};

class SwipeTest : public RunPartsWorld, public ::testing::WithParamInterface<SwipeCase> {};

// Screen pixels with y up: a swipe with a rising y is Up.
TEST_P(SwipeTest, EachDirectionGivesItsCommandOnce) {
    InputWorld w;
    w.Build(Make<HeroDouble>("Runner"), true);
    SetState(STATE::PLAYING);
    Step();
    w.input->Swipe(NextFrame(), kCenter, kCenter + GetParam().to, 5);
    Step(8);
    EXPECT_EQ(w.hero->commands, Commands{GetParam().command}) << GetParam().name;
}

// The last two cases are slanted. (200, 150) points about 36.9 degrees above right, which is 45 -
// 36.9 = 8.1 on SwipeAngle's scale and so inside Right's quarter; (-200, -150) comes to 188.1,
// inside Left's.
INSTANTIATE_TEST_SUITE_P(Directions, SwipeTest,
                         ::testing::Values(SwipeCase{"Right", {200.0f, 0.0f}, "Right"},
                                           SwipeCase{"Left", {-200.0f, 0.0f}, "Left"},
                                           SwipeCase{"Up", {0.0f, 200.0f}, "Up"},
                                           SwipeCase{"Down", {0.0f, -200.0f}, "Down"},
                                           SwipeCase{"UpMostlyRight", {200.0f, 150.0f}, "Right"},
                                           SwipeCase{"DownMostlyLeft", {-200.0f, -150.0f}, "Left"}),
                         CaseName<SwipeCase>);

// Angles run clockwise from the up-right diagonal, which is 0: right is 45, down 135, left 225 and
// up 315. The quarters therefore begin on the diagonals.
struct AngleCase {
    const char* name;
    Vector2 delta;
    float angle;
    const char* command;
};

class SwipeAngleTest : public RunPartsWorld, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(SwipeAngleTest, EachCommandCoversTheQuarterCentredOnItsDirection) {
    const AngleCase& c = GetParam();
    EXPECT_FLOAT_EQ(JuxInGameInputManager::SwipeAngle(kCenter, kCenter + c.delta), c.angle) << c.name;
    auto* hero = Make<HeroDouble>("Runner");
    auto* manager = hero->gameObject().AddComponent<JuxInGameInputManager>();
    Step();
    manager->SwipeGesture(c.angle);
    EXPECT_EQ(hero->commands, Commands{c.command}) << c.name;
}

// The four diagonals pin the borders: each belongs to the quarter that starts there, so 90 is Down
// and no longer Right, and 270 is Up and no longer Left.
INSTANTIATE_TEST_SUITE_P(Angles, SwipeAngleTest,
                         ::testing::Values(AngleCase{"UpRightDiagonal", {100.0f, 100.0f}, 0.0f, "Right"},
                                           AngleCase{"DownRightDiagonal", {100.0f, -100.0f}, 90.0f, "Down"},
                                           AngleCase{"DownLeftDiagonal", {-100.0f, -100.0f}, 180.0f, "Left"},
                                           AngleCase{"UpLeftDiagonal", {-100.0f, 100.0f}, 270.0f, "Up"},
                                           AngleCase{"Right", {100.0f, 0.0f}, 45.0f, "Right"},
                                           AngleCase{"Down", {0.0f, -100.0f}, 135.0f, "Down"},
                                           AngleCase{"Left", {-100.0f, 0.0f}, 225.0f, "Left"},
                                           AngleCase{"Up", {0.0f, 100.0f}, 315.0f, "Up"}),
                         CaseName<AngleCase>);

TEST_P(InputTest, TheCommandComesWhileTheFingerStillMoves) {
    // 300 pixels over 10 frames is 30 per frame, so the first move alone is already past the swipe
    // threshold.
    w.input->Swipe(NextFrame(), kCenter, kCenter + Vector2{300.0f, 0.0f}, 10);
    Step(2);  // down, then the first move of 30 pixels
    EXPECT_EQ(Got(), Commands{"Right"});
    Step(10);
    EXPECT_EQ(Got(), Commands{"Right"}) << "nothing more on the rest of the move or the release";
}

TEST_P(InputTest, AFingerThatStopsAndMovesOnGivesOneCommand) {
    // The first move of 40 pixels gives the command. After that the press is used up: neither the
    // pause nor the turn to the left adds another before the finger lifts.
    const int64_t at = NextFrame();
    w.input->TouchDown(at, 0, kCenter);
    w.input->TouchMove(at + 1, 0, kCenter + Vector2{0.0f, 40.0f});
    // Still for five frames, then on upwards and across.
    w.input->TouchMove(at + 7, 0, kCenter + Vector2{0.0f, 200.0f});
    w.input->TouchMove(at + 8, 0, kCenter + Vector2{-300.0f, 200.0f});
    w.input->TouchUp(at + 9, 0);
    Step(12);
    EXPECT_EQ(Got(), Commands{"Up"});
}

TEST_P(InputTest, ATapGivesNoCommand) {
    w.input->Tap(NextFrame(), kCenter);
    Step(3);
    EXPECT_TRUE(Got().empty());
}

TEST_P(InputTest, AShortSwipeBelowTheDragThresholdCountsOnReleaseAndIsLogged) {
    // 8 pixels: past the 6-pixel swipe threshold, short of the UI's drag start.
    engine::EventSystem::PointerDown(0, kCenter);
    // Events sent straight to the event system carry no move, so the release has to measure the
    // distance itself. Straight down is 135 on the angle scale, the number the log line must show.
    engine::EventSystem::PointerUp(0, kCenter + Vector2{0.0f, -8.0f});
    EXPECT_EQ(Got(), Commands{"Down"});
    EXPECT_TRUE(LogContains("swipe angle 135"));
    // 5 pixels: not a swipe.
    engine::EventSystem::PointerDown(0, kCenter);
    // The list still holds the one Down from before; a second entry would mean 5 pixels had
    // counted.
    engine::EventSystem::PointerUp(0, kCenter + Vector2{0.0f, -5.0f});
    EXPECT_EQ(Got(), Commands{"Down"});
}

TEST_P(InputTest, ArrowKeysSteerAndOnlyTheFirstOfAFrameCounts) {
    Press({KeyCode::Left});
    Press({KeyCode::Right});
    Press({KeyCode::Up});
    Press({KeyCode::Down});
    Press({KeyCode::Space});
    EXPECT_EQ(Got(), (Commands{"Left", "Right", "Up", "Down", "TryRide"}));
    Got().clear();
    // Down and Up are scripted before Right, yet Right wins: the manager's own order of checks
    // decides, not the order of the presses. Space loses to Left in the same way.
    Press({KeyCode::Down, KeyCode::Up, KeyCode::Right});
    EXPECT_EQ(Got(), Commands{"Right"}) << "right comes before up and down";
    Got().clear();
    Press({KeyCode::Space, KeyCode::Left});
    EXPECT_EQ(Got(), Commands{"Left"});
}

TEST_P(InputTest, NothingCountsOutsidePlaying) {
    for (STATE state : {STATE::START_INGAME, STATE::GAME_END, STATE::LOBBY}) {
        SetState(state);
        Swipe(kCenter, kCenter + Vector2{200.0f, 0.0f});
        Press({KeyCode::Left});
        EXPECT_TRUE(Got().empty()) << engine::EnumName(state);
    }
    // Input from the other states must be dropped and not saved up, or this list would hold more
    // than the one Left.
    SetState(STATE::PLAYING);
    Press({KeyCode::Left});
    EXPECT_EQ(Got(), Commands{"Left"});
}

TEST_P(InputTest, ThePauseSwitchesTheTriggerOffAndTheResumeAndTheStartOn) {
    game::GameUIManager::OnPauseRunning->Raise();
    EXPECT_FALSE(w.trigger->Enabled());
    Swipe(kCenter, kCenter + Vector2{200.0f, 0.0f});
    EXPECT_TRUE(Got().empty()) << "no swipe reaches a switched-off trigger";
    game::GameUIManager::OnResumeRunning->Raise();
    EXPECT_TRUE(w.trigger->Enabled());
    Swipe(kCenter, kCenter + Vector2{200.0f, 0.0f});
    EXPECT_EQ(Got(), Commands{"Right"});
    game::GameUIManager::OnPauseRunning->Raise();
    game::GameUIManager::OnStartRunning->Raise();
    EXPECT_TRUE(w.trigger->Enabled());
}

TEST_P(InputTest, AGoneManagerHearsNoRunEvents) {
    // Only the component goes; the trigger stays enabled on its own object. A subscription that
    // outlived the manager would show as a trigger switched off by the pause.
    engine::DestroyImmediate(w.manager);
    Step();
    game::GameUIManager::OnPauseRunning->Raise();
    EXPECT_TRUE(w.trigger->Enabled());
}

RUNNER_FRAME_TIMES(InputTest);

struct DpiCase {
    const char* name;
    float dpi;
    float pixels;
};

class SwipeThresholdTest : public RunPartsWorld, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(SwipeThresholdTest, IsThreeHundredthsOfAnInchOfTheScreen) {
    // The dpi has to be set before the step, since the manager works out its threshold at start.
    engine::Screen::SetDpi(GetParam().dpi);
    auto* manager = Make<HeroDouble>("Runner")->gameObject().AddComponent<JuxInGameInputManager>();
    Step();
    EXPECT_FLOAT_EQ(manager->MinSwipeDistancePixels(), GetParam().pixels) << GetParam().name;
}

// The threshold is dpi * 0.03: 200 gives 6 and 480 gives 14.4. An unknown dpi of 0 would give a
// threshold of zero, so it falls back to 6, the value for 200.
INSTANTIATE_TEST_SUITE_P(Screens, SwipeThresholdTest,
                         ::testing::Values(DpiCase{"Unknown", 0.0f, 6.0f}, DpiCase{"Dpi200", 200.0f, 6.0f},
                                           DpiCase{"Dpi480", 480.0f, 14.4f}),
                         CaseName<DpiCase>);

class NoTriggerTest : public RunPartsWorld {};

// Adding the touch handlers can fail only for want of the trigger: logged, keys still steer.
TEST_F(NoTriggerTest, WithoutTheTriggerTheLossIsLoggedAndKeysStillSteer) {
    InputWorld w;
    w.Build(Make<HeroDouble>("Runner"), false);
    SetState(STATE::PLAYING);
    Step();
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no event trigger"));
    w.input->Key(NextFrame(), KeyCode::Up, true);
    Step();
    EXPECT_EQ(w.hero->commands, Commands{"Up"});
    game::GameUIManager::OnResumeRunning->Raise();  // nothing to switch, no crash
}

}  // namespace
}  // namespace runner_parts_test

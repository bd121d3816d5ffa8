/*
 * Checks how ScriptedInput turns calls that name a frame into the touches, keys and buttons that
 * Input reports. Most tests queue a gesture, then let Run step the world and compare one short
 * string per frame for finger 0. Fingers other than 0 don't appear in those strings, so their
 * faults are looked for in the log.
 */
#include "engine/input/scripted_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/input/input.hpp"
#include "tests/support/world_fixture.hpp"

using namespace engine;

namespace {

class ScriptedInputTest : public testing_support::WorldTest {
protected:
    // Finger 0's phase and position this frame, or "-" when it is not listed.
    std::string FingerZero() {
        for (const Touch& t : Input::Touches()) {
            if (t.fingerId != 0) continue;
            // Indexed by the value of the phase, so the names must stay in the order of the
            // TouchPhase enumerators.
            static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
            // The casts drop the fraction, so 99.99 would read as 99. The positions scripted here
            // are whole numbers at each frame.
            return std::string(names[static_cast<int>(t.phase)]) + " " +
                   std::to_string(static_cast<int>(t.position.x)) + "," +
                   std::to_string(static_cast<int>(t.position.y));
        }
        return "-";
    }
    // Entry 0 belongs to the next Step, so entries match script frames 1, 2 and so on only if no
    // Step ran before.
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            out.push_back(FingerZero());
        }
        return out;
    }
};

}  // namespace

TEST_F(ScriptedInputTest, InstalledBackEndIsTheOnePolledFromTheFirstFrame) {
    ScriptedInput& script = ScriptedInput::Install();
    // The reference from Install must be the installed object itself, or events queued through it
    // would never be polled.
    EXPECT_EQ(&Backends::Input(), &script);
    script.TouchDown(1, 0, {1, 2});
    EXPECT_EQ(Run(1), (std::vector<std::string>{"began 1,2"}));
}

// Made by hand and installed directly, it still starts the input module.
TEST_F(ScriptedInputTest, DirectInstallAlsoPollsFromTheFirstFrame) {
    auto script = std::make_unique<ScriptedInput>();
    script->Tap(1, {3, 4});
    // The move gives up ownership and leaves script null, so the tap has to be queued before this
    // line.
    Backends::Install(nullptr, std::move(script), nullptr);
    EXPECT_EQ(Run(2), (std::vector<std::string>{"began 3,4", "ended 3,4"}));
}

TEST_F(ScriptedInputTest, SwipeMovesLinearlyAndLiftsAfterTheLastMove) {
    ScriptedInput& script = ScriptedInput::Install();
    // Down on frame 2, then three equal moves of {100, -20} on frames 3 to 5, and the lift on
    // frame 6. The lift has a frame of its own, so the end point is first seen as a move.
    script.Swipe(2, {0, 0}, {300, -60}, 3);
    EXPECT_EQ(Run(7), (std::vector<std::string>{"-", "began 0,0", "moved 100,-20", "moved 200,-40", "moved 300,-60",
                                                "ended 300,-60", "-"}));
}

TEST_F(ScriptedInputTest, SwipeOfNoFramesLogsAndTakesOne) {
    ScriptedInput& script = ScriptedInput::Install();
    script.Swipe(1, {0, 0}, {10, 0}, 0);
    // The error is logged by the call itself, before any Step. The swipe is then run as if 1 frame
    // had been asked for, with the whole distance in one move.
    EXPECT_TRUE(LogContains(LogLevel::Error, "Swipe: needs at least 1 frame"));
    EXPECT_EQ(Run(4), (std::vector<std::string>{"began 0,0", "moved 10,0", "ended 10,0", "-"}));
}

// The session runner adds taps at run time, often for the frame it is in.
TEST_F(ScriptedInputTest, EventsForThePresentOrPastComeAtTheNextPoll) {
    ScriptedInput& script = ScriptedInput::Install();
    Step(5);
    script.TouchDown(world().FrameCount(), 0, {7, 7});  // this frame's poll already ran
    // Frame 2 is long past after five steps. The event is kept, not dropped, and comes with the
    // next poll, on frame 6.
    script.Key(2, KeyCode::Escape, true);
    EXPECT_EQ(script.Pending(), 2u);
    Step();
    EXPECT_EQ(FingerZero(), "began 7,7");
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_EQ(script.Pending(), 0u);
}

// A press and release in the same poll would never be seen by the game.
TEST_F(ScriptedInputTest, DownAndUpInOnePollStillLastOneFrame) {
    ScriptedInput& script = ScriptedInput::Install();
    script.TouchDown(1, 0, {5, 5});
    script.TouchUp(1, 0);
    script.TouchDown(1, 0, {6, 6});  // and a second press waits its turn too
    script.TouchUp(1, 0);
    script.MouseButton(1, 2, true, {1, 1});
    script.MouseButton(1, 2, false, {1, 1});
    std::vector<std::string> seen;
    std::vector<bool> middleDown, middleUp;
    for (int i = 0; i < 5; ++i) {
        Step();
        seen.push_back(FingerZero());
        middleDown.push_back(Input::GetMouseButtonDown(2));
        middleUp.push_back(Input::GetMouseButtonUp(2));
    }
    // Each touch event that would hide the one before it is put off by a frame, so the four events
    // scripted for frame 1 spread over frames 1 to 4. Button 2 still goes up on frame 2: it
    // doesn't wait for the touches.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 5,5", "ended 5,5", "began 6,6", "ended 6,6", "-"}));
    EXPECT_EQ(middleDown, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(middleUp, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(ScriptedInputTest, InconsistentTouchEventsWarnAndAreSafe) {
    ScriptedInput& script = ScriptedInput::Install();
    script.TouchMove(1, 3, {1, 1});
    script.TouchUp(1, 3);
    script.TouchDown(2, 0, {1, 1});
    // A second down for a finger that is already down is taken as a move, so frame 3 shows "moved
    // 2,2" and no new touch.
    script.TouchDown(3, 0, {2, 2});
    // A bad button is refused when it is scripted, which is why its log line is checked before any
    // frame runs.
    script.MouseButton(1, 5, true, {0, 0});
    EXPECT_TRUE(LogContains(LogLevel::Error, "button 5 does not exist"));
    EXPECT_EQ(Run(3), (std::vector<std::string>{"-", "began 1,1", "moved 2,2"}));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "finger 3 is not down"));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "finger 0 is already down"));
}

/*
 * Steps the engine frame by frame with scripted or hand-built input and checks what the static
 * Input and Screen calls report after each Step. Tests on the first fixture mostly queue events by
 * frame number through ScriptedInput; an event has to be queued before the Step that reaches its
 * frame if it is to be seen on that frame. Tests on the second fixture push raw snapshots into a
 * NullInputBackend, one of which is taken per Step, and some read back the pause and focus
 * callbacks it gathers. Expected results are mostly tables whose row i stands for frame i + 1.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "engine/backend/screen.hpp"
#include "engine/input/scripted_input.hpp"
#include "tests/support/world_fixture.hpp"

using namespace engine;

namespace {

// One row of the touch list a frame should give. The delta is the move since the frame before, so
// it is {0, 0} for a finger that has just begun.
struct Expected {
    int finger;
    Vector2 position;
    Vector2 delta;
    TouchPhase phase;
};

// The switch has no default label, so a compiler with switch warnings on can point out an
// enumerator that is added later. The "?" is reached only by a value outside the five cases.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

std::string Describe(const std::vector<Touch>& touches) {
    std::string out;
    for (const Touch& t : touches) {
        out += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + "(" + std::to_string(t.position.x) + "," +
               std::to_string(t.position.y) + " d" + std::to_string(t.deltaPosition.x) + "," +
               std::to_string(t.deltaPosition.y) + ") ";
    }
    return out;
}

// Exact comparison: the positions and deltas here are exact in float.
void ExpectTouches(const std::vector<Expected>& expected, int64_t frame) {
    const std::vector<Touch>& touches = Input::Touches();
    // The trace is attached to each failure until this function returns, so a mismatch shows its
    // frame and the full list that was seen.
    SCOPED_TRACE("frame " + std::to_string(frame) + ": " + Describe(touches));
    // Both sizes are asserted, not just expected, because the loop indexes both lists by the
    // expected count. An ASSERT here leaves only this function; the caller goes on to its next
    // frame.
    ASSERT_EQ(Input::TouchCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(touches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Access by index has to agree with the list, and the list is compared in order, so right
        // touches in the wrong order fail too.
        const Touch byIndex = Input::GetTouch(static_cast<int>(i));
        EXPECT_EQ(byIndex.fingerId, touches[i].fingerId);
        EXPECT_EQ(touches[i].fingerId, expected[i].finger);
        EXPECT_EQ(touches[i].phase, expected[i].phase);
        EXPECT_EQ(touches[i].position.x, expected[i].position.x);
        EXPECT_EQ(touches[i].position.y, expected[i].position.y);
        EXPECT_EQ(touches[i].deltaPosition.x, expected[i].delta.x);
        EXPECT_EQ(touches[i].deltaPosition.y, expected[i].delta.y);
    }
}

class InputTest : public testing_support::WorldTest {};

}  // namespace

// Two fingers with ids that differ from their list index: the list keeps
// the order of first contact, and a lifted finger shows as Ended once.
TEST_F(InputTest, TwoFingerSequenceGivesPhasesDeltasAndIds) {
    ScriptedInput& script = ScriptedInput::Install();
    // The arguments are frame, finger id and position. Frame 1 is the first Step.
    script.TouchDown(1, 4, {100, 200});
    script.TouchDown(2, 1, {500, 600});
    script.TouchMove(3, 4, {110, 190});
    script.TouchMove(3, 1, {520, 600});
    // frame 4: nothing moves
    script.TouchUp(5, 4);
    // Finger 1 moves in the same frame that finger 4 lifts, so one finger's end must not disturb
    // the other's phase or delta. On frame 6 finger 4 is gone and finger 1 has moved from index 1
    // to index 0.
    script.TouchMove(5, 1, {530, 610});
    script.TouchUp(6, 1);

    // Deltas are against the previous frame, not the first contact. Finger 4 goes from {100, 200}
    // to {110, 190} on frame 3, which gives {10, -10}, and the quiet frame 4 sets it back to {0,
    // 0}.
    const std::vector<std::vector<Expected>> frames = {
        /*1*/ {{4, {100, 200}, {0, 0}, TouchPhase::Began}},
        /*2*/ {{4, {100, 200}, {0, 0}, TouchPhase::Stationary}, {1, {500, 600}, {0, 0}, TouchPhase::Began}},
        /*3*/ {{4, {110, 190}, {10, -10}, TouchPhase::Moved}, {1, {520, 600}, {20, 0}, TouchPhase::Moved}},
        /*4*/ {{4, {110, 190}, {0, 0}, TouchPhase::Stationary}, {1, {520, 600}, {0, 0}, TouchPhase::Stationary}},
        /*5*/ {{4, {110, 190}, {0, 0}, TouchPhase::Ended}, {1, {530, 610}, {10, 10}, TouchPhase::Moved}},
        /*6*/ {{1, {530, 610}, {0, 0}, TouchPhase::Ended}},
        /*7*/ {},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        Step();
        // Ties the table to the script: if the counter did not start at 1 and grow by one per
        // Step, the rows would be compared with the wrong frames.
        ASSERT_EQ(world().FrameCount(), static_cast<int64_t>(i + 1));
        ExpectTouches(frames[i], world().FrameCount());
    }
    // All seven scripted events must have been handed out, none left waiting for a later frame.
    EXPECT_EQ(script.Pending(), 0u);
}

// The same touches read from Update of a behaviour: input is polled before
// any game code of the frame runs.
TEST_F(InputTest, BehavioursSeeThisFramesTouchesInUpdate) {
    // Adds one entry per listed touch per Update, so a frame without touches leaves no trace in
    // seen.
    struct Reader : Behaviour {
        std::vector<TouchPhase> seen;
        void Update() override {
            for (const Touch& t : Input::Touches()) seen.push_back(t.phase);
        }
    };
    ScriptedInput::Install().Tap(2, {5, 5});
    Reader* reader = world().CreateGameObject("reader", nullptr, true)->AddComponent<Reader>();
    // The tap begins on frame 2 and ends on frame 3. Frames 1 and 4 add nothing, so four steps
    // give exactly two entries; touches polled after Update would not be seen on their own frame.
    Step(4);
    EXPECT_EQ(reader->seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputTest, KeyPressedAndReleasedHoldForExactlyOneFrame) {
    ScriptedInput& script = ScriptedInput::Install();
    script.Key(2, KeyCode::Space, true);
    script.Key(3, KeyCode::Space, true);  // a repeat while held is no new press
    script.Key(5, KeyCode::Space, false);
    struct Row {
        bool down, held, up;
    };
    // On the press frame down and held are both true, while on the release frame up is true and
    // held is already false. The repeat on frame 3 leaves down false.
    const std::vector<Row> rows = {
        /*1*/ {false, false, false}, /*2*/ {true, true, false},  /*3*/ {false, true, false},
        /*4*/ {false, true, false},  /*5*/ {false, false, true}, /*6*/ {false, false, false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), rows[i].down);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), rows[i].held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), rows[i].up);
        // A key that is never scripted must stay up while another one changes.
        EXPECT_FALSE(Input::GetKey(KeyCode::Enter));
    }
}

TEST_F(InputTest, KeyPressedAndReleasedInOneFrameShowsBoth) {
    ScriptedInput& script = ScriptedInput::Install();
    script.Key(1, KeyCode::Digit0, true);
    // Both edges land in frame 1. Unlike a touch or a mouse button, a key released in the poll
    // that pressed it is not kept down for a further frame: both edges show at once, and held
    // reads false because the last state is up.
    script.Key(1, KeyCode::Digit0, false);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Digit0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Digit0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Digit0));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Digit0));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Digit0));
}

TEST_F(InputTest, EscapeAndAndroidBackAreTheBackKey) {
    struct Case {
        KeyCode key;
        bool back;
    };
    const Case cases[] = {
        {KeyCode::Escape, true}, {KeyCode::Back, true}, {KeyCode::Backspace, false}, {KeyCode::Enter, false}};
    ScriptedInput& script = ScriptedInput::Install();
    // Each case takes two frames, press then release, so the four presses fall on frames 1, 3, 5
    // and 7. The events are queued just before the Step that delivers them.
    int64_t frame = 1;
    for (const Case& c : cases) {
        script.Key(frame, c.key, true);
        script.Key(frame + 1, c.key, false);
        Step();
        EXPECT_EQ(Input::BackKeyDown(), c.back) << static_cast<int>(c.key);
        Step();
        EXPECT_FALSE(Input::BackKeyDown()) << "held or released is not a press";
        frame += 2;
    }
}

TEST_F(InputTest, BadKeyAndButtonArgumentsLogAndReadFalse) {
    Step();
    // Bad arguments give an answer of false and a log line that names the value, so game code can
    // go on after the mistake.
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(9999)));
    EXPECT_TRUE(LogContains(LogLevel::Error, "unknown key code 9999"));
    EXPECT_FALSE(Input::GetKey(KeyCode::Unknown));
    EXPECT_FALSE(Input::GetMouseButtonDown(3));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_TRUE(LogContains(LogLevel::Error, "mouse button 3 does not exist"));
    // An index past the end gives a stand-alone touch with finger id -1 and phase Canceled, which
    // callers can tell from the real fingers in these tests.
    const Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_TRUE(LogContains(LogLevel::Error, "GetTouch: index 0 out of range"));
}

TEST_F(InputTest, DpiOfZeroIsReportedAsZero) {
    EXPECT_EQ(Screen::Dpi(), 0.0f);
    // A real value is set first, so the last check shows that zero replaces it and is not ignored
    // in favour of the old 326.
    Screen::SetDpi(326.0f);
    Screen::SetDpi(0.0f);
    Step();
    EXPECT_EQ(Screen::Dpi(), 0.0f);
}

// Finger 0 drives the primary pointer when only touches come in.
TEST_F(InputTest, FingerZeroIsThePrimaryPointer) {
    ScriptedInput& script = ScriptedInput::Install();
    script.TouchDown(2, 3, {900, 900});  // another finger does not press the pointer
    script.Tap(3, {40, 50});
    struct Row {
        bool down, held, up;
        Vector2 position;
    };
    // Finger 3 goes down at {900, 900} on frame 2, yet the pointer stays at {0, 0} and unpressed.
    // Finger 0 then presses button 0 on frame 3 and releases it on frame 4.
    const std::vector<Row> rows = {
        /*1*/ {false, false, false, {0, 0}},
        /*2*/ {false, false, false, {0, 0}},
        /*3*/ {true, true, false, {40, 50}},
        /*4*/ {false, false, true, {40, 50}},
        /*5*/ {false, false, false, {40, 50}},  // stays where the finger lifted
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(Input::GetMouseButtonDown(0), rows[i].down);
        EXPECT_EQ(Input::GetMouseButton(0), rows[i].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), rows[i].up);
        EXPECT_EQ(Input::MousePosition().x, rows[i].position.x);
        EXPECT_EQ(Input::MousePosition().y, rows[i].position.y);
    }
}

TEST_F(InputTest, MouseButtonsHaveEdgesAndMovePointer) {
    ScriptedInput& script = ScriptedInput::Install();
    // The arguments are frame, button, pressed and position. Nothing is scripted for frame 2,
    // which is why button 1 is held there without an edge.
    script.MouseButton(1, 1, true, {10, 20});
    script.MouseButton(3, 1, false, {30, 40});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition().x, 10.0f);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // A release carries a position too, and the pointer moves to it.
    EXPECT_EQ(Input::MousePosition().y, 40.0f);
}

TEST_F(InputTest, TypedTextLastsOneFrameAndIsValidUtf8) {
    ScriptedInput& script = ScriptedInput::Install();
    script.Text(1, "ab");
    // Text for the same frame is joined in the order it was queued, so these three bytes follow
    // "ab" in one string.
    script.Text(1, "\xEC\xBF\xA0");  // one Hangul syllable
    script.Text(3, std::string("x\xFF", 2));
    Step();
    EXPECT_EQ(Input::InputString(), "ab\xEC\xBF\xA0");
    Step();
    EXPECT_EQ(Input::InputString(), "");
    Step();
    // The byte 0xFF can't occur in UTF-8. It comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD, and the valid "x" before it is kept.
    EXPECT_EQ(Input::InputString(), "x\xEF\xBF\xBD");
    EXPECT_TRUE(LogContains(LogLevel::Warning, "not valid UTF-8"));
}

// Window events come through the same poll.
class WindowEventsTest : public testing_support::WorldTest {
protected:
    // The base SetUp comes first because the listeners below are added to its world. Both lambdas
    // hold this, so they may only be called while the fixture is alive.
    void SetUp() override {
        WorldTest::SetUp();
        Backends::Install(nullptr, std::make_unique<NullInputBackend>(), nullptr);
        Input::Attach();
        world().AddApplicationListener({[this](bool p) { calls.push_back(p ? "pause" : "resume"); },
                                        [this](bool f) { calls.push_back(f ? "focus" : "blur"); }, nullptr});
    }
    // Each call queues the snapshot for one later Step. The cast is to a reference, so if another
    // kind of back end is installed it throws std::bad_cast and the test fails at once.
    void Push(RawInput raw) { dynamic_cast<NullInputBackend&>(Backends::Input()).Push(std::move(raw)); }

    // Pause and focus callbacks share one list, so a test can check their order relative to each
    // other.
    std::vector<std::string> calls;
};

TEST_F(WindowEventsTest, ResizeSetsTheScreenAndABadSizeIsRefused) {
    RawInput resize;
    resize.resize = ScreenSize{720, 1280};
    Push(resize);
    RawInput bad;
    bad.resize = ScreenSize{0, 1280};
    // The bad size is taken on the second Step, after a good one has been applied, so the test can
    // show that a refused size leaves the old one standing.
    Push(bad);
    Step();
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    Step();
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_TRUE(LogContains(LogLevel::Error, "screen size must be positive"));
}

TEST_F(WindowEventsTest, FocusLossIsAPauseSentOncePerChange) {
    RawInput lost;
    lost.focus = FocusChange::Lost;
    RawInput gained;
    gained.focus = FocusChange::Gained;
    Push(lost);
    Push(lost);  // reported twice: still one change
    Push(gained);
    Push(gained);
    // Four steps take the four snapshots. Losing focus gives blur before pause, and gaining it
    // gives resume before focus; the second and fourth snapshots add nothing.
    Step(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(WindowEventsTest, FocusLossCancelsTouchesAndAHeldFingerBeginsAgain) {
    RawInput down;
    down.contacts = {{7, {1, 2}}};
    Push(down);
    // Copied from down, so finger 7 is still in contact in the snapshot that loses focus. Its
    // touch is canceled all the same, and the unchanged contact on frame 3 counts as a new touch.
    RawInput lost = down;
    lost.focus = FocusChange::Lost;
    Push(lost);
    Push(down);
    Step();
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(WindowEventsTest, QuitRequestEndsTheLoop) {
    RawInput quit;
    quit.quitRequested = true;
    Push(quit);
    // Pushing the request changes nothing yet; the world's flag is set by the Step that polls it.
    EXPECT_FALSE(world().QuitRequested());
    Step();
    EXPECT_TRUE(world().QuitRequested());
}

TEST_F(WindowEventsTest, DuplicateAndNonFiniteContactsAreSafe) {
    RawInput first;
    // Of two contacts with the same id in one snapshot the first wins: x is 10, not 99, and only
    // one touch is listed.
    first.contacts = {{2, {10, 10}}, {2, {99, 99}}};
    Push(first);
    RawInput broken;
    // One bad coordinate is enough to reject the position. The finger stays down at its last good
    // place, and since that has not changed its phase is Stationary.
    broken.contacts = {{2, {std::nanf(""), 10}}};
    Push(broken);
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position.x, 10.0f);
    EXPECT_TRUE(LogContains(LogLevel::Warning, "touch 2 reported twice"));
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).position.x, 10.0f);
    EXPECT_TRUE(LogContains(LogLevel::Warning, "non-finite position"));
}

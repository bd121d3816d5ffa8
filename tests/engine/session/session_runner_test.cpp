/*
 * Pins down how a session script is timed and reported. A script is parsed, handed to Start, which
 * can refuse it before any frame runs, and then played by Run or by repeated StepFrame calls.
 * Small behaviours in the world record the input they receive or write to the log, and the tests
 * compare that with the frames run, the error count and the trace. Expected frame numbers rest on
 * the fixture's 64 frames a second and on the first frame being 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/random/random.hpp"
#include "engine/session/session_runner.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::SessionRunner;

// Writes what input it sees each frame, as "F what".
class InputProbe : public engine::Behaviour {
public:
    // Points to a list owned by the test and is used without a check, so it must be set before the
    // first frame; AddProbe does that.
    std::vector<std::string>* seen = nullptr;

protected:
    void Update() override {
        const auto frame = std::to_string(engine::World::Current().FrameCount());
        for (const engine::Touch& t : engine::Input::Touches()) {
            // Phases in between are skipped, so a swipe leaves just two entries however many
            // frames it takes.
            if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Ended) {
                seen->push_back(frame + (t.phase == engine::TouchPhase::Began ? " began " : " ended ") +
                                std::to_string(static_cast<int>(t.position.x)) + " " +
                                std::to_string(static_cast<int>(t.position.y)));
            }
        }
        if (engine::Input::BackKeyDown()) seen->push_back(frame + " back");
        if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) seen->push_back(frame + " back up");
        // The order of these checks, not that of the script, sets the order of entries within a
        // frame. That is why "9 space" is expected before "9 text hi" although the script gives
        // the text first.
        if (engine::Input::GetKeyDown(engine::KeyCode::Space)) seen->push_back(frame + " space");
        if (!engine::Input::InputString().empty()) seen->push_back(frame + " text " + engine::Input::InputString());
    }
};

class SessionRunnerTest : public testing_support::WorldTest {
protected:
    // A parse failure is recorded but still returned as an empty optional, and callers dereference
    // the result at once. Pass only text that parses.
    std::optional<engine::SessionScript> Parse(const char* text) {
        auto script = engine::ParseSessionScript(text);
        EXPECT_TRUE(script) << text;
        return script;
    }
    void AddProbe() { GameObject::Create("Probe")->AddComponent<InputProbe>()->seen = &m_seen; }

    std::vector<std::string> m_seen;
};

TEST_F(SessionRunnerTest, InputReachesTheFrameItIsDueAt) {
    AddProbe();
    SessionRunner runner;
    ASSERT_TRUE(
        runner.Start(*Parse("at 3 tap 10 20\n"
                            "wait 2 frames\n"
                            "key back\n"
                            "at 9 text hi\n"
                            "key space down\n"
                            "at 12 swipe 0 0 40 0 4\n"
                            "wait 6 frames\n")));
    // The swipe begins at 12 and ends at 12 + 4 + 1 = 17. The closing wait keeps the session going
    // that long; otherwise it would stop at frame 12, where the last command is due, and the
    // release would not be seen.
    runner.Run();
    EXPECT_EQ(m_seen, (std::vector<std::string>{"3 began 10 20", "4 ended 10 20", "5 back", "6 back up", "9 space",
                                                "9 text hi", "12 began 0 0", "17 ended 40 0"}));
    EXPECT_EQ(runner.FramesRun(), 17);
    EXPECT_EQ(runner.Errors(), 0);
}

// How long a session runs: "quit" at F stops before F; otherwise it runs
// through the frame of the last command or the end of the last wait.
TEST_F(SessionRunnerTest, WhereTheSessionEnds) {
    // The next due frame starts at 1 and a wait adds to it; the session runs through the frame
    // before the one where the wait leads. So 3 and then 16 frames lead to 20 and give 19 frames
    // run, while a quit after "at 5" and a wait of 2 is due at 7 and gives 6. A wait of 0 takes
    // nothing away from the frame of the command before it.
    struct Case {
        const char* text;
        int64_t frames;
    } cases[] = {
        {"", 0},
        {"# only a comment\nseed 4\n", 0},
        {"wait 600 frames\n", 600},
        {"at 10 tap 1 1\n", 10},
        {"at 10 tap 1 1\nwait 0 frames\n", 10},
        {"at 10 quit\nat 20 tap 1 1\n", 9},
        {"quit\n", 0},
        {"wait 3 frames\nwait 0.25 seconds\n", 19},  // 0.25 s is 16 frames of 1/64 s
        {"at 5 tap 1 1\nwait 2 frames\nquit\n", 6},
    };
    for (const Case& c : cases) {
        ResetWorld();
        SessionRunner runner;
        const bool started = runner.Start(*Parse(c.text));
        EXPECT_TRUE(started) << c.text;
        // Skips only this case, so that the remaining ones are still tried.
        if (!started) continue;
        EXPECT_EQ(runner.Run(), c.frames) << c.text;
        EXPECT_TRUE(runner.Finished());
        // Stepping a finished session must refuse and leave the world alone; the frame count below
        // would show an extra frame.
        EXPECT_FALSE(runner.StepFrame());
        EXPECT_EQ(world().FrameCount(), c.frames) << c.text;
    }
}

TEST_F(SessionRunnerTest, AnOpenEndedSessionRunsOnPastTheScriptUntilQuit) {
    struct Case {
        const char* text;
        int64_t scriptEnd;  // frames run when ScriptEnded turns true
        int64_t frames;     // frames run in all, with a cap of 50
    } cases[] = {
        {"", 0, 50},
        {"at 10 tap 1 1\n", 10, 50},
        {"wait 20 frames\n", 20, 50},
        {"at 30 quit\n", -1, 29},
    };
    for (const Case& c : cases) {
        ResetWorld();
        SessionRunner runner;
        runner.SetOpenEnded(true);
        ASSERT_TRUE(runner.Start(*Parse(c.text))) << c.text;
        int64_t endedAt = -1;
        // The cap is tested first, so StepFrame is not called once 50 frames have run. ScriptEnded
        // is first seen true after the frame that follows the script's last one, hence the minus
        // one: a tap at 10 is noticed after frame 11 and recorded as 10. With a quit at 30,
        // StepFrame returns false before the loop body can see an end, so endedAt stays -1.
        while (runner.FramesRun() < 50 && runner.StepFrame()) {
            if (endedAt < 0 && runner.ScriptEnded()) endedAt = runner.FramesRun() - 1;
        }
        EXPECT_EQ(endedAt, c.scriptEnd) << c.text;
        EXPECT_EQ(runner.FramesRun(), c.frames) << c.text;
    }
}

TEST_F(SessionRunnerTest, RunStopsAtTheFrameLimitAndWhenTheWorldQuits) {
    SessionRunner runner;
    ASSERT_TRUE(runner.Start(*Parse("wait 100 frames\n")));
    // The argument caps the frames of this call. Reaching it does not finish the session, which
    // can be stepped further.
    EXPECT_EQ(runner.Run(30), 30);
    EXPECT_FALSE(runner.Finished());
    world().Quit();
    EXPECT_TRUE(runner.StepFrame());  // the frame in which the world asked to quit still counts
    EXPECT_FALSE(runner.StepFrame());
    EXPECT_EQ(runner.FramesRun(), 31);
}

// Waits in frames and unscaled seconds do not stretch with the time scale.
TEST_F(SessionRunnerTest, WaitsIgnoreTheTimeScale) {
    for (float scale : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        ResetWorld();
        engine::Time::SetTimeScale(scale);
        // The probe has to be added after the reset, since each pass needs one in its own new
        // world.
        AddProbe();
        SessionRunner runner;
        const bool started = runner.Start(*Parse("wait 0.5 seconds\ntap 1 1\nwait 10 frames\ntap 2 2\n"));
        EXPECT_TRUE(started);
        if (!started) continue;
        runner.Run();
        // Half a second is 32 frames, so the first tap falls on 33 at every scale, even when
        // scaled time stands still. Ten frames later the second begins at 43, which is also the
        // last frame, so its release is not recorded.
        EXPECT_EQ(m_seen, (std::vector<std::string>{"33 began 1 1", "34 ended 1 1", "43 began 2 2"})) << scale;
        // The list belongs to the fixture and outlives the world, so it is emptied before the next
        // scale.
        m_seen.clear();
    }
}

TEST_F(SessionRunnerTest, AnAtPassedDuringASecondsWaitRunsAtOnceWithAnError) {
    AddProbe();
    SessionRunner runner;
    // One second leads to frame 65, well past 20. Parsing and Start both accept this; the conflict
    // is reported only when the line's turn comes, and the tap is then delivered late instead of
    // being dropped.
    ASSERT_TRUE(runner.Start(*Parse("wait 1 seconds\nat 20 tap 5 5\n")));
    runner.Run();
    EXPECT_EQ(m_seen.front(), "65 began 5 5");
    EXPECT_EQ(runner.Errors(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "session script line 2: frame 20 had passed"));
}

TEST_F(SessionRunnerTest, ServicesGetTheirLinesAndTheirRecordsReachTheTrace) {
    SessionRunner runner;
    std::vector<std::string> calls;
    // The handler gets the words after the service name, along with the frame and the script line.
    // Its return value decides the outcome: false is counted as an error and logged with that line
    // number.
    runner.RegisterService("ads", [&](const engine::ServiceCall& call) {
        std::string line = std::to_string(call.frame) + " line " + std::to_string(call.line) + ":";
        for (const auto& a : call.args) line += " " + a;
        calls.push_back(line);
        runner.Record("service ads", "granted " + call.args.at(0));
        return true;
    });
    runner.RegisterService("billing", [](const engine::ServiceCall& call) { return !call.args.empty(); });
    ASSERT_TRUE(runner.Start(*Parse("service ads reward 5\nat 4 service ads skip\nat 6 service billing\n")));
    runner.Run();
    EXPECT_EQ(calls, (std::vector<std::string>{"1 line 1: reward 5", "4 line 2: skip"}));
    std::string trace = runner.TraceText();
    // The script line is traced before its handler runs, so what the handler records comes
    // directly after it.
    EXPECT_NE(trace.find("1 script line 1: service ads reward 5\n1 service ads: granted reward\n"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("4 service ads: granted skip\n"), std::string::npos);
    EXPECT_EQ(runner.Errors(), 1);
    EXPECT_NE(trace.find("6 log error: session script line 3: service 'billing' refused the call"), std::string::npos);
}

TEST_F(SessionRunnerTest, AnUnknownServiceRefusesTheScript) {
    SessionRunner runner;
    runner.RegisterService("ads", [](const engine::ServiceCall&) { return true; });
    ASSERT_FALSE(runner.Start(*Parse("service ads x\nwait 5 frames\nservice shop buy\nservice cloud\n")));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "session script line 3: unknown service 'shop'"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "session script line 4: unknown service 'cloud'"));
    EXPECT_FALSE(runner.Started());
    EXPECT_FALSE(runner.StepFrame());
    EXPECT_EQ(world().FrameCount(), 0);
}

// Logged text, trace lines and the runner's own records, in order, each with
// the frame it happened in.
class Talker : public engine::Behaviour {
protected:
    void Update() override {
        int64_t frame = engine::World::Current().FrameCount();
        // Log::Info appears in the trace with its level, as "2 log info: two", while Log::Trace
        // text follows the frame number directly, as "3 scene Somewhere".
        if (frame == 2) engine::Log::Info("two");
        if (frame == 3) engine::Log::Trace("scene Somewhere");
    }
};

TEST_F(SessionRunnerTest, TraceHoldsLogAndTraceLinesByFrame) {
    GameObject::Create("Talker")->AddComponent<Talker>();
    SessionRunner runner;
    std::vector<std::string> printed;
    // The line arrives as a view, so it is copied into a string to be kept past the call.
    runner.SetTraceOutput([&](std::string_view line) { printed.emplace_back(line); });
    ASSERT_TRUE(runner.Start(*Parse("at 3 tap 1 2\nwait 2 frames\n")));
    runner.Run();
    // Within frame 3 the script line comes first, because due commands are carried out before the
    // objects update. The wait leaves no trace line.
    std::vector<std::string> expected{"2 log info: two", "3 script line 1: at 3 tap 1 2", "3 scene Somewhere"};
    EXPECT_EQ(runner.Trace(), expected);
    EXPECT_EQ(printed, expected);
}

// A check looks at the trace made before its frame runs, leaves no line of
// its own, and a failed one is an error with its line number.
TEST_F(SessionRunnerTest, ExpectAndExpectNotCheckTheTraceSoFar) {
    GameObject::Create("Talker")->AddComponent<Talker>();
    SessionRunner runner;
    ASSERT_TRUE(
        runner.Start(*Parse("expect-not two\n"             // 1: frame 1, nothing logged yet
                            "at 3 expect log info: two\n"  // 2: logged in frame 2
                            "expect-not Somewhere\n"       // 3: frame 3 has not run
                            "at 4 expect scene Some\n"     // 4
                            "expect-not scene\n"           // 5: fails
                            "expect three\n"               // 6: fails
                            "wait 1 frames\n")));
    runner.Run();
    EXPECT_EQ(runner.Errors(), 2);
    std::vector<std::string> expected{"2 log info: two", "3 scene Somewhere",
                                      "4 log error: session script line 5: a trace line so far holds 'scene'",
                                      "4 log error: session script line 6: no trace line so far holds 'three'"};
    EXPECT_EQ(runner.Trace(), expected);
}

TEST_F(SessionRunnerTest, ScriptSeedSeedsTheSharedGenerator) {
    engine::Random expected(77);
    SessionRunner runner;
    ASSERT_TRUE(runner.Start(*Parse("seed 77\n")));
    // No frame is run, which shows that Start itself applies the seed. Both sides must draw with
    // the same bounds, as the first draw after seeding, for the values to agree.
    EXPECT_EQ(engine::SharedRandom::Range(0, 1000000), expected.Range(0, 1000000));
}

// Taps on objects by path: the locator tells where an object is on the
// screen; only active objects are found, first match in hierarchy order.
TEST_F(SessionRunnerTest, TapOnAnObjectByItsPath) {
    auto* canvas = GameObject::Create("Canvas");
    // Two objects share the path Canvas/Menu and the inactive one comes first, so the lookup has
    // to pass over it to reach the active Start.
    auto* hidden = GameObject::Create("Menu", &canvas->transform());
    GameObject::Create("Start", &hidden->transform());
    hidden->SetActive(false);
    auto* menu = GameObject::Create("Menu", &canvas->transform());
    GameObject::Create("Start", &menu->transform());
    GameObject::Create("Sign", &menu->transform());
    AddProbe();

    SessionRunner runner;
    runner.SetScreenLocator([](GameObject& object) -> std::optional<engine::Vector2> {
        // Gives a place only to a Start whose parent is active. Had the lookup picked the hidden
        // menu's Start, the tap would fail instead of landing at 300, 400.
        if (object.Name() == "Start" && object.transform().Parent()->gameObject().ActiveSelf()) {
            return engine::Vector2(300, 400);
        }
        return std::nullopt;
    });
    ASSERT_TRUE(
        runner.Start(*Parse("at 2 tap-ui Canvas/Menu/Start\n"
                            "at 4 tap-ui Canvas/Menu/Sign\n"
                            "at 5 tap-ui Canvas/Missing\n"
                            "at 6 tap-ui Canvas/Menu/Start/Deeper\n")));
    runner.Run();
    // The three failed lines produce no touch at all. Their messages tell two causes apart: Sign
    // is found but the locator has no place for it, while the other two paths lead to no active
    // object.
    EXPECT_EQ(m_seen, (std::vector<std::string>{"2 began 300 400", "3 ended 300 400"}));
    EXPECT_EQ(runner.Errors(), 3);
    EXPECT_TRUE(LogContains("line 2: 'Canvas/Menu/Sign' has no place on the screen"));
    EXPECT_TRUE(LogContains("line 3: no active object at 'Canvas/Missing'"));
    EXPECT_TRUE(LogContains("line 4: no active object at 'Canvas/Menu/Start/Deeper'"));
    EXPECT_NE(runner.TraceText().find("2 script line 1: tap at 300.0 400.0"), std::string::npos);
}

TEST_F(SessionRunnerTest, ARunnerRunsOneSession) {
    SessionRunner runner;
    ASSERT_TRUE(runner.Start(*Parse("wait 1 frames\n")));
    // The second Start is refused although no frame of the first session has run; having started
    // once is enough.
    EXPECT_FALSE(runner.Start(*Parse("wait 1 frames\n")));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "already run a session"));
}

}  // namespace

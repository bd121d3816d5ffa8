// The animator against the authored test controller (data/test_controller.json).
// Frames are 1/64 s, so every normalized time below is exact.

#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/engine/anim/anim_test_support.hpp"
#include "tests/support/failure_count.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace engine;
using anim_test::Frame;
using anim_test::Script;
using testing_support::FailureCount;

// Steps a small world frame by frame and checks what the Animator reports: the current and next
// state, normalized times, events, exit hooks and log lines. Requests and parameter changes take
// effect in the animator phase, which runs after Update and the routines but before LateUpdate, so
// tests make a request, step, and then read. A recorder in the fixture stores each event with its
// frame number, which makes order and timing comparable as text. Times are compared for exact
// equality, so the expected values are computed from the frame length.
constexpr float kDt = 1.0f / 64.0f;

// Holds the controller shared by the animators of a test, and the recorder's output in calls. A
// test sets onCall to run code in the middle of a dispatch, and must clear it before the locals it
// captures go out of scope.
class AnimatorTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Prepare();
    }

    // The test controller and an event recorder, in the current world.
    void Prepare() {
        calls.clear();
        controller = ReadAnimatorController(anim_test::ReadData("test_controller.json"), "test_controller.json");
        // On failure this leaves Prepare only, before the recorder is installed.
        ASSERT_TRUE(controller);
        // Writes entries such as "hero:OnWave(float 1.5)@8": object, handler, argument and frame.
        // The entry is stored before onCall runs, and the target is not touched afterwards, so the
        // callback may destroy it and the call is still counted.
        SetAnimationEventSink([this](GameObject& target, const std::string& handler, const AnimationEventArg& arg) {
            calls.push_back(target.Name() + ":" + handler + anim_test::ArgText(arg) + "@" + std::to_string(Frame()));
            if (onCall) {
                // Runs a copy, so the callback can replace or clear onCall without destroying the
                // function that is executing.
                auto f = onCall;
                f(target, handler);
            }
            return true;
        });
    }

    // The animator starts in the controller's default state, Idle, so tests that need Idle do not
    // call Play.
    Animator* Make(const std::string& name = "hero") {
        auto* go = GameObject::Create(name);
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    static std::string Current(const Animator& a, int layer = 0) { return a.GetCurrentStateInfo(layer).Name(); }
    static float Time(const Animator& a, int layer = 0) { return a.GetCurrentStateInfo(layer).NormalizedTime(); }

    // Counts matching lines at any log level since the log was last cleared. A line that contains
    // the text twice counts once.
    int LinesContaining(const std::string& text) const {
        int n = 0;
        for (const LogLine& line : LogLines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::shared_ptr<const AnimatorController> controller;
    std::vector<std::string> calls;
    std::function<void(GameObject&, const std::string&)> onCall;
};

TEST_F(AnimatorTest, PlayRequestIsSeenOnlyAfterTheAnimatorPhase) {
    Ref<Animator> a = Make();
    auto* script = a->gameObject().AddComponent<Script>();
    std::vector<std::string> seen;
    auto note = [&](const char* where) {
        seen.push_back(std::string(where) + std::to_string(Frame()) + ":" + Current(*a));
    };
    script->update = [&] {
        note("update");
        if (Frame() == 2) a->Play("Walk");
    };
    // Samples the state between Update and the animator phase. It shows that a Play made in Update
    // is still pending at that point.
    world().AddPhaseHook(FramePhase::Routines, [&] { note("routines"); });
    script->late = [&] {
        note("late");
        // Made after the animator phase: waits for the next frame's.
        if (Frame() == 2) a->Play("Jump");
    };
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"update1:Idle", "routines1:Idle", "late1:Idle",  //
                                              "update2:Idle", "routines2:Idle", "late2:Walk",  //
                                              "update3:Walk", "routines3:Walk", "late3:Jump"}));
    // A state played in a frame is advanced by that frame's animator phase.
    EXPECT_EQ(Time(*a), kDt / 0.5f);
}

TEST_F(AnimatorTest, NormalizedTimeGrowsByDeltaOverLengthAndKeepsGrowingPastOne) {
    struct Case {
        const char* state;
        float length;
        bool loop;
        int frames;
    };
    // The frame counts take both states past two plays. Walk reaches 300 / 64 / 2 = 2.34375 and
    // Jump 96 / 64 / 0.5 = 3. Jump does not loop, yet its time is not held at 1.
    for (const Case& c : {Case{"Walk", 2.0f, true, 300}, Case{"Jump", 0.5f, false, 96}}) {
        SCOPED_TRACE(c.state);
        Ref<Animator> a = Make();
        a->Play(c.state);
        Step(c.frames);
        AnimatorStateInfo info = a->GetCurrentStateInfo(0);
        EXPECT_TRUE(info.IsName(c.state));
        EXPECT_FALSE(info.IsName("Idle"));
        EXPECT_EQ(info.NameHash(), Animator::StringToHash(c.state));
        EXPECT_EQ(info.Length(), c.length);
        EXPECT_EQ(info.Loop(), c.loop);
        const float expected = static_cast<float>(c.frames) * kDt / c.length;
        EXPECT_EQ(info.NormalizedTime(), expected);
        // Its integer part counts the completed plays.
        EXPECT_EQ(static_cast<int>(info.NormalizedTime()), static_cast<int>(expected));
        EXPECT_GE(info.NormalizedTime(), 2.0f);
        // Destroy takes effect at the end of a frame, so the extra step removes this animator
        // before the next case creates its own.
        Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AnimatorTest, HelloHandsOverToIdleAtItsEndAndCallsItsExitHook) {
    Ref<Animator> a = Make();
    a->Play("Hello");  // 0.5 s: 32 frames
    Step(31);
    EXPECT_EQ(Current(*a), "Hello");
    EXPECT_EQ(Time(*a), 31.0f / 32.0f);
    Step();
    EXPECT_EQ(Current(*a), "Idle");
    // The frame that reaches the end enters Idle at 0 and does not advance it further. Idle's
    // first advance comes in the next frame.
    EXPECT_EQ(Time(*a), 0.0f);
    // An event at the very start of a state fires in the first frame it plays. The wave comes in
    // frame 8, when Hello's time is 8 / 32 = 0.25, and the exit hook in the frame of the handover.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"hero:OnHelloStart()@1", "hero:OnWave(float 1.5)@8", "hero:OnHelloDone()@32"}));
    Step();
    EXPECT_EQ(Time(*a), kDt);
}

TEST_F(AnimatorTest, DuringACrossFadeTheCurrentStateIsTheSourceUntilTheBlendEnds) {
    struct Case {
        const char* name;
        const char* from;  // its length sets a normalized duration
        std::function<void(Animator&)> request;
        const char* to;
        int blendFrames;
        float targetStart;  // normalized
    };
    // Blend lengths follow from 64 frames per second. Half of Idle's 1 s is 32 frames, half of
    // Walk's 2 s is 64, and a quarter of Idle is 16. In the fixed-time case both numbers are
    // seconds: 0.25 s is 16 frames, and starting 0.5 s into Walk is 0.25 in normalized time.
    const Case cases[] = {
        {"normalized duration is a fraction of the source's length", "Idle",
         [](Animator& a) { a.CrossFade("Walk", 0.5f); }, "Walk", 32, 0.0f},
        {"normalized duration of a longer source", "Walk", [](Animator& a) { a.CrossFade("Idle", 0.5f); }, "Idle", 64,
         0.0f},
        {"normalized duration with a start time", "Idle", [](Animator& a) { a.CrossFade("Walk", 0.25f, 0, 0.5f); },
         "Walk", 16, 0.5f},
        {"fixed duration in seconds, starting seconds in", "Idle",
         [](Animator& a) { a.CrossFadeInFixedTime("Walk", 0.25f, -1, 0.5f); }, "Walk", 16, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Animator> a = Make();
        a->Play(c.from);
        // Moves the source away from 0, so the checks can tell a source that plays on from one
        // that the request restarted.
        Step(16);
        const float sourceLength = a->GetCurrentStateInfo(0).Length();
        const float targetLength =
            controller->layers[0].states[static_cast<size_t>(controller->StateIndex(0, c.to))].length;
        const float sourceAtRequest = Time(*a);
        c.request(*a);
        const int failures = FailureCount();
        // Stops one frame short of the blend's end. The first step after the request already
        // counts as blend frame 1, so the step after the loop is the one that completes it.
        for (int k = 1; k < c.blendFrames; ++k) {
            Step();
            if (FailureCount() > failures) continue;  // play the blend out, checked up to its first mismatch
            EXPECT_EQ(Current(*a), c.from) << "frame " << k;
            EXPECT_TRUE(a->IsInTransition(0)) << "frame " << k;
            EXPECT_TRUE(a->GetNextStateInfo(0).IsName(c.to)) << "frame " << k;
            // Both states play on during the blend.
            EXPECT_EQ(Time(*a), sourceAtRequest + static_cast<float>(k) * kDt / sourceLength) << "frame " << k;
            EXPECT_EQ(a->GetNextStateInfo(0).NormalizedTime(),
                      c.targetStart + static_cast<float>(k) * kDt / targetLength)
                << "frame " << k;
        }
        Step();
        EXPECT_EQ(Current(*a), c.to);
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_TRUE(a->GetNextStateInfo(0).Name().empty());
        // The target's time runs from the start of the blend and is carried over at its end. In
        // the first case Walk becomes current at 32 / 64 / 2 = 0.25, not at 0.
        EXPECT_EQ(Time(*a), c.targetStart + static_cast<float>(c.blendFrames) * kDt / targetLength);
        Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AnimatorTest, KeepTimeOffsetKeepsTheTimeOfTheSameStateAndStartsAnotherAtZero) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> request;
        const char* current;  // after one more frame
        float currentTime;
        const char* next;  // empty: no blend
        float nextTime;
    };
    // Walk (2 s) has played 10 frames when the request is made.
    const float walkAfter = 11.0f * kDt / 2.0f;
    // A cross-fade without a start time behaves like kKeepTime. When the target is already
    // playing, such a request changes nothing, so Walk stands at 11 / 128 and there is no blend.
    // An explicit time of 0 does restart it, and the advance of the same frame brings it to 1 /
    // 128.
    const Case cases[] = {
        {"cross-fade to the playing state", [](Animator& a) { a.CrossFade("Walk", 0.5f); }, "Walk", walkAfter, "",
         0.0f},
        {"fixed cross-fade to the playing state", [](Animator& a) { a.CrossFadeInFixedTime("Walk", 0.5f); }, "Walk",
         walkAfter, "", 0.0f},
        {"play of the playing state", [](Animator& a) { a.Play("Walk", -1, Animator::kKeepTime); }, "Walk", walkAfter,
         "", 0.0f},
        {"play with an explicit time restarts", [](Animator& a) { a.Play("Walk", 0, 0.0f); }, "Walk", kDt / 2.0f, "",
         0.0f},
        {"cross-fade to another state starts it at 0", [](Animator& a) { a.CrossFade("Jump", 0.5f); }, "Walk",
         walkAfter, "Jump", kDt / 0.5f},
        {"play of another state starts it at 0", [](Animator& a) { a.Play("Jump", -1, Animator::kKeepTime); }, "Jump",
         kDt / 0.5f, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Ref<Animator> a = Make();
        a->Play("Walk");
        Step(10);
        c.request(*a);
        Step();
        EXPECT_EQ(Current(*a), c.current);
        EXPECT_EQ(Time(*a), c.currentTime);
        // Without a blend the next state's info is empty: no name, and a time of 0.
        EXPECT_EQ(a->GetNextStateInfo(0).Name(), c.next);
        EXPECT_EQ(a->GetNextStateInfo(0).NormalizedTime(), c.nextTime);
        // Restarting Walk is not leaving it.
        if (std::string(c.current) == "Walk") {
            // Walk has an exit hook, so an empty record proves that it was not left. The message
            // after << is evaluated only on failure, so front() is not called on an empty vector.
            EXPECT_TRUE(calls.empty()) << calls.front();
        }
        Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AnimatorTest, RepeatingACrossFadeEveryFrameDoesNotRestartTheBlend) {
    Ref<Animator> a = Make();
    auto* script = a->gameObject().AddComponent<Script>();
    // The same request is made in each Update. While the blend runs, a repeat must leave its
    // progress alone, and once Walk is current it must not begin another blend.
    script->update = [&] { a->CrossFadeInFixedTime("Walk", 0.25f); };  // 16 frames
    Step(15);
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_TRUE(a->IsInTransition(0));
    Step();
    EXPECT_EQ(Current(*a), "Walk");
    Step(4);
    EXPECT_EQ(Current(*a), "Walk");
    EXPECT_FALSE(a->IsInTransition(0));
    // 20 advances since the first request in frame 1. A restart by any of the repeats would give a
    // smaller time.
    EXPECT_EQ(Time(*a), 20.0f * kDt / 2.0f);
}

TEST_F(AnimatorTest, CrossFadingBackToTheSourceWithKeepTimeDropsTheBlend) {
    Ref<Animator> a = Make();
    Step(8);
    a->CrossFadeInFixedTime("Walk", 0.5f);
    Step(4);
    ASSERT_TRUE(a->IsInTransition(0));
    // Idle is still the current state, as the source of the running blend. Asking for it with its
    // time kept cancels the blend instead of starting one back from Walk.
    a->CrossFade("Idle", 0.25f);
    Step();
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_FALSE(a->IsInTransition(0));
    // 8 + 4 + 1 frames of Idle without a break, so dropping the blend did not disturb the source's
    // clock.
    EXPECT_EQ(Time(*a), 13.0f * kDt);
    // Longer than the 32 frames of the dropped blend, which would have made Walk current by now if
    // it were still running.
    Step(40);
    EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorTest, SpeedScalesEveryAdvanceAndZeroFreezesStatesBlendsAndEvents) {
    Ref<Animator> a = Make();
    Step(16);  // Idle at 0.25
    // The request made after this is still taken up at speed 0. The blend begins and Walk is the
    // next state, but neither time moves. At normal speed, 100 frames would also have carried Idle
    // over its event at 0.5.
    a->SetSpeed(0.0f);
    a->CrossFadeInFixedTime("Walk", 0.125f);
    Step(100);
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_EQ(Time(*a), 0.25f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetNextStateInfo(0).NormalizedTime(), 0.0f);
    EXPECT_TRUE(calls.empty());
    a->SetSpeed(2.0f);
    Step(4);  // 8 frames' worth: the 1/8 s blend ends
    EXPECT_EQ(Current(*a), "Walk");
    EXPECT_EQ(Time(*a), 8.0f * kDt / 2.0f);

    // Refused values leave the speed as it was, so 2 must still be in force after both calls.
    a->SetSpeed(-1.0f);
    a->SetSpeed(std::nanf(""));
    EXPECT_EQ(a->Speed(), 2.0f);
    EXPECT_TRUE(LogContains(LogLevel::Error, "speed must be finite and not negative"));
}

TEST_F(AnimatorTest, UnscaledAnimatorFinishesHideWhileTheGameIsPaused) {
    struct Case {
        AnimatorUpdateMode mode;
        const char* after;
        float time;
    };
    // Hello (0.5 s) hands over to Idle after 32 frames of its own clock.
    for (const Case& c : {Case{AnimatorUpdateMode::Normal, "Hello", 0.0f},
                          Case{AnimatorUpdateMode::UnscaledTime, "Idle", 8.0f * kDt}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        world().SetTimeScale(0.0f);
        Ref<Animator> a = Make();
        a->SetUpdateMode(c.mode);
        EXPECT_EQ(a->UpdateMode(), c.mode);
        a->Play("Hello");
        Step(40);
        EXPECT_EQ(Current(*a), c.after);
        EXPECT_EQ(Time(*a), c.time);
        Destroy(&a->gameObject());
        Step();
    }
    EXPECT_EQ(GameObject::Create("fresh")->AddComponent<Animator>()->UpdateMode(), AnimatorUpdateMode::Normal);
}

TEST_F(AnimatorTest, AnimationEventsFireOncePerCrossingWithTheirArgument) {
    Ref<Animator> a = Make();  // Idle loops over 1 s with an event at 0.5
    Step(192);
    // Idle crosses 0.5 after 32 frames and then once per loop of 64 frames, which gives frames 32,
    // 96 and 160.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"hero:OnStep(int 7)@32", "hero:OnStep(int 7)@96", "hero:OnStep(int 7)@160"}));

    // One long frame that spans several loops crosses the event once per
    // loop: 3.5, 4.5 and 5.5, the end of the advance included.
    calls.clear();
    world().Frame(2.5);
    // The long frame is a single frame to the counter, so all three calls carry the number 193.
    EXPECT_EQ(calls, std::vector<std::string>(3, "hero:OnStep(int 7)@193"));
    EXPECT_EQ(Time(*a), 5.5f);

    // Events of one advance go out in time order, whatever the authored order.
    calls.clear();
    a->Play("Hello");
    // A quarter of a second takes Hello from 0 to 0.5. That covers the start event and the one at
    // 0.25, but not the end of the state.
    world().Frame(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"hero:OnHelloStart()@194", "hero:OnWave(float 1.5)@194"}));

    calls.clear();
    a->Play("Flash");
    Step();
    // Playing Flash leaves Hello, whose exit hook goes out before the events of the state that
    // replaces it, in the same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"hero:OnHelloDone()@195", "hero:OnFlash(text bright)@195"}));
}

TEST_F(AnimatorTest, ExitHookFiresWhenTheStateIsLeft) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> leave;
        int framesAfter;
        std::vector<std::string> expected;
    };
    // The state is left after 5 frames of Walk. Play acts in frame 6. A blend of 0.125 s takes 8
    // frames, so its hook comes in frame 5 + 8 = 13. The blend of Walk into itself lasts 0.125 of
    // 2 s, or 16 frames, and the 40 frames after it leave ample time for a wrong call to show.
    const Case cases[] = {
        {"played away", [](Animator& a) { a.Play("Jump"); }, 1, {"hero:OnWalkDone()@6"}},
        {"at the end of a blend, not its start",
         [](Animator& a) { a.CrossFadeInFixedTime("Idle", 0.125f); },
         8,
         {"hero:OnWalkDone()@13"}},
        {"restarted is not left", [](Animator& a) { a.Play("Walk", 0, 0.0f); }, 8, {}},
        {"blended into itself is not left", [](Animator& a) { a.CrossFade("Walk", 0.125f, 0, 0.5f); }, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the frame counter, which the expected entries depend on. The recorder and
        // controller then have to be set up again for the new world.
        ResetWorld();
        Prepare();
        Ref<Animator> a = Make();
        a->Play("Walk");
        Step(5);
        c.leave(*a);
        Step(c.framesAfter);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(AnimatorTest, ZeroLengthStateReportsFinishedAtOnce) {
    Ref<Animator> a = Make();
    a->Play("Flash");
    int frames = 0;
    // The way a popup waits for its clip: current state, then time >= 1.
    ASSERT_TRUE(world().RunUntil(
        [&] {
            ++frames;
            return a->GetCurrentStateInfo(0).IsName("Flash") && a->GetCurrentStateInfo(0).NormalizedTime() >= 1.0f;
        },
        5));
    EXPECT_EQ(frames, 2);  // checked before and after the one frame
    // With no length to divide by, the state goes straight to 1 on its first advance.
    EXPECT_EQ(Time(*a), 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"hero:OnFlash(text bright)@1"}));
    // The finished state stays visible for the rest of the frame it was played in, and the move to
    // Idle waits for the next one. Otherwise the polling condition above could miss it.
    Step();
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AnimatorTest, HandlersThatEndTheAnimatorStopTheRestOfTheDispatch) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> end;
    };
    const Case cases[] = {
        {"destroyed at once", [](GameObject& go) { DestroyImmediate(&go); }},
        {"destroyed at the end of the frame", [](GameObject& go) { Destroy(&go); }},
        {"deactivated", [](GameObject& go) { go.SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Animator> a = Make();
        a->Play("Hello");
        // Uses up Hello's start event, so that the wave event and the exit hook are the only calls
        // left for the long frame.
        Step();
        calls.clear();
        onCall = [&](GameObject& go, const std::string&) { c.end(go); };
        // Half a second: the second event and the exit hook are due in one dispatch.
        world().Frame(0.5);
        // The callback refers to the loop's case, and it must not act on calls made while the
        // frames below are stepped.
        onCall = nullptr;
        EXPECT_EQ(calls.size(), 1u);
        if (calls.size() == 1u) {
            EXPECT_NE(calls[0].find("OnWave"), std::string::npos);
        }
        // The calls that were cut off are dropped, not put off to a later frame.
        Step(2);
        EXPECT_EQ(calls.size(), 1u);
        // The Ref turns false once its animator is destroyed, so only the deactivated object still
        // needs removing here.
        if (a) Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AnimatorTest, HandlerThatPlaysAnotherStateLetsTheSnapshotFinish) {
    Ref<Animator> a = Make();
    a->Play("Hello");
    Step();
    calls.clear();
    onCall = [&](GameObject&, const std::string& handler) {
        // Play called from a handler only records a request. The calls already due still go out,
        // the frame ends in Idle, and Walk is entered in the next animator phase.
        if (handler == "OnWave") a->Play("Walk");
    };
    world().Frame(0.5);
    onCall = nullptr;
    EXPECT_EQ(calls.size(), 2u);  // the event and the exit hook
    EXPECT_EQ(Current(*a), "Idle");
    Step();
    EXPECT_EQ(Current(*a), "Walk");
}

TEST_F(AnimatorTest, MissingStateLogsOnceAndLeavesTheAnimatorInItsState) {
    Ref<Animator> a = Make();
    a->Play("Walk");
    Step(4);
    // The missing name is requested three times in this test, through two methods and in different
    // frames, and must still produce a single log line.
    a->Play("Nope");
    a->CrossFade("Nope", 0.5f);
    a->Play("Smile", 0);  // on the other layer only
    a->Play("Walk", 5);
    Step();
    a->Play("Nope");
    Step();
    EXPECT_EQ(Current(*a), "Walk");
    // 4 + 1 + 1 frames: the failed requests neither restarted Walk nor cost it an advance.
    EXPECT_EQ(Time(*a), 6.0f * kDt / 2.0f);
    EXPECT_EQ(LinesContaining("no state 'Nope'"), 1);
    EXPECT_EQ(LinesContaining("no state 'Smile' on layer 0"), 1);
    EXPECT_TRUE(LogContains(LogLevel::Error, "no layer 5"));

    EXPECT_FALSE(a->GetCurrentStateInfo(3).IsName("Walk"));
    // An unknown layer gives an empty info whose hash is 0, so callers can compare names without a
    // separate check.
    EXPECT_EQ(a->GetCurrentStateInfo(3).NameHash(), 0);
    EXPECT_TRUE(LogContains(LogLevel::Error, "GetCurrentStateInfo on layer 3"));

    // Without a controller there is nothing to play.
    auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
    bare->Play("Idle");
    Step();
    EXPECT_TRUE(LogContains(LogLevel::Error, "animator on 'bare' has no controller"));
}

TEST_F(AnimatorTest, ParameterConditionsStartTransitionsAndTriggersAreUsedUp) {
    // Idle -> Jump on the trigger Go, blending over 0.25 s.
    Ref<Animator> a = Make();
    auto* script = a->gameObject().AddComponent<Script>();
    script->update = [&] {
        if (Frame() == 3) a->SetTrigger("Go");
    };
    Step(2);
    EXPECT_FALSE(a->IsInTransition(0));
    Step();
    // The trigger was set in Update of this same frame, so its condition is tested in the animator
    // phase that follows.
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextStateInfo(0).IsName("Jump"));
    // GetBool also reads triggers. The trigger is used up when the transition begins, not when the
    // blend ends.
    EXPECT_FALSE(a->GetBool("Go"));
    // Begun after this frame's advance, the 16-frame blend runs from the next one.
    Step(15);
    EXPECT_TRUE(a->IsInTransition(0));
    Step();
    EXPECT_EQ(Current(*a), "Jump");

    // A trigger no transition uses stays set until reset.
    a->SetTrigger("Go");
    Step(5);
    EXPECT_TRUE(a->GetBool("Go"));
    a->ResetTrigger("Go");
    EXPECT_FALSE(a->GetBool("Go"));
}

TEST_F(AnimatorTest, EachConditionModeDecidesItsTransition) {
    // No default state is named, so the first one, Start, is used. The transitions give no
    // duration and therefore switch within a single frame. At the defaults (Flag true, Speed 0,
    // Level 1) none of them applies.
    const char* json = R"({
      "parameters": [
        {"name": "Flag", "type": "bool", "default": true},
        {"name": "Speed", "type": "float"},
        {"name": "Level", "type": "int", "default": 1}
      ],
      "layers": [{"name": "Base", "states": [
        {"name": "Start", "length": 1.0, "loop": true, "transitions": [
          {"to": "Off", "conditions": [{"parameter": "Flag", "mode": "ifNot"}]},
          {"to": "Fast", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 1.5}]},
          {"to": "Back", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": -1}]},
          {"to": "Three", "conditions": [{"parameter": "Level", "mode": "equals", "threshold": 3}]},
          {"to": "Zero", "conditions": [{"parameter": "Level", "mode": "notEqual", "threshold": 1},
                                        {"parameter": "Level", "mode": "less", "threshold": 1}]},
          {"to": "Late", "exitTime": 0.5, "conditions": [{"parameter": "Level", "mode": "greater", "threshold": 5}]}
        ]},
        {"name": "Off", "length": 1}, {"name": "Fast", "length": 1}, {"name": "Back", "length": 1},
        {"name": "Three", "length": 1}, {"name": "Zero", "length": 1}, {"name": "Late", "length": 1}
      ]}]
    })";
    struct Case {
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The comparisons are strict: a Speed of 1.5 is not greater than 1.5. All conditions of a
    // transition must hold. Level 0 differs from 1 and is below it, so it leads to Zero, while
    // Level 2 meets only the first of the two and stays in Start.
    const Case cases[] = {
        {[](Animator&) {}, "Start"},
        {[](Animator& a) { a.SetBool("Flag", false); }, "Off"},
        {[](Animator& a) { a.SetFloat("Speed", 1.5f); }, "Start"},
        {[](Animator& a) { a.SetFloat("Speed", 1.75f); }, "Fast"},
        {[](Animator& a) { a.SetFloat("Speed", -2.0f); }, "Back"},
        {[](Animator& a) { a.SetInteger("Level", 3); }, "Three"},
        {[](Animator& a) { a.SetInteger("Level", 0); }, "Zero"},
        {[](Animator& a) { a.SetInteger("Level", 2); }, "Start"},
        // Its exit time is 0.5: the condition alone is not enough.
        {[](Animator& a) { a.SetInteger("Level", 6); }, "Start"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        Ref<Animator> a = GameObject::Create("cond")->AddComponent<Animator>();
        const bool loaded = a->SetControllerFromJson(json);
        EXPECT_TRUE(loaded);
        // A plain EXPECT with this branch, so that a failed load still reaches the cleanup below
        // and the other cases run.
        if (loaded) {
            c.set(*a);
            Step();
            EXPECT_EQ(Current(*a), c.expected);
        }
        Destroy(&a->gameObject());
        Step();
    }
    Ref<Animator> a = GameObject::Create("late")->AddComponent<Animator>();
    ASSERT_TRUE(a->SetControllerFromJson(json));
    a->SetInteger("Level", 6);
    // Start lasts 1 s, so its time is 31 / 64 here, just below the exit time. Frame 32 reaches 0.5
    // with the condition already true.
    Step(31);
    EXPECT_EQ(Current(*a), "Start");
    Step();
    EXPECT_EQ(Current(*a), "Late");
}

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndMisuseLogsOncePerName) {
    Ref<Animator> a = Make();
    EXPECT_EQ(a->GetFloat("Lean"), 0.5f);
    EXPECT_EQ(a->GetInteger("Count"), 2);
    EXPECT_FALSE(a->GetBool("Happy"));
    // Parameters change at once and can be read back without a step. Only their effect on
    // transitions waits for the animator phase.
    a->SetBool("Happy", true);
    a->SetInteger("Count", -4);
    EXPECT_TRUE(a->GetBool("Happy"));
    EXPECT_EQ(a->GetInteger("Count"), -4);

    a->SetFloat("Nope", 1.0f);
    a->SetFloat("Nope", 2.0f);
    a->SetFloat("Count", 3.0f);  // an int parameter
    a->SetBool("Go", true);      // a trigger
    // Reading an unknown parameter gives 0, and the mismatched writes above leave the stored
    // values untouched.
    EXPECT_EQ(a->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(a->GetInteger("Count"), -4);
    EXPECT_FALSE(a->GetBool("Go"));
    EXPECT_EQ(LinesContaining("no parameter 'Nope'"), 2);  // once for SetFloat, once for GetFloat
    EXPECT_TRUE(LogContains(LogLevel::Warning, "SetFloat on 'Count', which is of type int"));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "SetBool on 'Go', which is of type trigger"));

    // A new controller starts the parameters over.
    a->SetController(ReadAnimatorController(anim_test::ReadData("test_controller.json")));
    // The new controller comes from the same data, yet Count is back at 2 and not at the -4 set
    // earlier.
    EXPECT_EQ(a->GetInteger("Count"), 2);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvanceAndKeepsItsRequests) {
    Ref<Animator> a = Make();
    Step(8);
    a->SetEnabled(false);
    a->Play("Walk");
    Step(20);
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_EQ(Time(*a), 8.0f * kDt);
    a->SetEnabled(true);
    Step();
    // The request made while disabled is carried out in the first frame after enabling. Walk gets
    // one advance only, so the 20 missed frames are not caught up.
    EXPECT_EQ(Current(*a), "Walk");
    EXPECT_EQ(Time(*a), kDt / 2.0f);

    a->gameObject().SetActive(false);
    Step(20);
    EXPECT_EQ(Time(*a), kDt / 2.0f);
    a->gameObject().SetActive(true);
    Step();
    // Deactivating the object pauses the animator in the same way but does not reset it. Walk goes
    // on from 1 / 128 to 2 / 128, which equals kDt.
    EXPECT_EQ(Time(*a), kDt);

    // Made inactive: it has not woken, so it does not play either.
    auto* sleeper = GameObject::Create("sleeper", nullptr, false)->AddComponent<Animator>();
    sleeper->SetController(controller);
    Step(10);
    EXPECT_EQ(Time(*sleeper), 0.0f);
}

TEST_F(AnimatorTest, PoseFunctionPlacesFromFloatParametersAfterEachAdvance) {
    Ref<Animator> a = Make();
    int poses = 0;
    // Called once per advance, after it, with the animator as argument. The counter is captured by
    // reference, so it has to outlive the frames stepped with this function in place.
    a->SetPoseFunction([&poses](Animator& self) {
        ++poses;
        self.transform().SetLocalPosition(Vector3(self.GetFloat("Lean"), 0.0f, 0.0f));
    });
    auto* script = a->gameObject().AddComponent<Script>();
    std::vector<float> inUpdate;
    script->update = [&] {
        inUpdate.push_back(a->transform().LocalPosition().x);
        a->SetFloat("Lean", static_cast<float>(Frame()));
    };
    Step(3);
    EXPECT_EQ(poses, 3);
    // Update runs before the animator phase and so sees the pose of the previous frame: 0 before
    // the first pose, then the values set in frames 1 and 2. Lean's default of 0.5 does not
    // appear, because the script overwrites it before the first pose.
    EXPECT_EQ(inUpdate, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(a->transform().LocalPosition().x, 3.0f);
    a->SetEnabled(false);
    Step(3);
    EXPECT_EQ(poses, 3);
}

TEST_F(AnimatorTest, LayersPlayTheirOwnStates) {
    Ref<Animator> a = Make();
    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->LayerIndex("Face"), 1);
    EXPECT_EQ(a->LayerIndex("Nope"), -1);
    EXPECT_EQ(a->LayerWeight(0), 1.0f);
    EXPECT_EQ(a->LayerWeight(1), 0.5f);
    // The weight is changed on the animator alone. The controller is const here and can be shared
    // by several animators.
    a->SetLayerWeight(1, 0.25f);
    EXPECT_EQ(a->LayerWeight(1), 0.25f);

    EXPECT_EQ(Current(*a, 1), "Blink");  // the first state when none is named
    a->Play("Smile");                    // layer -1: the first layer that has it
    // Both layers advance by the same 0.5 s. That is half of Idle's 1 s but all of Smile, whose
    // time therefore reaches 1. Playing Smile did not disturb Idle.
    Step(32);
    EXPECT_EQ(Current(*a, 0), "Idle");
    EXPECT_EQ(Time(*a, 0), 0.5f);
    EXPECT_EQ(Current(*a, 1), "Smile");
    EXPECT_EQ(Time(*a, 1), 1.0f);
}

TEST_F(AnimatorTest, CopyKeepsSettingsAndStartsInTheDefaultState) {
    Ref<Animator> a = Make();
    a->SetSpeed(2.0f);
    a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    a->SetCullingMode(AnimatorCullingMode::CullCompletely);
    a->SetLookAtPosition(Vector3(1.0f, 2.0f, 3.0f));
    a->SetLookAtWeight(0.75f);
    EXPECT_EQ(a->LookAtPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(a->LookAtWeight(), 0.75f);
    int poses = 0;
    a->SetPoseFunction([&poses](Animator&) { ++poses; });
    a->Play("Walk");
    Step(4);

    // Copying happens while the source is in the middle of Walk. The settings come along, but the
    // state and its time do not, so the copy stands in Idle at 0.
    Ref<Animator> copy = Instantiate(*a);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Controller(), controller);
    EXPECT_EQ(copy->Speed(), 2.0f);
    EXPECT_EQ(copy->UpdateMode(), AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(copy->CullingMode(), AnimatorCullingMode::CullCompletely);
    EXPECT_EQ(Current(*copy), "Idle");
    EXPECT_EQ(Time(*copy), 0.0f);
    copy->SetEnabled(false);  // the copy's animator switched off
    Step(2);
    EXPECT_EQ(poses, 6);  // the source's only
    EXPECT_EQ(Time(*copy), 0.0f);
    // 4 + 2 frames at double speed count as 12 frames of Walk. Making the copy did not disturb the
    // source.
    EXPECT_EQ(Time(*a), 12.0f * kDt / 2.0f);
}

TEST_F(AnimatorTest, ControllerFromAResourcePath) {
    Resources::SetContentRoot(anim_test::DataPath(""));
    Ref<Animator> a = Make();
    ASSERT_TRUE(a->SetControllerFromResource("Anim/TestController"));
    EXPECT_EQ(a->Controller()->name, "test");
    EXPECT_EQ(Current(*a), "Idle");

    EXPECT_FALSE(a->SetControllerFromResource("Anim/Missing"));
    EXPECT_TRUE(LogContains(LogLevel::Error, "animator controller 'Anim/Missing' not found"));
    // A failed load also drops the controller that was in place, so the animator is left with none
    // and not with the old one.
    EXPECT_FALSE(a->Controller());
    EXPECT_FALSE(a->SetControllerFromResource("Anim/Broken"));
    EXPECT_TRUE(
        LogContains(LogLevel::Error, "animator controller 'Anim/Broken': $.layers[0].states[0].length: missing"));
    // After the second failure the animator has no layers either, which matches having no
    // controller.
    EXPECT_EQ(a->LayerCount(), 0);
}

}  // namespace

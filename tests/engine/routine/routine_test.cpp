/*
 * Runs coroutines owned by components through a simulated world and checks in which frame and
 * phase each wait resumes, and what ends a routine early. Runner and the free coroutines write
 * "tag:what@frame:phase" lines into one shared journal, with the phase taken from g_phase, which
 * PhaseMarker updates as the frame advances. StartRoutine runs a body up to its first real wait;
 * later steps resume it, and the test compares the journal and the handle. A test that resets the
 * world installs PhaseMarker again before making Runners, so that phases are noted correctly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/async_operation.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/routine/routine.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Routine;
using engine::RoutineHandle;

using Journal = std::vector<std::string>;

// Where the frame loop is, as seen from inside a routine.
std::string g_phase = "outside";

// Made first in every test, so its Update runs before any other and its
// hooks run before the routine scheduler's in each phase.
class PhaseMarker : public engine::Behaviour {
public:
    // The hooks and the marker object belong to the world passed in. After ResetWorld this has to
    // be called again, or g_phase would keep its last value and later journal lines would name the
    // wrong phase.
    static void Install(engine::World& world) {
        world.AddPhaseHook(engine::FramePhase::DelayedCalls, [] { g_phase = "delayed"; });
        world.AddPhaseHook(engine::FramePhase::Routines, [] { g_phase = "routines"; });
        world.AddPhaseHook(engine::FramePhase::Animators, [] { g_phase = "animators"; });
        world.AddPhaseHook(engine::FramePhase::EndOfFrame, [] { g_phase = "end"; });
        GameObject::Create("phase")->AddComponent<PhaseMarker>();
    }

protected:
    // No hook is used for these two phases: the marker's own callbacks set the name. That works
    // only while its Update runs before the Runners' updates, which is why it is created first.
    void Update() override { g_phase = "update"; }
    void LateUpdate() override { g_phase = "late"; }
};

// Sets a flag in its destructor, so a test can see when a routine's locals go.
struct LocalWatch {
    // The string must outlive the coroutine that holds this watch, because the destructor writes
    // to it. Tests point it at the owner's `trail`, so locals that go after the owner would write
    // into freed memory.
    explicit LocalWatch(std::string* out) : target(out) {}
    // Appends instead of assigning, so the text shows order and count: "+[locals gone]" means one
    // resume and then one destruction.
    ~LocalWatch() { *target += "[locals gone]"; }
    std::string* target;
};

// Blink and BlinkTimes return a Routine and can be started by name. Plain returns nothing and is
// in the same table to show that such a handler is refused as a routine. Guarded is not in the
// table, so tests start it by passing its Routine.
class Runner : public engine::Behaviour {
    ENGINE_HANDLERS(Runner, engine::Behaviour, table) {
        table.Add("Blink", &Runner::Blink);
        table.Add("BlinkTimes", &Runner::BlinkTimes);
        table.Add("Plain", &Runner::Plain);
    }

public:
    explicit Runner(Journal* journal, std::string tag = "r") : m_journal(journal), m_tag(std::move(tag)) {}

    void Note(const std::string& what) {
        m_journal->push_back(m_tag + ":" + what + "@" + std::to_string(engine::Time::FrameCount()) + ":" + g_phase);
    }

    std::function<void()> onUpdate;
    bool flag = false;
    std::string trail;  // written by a routine's locals as they go

    Routine Blink() {
        Note("blink");
        co_await engine::NextFrame();
        Note("blink again");
        // Keeps the routine alive long after its second note, so in the stop tests it ends because
        // it was stopped and not because it ran out.
        co_await engine::WaitFrames(100);
    }
    Routine BlinkTimes(int times) {
        for (int i = 0; i < times; ++i) {
            Note("blink " + std::to_string(i));
            // Also waits after the last note: with `times` at 2 it notes 0 inside the start and 1
            // in frame 1, and it ends in frame 2.
            co_await engine::NextFrame();
        }
    }
    // Writes into the owner after each wait, so a resume after the owner is
    // gone would be a use after free.
    Routine Guarded(int frames) {
        LocalWatch watch(&trail);
        for (int i = 0; i < frames; ++i) {
            // The wait comes before the writes, so nothing is written inside the start and the
            // number of "+" signs equals the number of resumes.
            co_await engine::NextFrame();
            trail += "+";
            Note("+");
        }
    }

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }

private:
    void Plain() {}
    Journal* m_journal;
    std::string m_tag;
};

class RoutineTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_phase = "outside";
        // Must come before MakeRunner, so that the marker's Update has set "update" when a
        // Runner's onUpdate makes a note.
        PhaseMarker::Install(world());
        runner = MakeRunner("r");
    }
    void TearDown() override {
        WorldTest::TearDown();
        g_phase = "outside";
    }

    // Code run between frames notes the phase as "outside".
    void Step(int frames = 1) {
        // Hides the base Step for the tests in this fixture. Without the reset below, a routine
        // started between frames would be noted under the last phase of the frame before.
        WorldTest::Step(frames);
        g_phase = "outside";
    }

    Runner* MakeRunner(const std::string& tag, GameObject* parent = nullptr) {
        return GameObject::Create(tag, parent ? &parent->transform() : nullptr)->AddComponent<Runner>(&journal, tag);
    }

    Journal journal;
    Runner* runner = nullptr;
};

// ---- When each wait resumes --------------------------------------------------------

using AnyWait =
    std::variant<engine::NextFrame, engine::WaitFrames, engine::WaitForSeconds, engine::WaitForSecondsRealtime,
                 engine::WaitUntil, engine::WaitWhile, engine::WaitForEndOfFrame, engine::AsyncOperationPtr>;

// `wait` is taken by value, so it lives in the coroutine's frame across the suspension, even when
// the caller passed a temporary. `r` is a reference, so that Runner has to exist whenever the body
// runs.
Routine WaitOnce(Runner& r, AnyWait wait) {
    r.Note("begin");
    // The type is unpacked here by hand because a co_await inside a visitor lambda would turn the
    // lambda, not this function, into the coroutine. Exactly one branch is taken for a variant
    // that holds a value.
    if (auto* next = std::get_if<engine::NextFrame>(&wait)) {
        co_await *next;
    } else if (auto* frames = std::get_if<engine::WaitFrames>(&wait)) {
        co_await *frames;
    } else if (auto* seconds = std::get_if<engine::WaitForSeconds>(&wait)) {
        co_await *seconds;
    } else if (auto* realtime = std::get_if<engine::WaitForSecondsRealtime>(&wait)) {
        co_await *realtime;
    } else if (auto* until = std::get_if<engine::WaitUntil>(&wait)) {
        co_await *until;
    } else if (auto* whileWait = std::get_if<engine::WaitWhile>(&wait)) {
        co_await *whileWait;
    } else if (auto* endOfFrame = std::get_if<engine::WaitForEndOfFrame>(&wait)) {
        co_await *endOfFrame;
    } else if (auto* operation = std::get_if<engine::AsyncOperationPtr>(&wait)) {
        co_await *operation;
    }
    r.Note("resume");
}

// A start in Update comes before that frame's routines phase. This shows that a wait for the next
// frame begun in frame 2 is not met by frame 2's own pass: it resumes in frame 3.
enum class StartAt { Outside, Update };

TEST_F(RoutineTest, EachWaitResumesInItsFrameAndPhase) {
    // Started after frame 1 (outside a frame) or in frame 2's Update; the
    // condition `flag` turns true in frame 3's Update; the async operation
    // completes in frame 3's Update. Frames are 1/64 s.
    struct Row {
        const char* what;
        StartAt at;
        std::function<AnyWait(Runner&, engine::AsyncOperationPtr)> wait;
        const char* resume;
    };
    // The returned condition reads the Runner's flag each time it is checked, so it sees the
    // change made in frame 3.
    auto flag = [](Runner& r) { return [&r] { return r.flag; }; };
    // Waits that are already met go on inside the start, in "2:update". 0 seconds differs from 0
    // frames: it still suspends until the next routines pass, in frame 3. Started after frame 1, 4
    // frames end in frame 5 and half a second, 32 frames, ends in frame 33.
    const Row rows[] = {
        {"next frame", StartAt::Outside, [](Runner&, auto) { return engine::NextFrame(); }, "2:routines"},
        {"next frame", StartAt::Update, [](Runner&, auto) { return engine::NextFrame(); }, "3:routines"},
        {"4 frames", StartAt::Outside, [](Runner&, auto) { return engine::WaitFrames(4); }, "5:routines"},
        {"0 frames", StartAt::Update, [](Runner&, auto) { return engine::WaitFrames(0); }, "2:update"},
        {"end of frame", StartAt::Outside, [](Runner&, auto) { return engine::WaitForEndOfFrame(); }, "2:end"},
        {"end of frame", StartAt::Update, [](Runner&, auto) { return engine::WaitForEndOfFrame(); }, "2:end"},
        // Started at t = 1/64: due at 65/64.
        {"1 s scaled", StartAt::Outside, [](Runner&, auto) { return engine::WaitForSeconds(1.0f); }, "65:routines"},
        {"0 s scaled", StartAt::Update, [](Runner&, auto) { return engine::WaitForSeconds(0.0f); }, "3:routines"},
        {"0.5 s unscaled", StartAt::Outside, [](Runner&, auto) { return engine::WaitForSecondsRealtime(0.5f); },
         "33:routines"},
        {"until, holds", StartAt::Update, [](Runner&, auto) { return engine::WaitUntil([] { return true; }); },
         "2:update"},
        {"until flag", StartAt::Outside, [=](Runner& r, auto) { return engine::WaitUntil(flag(r)); }, "3:routines"},
        {"while, not", StartAt::Update, [](Runner&, auto) { return engine::WaitWhile([] { return false; }); },
         "2:update"},
        {"while not flag", StartAt::Outside,
         [](Runner& r, auto) { return engine::WaitWhile([&r] { return !r.flag; }); }, "3:routines"},
        {"async", StartAt::Outside, [](Runner&, engine::AsyncOperationPtr op) { return op; }, "3:routines"},
        {"async, done", StartAt::Update,
         [](Runner&, auto) {
             auto op = std::make_shared<engine::AsyncOperation>();
             // Completed before it is awaited, so the routine has nothing to wait for and goes on
             // in the same update.
             op->Complete();
             return op;
         },
         "2:update"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + (row.at == StartAt::Outside ? " from outside" : " from update"));
        ResetWorld();
        journal.clear();
        PhaseMarker::Install(world());
        Runner* r = MakeRunner("r");
        auto op = std::make_shared<engine::AsyncOperation>();
        // The wait is built when the routine starts, not when the row is set up, so its time or
        // frame count begins at the intended moment.
        auto start = [&] { engine::StartRoutine(*r, WaitOnce(*r, row.wait(*r, op))); };
        // Captures locals of this loop pass by reference, so this world must not be stepped after
        // the pass ends. The next pass begins by resetting it.
        r->onUpdate = [&] {
            if (engine::Time::FrameCount() == 2 && row.at == StartAt::Update) start();
            if (engine::Time::FrameCount() == 3) {
                r->flag = true;
                op->Complete();
            }
        };
        Step(1);
        if (row.at == StartAt::Outside) start();
        // Runs on to frame 71, past the latest expected resume in frame 65, so a second resume or
        // a late one would show up in the journal.
        Step(70);
        EXPECT_EQ(journal.size(), 2u);
        // EXPECT_EQ does not stop the test, so this guards the index below while still letting the
        // remaining rows run.
        if (journal.size() == 2u) {
            EXPECT_EQ(journal[1], std::string("r:resume@") + row.resume);
        }
    }
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroAndUnscaledOnesRunOn) {
    Runner* other = MakeRunner("u");
    engine::StartRoutine(*runner, WaitOnce(*runner, engine::WaitForSeconds(1.0f)));
    engine::StartRoutine(*other, WaitOnce(*other, engine::WaitForSecondsRealtime(1.0f)));
    world().SetTimeScale(0.0f);
    // Unscaled time reaches 1 s at frame 64 although scaled time stands still. The scaled wait has
    // made no progress at all by frame 200, so it still needs its full second.
    Step(200);
    EXPECT_EQ(journal, (Journal{"r:begin@0:outside", "u:begin@0:outside", "u:resume@64:routines"}));

    // Scale 0.5 from frame 201: scaled time reaches 1 s after 128 more frames.
    world().SetTimeScale(0.5f);
    // At half speed a frame adds 1/128 s of scaled time. 127 frames leave it just short of 1 s,
    // and one more, frame 328, reaches it.
    Step(127);
    EXPECT_EQ(journal.size(), 3u);
    Step(1);
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[3], "r:resume@328:routines");
}

// ---- Starting ----------------------------------------------------------------------

Routine SetFlagThenWait(Runner& r) {
    // Set before the first wait, so the flag tells whether the body was entered at all.
    r.flag = true;
    co_await engine::NextFrame();
    r.Note("after");
}

Routine NoWait(Runner& r) {
    r.Note("all at once");
    // With no wait in the body, this statement is what makes the function a coroutine.
    co_return;
}

TEST_F(RoutineTest, TheBodyRunsInsideStartUpToItsFirstWait) {
    RoutineHandle waiting = engine::StartRoutine(*runner, SetFlagThenWait(*runner));
    EXPECT_TRUE(runner->flag);
    EXPECT_TRUE(waiting.IsRunning());

    RoutineHandle done = engine::StartRoutine(*runner, NoWait(*runner));
    EXPECT_EQ(journal, (Journal{"r:all at once@0:outside"}));
    // A finished routine's handle is not empty, only no longer running. An empty handle is what a
    // refused start gives, as the next test shows.
    EXPECT_FALSE(done.IsEmpty());
    EXPECT_FALSE(done.IsRunning());

    Step(1);
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_EQ(journal.back(), "r:after@1:routines");
    EXPECT_EQ(engine::RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithALogLine) {
    GameObject* parent = GameObject::Create("parent");
    Runner* hidden = MakeRunner("hidden", parent);
    parent->SetActive(false);

    // The coroutine function is called here to make the argument, even though the start is then
    // refused. The flag stays false because calling it does not run the body; StartRoutine does
    // that.
    RoutineHandle h = engine::StartRoutine(*hidden, SetFlagThenWait(*hidden));
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_FALSE(hidden->flag);  // the body never ran
    EXPECT_TRUE(LogContains(LogLevel::Error, "its object is inactive"));

    // Drops the line logged by the first attempt, so the check below can match only what the start
    // by name logs.
    world().Capture()->Clear();
    EXPECT_TRUE(engine::StartRoutine(*hidden, "Blink").IsEmpty());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(LogContains(LogLevel::Error, "the routine 'Blink' of (anonymous namespace)::Runner on 'hidden'"));
}

TEST_F(RoutineTest, StartByNameUsesTheHandlerTable) {
    RoutineHandle h = engine::StartRoutine(*runner, "BlinkTimes", 2);
    EXPECT_TRUE(h.IsRunning());
    Step(2);
    EXPECT_EQ(journal, (Journal{"r:blink 0@0:outside", "r:blink 1@1:routines"}));
    EXPECT_FALSE(h.IsRunning());

    struct Row {
        const char* name;
        engine::MessageArg arg;
        const char* log;
    };
    // Three different failures: a name with no handler, a handler that is not a routine, and an
    // argument of the wrong type. In each case the handle comes back empty and the error says
    // which it was.
    const Row rows[] = {
        {"Missing", {}, "has no routine named 'Missing'"},
        {"Plain", {}, "has no routine named 'Plain'"},  // a plain handler is not a routine
        {"BlinkTimes", "two", "BlinkTimes takes int, got text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world().Capture()->Clear();
        EXPECT_TRUE(engine::StartRoutine(*runner, row.name, row.arg).IsEmpty());
        EXPECT_TRUE(LogContains(LogLevel::Error, row.log));
    }
    // A routine handler is not reached by a plain call either.
    EXPECT_FALSE(engine::CallHandler(*runner, "Blink"));
}

// ---- Stopping ----------------------------------------------------------------------

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatNameOnlyOnThatOwner) {
    Runner* other = MakeRunner("o");
    RoutineHandle a = engine::StartRoutine(*runner, "Blink");
    RoutineHandle b = engine::StartRoutine(*runner, "Blink");  // twice runs two
    RoutineHandle times = engine::StartRoutine(*runner, "BlinkTimes", 50);
    // The same coroutine as `a` and `b`, but started from a Routine value, so no name is attached
    // and stopping "Blink" passes it by.
    RoutineHandle unnamed = engine::StartRoutine(*runner, runner->Blink());
    RoutineHandle elsewhere = engine::StartRoutine(*other, "Blink");

    engine::StopRoutine(*runner, "Blink");
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_TRUE(times.IsRunning());
    EXPECT_TRUE(unnamed.IsRunning());  // not started by that name
    EXPECT_TRUE(elsewhere.IsRunning());

    engine::StopRoutine(times);
    EXPECT_FALSE(times.IsRunning());
    engine::StopAllRoutines(*runner);
    EXPECT_FALSE(unnamed.IsRunning());
    EXPECT_TRUE(elsewhere.IsRunning());

    // Removes the notes made inside the starts, so the journal shows just who is resumed in frame
    // 1. Of the five routines, the one on the other owner is left.
    journal.clear();
    Step(1);
    EXPECT_EQ(journal, (Journal{"o:blink again@1:routines"}));
    engine::StopRoutine(RoutineHandle());  // harmless
}

Routine StopsItself(Runner& r, bool all) {
    LocalWatch watch(&r.trail);
    r.Note("start");
    co_await engine::NextFrame();
    if (all) {
        // Called from inside a routine that it stops. The running body can't be torn down under
        // itself, so it goes on to the next co_await, where it is ended and `watch` is destroyed.
        engine::StopAllRoutines(r);
    } else {
        engine::StopRoutine(r, "Blink");  // not this one: it has no name
    }
    r.Note("runs on to its next wait");
    co_await engine::NextFrame();
    r.Note("never");
}

TEST_F(RoutineTest, StoppingItselfEndsAtTheNextWait) {
    RoutineHandle self = engine::StartRoutine(*runner, StopsItself(*runner, true));
    RoutineHandle sibling = engine::StartRoutine(*runner, "Blink");
    // Two frames more than the stop needs, which gives the "never" note a chance to appear if the
    // routine were resumed.
    Step(3);
    EXPECT_EQ(journal, (Journal{"r:start@0:outside", "r:blink@0:outside", "r:runs on to its next wait@1:routines"}));
    EXPECT_FALSE(self.IsRunning());
    EXPECT_FALSE(sibling.IsRunning());  // stopped before its turn in the same pass
    EXPECT_EQ(runner->trail, "[locals gone]");
}

// ---- Lifetime ----------------------------------------------------------------------

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
    GameObject* parent = GameObject::Create("parent");
    Runner* child = MakeRunner("child", parent);
    RoutineHandle h = engine::StartRoutine(*child, child->Guarded(10));
    RoutineHandle kept = engine::StartRoutine(*runner, runner->Guarded(10));
    // Gives each routine one resume, and so one "+", before anything is switched off.
    Step(1);

    parent->SetActive(false);  // an ancestor
    // The routine ends during SetActive, not at the next pass. That is why activating the parent
    // again before the next frame does not bring it back.
    EXPECT_FALSE(h.IsRunning());
    parent->SetActive(true);    // again active before the routines phase
    runner->SetEnabled(false);  // only the component: does not stop it
    // The runner's routine collects three more signs, four in all, while its component is
    // disabled; the child's text stops at one.
    Step(3);
    EXPECT_EQ(child->trail, "+[locals gone]");
    EXPECT_EQ(runner->trail, "++++");
    EXPECT_TRUE(kept.IsRunning());
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ARoutineStartedOnAnotherComponentBelongsToThatComponentsObject) {
    Runner* host = MakeRunner("host");
    // The body notes through `runner`, but `host` owns it.
    RoutineHandle onHost = engine::StartRoutine(*host, WaitOnce(*runner, engine::WaitFrames(2)));
    // The first argument of StartRoutine decides the owner. Deactivating the object that the body
    // merely writes to leaves the routine running.
    runner->gameObject().SetActive(false);
    EXPECT_TRUE(onHost.IsRunning());
    Step(2);
    EXPECT_EQ(journal.back(), "r:resume@2:routines");

    RoutineHandle again = engine::StartRoutine(*host, WaitOnce(*runner, engine::WaitFrames(2)));
    host->gameObject().SetActive(false);
    EXPECT_FALSE(again.IsRunning());
    // Started after frame 2, the wait would have ended in frame 4. Running to frame 5 with "begin"
    // still last shows that it was ended with its host.
    Step(3);
    EXPECT_EQ(journal.back(), "r:begin@2:outside");
}

TEST_F(RoutineTest, AnOwnerDestroyedMidWaitIsNeverResumed) {
    // The routines write into their owners after each wait, and their locals
    // write into the owner as they go: under AddressSanitizer any touch after
    // the owner's storage is freed fails the test.
    Runner* deferred = MakeRunner("deferred");
    Runner* immediate = MakeRunner("immediate");
    Runner* component = MakeRunner("component");
    Runner* destroyer = MakeRunner("destroyer");
    RoutineHandle d = engine::StartRoutine(*deferred, deferred->Guarded(100));
    RoutineHandle i = engine::StartRoutine(*immediate, immediate->Guarded(100));
    RoutineHandle c = engine::StartRoutine(*component, component->Guarded(100));
    // Update comes before the routines phase, so in frame 2 the immediately destroyed owner misses
    // its resume, while the two destroyed at the end of the frame get one more.
    destroyer->onUpdate = [&] {
        // Lets the block run once. Later frames must not touch these pointers, because the objects
        // are gone by then.
        if (engine::Time::FrameCount() != 2) return;
        world().Destroy(&deferred->gameObject());  // at the end of frame 2
        world().DestroyImmediate(&immediate->gameObject());
        world().Destroy(component);  // only the component
    };
    Step(6);
    // What is destroyed at the end of the frame still runs in that frame.
    EXPECT_EQ(journal, (Journal{"deferred:+@1:routines", "immediate:+@1:routines", "component:+@1:routines",
                                "deferred:+@2:routines", "component:+@2:routines"}));
    EXPECT_FALSE(d.IsRunning());
    EXPECT_FALSE(i.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(engine::RunningRoutineCount(), 0u);
}

// Runs up to its first wait inside StartRoutine, so the destruction happens while the routine that
// started it is still on the call stack.
Routine DestroysOwnerOf(Runner& self, Runner* victim) {
    // Written before the destruction, while the victim can still be used to make a note.
    victim->Note("destroyed by " + std::string("other"));
    engine::World::Current().DestroyImmediate(&victim->gameObject());
    co_await engine::NextFrame();
    self.Note("other goes on");
}

// By the time the inner StartRoutine returns, this routine's owner `r` has been destroyed. The
// body finishes its current stretch, and the next co_await ends it instead of waiting.
Routine StartsTheDestroyer(Runner& r, Runner* other) {
    co_await engine::NextFrame();
    engine::StartRoutine(*other, DestroysOwnerOf(*other, &r));
    r.trail += "still in my body";  // the storage lasts until the end of the frame
    co_await engine::NextFrame();
    r.Note("never");
}

TEST_F(RoutineTest, ARoutineWhoseOwnerIsDestroyedByARoutineItStartedEndsAtItsNextWait) {
    Runner* other = MakeRunner("other");
    RoutineHandle h = engine::StartRoutine(*runner, StartsTheDestroyer(*runner, other));
    Step(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(journal, (Journal{"r:destroyed by other@1:routines", "other:other goes on@2:routines"}));
}

// `first` picks where the exception leaves the body: inside StartRoutine, or during a later
// routines pass. It is a coroutine either way, since the co_await is in its code even when
// skipped.
Routine Throws(Runner& r, bool first) {
    LocalWatch watch(&r.trail);
    if (!first) {
        co_await engine::NextFrame();
    }
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AThrowingBodyOrConditionIsLoggedAndEnded) {
    RoutineHandle first = engine::StartRoutine(*runner, Throws(*runner, true));
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(LogContains(LogLevel::Exception, "a routine of (anonymous namespace)::Runner on 'r' threw: boom"));
    // The exception has left the body and its locals are already destroyed when StartRoutine
    // returns; nothing is thrown on to the caller.
    EXPECT_EQ(runner->trail, "[locals gone]");

    world().Capture()->Clear();
    RoutineHandle later = engine::StartRoutine(*runner, Throws(*runner, false));
    EXPECT_TRUE(later.IsRunning());
    Step(1);
    EXPECT_FALSE(later.IsRunning());
    EXPECT_TRUE(LogContains(LogLevel::Exception, "threw: boom"));

    world().Capture()->Clear();
    int checks = 0;
    // The condition is checked at once when awaited, in the start, and then again in the next
    // frame's pass. The second check throws, so the failure comes in frame 2.
    RoutineHandle cond = engine::StartRoutine(*runner, WaitOnce(*runner, engine::WaitUntil([&] {
        if (++checks == 2) throw std::runtime_error("bad condition");
        return false;
    })));
    // Runs one frame past the failure. A condition still being checked after its throw would raise
    // the count to 3.
    Step(2);
    EXPECT_FALSE(cond.IsRunning());
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(LogContains(LogLevel::Exception,
                            "the wait condition of a routine of (anonymous namespace)::Runner on 'r' threw"));
    EXPECT_EQ(journal, (Journal{"r:begin@1:outside"}));  // never resumed
}

// A plain routine that throws leaves the world running; an essential one
// (nothing else would move the program on) quits it with the error, whether
// the throw comes at the start, after a wait or from a wait condition.
TEST_F(RoutineTest, AnEssentialRoutineThatThrowsQuitsTheWorldWithTheError) {
    // The comparison case: the same throw from an ordinary routine must leave both quit flags
    // unset.
    engine::StartRoutine(*runner, Throws(*runner, true));
    Step(1);
    EXPECT_FALSE(world().QuitRequested());
    EXPECT_FALSE(world().QuitFailed());

    struct Case {
        const char* name;
        std::function<Routine()> body;
        const char* error;
    };
    int checks = 0;
    // The bodies are functions, so each coroutine is made after the reset and reads `runner` at
    // that moment. Coroutines built here would refer to a Runner of an earlier world.
    const Case cases[] = {
        {"at once", [&] { return Throws(*runner, true); },
         "a routine of (anonymous namespace)::Runner on 'r' threw: boom"},
        {"after a wait", [&] { return Throws(*runner, false); }, "threw: boom"},
        {"in a condition",
         [&] {
             return WaitOnce(*runner, engine::WaitUntil([&] {
                 if (++checks == 2) throw std::runtime_error("bad condition");
                 return false;
             }));
         },
         "the wait condition of a routine of (anonymous namespace)::Runner on 'r' threw: bad condition"},
    };
    for (const Case& c : cases) {
        ResetWorld();
        PhaseMarker::Install(world());
        // The old pointer went with the old world, so the fixture's `runner` has to be replaced
        // before c.body() uses it.
        runner = MakeRunner("r");
        checks = 0;
        RoutineHandle h = engine::StartEssentialRoutine(*runner, c.body());
        // The slowest cases fail in frame 1: the body resumes there, and the condition has its
        // second check there after the first in the start.
        Step(2);
        EXPECT_FALSE(h.IsRunning()) << c.name;
        EXPECT_TRUE(world().QuitRequested()) << c.name;
        EXPECT_NE(world().QuitError().find(c.error), std::string::npos) << c.name << ": " << world().QuitError();
        EXPECT_NE(world().QuitError().find("the program cannot go on"), std::string::npos) << c.name;
        // The essential routine's failure is looked for at level Error, whereas the ordinary
        // routine's failure above is looked for at level Exception.
        EXPECT_TRUE(LogContains(LogLevel::Error, c.error)) << c.name;
    }
}

Routine ThrowsANumber(Runner& r) {
    LocalWatch watch(&r.trail);
    co_await engine::NextFrame();
    // An int has no what() to read, so the log line cannot carry a message.
    throw 7;
}

// A throw of something that is not a std::exception still ends the routine
// with one line, which says that there is no message to give.
TEST_F(RoutineTest, AThrowWithoutAMessageIsLoggedAndEnded) {
    struct Case {
        const char* name;
        std::function<Routine()> body;
        const char* line;
    };
    int checks = 0;
    // The two lines differ: a throw from the body is reported as an unknown exception, while one
    // from a condition says just that it threw.
    const Case cases[] = {
        {"from the body", [&] { return ThrowsANumber(*runner); },
         "a routine of (anonymous namespace)::Runner on 'r' threw: an unknown exception; it is ended"},
        {"from a wait condition",
         [&] {
             return WaitOnce(*runner, engine::WaitUntil([&]() -> bool {
                 if (++checks == 2) throw 7;
                 return false;
             }));
         },
         "the wait condition of a routine of (anonymous namespace)::Runner on 'r' threw; it is ended"},
    };
    for (const Case& c : cases) {
        // Both cases share one world and one log, so the first case's line has to go before the
        // second is checked.
        world().Capture()->Clear();
        checks = 0;
        RoutineHandle h = engine::StartRoutine(*runner, c.body());
        Step(2);
        EXPECT_FALSE(h.IsRunning()) << c.name;
        EXPECT_TRUE(LogContains(LogLevel::Exception, c.line)) << c.name;
    }
}

TEST_F(RoutineTest, BadWaitArgumentsAreLoggedAndDoNotWait) {
    struct Row {
        AnyWait wait;
        LogLevel level;
        const char* log;
        const char* resume;
    };
    // "0:outside" means that the bad wait did not suspend at all. A bad number of seconds,
    // negative or not a number, acts like 0 seconds and so still resumes in the next routines
    // pass, "1:routines".
    const Row rows[] = {
        {engine::WaitFrames(-2), LogLevel::Warning, "WaitFrames got -2 frames", "0:outside"},
        {engine::WaitForSeconds(-1.0f), LogLevel::Warning, "WaitForSeconds got -1", "1:routines"},
        {engine::WaitForSecondsRealtime(std::nanf("")), LogLevel::Warning, "WaitForSecondsRealtime got", "1:routines"},
        {engine::WaitUntil(nullptr), LogLevel::Error, "WaitUntil got no condition", "0:outside"},
        {engine::WaitWhile(nullptr), LogLevel::Error, "WaitWhile got no condition", "0:outside"},
        {engine::AsyncOperationPtr(), LogLevel::Warning, "empty async operation", "0:outside"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log);
        ResetWorld();
        journal.clear();
        PhaseMarker::Install(world());
        Runner* r = MakeRunner("r");
        // Each row's wait is copied into the coroutine, so the constant table stays unchanged.
        engine::StartRoutine(*r, WaitOnce(*r, row.wait));
        Step(1);
        EXPECT_TRUE(LogContains(row.level, row.log));
        EXPECT_EQ(journal.size(), 2u);
        if (journal.size() == 2u) {
            EXPECT_EQ(journal[1], std::string("r:resume@") + row.resume);
        }
    }
}

Routine Ticks(Runner& r, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Waits before noting, so a routine started during a pass makes no note until a later
        // pass.
        co_await engine::NextFrame();
        r.Note("tick");
    }
}

Routine StartsMore(Runner& r, Runner* late) {
    co_await engine::NextFrame();
    r.Note("tick");
    engine::StartRoutine(*late, Ticks(*late, 2));  // waits for the next frame's pass
    engine::StartRoutine(*late, NoWait(*late));    // runs straight to its end
}

// Runners are created in the order r, a, b, late but started in the order b, a, r, which tells
// start order from creation order. In frame 2 `late` comes after r, since its routine was started
// during frame 1's pass.
TEST_F(RoutineTest, RoutinesResumeInStartOrderAndOnesStartedInThePassWaitForTheNext) {
    Runner* a = MakeRunner("a");
    Runner* b = MakeRunner("b");
    Runner* late = MakeRunner("late");
    engine::StartRoutine(*b, Ticks(*b, 2));
    engine::StartRoutine(*a, StartsMore(*a, late));
    engine::StartRoutine(*runner, Ticks(*runner, 2));
    Step(3);
    EXPECT_EQ(journal,
              (Journal{"b:tick@1:routines", "a:tick@1:routines", "late:all at once@1:routines", "r:tick@1:routines",
                       "b:tick@2:routines", "r:tick@2:routines", "late:tick@2:routines", "late:tick@3:routines"}));
}

// After the reset `runner` and `other` point to destroyed components and must not be used. The
// handle may still be asked, and it reports that its routine is over.
TEST_F(RoutineTest, WorldTeardownEndsWaitingRoutinesWhileTheirOwnersStillExist) {
    RoutineHandle h = engine::StartRoutine(*runner, runner->Guarded(100));
    Runner* other = MakeRunner("other");
    engine::StartRoutine(*other, other->Guarded(100));
    Step(2);
    // The locals write into their owners as the routines go (checked by ASan).
    ResetWorld();
    EXPECT_FALSE(h.IsRunning());  // a handle from the last world
    EXPECT_EQ(engine::RunningRoutineCount(), 0u);
}

// Awaits the routine in `inner` from frame 1 on.
Routine OuterWaits(Runner& r, const RoutineHandle* inner) {
    r.Note("outer waits");
    // Leaves time for the test to fill in the handle: the outer routine is started first, when the
    // inner one does not exist yet.
    co_await engine::NextFrame();
    // Read through the pointer in frame 1, so the handle it points to has to outlive this
    // routine's wait.
    co_await *inner;
    r.Note("outer goes on");
}

Routine InnerEnds(Runner& r, int frames, bool atEnd) {
    co_await engine::WaitFrames(frames);
    if (atEnd) {
        // The 3 frames end in frame 3's routines phase, and the end of that same frame follows, so
        // the note reads "3:end" and not frame 4.
        co_await engine::WaitForEndOfFrame();
    }
    r.Note("inner ends");
}

Routine StartsAndAwaits(Runner& r) {
    RoutineHandle inner = engine::StartRoutine(r, NoWait(r));
    // The inner routine ended inside its start, so this await does not suspend and the next note
    // falls in the same frame and phase.
    co_await inner;
    r.Note("no frame lost");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineGoesOnWhenItEnds) {
    // The outer routine starts first, so it has had its turn in the pass by
    // the time the inner one ends: it must still go on in that same pass.
    Runner* inner = nullptr;
    struct Row {
        const char* what;
        bool atEnd;
        std::function<void(RoutineHandle)> act;  // in frame 2's update
        Journal expected;
    };
    // The rows that end the inner routine early do so in frame 2's update. The outer one then goes
    // on in frame 2's routines phase, not inside the call that ended the inner one. Being stopped,
    // deactivated or destroyed counts as an end just as finishing does.
    const Row rows[] = {
        {"inner ends in the routines phase",
         false,
         nullptr,
         {"o:outer waits@0:outside", "i:inner ends@3:routines", "o:outer goes on@3:routines"}},
        {"inner ends at the end of frame",
         true,
         nullptr,
         {"o:outer waits@0:outside", "i:inner ends@3:end", "o:outer goes on@3:end"}},
        {"inner stopped in update",
         false,
         [](RoutineHandle h) { engine::StopRoutine(h); },
         {"o:outer waits@0:outside", "o:outer goes on@2:routines"}},
        {"inner's object deactivated",
         false,
         [&](RoutineHandle) { inner->gameObject().SetActive(false); },
         {"o:outer waits@0:outside", "o:outer goes on@2:routines"}},
        {"inner's owner destroyed",
         false,
         [&](RoutineHandle) { engine::World::Current().DestroyImmediate(inner); },
         {"o:outer waits@0:outside", "o:outer goes on@2:routines"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        journal.clear();
        PhaseMarker::Install(world());
        Runner* outer = MakeRunner("o");
        // The table's actions capture this variable by reference, so assigning it here makes them
        // act on the current world's Runner.
        inner = MakeRunner("i");
        RoutineHandle innerHandle;
        engine::StartRoutine(*outer, OuterWaits(*outer, &innerHandle));
        innerHandle = engine::StartRoutine(*inner, InnerEnds(*inner, 3, row.atEnd));
        outer->onUpdate = [&] {
            // Rows without an action hold an empty function, and calling one would throw, hence
            // the test of row.act.
            if (engine::Time::FrameCount() == 2 && row.act) row.act(innerHandle);
        };
        Step(4);
        EXPECT_EQ(journal, row.expected);
    }

    // An inner routine that finished inside its start lets the outer go on at once.
    journal.clear();
    Runner* r = MakeRunner("r");
    engine::StartRoutine(*r, StartsAndAwaits(*r));
    // Still in the last row's world, which was stepped 4 times, hence frame 4. Both notes are made
    // before StartRoutine returns, so no further step is needed.
    EXPECT_EQ(journal, (Journal{"r:all at once@4:outside", "r:no frame lost@4:outside"}));
}

}  // namespace

/*
 * Checks in which frame, in what order and for whom delayed callbacks run on the main thread. The
 * tests queue work with the frame scheduler or a fake responder, step the test world, and then
 * read flags or journals that the callbacks filled, so results are frame counts and not clock
 * times. Waiting work is dropped when the world is reset or its receiver is gone. Scripted answers
 * and the call log, on which fakes build, are covered too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "platform/dispatch/fake_script.hpp"
#include "platform/dispatch/frame_scheduler.hpp"
#include "platform/dispatch/main_thread.hpp"
#include "tests/support/world_fixture.hpp"

using engine::FramePhase;
using engine::GameObject;
using platform::Delay;
using platform::FakeResponder;
using platform::FakeScript;
using platform::FakeStep;
using platform::FakeTiming;
using platform::FrameScheduler;

namespace {

class Owner : public engine::Behaviour {
public:
    std::vector<int>* seen = nullptr;
    void OnValue(int v) { seen->push_back(v); }
};

class DispatchTest : public testing_support::WorldTest {
protected:
    // Frames stepped until `done` holds, or -1 after `limit` frames.
    int FramesUntil(const bool& done, int limit = 50) {
        for (int i = 1; i <= limit; ++i) {
            // `done` refers to the caller's flag, which a callback sets during the step, so the
            // smallest result is 1 even for work with no delay.
            Step();
            if (done) return i;
        }
        return -1;
    }
};

// Frame time is 1/64 s (15.625 ms), so millisecond delays end on known frames.
TEST_F(DispatchTest, DelayFromOutsideAFrameEndsOnTheExpectedFrame) {
    struct Case {
        const char* name;
        Delay delay;
        int frames;
    };
    // A delay in milliseconds is rounded up to whole frames: 15 fits in the first 15.625, 16 needs
    // a second frame (31.25), and 100 / 15.625 = 6.4 gives 7. Zero frames and one frame both end
    // on frame 1, because nothing is delivered before the first step.
    const Case cases[] = {
        {"none", Delay::None(), 1},
        {"0 frames", Delay::Frames(0), 1},
        {"1 frame", Delay::Frames(1), 1},
        {"3 frames", Delay::Frames(3), 3},
        {"0 ms", Delay::Milliseconds(0), 1},
        {"15 ms, within the first frame", Delay::Milliseconds(15), 1},
        {"16 ms, just past it", Delay::Milliseconds(16), 2},
        {"100 ms", Delay::Milliseconds(100), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        FrameScheduler::Current().After(c.delay, engine::Receiver(), [&done] { done = true; });
        EXPECT_EQ(FramesUntil(done), c.frames);
    }
}

TEST_F(DispatchTest, DeliveryIsAtTheDrainAfterEndOfFrameEvenWhenAskedInsideAFrame) {
    std::vector<std::string> journal;
    auto at = [this](const char* what) { return std::string(what) + "@" + std::to_string(world().FrameCount()); };
    world().AddPhaseHook(FramePhase::EndOfFrame, [&] { journal.push_back(at("end-of-frame")); });
    bool asked = false;
    // The hook runs in each frame, so `asked` limits it to one request. Asked inside frame 1, no
    // delay still means the end of frame 1, while one frame means frame 2; from outside a frame
    // both would end on frame 1.
    world().AddPhaseHook(FramePhase::Routines, [&] {
        if (asked) return;
        asked = true;
        FrameScheduler::Current().After(Delay::None(), engine::Receiver(), [&] { journal.push_back(at("none")); });
        FrameScheduler::Current().After(Delay::Frames(1), engine::Receiver(), [&] { journal.push_back(at("one")); });
    });
    Step(3);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"end-of-frame@1", "none@1", "end-of-frame@2", "one@2", "end-of-frame@3"}));
}

TEST_F(DispatchTest, AnswersDueInTheSameFrameRunInTheOrderTheyWereGiven) {
    std::vector<std::string> order;
    auto& scheduler = FrameScheduler::Current();
    scheduler.After(Delay::Frames(3), engine::Receiver(), [&] { order.push_back("a"); });
    Step();
    // Frame 1 has passed, so 20 ms (1.28 frames, rounded up to 2) ends on frame 3, as do "a" (0 +
    // 3) and "c" (1 + 2). Order among them follows the After calls, not the length or unit of the
    // delay.
    scheduler.After(Delay::Milliseconds(20), engine::Receiver(), [&] { order.push_back("b"); });  // also frame 3
    scheduler.After(Delay::Frames(2), engine::Receiver(), [&] { order.push_back("c"); });
    scheduler.After(Delay::Frames(1), engine::Receiver(), [&] { order.push_back("early"); });
    Step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "c"}));
    EXPECT_EQ(scheduler.Waiting(), 0u);
}

TEST_F(DispatchTest, NothingRunsForAnOwnerThatIsGone) {
    std::vector<int> seen;
    auto* alive = GameObject::Create("alive")->AddComponent<Owner>();
    auto* doomed = GameObject::Create("doomed")->AddComponent<Owner>();
    alive->seen = doomed->seen = &seen;
    auto lifetime = std::make_unique<engine::Lifetime>();

    // This lambda touches only `seen`, which is still alive, so nothing but the dead receiver
    // keeps it from running. The shared vector would show a stray 1, 2 or 3 next to the expected
    // 4.
    FrameScheduler::Current().After(Delay::Frames(2), engine::Receiver(doomed), [&] { seen.push_back(1); });
    FrameScheduler::Current().After(Delay::Frames(2), engine::Receiver(*lifetime), [&] { seen.push_back(2); });
    platform::DeliverOnMainThread(engine::Callback<int>(doomed, &Owner::OnValue), 3);
    platform::DeliverOnMainThread(engine::Callback<int>(alive, &Owner::OnValue), 4);
    engine::Destroy(&doomed->gameObject());  // gone at the end of this frame, before the drain
    lifetime.reset();
    Step(3);
    EXPECT_EQ(seen, std::vector<int>{4});
}

TEST_F(DispatchTest, AnAnswerThatAsksForAnotherGetsItInALaterFrameWithoutBlocking) {
    std::vector<int64_t> frames;
    std::function<void()> next = [&] {
        frames.push_back(world().FrameCount());
        // A post made during delivery waits for the next frame's drain; if it joined the current
        // one, all three entries would read 1. The size check ends the chain after the third
        // entry.
        if (frames.size() < 3) platform::PostToMainThread(engine::Receiver(), next);
    };
    FrameScheduler::Current().After(Delay::None(), engine::Receiver(), next);
    Step(5);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(DispatchTest, TeardownDropsAnswersNotYetDelivered) {
    auto token = std::make_shared<int>(0);
    FrameScheduler::Current().After(Delay::Frames(5), engine::Receiver(), [token] { ++*token; });
    platform::PostToMainThread(engine::Receiver(), [token] { ++*token; });
    // One count is the test's own and two are the copies held by the waiting lambdas, so the count
    // shows whether the queue freed them.
    EXPECT_EQ(token.use_count(), 3);
    ResetWorld();
    EXPECT_EQ(token.use_count(), 1);  // both tasks were freed, neither ran
    EXPECT_EQ(*token, 0);
}

TEST_F(DispatchTest, ANegativeDelayIsLoggedAndTakenAsNone) {
    bool done = false;
    FrameScheduler::Current().After(Delay::Frames(-2), engine::Receiver(), [&] { done = true; });
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "delay of -2 frames"));
    EXPECT_EQ(FramesUntil(done), 1);
}

TEST_F(DispatchTest, AScriptUsesQueuedStepsInOrderThenTheStandingAnswer) {
    FakeScript<int> script;
    EXPECT_EQ(script.Next(), std::nullopt);
    script.Then(1).Then(2);
    EXPECT_EQ(script.Next(), 1);
    script.Always(9);
    // Queued steps go first even after a standing answer is set, and a step added later (3) takes
    // precedence again. Clear removes the standing answer too, or HasAnswer would still be true at
    // the end.
    EXPECT_EQ(script.Next(), 2);
    EXPECT_EQ(script.Next(), 9);
    EXPECT_EQ(script.Next(), 9);
    script.Then(3);
    EXPECT_EQ(script.Next(), 3);
    script.Clear();
    EXPECT_FALSE(script.HasAnswer());
}

TEST_F(DispatchTest, ResponderTimingTable) {
    struct Case {
        const char* name;
        FakeTiming timing;
        int frames;
    };
    const Case cases[] = {
        {"at once", FakeStep::Succeed().timing, 1},
        {"after 4 frames", FakeStep::Succeed().AfterFrames(4).timing, 4},
        {"after 40 ms", FakeStep::Succeed().AfterMs(40).timing, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResponder responder;
        bool done = false;
        responder.Answer(c.timing, [&] { done = true; });
        EXPECT_EQ(FramesUntil(done), c.frames);
    }
}

TEST_F(DispatchTest, APendingAnswerWaitsForReleaseAndItsDelayCountsFromThere) {
    FakeResponder responder;
    bool done = false;
    responder.Answer(FakeStep::Succeed().Pending().AfterFrames(2).timing, [&] { done = true; });
    // Ten frames are far more than the delay of 2, so only the hold keeps the answer back. After
    // the release the full two frames are still to come.
    Step(10);
    EXPECT_FALSE(done);
    EXPECT_EQ(responder.HeldCount(), 1u);
    responder.ReleaseHeld();
    EXPECT_EQ(responder.HeldCount(), 0u);
    EXPECT_EQ(FramesUntil(done), 2);

    bool dropped = false;
    responder.Answer(FakeStep::Succeed().Pending().timing, [&] { dropped = true; });
    responder.DropHeld();
    responder.ReleaseHeld();
    Step(3);
    EXPECT_FALSE(dropped);
}

TEST_F(DispatchTest, AnswersOfAResponderThatIsGoneNeverRun) {
    bool ran = false;
    {
        FakeResponder responder;
        responder.Answer(FakeStep::Succeed().AfterFrames(2).timing, [&] { ran = true; });
        responder.Answer(FakeStep::Succeed().timing, [&] { ran = true; });
    }
    Step(4);
    EXPECT_FALSE(ran);
}

TEST_F(DispatchTest, TheCallLogKeepsCallsInOrder) {
    platform::CallLog log;
    log.Record("Request", {"camera", "microphone"});
    log.Record("IsGranted", {"camera"});
    // Record also takes a call already put into text, and CountOf counts it with the others: two
    // calls named Request. The name must match in full, so the prefix Req counts none.
    log.Record(platform::FormatCall("Request", std::vector<std::string>{"camera"}));
    log.Record("Quit", {});
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"Request(camera, microphone)", "IsGranted(camera)",
                                                     "Request(camera)", "Quit()"}));
    EXPECT_EQ(log.CountOf("Request"), 2u);
    EXPECT_EQ(log.CountOf("Req"), 0u);
}

}  // namespace

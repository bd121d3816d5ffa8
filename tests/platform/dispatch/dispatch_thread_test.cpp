/*
 * Checks answers that pass through real worker threads: they must reach the main thread once, or
 * not at all when the responder or the world goes first. The tests step frames while the workers
 * run, since delays count in frames and posted work is delivered by stepping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/dispatch/fake_script.hpp"
#include "platform/dispatch/main_thread.hpp"
#include "tests/support/progress_wait.hpp"
#include "tests/support/world_fixture.hpp"

using platform::FakeResponder;
using platform::FakeStep;

namespace {

class DispatchThreadTest : public testing_support::WorldTest {
protected:
    // Steps frames (letting other threads run) until `done` holds.
    template <class F>
    bool StepUntil(F done) {
        return testing_support::StepUntil(world(), done);
    }
};

TEST_F(DispatchThreadTest, AnswersHandedOverFromWorkersRunOnceEachOnTheMainThread) {
    constexpr int kAnswers = 64;
    FakeResponder responder;
    std::vector<int> runs(kAnswers, 0);  // main thread only
    int offMain = 0;
    for (int i = 0; i < kAnswers; ++i) {
        responder.Answer(FakeStep::Succeed().FromWorker().AfterFrames(i % 4).timing, [&, i] {
            if (!world().IsMainThread()) ++offMain;
            ++runs[i];
        });
    }
    // Waits for at least one run of each answer; the join and three more frames after it give a
    // second delivery the chance to show up as a 2.
    ASSERT_TRUE(StepUntil([&] {
        for (int r : runs)
            if (r == 0) return false;
        return true;
    }));
    responder.JoinWorkers();
    Step(3);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(runs, std::vector<int>(kAnswers, 1));
}

TEST_F(DispatchThreadTest, AnSdkStyleAnswerRunsOnAWorkerAndPostsBack) {
    FakeResponder responder;
    std::atomic<bool> onWorker{false};
    std::atomic<bool> flag{false};  // what a wrapper's per-frame handler reads
    bool handled = false;
    // Taken here on the main thread and captured by copy, so the worker posts back to this world.
    auto poster = platform::MainThreadPoster::ForCurrentWorld();
    responder.AnswerOnWorker(FakeStep::Succeed().AfterFrames(2).timing, [&, poster] {
        onWorker = !world().IsMainThread();
        flag = true;
        poster.Post([&] { handled = true; });
    });
    // One step is short of the two-frame delay, so the worker must not have run yet.
    Step();
    EXPECT_FALSE(flag.load());  // the delay still counts in frames
    ASSERT_TRUE(StepUntil([&] { return handled; }));
    EXPECT_TRUE(onWorker.load());
    EXPECT_TRUE(flag.load());
}

TEST_F(DispatchThreadTest, DestroyingTheResponderWhileWorkersPostDropsTheirAnswers) {
    std::atomic<int> ran{0};
    {
        FakeResponder responder;
        for (int i = 0; i < 32; ++i) responder.Answer(FakeStep::Succeed().FromWorker().timing, [&] { ++ran; });
        Step();  // the workers start here and post while the responder goes
    }
    Step(5);
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(DispatchThreadTest, WorkersPostingIntoAWorldThatIsGoneAreHarmless) {
    std::atomic<int> ran{0};
    FakeResponder responder;
    for (int i = 0; i < 32; ++i) responder.Answer(FakeStep::Succeed().FromWorker().timing, [&] { ++ran; });
    Step();
    ResetWorld();
    responder.JoinWorkers();
    Step(3);
    EXPECT_EQ(ran.load(), 0);

    auto poster = platform::MainThreadPoster::ForCurrentWorld();
    ResetWorld();
    bool posted = true;
    // The join comes before `posted` is read, so the plain bool is not shared between running
    // threads. Post returns false because the poster still refers to the world that was reset.
    std::thread([&] { posted = poster.Post([] {}); }).join();
    EXPECT_FALSE(posted);
}

}  // namespace

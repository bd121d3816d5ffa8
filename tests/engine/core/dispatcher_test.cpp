/*
 * Checks where and when tasks given to the world's dispatcher run: on the main thread, during
 * EndOfFrame, and in the order their thread posted them. One test has four threads post while
 * frames are stepped; the other has a task post a further task, which must wait for the next
 * frame. The tasks note what they see in plain variables, which works without a lock because they
 * run on the thread that steps the world.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/world.hpp"
#include "tests/support/progress_wait.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class DispatcherTest : public testing_support::WorldTest {};

TEST_F(DispatcherTest, TasksFromFourThreadsRunOnTheMainThreadInOrderPerThread) {
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    auto dispatcher = world().Dispatcher();
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    int offMainThread = 0;
    int outsideDrain = 0;
    bool inEndOfFrame = false;
    // The flag is up from this hook until the next frame's Input hook, so a task run in a phase
    // between Input and EndOfFrame is counted as outside the drain.
    world().AddPhaseHook(engine::FramePhase::EndOfFrame, [&] { inEndOfFrame = true; });
    world().AddPhaseHook(engine::FramePhase::Input, [&] { inEndOfFrame = false; });

    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kTasks; ++i) {
                dispatcher->Post([&, t, i] {
                    if (!world().IsMainThread()) ++offMainThread;
                    if (!inEndOfFrame) ++outsideDrain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Frames run while the threads post.
    auto allSeen = [&] {
        for (auto& s : seen)
            if (s.size() != kTasks) return false;
        return true;
    };
    // EXPECT and not ASSERT, because a return from here would destroy threads that are not joined,
    // which ends the process.
    EXPECT_TRUE(testing_support::StepUntil(world(), allSeen));
    for (auto& th : threads) th.join();
    // One more frame lets a task that runs twice show up: the sizes below must be exactly 500.
    world().Step();
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(outsideDrain, 0);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(testing::Message() << "thread " << t);
        EXPECT_EQ(seen[t].size(), static_cast<size_t>(kTasks));
        if (seen[t].size() != static_cast<size_t>(kTasks)) continue;
        for (int i = 0; i < kTasks; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(DispatcherTest, TaskPostedWhileDrainingRunsNextFrame) {
    auto dispatcher = world().Dispatcher();
    int ran = 0;
    dispatcher->Post([&] {
        ++ran;
        dispatcher->Post([&] { ++ran; });
    });
    world().Step();
    EXPECT_EQ(ran, 1);
    world().Step();
    EXPECT_EQ(ran, 2);
}

}  // namespace

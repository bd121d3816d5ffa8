#pragma once
// Waiting in tests on what other threads have done. Every wait ends when its
// condition holds; the real-time limit is only a bound, far beyond what any
// machine needs, so a test that reaches it has failed however loaded the
// machine is. No wait counts frames or sleeps.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/world.hpp"

namespace testing_support {

inline constexpr std::chrono::milliseconds kProgressLimit = std::chrono::seconds(30);

// Steps `world` a frame at a time, giving other threads the processor between
// frames, until `done` holds. For work that needs frames as well as other
// threads: answers posted back to the main thread, delays counted in frames.
// Frames run all the while, so where game time must stand still while a
// worker runs, block on a ProgressSignal instead.
template <class F>
bool StepUntil(engine::World& world, F done, std::chrono::milliseconds limit = kProgressLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        world.Step();
        std::this_thread::yield();
    }
    return true;
}

// What other threads move on. They call Notify after each change; the test
// blocks in WaitUntil, no frame running, until its condition holds.
class ProgressSignal {
public:
    // Any thread, after the change it reports is made.
    void Notify() {
        { std::lock_guard<std::mutex> guard(m_lock); }
        m_changed.notify_all();
    }

    // `done` is read under the signal's lock, so a change notified after it
    // was read false is never missed.
    template <class F>
    bool WaitUntil(F done, std::chrono::milliseconds limit = kProgressLimit) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, done);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

}  // namespace testing_support

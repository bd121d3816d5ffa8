#pragma once
// A queue any thread may post to; the world drains it on the main thread at
// the very end of each frame, in posting order. Tasks posted while draining
// run in the next frame.

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadDispatcher {
public:
    void Post(std::function<void()> task);
    // Runs every task posted before the call; returns how many ran.
    size_t Drain();
    size_t Pending() const;
    // Drops what is left (world teardown); returns how many were dropped.
    size_t Discard();

private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace engine

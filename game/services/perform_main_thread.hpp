#pragma once
// PerformMainThread: the queue that carries SDK callbacks (which may come on
// any thread) over to the main thread. Any thread may add a task; each
// component runs the oldest waiting task once per frame.
//
// The queue is static, as in a process: one for every component. At most
// 100 tasks wait; a task beyond that is dropped without a word. A running
// task holds the lock, and the lock is re-entrant, so a task may queue
// another one.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/component.hpp"

namespace game {

class PerformMainThread : public engine::Behaviour {
public:
    using Task = std::function<void()>;
    static constexpr size_t kMaxTasks = 100;

    // Any thread.
    static void OnMainThread(Task task);
    static size_t WaitingCount();
    // Forgets every waiting task; a new process starts with none.
    static void Clear();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Queue {
        std::recursive_mutex _queueLock;
        std::deque<Task> TaskQueue;
    };
    // Never destroyed, so a late worker never meets a dead queue.
    static Queue& Shared();
};

}  // namespace game

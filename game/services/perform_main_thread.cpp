/*
 * Hands work from any thread to the one that calls Update: callers append under a lock, and an
 * Update takes a single task from the front and runs it with the lock still held. Other threads
 * that add or count tasks therefore wait until the running task returns.
 */
#include "game/services/perform_main_thread.hpp"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

PerformMainThread::Queue& PerformMainThread::Shared() {
    static Queue* queue = new Queue();
    return *queue;
}

void PerformMainThread::OnMainThread(Task task) {
    Queue& q = Shared();
    std::lock_guard<std::recursive_mutex> guard(q._queueLock);
    if (q.TaskQueue.size() < kMaxTasks) q.TaskQueue.push_back(std::move(task));
}

size_t PerformMainThread::WaitingCount() {
    Queue& q = Shared();
    std::lock_guard<std::recursive_mutex> guard(q._queueLock);
    return q.TaskQueue.size();
}

void PerformMainThread::Clear() {
    Queue& q = Shared();
    std::lock_guard<std::recursive_mutex> guard(q._queueLock);
    q.TaskQueue.clear();
}

void PerformMainThread::Update() {
    Queue& q = Shared();
    std::lock_guard<std::recursive_mutex> guard(q._queueLock);
    if (q.TaskQueue.empty()) return;
    // Taken off the queue before it runs, so a task that throws is not tried again and one that
    // calls Clear does not destroy itself.
    Task task = std::move(q.TaskQueue.front());
    q.TaskQueue.pop_front();
    try {
        // An empty function would throw when called; it just uses up this turn.
        if (task) task();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("PerformMainThread task failed: ") + e.what());
    } catch (...) {
        engine::Log::Exception("PerformMainThread task failed");
    }
}

void PerformMainThread::OnDestroy() {
    // The world going away is the process ending: its waiting tasks go too.
    if (engine::World::Current().TearingDown()) Clear();
}

}  // namespace game

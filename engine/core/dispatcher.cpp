/*
 * Keeps posted tasks under a mutex but runs them after letting it go, so a task may itself call
 * Post without a deadlock.
 */
#include "engine/core/dispatcher.hpp"

#include <utility>

#include "engine/core/log.hpp"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> task) {
    // Calling an empty std::function throws, so one is dropped here rather than failing later in
    // Drain.
    if (!task) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.push_back(std::move(task));
}

size_t MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        batch.swap(m_tasks);
    }
    for (auto& task : batch) task();
    return batch.size();
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tasks.size();
}

size_t MainThreadDispatcher::Discard() {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = m_tasks.size();
    m_tasks.clear();
    return n;
}

}  // namespace engine

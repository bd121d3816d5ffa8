#pragma once
// Handing results to the main thread. A platform answer (an SDK callback, a
// finished download) may come from any thread; game code only ever sees it
// on the main thread, at the dispatcher drain at the very end of a frame.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/dispatcher.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/event/event.hpp"

namespace platform {

// Posts to one world's dispatcher from any thread. It holds the dispatcher
// weakly: once that world is gone a post is dropped (on the posting thread)
// and reported as false, so a late worker never touches a dead world.
class MainThreadPoster {
public:
    MainThreadPoster() = default;  // posts nowhere
    explicit MainThreadPoster(std::weak_ptr<engine::MainThreadDispatcher> dispatcher)
        : m_dispatcher(std::move(dispatcher)) {}

    // The current world's dispatcher; call on the main thread.
    static MainThreadPoster ForCurrentWorld();

    bool Post(std::function<void()> task) const;
    // The task runs only if `owner` is still alive when the drain reaches it
    // (checked on the main thread, never on the posting one).
    bool Post(engine::Receiver owner, std::function<void()> task) const;

private:
    std::weak_ptr<engine::MainThreadDispatcher> m_dispatcher;
};

// Posts to the current world; main thread only.
bool PostToMainThread(engine::Receiver owner, std::function<void()> task);

// Calls `callback` with `args` at the next drain of the current world. A
// callback whose owner is gone by then does nothing.
template <class... Args>
bool DeliverOnMainThread(engine::Callback<Args...> callback, Args... args) {
    if (!callback) return false;
    return PostToMainThread(engine::Receiver(), [callback = std::move(callback), ... args = std::move(args)]() {
        callback.Invoke(args...);
    });
}

}  // namespace platform

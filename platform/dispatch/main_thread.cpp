/*
 * Queues tasks on a world's dispatcher, to run on the main thread. The Post overload with an owner
 * wraps its task in a liveness check and goes through the plain one. PostToMainThread makes a new
 * poster for each call and logs an error if the post is refused.
 */
#include "platform/dispatch/main_thread.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace platform {

MainThreadPoster MainThreadPoster::ForCurrentWorld() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return MainThreadPoster();
    return MainThreadPoster(world->Dispatcher());
}

bool MainThreadPoster::Post(std::function<void()> task) const {
    if (!task) return false;
    // The locked pointer keeps the dispatcher alive until the post is done.
    std::shared_ptr<engine::MainThreadDispatcher> dispatcher = m_dispatcher.lock();
    if (!dispatcher) return false;
    dispatcher->Post(std::move(task));
    return true;
}

bool MainThreadPoster::Post(engine::Receiver owner, std::function<void()> task) const {
    if (!task) return false;
    // True therefore means queued, not run.
    return Post([owner = std::move(owner), task = std::move(task)]() {
        if (owner.IsAlive()) task();
    });
}

bool PostToMainThread(engine::Receiver owner, std::function<void()> task) {
    MainThreadPoster poster = MainThreadPoster::ForCurrentWorld();
    if (!poster.Post(std::move(owner), std::move(task))) {
        engine::Log::Error("main-thread post without a world; the task was dropped");
        return false;
    }
    return true;
}

}  // namespace platform

/*
 * Turns a delay into a due point and hands each task to the main-thread dispatcher once that point
 * is reached. After posts a task without delay at once and stores the others with an absolute
 * frame number or time. The end-of-frame hook set in the constructor then compares every stored
 * entry with the world's current frame and clock, posts those that are due and keeps the rest.
 */
#include "platform/dispatch/frame_scheduler.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace platform {
namespace {

// Whole microseconds, so that due times are compared as integers and rounding in the
// floating-point clock can't push a task one frame later.
int64_t UnscaledMicros(const engine::World& world) { return std::llround(world.UnscaledTime() * 1e6); }

}  // namespace

Delay Delay::Frames(int frames) {
    if (frames < 0) {
        engine::Log::Warning("delay of " + std::to_string(frames) + " frames; taken as none");
        return Delay();
    }
    return frames == 0 ? Delay() : Delay(Kind::Frames, frames);
}

Delay Delay::Milliseconds(int64_t ms) {
    if (ms < 0) {
        engine::Log::Warning("delay of " + std::to_string(ms) + " ms; taken as none");
        return Delay();
    }
    return ms == 0 ? Delay() : Delay(Kind::Milliseconds, ms);
}

FrameScheduler::FrameScheduler() {
    m_hook = engine::World::Current().AddPhaseHook(engine::FramePhase::EndOfFrame, [this] { OnEndOfFrame(); });
}

FrameScheduler::~FrameScheduler() {
    // The hook captures this, so it must not outlive the scheduler. Without a current world there
    // is nothing to remove it from.
    if (engine::World* world = engine::World::CurrentOrNull()) world->RemovePhaseHook(m_hook);
}

FrameScheduler& FrameScheduler::Current() { return engine::World::Current().Service<FrameScheduler>(); }

void FrameScheduler::After(Delay delay, engine::Receiver owner, std::function<void()> task) {
    if (!task) return;
    engine::World& world = engine::World::Current();
    switch (delay.GetKind()) {
        case Delay::Kind::None: PostToMainThread(std::move(owner), std::move(task)); return;
        case Delay::Kind::Frames:
            // Three frames asked for while FrameCount reads 10 give due 13.
            m_entries.push_back(
                {delay.GetKind(), world.FrameCount() + delay.Amount(), std::move(owner), std::move(task)});
            return;
        case Delay::Kind::Milliseconds:
            // 5 ms asked for at 2.0 s give 2000000 + 5000 = 2005000.
            m_entries.push_back(
                {delay.GetKind(), UnscaledMicros(world) + delay.Amount() * 1000, std::move(owner), std::move(task)});
            return;
    }
}

void FrameScheduler::OnEndOfFrame() {
    if (m_entries.empty()) return;
    engine::World& world = engine::World::Current();
    const int64_t frame = world.FrameCount();
    const int64_t now = UnscaledMicros(world);
    std::vector<Entry> due;
    std::vector<Entry> keep;
    for (Entry& e : m_entries) {
        bool ready = e.kind == Delay::Kind::Frames ? e.due <= frame : e.due <= now;
        (ready ? due : keep).push_back(std::move(e));
    }
    // The loop has moved from every old entry, so the list must be replaced. Both halves keep the
    // order in which tasks were given.
    m_entries = std::move(keep);
    for (Entry& e : due) PostToMainThread(std::move(e.owner), std::move(e.task));
}

}  // namespace platform

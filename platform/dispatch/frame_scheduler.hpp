#pragma once
// Answers that arrive a number of frames, or of unscaled milliseconds,
// after they were asked for. Fakes use this instead of the wall clock, so a
// scripted session answers on the same frame every time.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/core/world.hpp"

namespace platform {

// How long an answer waits. Frames count frame ends; milliseconds are
// measured on the world's unscaled clock (fixed frame time in tests).
class Delay {
public:
    enum class Kind { None, Frames, Milliseconds };

    Delay() = default;  // none: the next dispatcher drain
    static Delay None() { return Delay(); }
    // Negative counts are logged and taken as none.
    static Delay Frames(int frames);
    static Delay Milliseconds(int64_t ms);

    Kind GetKind() const { return m_kind; }
    int64_t Amount() const { return m_amount; }
    bool IsNone() const { return m_kind == Kind::None; }

private:
    Delay(Kind kind, int64_t amount) : m_kind(kind), m_amount(amount) {}
    Kind m_kind = Kind::None;
    int64_t m_amount = 0;
};

// A world service. `After` hands its task to the main-thread dispatcher once
// the delay has passed, so it runs at the drain at the very end of a frame:
//   - none (or 0): the next drain, which is the current frame's when called
//     inside a frame;
//   - N frames: the drain of the N-th frame that starts after the call;
//   - M ms: the drain of the first frame whose unscaled time reads at least
//     M ms more than it did at the call.
// Tasks that fall due in the same frame run in the order they were given.
// A task whose owner is gone by then is skipped. Main thread only.
class FrameScheduler {
public:
    FrameScheduler();
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // The current world's scheduler, made on first use.
    static FrameScheduler& Current();

    void After(Delay delay, engine::Receiver owner, std::function<void()> task);
    // Tasks still waiting for their delay (not those already handed on).
    size_t Waiting() const { return m_entries.size(); }

private:
    struct Entry {
        Delay::Kind kind;
        int64_t due;  // frame number, or unscaled microseconds
        engine::Receiver owner;
        std::function<void()> task;
    };
    void OnEndOfFrame();

    std::vector<Entry> m_entries;
    engine::World::HookId m_hook = 0;
};

}  // namespace platform

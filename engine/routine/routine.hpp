#pragma once
// Routines: resumable bodies written as C++20 coroutines, owned by a
// component and resumed by the world's frame loop.
//
//   engine::Routine Popup::Countdown() {
//       m_counting = true;                       // runs inside StartRoutine
//       co_await engine::WaitForSecondsRealtime(1.0f);
//       ...
//   }
//   m_handle = engine::StartRoutine(*this, Countdown());
//
// - The body runs at once, inside StartRoutine, up to its first wait; a body
//   that never waits has finished when StartRoutine returns.
// - Waiting routines resume in the Routines phase in start order; end-of-frame
//   waits resume in the EndOfFrame phase.
// - A routine ends, without its body running again, when its owner is
//   destroyed or the owner's object stops being active (even if it is active
//   again by the next resume). Disabling only the component does not end it.
// - A body that throws is logged and ended; one started as essential ends
//   the program with an error instead.
//
// Keep each co_await as a statement of its own or the whole initializer of a
// variable (g++ 12 mishandles co_await inside larger expressions). Write
// bodies as member functions or free functions taking what they need by
// value: the arguments and `this` are kept in the routine, a lambda's
// captures are not.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/async_operation.hpp"
#include "engine/core/component.hpp"
#include "engine/message/message.hpp"

namespace engine {

class RoutineScheduler;

namespace detail {
struct RoutineRecord;
struct RoutineAwaiter;
}  // namespace detail

// Waits. Frame counts and seconds that are negative or not a number wait as
// if they were 0 (with a log line).
struct NextFrame {};
struct WaitFrames {
    explicit WaitFrames(int n) : frames(n) {}
    int frames;
};
// Scaled seconds: frozen while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
// Unscaled seconds: run on while the game is paused.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
// Checked at once, then once a frame in the Routines phase.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
// The EndOfFrame phase of this frame, or of the next one when this frame's
// has already run.
struct WaitForEndOfFrame {};

// Names one started routine. Awaiting it waits until that routine has ended
// (at once when it already has).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    bool IsEmpty() const { return m_id == 0; }
    uint64_t Id() const { return m_id; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

// The return type of a routine body. It does nothing until given to
// StartRoutine; one that is never started is simply dropped.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsEmpty() const { return !m_handle; }

    struct promise_type {
        detail::RoutineRecord* record = nullptr;  // set when started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        detail::RoutineAwaiter await_transform(NextFrame);
        detail::RoutineAwaiter await_transform(WaitFrames wait);
        detail::RoutineAwaiter await_transform(WaitForSeconds wait);
        detail::RoutineAwaiter await_transform(WaitForSecondsRealtime wait);
        detail::RoutineAwaiter await_transform(WaitUntil wait);
        detail::RoutineAwaiter await_transform(WaitWhile wait);
        detail::RoutineAwaiter await_transform(WaitForEndOfFrame);
        detail::RoutineAwaiter await_transform(RoutineHandle routine);
        detail::RoutineAwaiter await_transform(AsyncOperationPtr operation);
    };

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    Handle Release() { return std::exchange(m_handle, {}); }
    void Reset() {
        if (m_handle) std::exchange(m_handle, {}).destroy();
    }
    Handle m_handle;
};

// Starts `body` on `owner` and runs it up to its first wait. Fails (logged,
// empty handle) when the owner's object is inactive or the body is empty.
RoutineHandle StartRoutine(Component& owner, Routine body);
// The same for a routine the program cannot go on without (the start-up's
// steps): when its body or a wait condition throws, the world quits with an
// error (World::QuitWithError) instead of going on with the routine silently
// ended and nothing left to move the program on.
RoutineHandle StartEssentialRoutine(Component& owner, Routine body);
// Starts the routine handler `name` of the owner's handler table (one that
// returns Routine). Starting the same name twice runs two routines.
RoutineHandle StartRoutine(Component& owner, std::string_view name, const MessageArg& arg = {});
// Stopping a routine that is running right now (itself, or one further up the
// call chain) lets it run on to its next wait, where it ends.
void StopRoutine(const RoutineHandle& routine);
// Every routine started by that name on this owner.
void StopRoutine(Component& owner, std::string_view name);
void StopAllRoutines(Component& owner);
// Routines of the current world that have not ended (for tests and tools).
size_t RunningRoutineCount();

namespace detail {

// What a suspended routine waits for; the scheduler reads it.
enum class WaitKind { Running, Frames, ScaledSeconds, UnscaledSeconds, Until, While, EndOfFrame, Routine, Async };

struct RoutineWait {
    WaitKind kind = WaitKind::Running;
    int64_t frame = 0;  // frame count when the wait began (due frame for Frames / EndOfFrame)
    double due = 0.0;   // clock value for the timed waits
    std::function<bool()> predicate;
    uint64_t routine = 0;
    AsyncOperationPtr operation;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool ready = false;  // no need to suspend
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace detail

}  // namespace engine

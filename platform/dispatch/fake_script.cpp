/*
 * Supports scripted fakes with a locked log of calls and a responder that delivers answers later.
 * An answer passes through Start(), which holds it until ReleaseHeld() or schedules it on the
 * current FrameScheduler. When due, it runs directly, on a new thread, or by way of a thread that
 * posts it back. The scheduled actions are tied to m_life, and the destructor joins the threads
 * that were started.
 */
#include "platform/dispatch/fake_script.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace platform {

const char* FakeOutcomeName(FakeOutcome outcome) {
    switch (outcome) {
        case FakeOutcome::Succeed: return "succeed";
        case FakeOutcome::Fail: return "fail";
        case FakeOutcome::Cancel: return "cancel";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

namespace {

template <class List>
std::string Format(std::string_view name, const List& args) {
    std::string out(name);
    out += '(';
    bool first = true;
    for (std::string_view a : args) {
        if (!first) out += ", ";
        out += a;
        first = false;
    }
    out += ')';
    return out;
}

}  // namespace

// Gives "Buy(a, b)" for the name "Buy" with a and b, and "Buy()" without arguments. Arguments are
// not escaped, so one containing ", " looks like two.
std::string FormatCall(std::string_view name, std::initializer_list<std::string_view> args) {
    return Format(name, args);
}

std::string FormatCall(std::string_view name, const std::vector<std::string>& args) { return Format(name, args); }

// ---- CallLog ----------------------------------------------------------------

void CallLog::Record(std::string call) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(std::move(call));
}

// Returns a copy made under the lock, so the caller can walk it while other threads record.
std::vector<std::string> CallLog::Calls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

size_t CallLog::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls.size();
}

size_t CallLog::CountOf(std::string_view name) const {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = 0;
    for (const std::string& c : m_calls) {
        // The '(' must follow the name directly, so "Show" counts "Show(x)" but not "ShowAd(x)".
        // The size check comes first to keep the index in range.
        if (c.size() > name.size() && c.compare(0, name.size(), name) == 0 && c[name.size()] == '(') ++n;
    }
    return n;
}

void CallLog::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

// ---- FakeResponder ----------------------------------------------------------

FakeResponder::~FakeResponder() { JoinWorkers(); }

void FakeResponder::Answer(const FakeTiming& timing, std::function<void()> answer) {
    Start(timing, false, std::move(answer));
}

// The answer itself runs on the worker here, whereas Answer() uses a worker at most to post it.
// Start() tests onWorker first, so timing.fromWorker makes no difference on this path.
void FakeResponder::AnswerOnWorker(const FakeTiming& timing, std::function<void()> answer) {
    Start(timing, true, std::move(answer));
}

void FakeResponder::Start(FakeTiming timing, bool onWorker, std::function<void()> answer) {
    if (!answer) return;
    if (timing.pending) {
        // Cleared before storing; otherwise ReleaseHeld() would pass it to Start() only to have it
        // held again.
        timing.pending = false;
        m_held.push_back({timing, onWorker, std::move(answer)});
        return;
    }
    std::function<void()> action;
    if (onWorker) {
        action = [this, answer = std::move(answer)]() mutable { Spawn(std::move(answer)); };
    } else if (timing.fromWorker) {
        action = [this, answer = std::move(answer)]() mutable {
            // The worker only posts; the answer itself runs back here, on
            // the main thread, and only while this responder lives. It is
            // moved along, so no copy of it is left to die on the worker.
            MainThreadPoster poster = MainThreadPoster::ForCurrentWorld();
            engine::Receiver owner(m_life);
            Spawn([poster, owner, answer = std::move(answer)]() mutable { poster.Post(owner, std::move(answer)); });
        };
    } else {
        action = std::move(answer);
    }
    FrameScheduler::Current().After(timing.delay, engine::Receiver(m_life), std::move(action));
}

// Held answers are scheduled in the order they came, each with its delay counted from the release.
// The list is moved out first, so the loop does not walk m_held itself.
void FakeResponder::ReleaseHeld() {
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (Held& h : held) Start(h.timing, h.onWorker, std::move(h.answer));
}

void FakeResponder::Spawn(std::function<void()> work) {
    // Clears out finished threads at each new start, so they do not pile up until destruction.
    ReapFinished();
    // Shared by the thread and its Worker entry, so the flag stays at a fixed address while
    // entries move within m_workers.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), finished]() {
        // An exception that leaves a thread's function ends the whole program, so it is logged
        // here instead.
        try {
            work();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("fake worker answer threw: ") + e.what());
        } catch (...) {
            engine::Log::Error("fake worker answer threw");
        }
        // Set after the catch blocks, so work that threw counts as finished too.
        finished->store(true, std::memory_order_release);
    });
    m_workers.push_back({std::move(thread), std::move(finished)});
}

// Joins only threads whose flag is set, so the wait is at most for the thread's last steps. The
// join must come before the entry is erased, because destroying a joinable std::thread terminates
// the program.
void FakeResponder::ReapFinished() {
    std::erase_if(m_workers, [](Worker& w) {
        if (!w.finished->load(std::memory_order_acquire)) return false;
        w.thread.join();
        return true;
    });
}

// Waits for running work to end, however long that takes. m_workers has no lock, so spawning,
// reaping and joining must not overlap across threads.
void FakeResponder::JoinWorkers() {
    for (Worker& w : m_workers) {
        if (w.thread.joinable()) w.thread.join();
    }
    m_workers.clear();
}

}  // namespace platform

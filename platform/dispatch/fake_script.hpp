#pragma once
// The pieces every scriptable fake service is built from.
//
//   FakeTiming     when and how an answer arrives: after a delay (frames or
//                  unscaled ms), held until released (pending), handed over
//                  from a worker thread.
//   FakeStep       a generic answer: succeed, fail (with a text) or cancel,
//                  plus its timing. Services with richer answers define their
//                  own step type and derive from Timed<> for the timing.
//   FakeScript<S>  the answers to come: queued steps used once each, in order,
//                  then a standing answer for every later call.
//   CallLog        every call made on the fake, in order, as "Name(arg, arg)".
//   FakeResponder  delivers answers as their timing says.
//
// See platform/README.md for the whole style with an example.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "platform/dispatch/frame_scheduler.hpp"

namespace platform {

struct FakeTiming {
    Delay delay;              // none: the next dispatcher drain
    bool pending = false;     // held until FakeResponder::ReleaseHeld
    bool fromWorker = false;  // handed over from a worker thread
};

// Chainable timing for a step type:  FakeStep::Fail("offline").AfterFrames(3)
template <class Self>
struct Timed {
    FakeTiming timing;

    Self& AfterFrames(int frames) {
        timing.delay = Delay::Frames(frames);
        return Me();
    }
    Self& AfterMs(int64_t ms) {
        timing.delay = Delay::Milliseconds(ms);
        return Me();
    }
    // Stays unanswered until the test releases it.
    Self& Pending() {
        timing.pending = true;
        return Me();
    }
    Self& FromWorker() {
        timing.fromWorker = true;
        return Me();
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

enum class FakeOutcome { Succeed, Fail, Cancel };
const char* FakeOutcomeName(FakeOutcome outcome);

struct FakeStep : Timed<FakeStep> {
    FakeOutcome outcome = FakeOutcome::Succeed;
    std::string error;  // for Fail

    static FakeStep Succeed() { return FakeStep(); }
    static FakeStep Fail(std::string error = "scripted failure") {
        FakeStep s;
        s.outcome = FakeOutcome::Fail;
        s.error = std::move(error);
        return s;
    }
    static FakeStep Cancel() {
        FakeStep s;
        s.outcome = FakeOutcome::Cancel;
        return s;
    }
};

template <class Step>
class FakeScript {
public:
    // Used by one call, after the steps queued before it.
    FakeScript& Then(Step step) {
        m_queue.push_back(std::move(step));
        return *this;
    }
    // Used by every call once the queue is empty.
    FakeScript& Always(Step step) {
        m_standing = std::move(step);
        return *this;
    }
    // The answer for the next call; none when nothing is scripted.
    std::optional<Step> Next() {
        if (!m_queue.empty()) {
            Step s = std::move(m_queue.front());
            m_queue.pop_front();
            return s;
        }
        if (!m_standing) return std::nullopt;
        return *m_standing;
    }
    bool HasAnswer() const { return !m_queue.empty() || m_standing.has_value(); }
    size_t Queued() const { return m_queue.size(); }
    void Clear() {
        m_queue.clear();
        m_standing.reset();
    }

private:
    std::deque<Step> m_queue;
    std::optional<Step> m_standing;
};

// "Name(a, b)"; the form every fake records its calls in.
std::string FormatCall(std::string_view name, std::initializer_list<std::string_view> args = {});
std::string FormatCall(std::string_view name, const std::vector<std::string>& args);

// Calls in the order they were made. Any thread may record.
class CallLog {
public:
    void Record(std::string call);
    void Record(std::string_view name, std::initializer_list<std::string_view> args) { Record(FormatCall(name, args)); }
    std::vector<std::string> Calls() const;
    size_t Count() const;
    // How many recorded calls start with `name` followed by '('.
    size_t CountOf(std::string_view name) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// Delivers a fake's answers as their timing says. Answers bound to a
// responder that is gone are dropped. Its destructor joins the worker
// threads it started, so declare it as the fake's last member: it then goes
// first, while whatever the workers touch is still there. Main thread only,
// except for the answers given to AnswerOnWorker.
class FakeResponder {
public:
    FakeResponder() = default;
    ~FakeResponder();
    FakeResponder(const FakeResponder&) = delete;
    FakeResponder& operator=(const FakeResponder&) = delete;

    // `answer` runs on the main thread at a dispatcher drain: after the
    // delay; with fromWorker, posted by a worker thread once the delay has
    // passed (so it lands at a drain the thread's timing decides).
    void Answer(const FakeTiming& timing, std::function<void()> answer);
    // For SDKs that call back on their own thread: once the delay has passed,
    // `answer` runs on a worker thread whatever fromWorker says. It may touch
    // only atomics and the posting queue, never engine objects.
    void AnswerOnWorker(const FakeTiming& timing, std::function<void()> answer);

    // Answers held by a pending timing.
    size_t HeldCount() const { return m_held.size(); }
    // Sends the held answers on, in the order they came; each one's delay
    // counts from now.
    void ReleaseHeld();
    void DropHeld() { m_held.clear(); }
    // Blocks until every worker started so far has finished (tests).
    void JoinWorkers();

private:
    struct Held {
        FakeTiming timing;
        bool onWorker;
        std::function<void()> answer;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void Start(FakeTiming timing, bool onWorker, std::function<void()> answer);
    void Spawn(std::function<void()> work);
    void ReapFinished();

    std::vector<Held> m_held;
    std::vector<Worker> m_workers;
    engine::Lifetime m_life;
};

}  // namespace platform

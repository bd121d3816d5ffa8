#include "engine/routine/routine.hpp"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace detail {

struct RoutineRecord {
    // What every pass reads first.
    bool live = true;      // not ended yet
    bool stopped = false;  // asked to end while its body was executing
    int running = 0;       // > 0 while its body executes
    Ref<Component> owner;
    uint64_t deactivations = 0;  // of the owner's object when started
    Routine::Handle frame;
    RoutineWait wait;

    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    std::string name;               // set when started by name
    bool essential = false;         // a throw ends the program, not just the routine
    std::vector<uint64_t> waiters;  // routines awaiting this one
};

}  // namespace detail

using detail::RoutineRecord;
using detail::WaitKind;

namespace {

// The message of the exception being handled; none for one that is not a
// std::exception. Called only inside a catch block.
std::optional<std::string> CurrentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// The routines of one world, resumed from its frame phases.
class RoutineScheduler {
public:
    RoutineScheduler() {
        World& world = World::Current();
        m_routineHook = world.AddPhaseHook(FramePhase::Routines, [] {
            if (auto* s = Find()) s->RunPass(false);
        });
        m_endHook = world.AddPhaseHook(FramePhase::EndOfFrame, [] {
            if (auto* s = Find()) s->EndOfFramePhase();
        });
        // Owners destroyed during the frame are freed at its very end; their
        // routines are ended just before, while the owners' storage is intact.
        m_reclaimHook = world.AddPhaseHook(FramePhase::Reclaim, [] {
            if (auto* s = Find()) s->Sweep();
        });
    }

    ~RoutineScheduler() {
        if (World* world = World::CurrentOrNull()) {
            world->RemovePhaseHook(m_routineHook);
            world->RemovePhaseHook(m_endHook);
            world->RemovePhaseHook(m_reclaimHook);
        }
        // The world is going away: end everything, oldest first. Owners'
        // storage is still there at this point of the teardown.
        ++m_busy;
        for (size_t i = 0; i < m_records.size(); ++i) {
            RoutineRecord* r = m_records[i].get();
            r->running = 0;
            End(r);
        }
        --m_busy;
    }

    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler* Find() {
        World* world = World::CurrentOrNull();
        return world ? world->FindService<RoutineScheduler>() : nullptr;
    }

    static RoutineHandle StartIn(Component& owner, Routine body, std::string name, bool essential = false) {
        World& world = World::Current();
        if (world.TearingDown()) {
            Log::Warning("the world is shutting down; " + Describe(owner, name) + " is not started");
            return {};
        }
        if (body.IsEmpty()) {
            Log::Error("StartRoutine got an empty routine for " + Describe(owner, name));
            return {};
        }
        if (!owner.gameObject().ActiveInHierarchy()) {
            Log::Error("cannot start " + Describe(owner, name) + ": its object is inactive");
            return {};
        }
        return world.Service<RoutineScheduler>().Start(owner, std::move(body), std::move(name), essential);
    }

    void Stop(uint64_t id) {
        auto it = m_byId.find(id);
        if (it != m_byId.end()) End(it->second);
    }

    // Every routine of the owner, or those started by `name`.
    void StopMatching(const Component& owner, const std::string_view* name) {
        const uint64_t ownerId = owner.InstanceId();
        ++m_busy;
        for (size_t i = 0; i < m_records.size(); ++i) {
            RoutineRecord* r = m_records[i].get();
            if (!r->live || r->owner.Id() != ownerId) continue;
            if (name && r->name != *name) continue;
            End(r);
        }
        --m_busy;
        Compact();
    }

    bool IsRunning(uint64_t id) const {
        auto it = m_byId.find(id);
        return it != m_byId.end() && Alive(*it->second);
    }

    size_t RunningCount() const {
        size_t n = 0;
        for (const auto& r : m_records) n += r->live && Alive(*r) ? 1 : 0;
        return n;
    }

    // From a body's co_await, as it suspends.
    void Suspend(RoutineRecord* r, detail::RoutineWait wait) {
        r->wait = std::move(wait);
        if (r->wait.kind == WaitKind::EndOfFrame) ++m_endOfFrameWaits;
        if (r->wait.kind == WaitKind::Routine) {
            auto it = m_byId.find(r->wait.routine);
            if (it != m_byId.end()) it->second->waiters.push_back(r->id);
        }
    }

    // Where an end-of-frame wait that begins now lands.
    int64_t EndOfFrameDue() const {
        const int64_t frame = World::Current().FrameCount();
        return m_endOfFrameRan == frame ? frame + 1 : frame;
    }

    static std::string Describe(const Component& owner, const std::string& name) {
        std::string text = name.empty() ? "a routine" : "the routine '" + name + "'";
        return text + " of " + HandlerTypeName(owner) + " on '" + owner.gameObject().Name() + "'";
    }

    // One line for a routine ended by an exception. An essential one leaves
    // the program unable to go on, so the world quits with the error.
    static void Threw(const RoutineRecord& r, const std::string& what) {
        if (r.essential) {
            World::Current().QuitWithError(what + "; the program cannot go on without it");
        } else {
            Log::Exception(what + "; it is ended");
        }
    }

    static std::string Describe(const RoutineRecord& r) {
        if (const Component* owner = r.owner.Get()) return Describe(*owner, r.name);
        return r.name.empty() ? "a routine" : "the routine '" + r.name + "'";
    }

private:
    RoutineHandle Start(Component& owner, Routine body, std::string name, bool essential) {
        static uint64_t nextId = 0;  // never reused, not even by a later world
        auto record = std::make_unique<RoutineRecord>();
        RoutineRecord* r = record.get();
        r->id = ++nextId;
        r->scheduler = this;
        r->owner = Ref<Component>(&owner);
        r->deactivations = owner.gameObject().DeactivationCount();
        r->name = std::move(name);
        r->essential = essential;
        r->frame = body.Release();
        r->frame.promise().record = r;
        m_byId.emplace(r->id, r);
        m_records.push_back(std::move(record));
        const RoutineHandle handle(r->id);
        Resume(r);
        return handle;
    }

    // The owner is there and its object has stayed active since the start.
    static bool OwnerValid(const RoutineRecord& r) {
        const Component* owner = r.owner.Get();
        return owner && owner->gameObject().DeactivationCount() == r.deactivations;
    }

    static bool Alive(const RoutineRecord& r) { return r.live && !r.stopped && OwnerValid(r); }

    void ClearWait(RoutineRecord* r) {
        if (r->wait.kind == WaitKind::EndOfFrame) --m_endOfFrameWaits;
        r->wait.kind = WaitKind::Running;
        r->wait.predicate = nullptr;
        r->wait.operation.reset();
    }

    void Resume(RoutineRecord* r) {
        ClearWait(r);
        ++m_busy;
        ++r->running;
        r->frame.resume();
        --r->running;
        --m_busy;
        if (r->frame.done() || r->stopped) End(r);
    }

    // Ends the routine without running its body again. One whose body is
    // executing right now is only marked, and ended when it next suspends.
    void End(RoutineRecord* r) {
        if (!r->live) return;
        if (r->running > 0) {
            r->stopped = true;
            return;
        }
        r->live = false;
        m_dirty = true;
        m_byId.erase(r->id);
        // Waiters resume in this same pass; outside a pass the next pass finds them.
        if (m_inPass) m_wakes.insert(m_wakes.end(), r->waiters.begin(), r->waiters.end());
        r->waiters.clear();
        ClearWait(r);
        Routine::Handle frame = std::exchange(r->frame, {});
        // Last, since the body's local destructors may call back into us.
        if (frame) frame.destroy();
    }

    // Whether a suspended routine may go on in this pass.
    bool Due(RoutineRecord* r, bool endOfFrame) {
        World& world = World::Current();
        const int64_t frame = world.FrameCount();
        const detail::RoutineWait& w = r->wait;
        if (endOfFrame) return w.kind == WaitKind::EndOfFrame && frame >= w.frame;
        switch (w.kind) {
            case WaitKind::Running:
            case WaitKind::EndOfFrame: return false;
            case WaitKind::Frames: return frame >= w.frame;
            case WaitKind::ScaledSeconds: return frame > w.frame && world.ScaledTime() >= w.due;
            case WaitKind::UnscaledSeconds: return frame > w.frame && world.UnscaledTime() >= w.due;
            case WaitKind::Until:
            case WaitKind::While: {
                if (frame <= w.frame) return false;
                // Copied, since the check may end this routine.
                std::function<bool()> predicate = w.predicate;
                bool holds = false;
                try {
                    holds = predicate();
                } catch (...) {
                    const std::optional<std::string> message = CurrentExceptionMessage();
                    Threw(*r, "the wait condition of " + Describe(*r) + " threw" + (message ? ": " + *message : ""));
                    End(r);
                    return false;
                }
                if (!r->live) return false;
                return w.kind == WaitKind::Until ? holds : !holds;
            }
            case WaitKind::Routine: return !IsRunning(w.routine);
            case WaitKind::Async: return frame > w.frame && w.operation->IsDone();
        }
        return false;
    }

    void RunPass(bool endOfFrame) {
        ++m_busy;
        m_inPass = true;
        // Routines started during the pass wait for the next one.
        const size_t count = m_records.size();
        for (size_t i = 0; i < count; ++i) {
            RoutineRecord* r = m_records[i].get();
            if (!r->live || r->running > 0) continue;
            if (!OwnerValid(*r)) {
                End(r);
            } else if (Due(r, endOfFrame)) {
                Resume(r);
            }
            WakeWaiters();
        }
        m_inPass = false;
        --m_busy;
        Compact();
    }

    // Routines whose awaited routine ended during this pass.
    void WakeWaiters() {
        while (!m_wakes.empty()) {
            std::vector<uint64_t> ids = std::move(m_wakes);
            m_wakes.clear();
            for (uint64_t id : ids) {
                auto it = m_byId.find(id);
                if (it == m_byId.end()) continue;
                RoutineRecord* r = it->second;
                if (!r->live || r->running > 0 || r->wait.kind != WaitKind::Routine || IsRunning(r->wait.routine)) {
                    continue;
                }
                if (OwnerValid(*r)) {
                    Resume(r);
                } else {
                    End(r);
                }
            }
        }
    }

    void EndOfFramePhase() {
        m_endOfFrameRan = World::Current().FrameCount();
        if (m_endOfFrameWaits > 0) RunPass(true);
    }

    // Only the owners that are gone: deactivated ones are ended by the next pass.
    void Sweep() {
        ++m_busy;
        for (size_t i = 0; i < m_records.size(); ++i) {
            RoutineRecord* r = m_records[i].get();
            if (r->live && r->running == 0 && !r->owner) End(r);
        }
        --m_busy;
        Compact();
    }

    void Compact() {
        if (m_busy > 0 || !m_dirty) return;
        std::erase_if(m_records, [](const std::unique_ptr<RoutineRecord>& r) { return !r->live; });
        m_dirty = false;
    }

    std::vector<std::unique_ptr<RoutineRecord>> m_records;  // start order
    std::unordered_map<uint64_t, RoutineRecord*> m_byId;    // lookups only
    std::vector<uint64_t> m_wakes;
    int m_busy = 0;  // records are being walked or resumed; keep them in place
    bool m_inPass = false;
    bool m_dirty = false;
    int64_t m_endOfFrameRan = 0;
    int64_t m_endOfFrameWaits = 0;  // suspended on an end-of-frame wait
    World::HookId m_routineHook = 0;
    World::HookId m_endHook = 0;
    World::HookId m_reclaimHook = 0;
};

// ---- Public calls ---------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* s = RoutineScheduler::Find();
    return m_id != 0 && s && s->IsRunning(m_id);
}

RoutineHandle StartRoutine(Component& owner, Routine body) {
    return RoutineScheduler::StartIn(owner, std::move(body), std::string());
}

RoutineHandle StartEssentialRoutine(Component& owner, Routine body) {
    return RoutineScheduler::StartIn(owner, std::move(body), std::string(), true);
}

RoutineHandle StartRoutine(Component& owner, std::string_view name, const MessageArg& arg) {
    if (!HasReturningHandler<Routine>(owner, name)) {
        Log::Error(HandlerTypeName(owner) + " has no routine named '" + std::string(name) + "'");
        return {};
    }
    if (!owner.gameObject().ActiveInHierarchy()) {
        // Checked before the handler runs, so the body is not even made.
        Log::Error("cannot start " + RoutineScheduler::Describe(owner, std::string(name)) + ": its object is inactive");
        return {};
    }
    std::optional<Routine> body = CallReturningHandler<Routine>(owner, name, arg);
    if (!body) return {};  // the argument did not fit (logged)
    return RoutineScheduler::StartIn(owner, std::move(*body), std::string(name));
}

void StopRoutine(const RoutineHandle& routine) {
    if (routine.IsEmpty()) return;
    if (RoutineScheduler* s = RoutineScheduler::Find()) s->Stop(routine.Id());
}

void StopRoutine(Component& owner, std::string_view name) {
    if (RoutineScheduler* s = RoutineScheduler::Find()) s->StopMatching(owner, &name);
}

void StopAllRoutines(Component& owner) {
    if (RoutineScheduler* s = RoutineScheduler::Find()) s->StopMatching(owner, nullptr);
}

size_t RunningRoutineCount() {
    RoutineScheduler* s = RoutineScheduler::Find();
    return s ? s->RunningCount() : 0;
}

// ---- Waits ------------------------------------------------------------------------

namespace {

detail::RoutineAwaiter Ready() {
    detail::RoutineAwaiter a;
    a.ready = true;
    return a;
}

int64_t CurrentFrame() { return World::Current().FrameCount(); }

double CheckedSeconds(float seconds, const char* what) {
    if (std::isnan(seconds) || seconds < 0.0f) {
        Log::Warning(std::string(what) + " got " + std::to_string(seconds) + " seconds; waiting 0");
        return 0.0;
    }
    return static_cast<double>(seconds);
}

detail::RoutineAwaiter Condition(std::function<bool()> predicate, bool until) {
    if (!predicate) {
        Log::Error(std::string(until ? "WaitUntil" : "WaitWhile") + " got no condition; not waiting");
        return Ready();
    }
    // Checked at once: a condition that already allows going on costs no frame.
    const bool holds = predicate();
    if (holds == until) return Ready();
    detail::RoutineAwaiter a;
    a.wait.kind = until ? WaitKind::Until : WaitKind::While;
    a.wait.frame = CurrentFrame();
    a.wait.predicate = std::move(predicate);
    return a;
}

}  // namespace

void detail::RoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineRecord* r = h.promise().record;
    r->scheduler->Suspend(r, std::move(wait));
}

void Routine::promise_type::unhandled_exception() {
    const std::string what = CurrentExceptionMessage().value_or("an unknown exception");
    if (!record) {
        Log::Exception("a routine threw: " + what + "; it is ended");
        return;
    }
    RoutineScheduler::Threw(*record, RoutineScheduler::Describe(*record) + " threw: " + what);
}

detail::RoutineAwaiter Routine::promise_type::await_transform(NextFrame) { return await_transform(WaitFrames(1)); }

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitFrames wait) {
    if (wait.frames < 0) {
        Log::Warning("WaitFrames got " + std::to_string(wait.frames) + " frames; waiting 0");
        wait.frames = 0;
    }
    if (wait.frames == 0) return Ready();
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::Frames;
    a.wait.frame = CurrentFrame() + wait.frames;
    return a;
}

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::ScaledSeconds;
    a.wait.frame = CurrentFrame();
    a.wait.due = World::Current().ScaledTime() + CheckedSeconds(wait.seconds, "WaitForSeconds");
    return a;
}

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::UnscaledSeconds;
    a.wait.frame = CurrentFrame();
    a.wait.due = World::Current().UnscaledTime() + CheckedSeconds(wait.seconds, "WaitForSecondsRealtime");
    return a;
}

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    return Condition(std::move(wait.predicate), true);
}

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitWhile wait) {
    return Condition(std::move(wait.predicate), false);
}

detail::RoutineAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::EndOfFrame;
    a.wait.frame = record->scheduler->EndOfFrameDue();
    return a;
}

detail::RoutineAwaiter Routine::promise_type::await_transform(RoutineHandle routine) {
    // One that has already ended (or finished inside its start) lets this
    // one go on at once, in the same frame.
    if (!routine.IsRunning()) return Ready();
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::Routine;
    a.wait.routine = routine.Id();
    return a;
}

detail::RoutineAwaiter Routine::promise_type::await_transform(AsyncOperationPtr operation) {
    if (!operation) {
        Log::Warning("a routine awaited an empty async operation; not waiting");
        return Ready();
    }
    if (operation->IsDone()) return Ready();
    detail::RoutineAwaiter a;
    a.wait.kind = WaitKind::Async;
    a.wait.frame = CurrentFrame();
    a.wait.operation = std::move(operation);
    return a;
}

}  // namespace engine

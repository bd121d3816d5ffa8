/*
 * Calls a component's named handlers after a delay, once or repeatedly, measured in the world's
 * scaled time. The free functions at the end check their arguments and pass them to one scheduler
 * per world, which is made by the first attempt to schedule; cancelling and asking never create
 * it. A phase hook then makes the calls that are due, ordered by due time and then by scheduling
 * order. Cancelling only marks a call as dead, and the list is compacted once the frame's calls
 * are done, so positions in it hold while handlers run.
 */
#include "engine/routine/invoke.hpp"

#include <cmath>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/message/message.hpp"

namespace engine {

namespace {

// The delayed calls of one world, made in its DelayedCalls phase.
class InvokeScheduler {
public:
    InvokeScheduler() {
        m_hook = World::Current().AddPhaseHook(FramePhase::DelayedCalls, [] {
            if (auto* s = Find()) s->Fire();
        });
    }
    ~InvokeScheduler() {
        if (World* world = World::CurrentOrNull()) world->RemovePhaseHook(m_hook);
    }
    InvokeScheduler(const InvokeScheduler&) = delete;
    InvokeScheduler& operator=(const InvokeScheduler&) = delete;

    static InvokeScheduler* Find() {
        World* world = World::CurrentOrNull();
        return world ? world->FindService<InvokeScheduler>() : nullptr;
    }

    // Null when nothing can be scheduled (logged).
    static InvokeScheduler* ForScheduling(const Component& target, std::string_view name) {
        World& world = World::Current();
        if (world.TearingDown()) {
            Log::Warning("the world is shutting down; the delayed call '" + std::string(name) + "' is not scheduled");
            return nullptr;
        }
        // Made even when the handler turns out to be missing, because it holds the set of names
        // already reported.
        InvokeScheduler& s = world.Service<InvokeScheduler>();
        if (!HasHandler(target, name)) {
            // Once per type and name, since callers often retry every frame.
            std::string type = HandlerTypeName(target);
            if (s.m_reported.emplace(type, std::string(name)).second) {
                Log::Error(type + " has no handler named '" + std::string(name) + "' for a delayed call");
            }
            return nullptr;
        }
        return &s;
    }

    // Nothing is called from here: a delay of 0 is due the next time Fire collects calls.
    void Add(Component& target, std::string_view name, double delay, double period) {
        Call call;
        call.target = Ref<Component>(&target);
        call.name = std::string(name);
        call.first = World::Current().ScaledTime() + delay;
        call.period = period;
        call.seq = ++m_nextSeq;
        m_calls.push_back(std::move(call));
    }

    // A null name matches every call of the target. Entries are only marked, because a handler may
    // cancel while Fire still holds indexes into m_calls.
    void Cancel(const Component& target, const std::string_view* name) {
        for (Call& c : m_calls) {
            if (c.live && c.target.Id() == target.InstanceId() && (!name || c.name == *name)) c.live = false;
        }
    }

    bool Pending(const Component& target, std::string_view name) const {
        for (const Call& c : m_calls) {
            // Fire marks a one-time call dead before running it, so inside its own handler it no
            // longer counts as pending, while a repeating one does.
            if (c.live && c.target.Id() == target.InstanceId() && c.name == name && c.target) return true;
        }
        return false;
    }

private:
    struct Call {
        Ref<Component> target;
        std::string name;
        double first = 0.0;   // due time of the first call
        double period = 0.0;  // 0: once
        int64_t made = 0;     // calls made so far
        uint64_t seq = 0;
        bool live = true;

        // Multiplied out from the first due time rather than added up call by call, so rounding
        // errors do not build up. With first 1.0 and period 0.5, the third call (made == 2) is due
        // at 2.0.
        double Due() const { return made == 0 ? first : first + static_cast<double>(made) * period; }
    };

    void Fire() {
        const double now = World::Current().ScaledTime();
        // Due time, then scheduling order. Calls scheduled from here on wait
        // for the next frame.
        using Entry = std::tuple<double, uint64_t, size_t>;
        // std::greater puts the earliest entry on top; the default order would give the latest.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> due;
        const size_t count = m_calls.size();
        for (size_t i = 0; i < count; ++i) {
            Call& c = m_calls[i];
            if (!c.live) continue;
            if (!c.target) {
                c.live = false;  // its component is gone
                continue;
            }
            if (c.Due() <= now) due.emplace(c.Due(), c.seq, i);
        }
        while (!due.empty()) {
            const auto [when, seq, index] = due.top();
            due.pop();
            // The index still fits: handlers can only append to m_calls, and erasing waits until
            // this loop is over.
            Call& c = m_calls[index];
            if (!c.live) continue;  // cancelled by an earlier call
            Component* target = c.target.Get();
            // A handler run earlier in this loop may have destroyed the component.
            if (!target) {
                c.live = false;
                continue;
            }
            // Copied because the handler may schedule calls and make m_calls reallocate, which
            // would leave a view of c.name dangling.
            const std::string name = c.name;
            ++c.made;
            if (c.period > 0.0) {
                // A long frame catches up on missed calls. With first 1.0, period 0.5 and now 2.2,
                // the calls for 1.0, 1.5 and 2.0 are made here, in order with other due calls, and
                // the one for 2.5 waits.
                if (c.Due() <= now) due.emplace(c.Due(), c.seq, index);
            } else {
                c.live = false;
            }
            // `c` may move from here on: the handler can schedule more calls.
            CallHandler(*target, name);
        }
        std::erase_if(m_calls, [](const Call& c) { return !c.live; });
    }

    std::vector<Call> m_calls;  // scheduling order
    std::set<std::pair<std::string, std::string>> m_reported;
    uint64_t m_nextSeq = 0;
    World::HookId m_hook = 0;
};

// NaN has to be replaced: a due time of NaN never compares as reached, so the call would stay in
// the list without being made.
double CheckedDelay(float delay, std::string_view name) {
    if (std::isnan(delay) || delay < 0.0f) {
        Log::Warning("the delayed call '" + std::string(name) + "' got a delay of " + std::to_string(delay) +
                     "; using 0");
        return 0.0;
    }
    return static_cast<double>(delay);
}

}  // namespace

void Invoke(Component& target, std::string_view name, float delay) {
    if (InvokeScheduler* s = InvokeScheduler::ForScheduling(target, name)) {
        s->Add(target, name, CheckedDelay(delay, name), 0.0);
    }
}

void InvokeRepeating(Component& target, std::string_view name, float firstDelay, float period) {
    // Written as a negation so that NaN is refused too. A period of 0 must not get through, as the
    // scheduler reads it as a one-time call.
    if (!(period > 0.0f)) {
        Log::Error("the repeating call '" + std::string(name) + "' needs a period above 0, got " +
                   std::to_string(period) + "; not scheduled");
        return;
    }
    if (InvokeScheduler* s = InvokeScheduler::ForScheduling(target, name)) {
        s->Add(target, name, CheckedDelay(firstDelay, name), static_cast<double>(period));
    }
}

void CancelInvoke(Component& target, std::string_view name) {
    if (InvokeScheduler* s = InvokeScheduler::Find()) s->Cancel(target, &name);
}

void CancelInvoke(Component& target) {
    if (InvokeScheduler* s = InvokeScheduler::Find()) s->Cancel(target, nullptr);
}

bool IsInvoking(Component& target, std::string_view name) {
    InvokeScheduler* s = InvokeScheduler::Find();
    // Without a scheduler nothing was ever scheduled in this world, so the answer is false.
    return s && s->Pending(target, name);
}

}  // namespace engine

#include "engine/tween/shake.hpp"

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/random/random.hpp"

namespace engine {
namespace {

class ShakeService {
public:
    ShakeService() {
        // After Update, so the offset of this frame is what gets drawn.
        m_hook = World::Current().AddPhaseHook(FramePhase::Animators, [this] { Tick(); });
    }
    ~ShakeService() {
        if (World* w = World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
    }
    ShakeService(const ShakeService&) = delete;
    ShakeService& operator=(const ShakeService&) = delete;

    void Start(GameObject& target, Vector3 amount, float duration) {
        World& w = World::Current();
        Shake* running = Find(target);
        if (!(duration > 0.0f)) {
            // Nothing to shake for; a running shake still ends where it began.
            if (running) Stop(target);
            return;
        }
        if (!target.ActiveInHierarchy()) {
            Log::Debug("shake of inactive object '" + target.Name() + "' ignored");
            return;
        }
        const double end = w.ScaledTime() + static_cast<double>(duration);
        if (running) {
            running->amount = amount;
            running->end = end;
            return;
        }
        m_shakes.push_back(
            {Ref<GameObject>(&target), target.DeactivationCount(), target.transform().LocalPosition(), amount, end});
    }

    void Stop(GameObject& target) {
        // A stale entry (its object was switched off and on again) may sit
        // beside the live one; all of them go, only the live one is put back.
        std::erase_if(m_shakes, [&](const Shake& s) {
            if (s.target.Get() != &target) return false;
            if (Live(s)) target.transform().SetLocalPosition(s.start);
            return true;
        });
    }

    bool IsShaking(const GameObject& target) const {
        for (const Shake& s : m_shakes) {
            if (s.target.Get() == &target && Live(s)) return true;
        }
        return false;
    }

private:
    struct Shake {
        Ref<GameObject> target;
        uint64_t deactivations;  // at the start; a change means it was switched off since
        Vector3 start;
        Vector3 amount;
        double end;  // scaled time
    };

    // The object is still the one that began shaking: alive and never
    // deactivated (a despawned pool instance may already be handed out again).
    static bool Live(const Shake& s) {
        const GameObject* go = s.target.Get();
        return go && go->ActiveInHierarchy() && go->DeactivationCount() == s.deactivations;
    }

    Shake* Find(const GameObject& target) {
        for (Shake& s : m_shakes) {
            if (s.target.Get() == &target && Live(s)) return &s;
        }
        return nullptr;
    }

    void Tick() {
        World& w = World::Current();
        const double now = w.ScaledTime();
        const bool moving = w.ScaledDelta() > 0.0;
        // Nothing here calls back into game code, so the list cannot change under us.
        std::erase_if(m_shakes, [&](Shake& s) {
            if (!Live(s)) return true;
            Transform& t = s.target->transform();
            if (now >= s.end) {
                t.SetLocalPosition(s.start);
                return true;
            }
            if (moving) {
                const float x = SharedRandom::Range(-s.amount.x, s.amount.x);
                const float y = SharedRandom::Range(-s.amount.y, s.amount.y);
                const float z = SharedRandom::Range(-s.amount.z, s.amount.z);
                t.SetLocalPosition(s.start + Vector3(x, y, z));
            }
            return false;
        });
    }

    std::vector<Shake> m_shakes;
    World::HookId m_hook = 0;
};

}  // namespace

void ShakePosition(GameObject& target, Vector3 amount, float duration) {
    World::Current().Service<ShakeService>().Start(target, amount, duration);
}

void StopShake(GameObject& target) {
    if (auto* s = World::Current().FindService<ShakeService>()) s->Stop(target);
}

bool IsShaking(const GameObject& target) {
    auto* s = World::Current().FindService<ShakeService>();
    return s && s->IsShaking(target);
}

}  // namespace engine

/*
 * Lends out effects from the shared pool and takes them back, with a generation number guarding
 * against late calls. Awake registers the templates, Spawn pairs an instance with its current
 * generation, and Despawn goes through Handle::Get, which compares that number with the pool's.
 * The pool is static and looked up by name, so managers of different scenes work on the same one.
 * Templates have to be registered before Spawn can find a name.
 */
#include "game/core/effect_manager.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/resource/resources.hpp"

namespace game {

namespace {

// Times are seconds of game time; anything that is not a real time above 0
// means "no delay".
float CheckedTime(float time, std::string_view what) {
    // NaN, infinity and negative values all fail here: -0.5 is logged and becomes 0.
    if (std::isfinite(time) && time >= 0.0f) return time;
    engine::Log::Warning("EffectManager: " + std::string(what) + " " + std::to_string(time) + " is not a time; 0 used");
    return 0.0f;
}

}  // namespace

engine::GameObject* EffectManager::Handle::Get() const {
    engine::GameObject* object = m_object.Get();
    // Generation 0 marks a default-made handle, which Spawn returns on failure; the Ref covers an
    // instance that was destroyed.
    if (!object || m_generation == 0) return nullptr;
    // If the handle holds 7 and the pool now reports 8 for the same object, it belongs to a later
    // spawn and this handle gives null.
    return effectPool().SpawnGeneration(*object) == m_generation ? object : nullptr;
}

engine::Pool& EffectManager::effectPool() { return engine::Pools::Get(POOL_NAME); }

void EffectManager::Awake() {
    Instance = this;
    RegisterEffectTemplates();
}

EffectManager::Handle EffectManager::Spawn(std::string_view effectName, float destroyTime) {
    engine::Pool& pool = effectPool();
    if (!pool.HasTemplate(effectName)) {
        engine::Log::Error("EffectManager: the pool \"Effect\" has no effect \"" + std::string(effectName) +
                           "\"; nothing spawned");
        return {};
    }
    engine::GameObject* instance = pool.Spawn(effectName);
    if (!instance) return {};
    // The generation is read before any despawn is scheduled, so it is the number of this very
    // hand-out.
    Handle handle(instance, pool.SpawnGeneration(*instance));
    const float time = CheckedTime(destroyTime, "destroy time");
    // At 0 the effect stays out until Despawn is called, and this includes a rejected time such as
    // -1.
    if (time != 0.0f) pool.Despawn(*instance, time);
    return handle;
}

void EffectManager::Despawn(const Handle& effect, float time) {
    engine::GameObject* instance = effect.Get();
    if (!instance) {
        engine::Log::Debug("EffectManager: that effect is already back in the pool");
        return;
    }
    // Reparented before the wait, so the effect no longer depends on the object it was attached to
    // while its time runs out.
    instance->transform().SetParent(&transform());
    effectPool().Despawn(*instance, CheckedTime(time, "despawn time"));
}

int EffectManager::RegisterEffectTemplates() {
    engine::Pool& pool = effectPool();
    int missing = 0;
    // Registered again every time: the same template changes nothing, and a
    // template rebuilt by the resource module replaces the one that is gone.
    for (std::string_view name : EFFECT_NAMES) {
        const std::string path = std::string(EFFECT_TEMPLATE_FOLDER) + std::string(name);
        engine::GameObject* source = engine::Resources::LoadTemplate(path);
        if (!source) {
            engine::Log::Warning("EffectManager: no effect template \"" + path + "\"");
            ++missing;
            continue;
        }
        pool.RegisterTemplate(std::string(name), *source);
    }
    return missing;
}

int EffectManager::ValidateEffectPool(std::span<const std::string> extraNames) {
    engine::Pool& pool = effectPool();
    int breaches = 0;
    // Counts one breach per failed look-up, so a missing name that is in both lists counts twice.
    auto check = [&](std::string_view name) {
        if (pool.HasTemplate(name)) return;
        engine::Log::Error("effect \"" + std::string(name) +
                           "\" is spawned by the game but missing from the pool \"Effect\"");
        ++breaches;
    };
    for (std::string_view name : EFFECT_NAMES) check(name);
    for (const std::string& name : extraNames) check(name);
    return breaches;
}

}  // namespace game

#pragma once
// EffectManager: every scene's one entry point for short-lived effects.
// Effects are instances of the pool "Effect", handed back after a given
// time or on request. The pool is filled from the effect templates under
// EFFECT_TEMPLATE_FOLDER when a manager wakes, one per name in EFFECT_NAMES.
//
// A spawned effect comes back as a Handle: the instance together with its
// hand-out number. Once the instance is back in the pool, or out again for
// someone else, the handle reads as none and despawning it does nothing,
// so a late or repeated despawn never touches another owner's effect.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/pool/pool.hpp"

namespace game {

class EffectManager : public engine::Component {
public:
    static constexpr std::string_view POOL_NAME = "Effect";
    static constexpr std::string_view EFFECT_TEMPLATE_FOLDER = "ArtResources/Prefabs/Effect/";
    // Every effect name the runner, the shop, the lobby and the store spawn.
    static constexpr std::array<std::string_view, 28> EFFECT_NAMES = {
        // the runner's attached effects, collisions and death
        "FX_resurrection_new", "SplashEffect", "FX_Smoke_explosion", "FX_Smoke_smash", "FX_jumpland", "FX_ItemGet",
        "FX_Coin", "FX_Magnet", "FX_StarTrail", "FX_Bike_Sliding", "FX_Rushhit", "FX_dead",
        // track objects, the boss, the gold pocket, the result screen
        "FX_Itemdeco", "FX_Landobj", "Fx_Rocket_Crush", "FX_GoldPocket_Coin_Explosion", "FX_levelup",
        // the lobby, the shop and the store
        "FX_interiset", "FX_purchase", "Fx_Soboro", "Fx_Ad", "Fx_Ad_Coin", "Fx_Ad_CoinText", "Fx_Ad_Material",
        "FX_coin_gain", "Fx_KidDonutCry", "FX_haircut_suc", "FX_haircut_ok"};

    // One hand-out of a pooled effect.
    class Handle {
    public:
        Handle() = default;
        // The instance while this hand-out lasts; none after it went back.
        engine::GameObject* Get() const;
        engine::GameObject* operator->() const { return Get(); }
        explicit operator bool() const { return Get() != nullptr; }
        uint64_t Generation() const { return m_generation; }

    private:
        friend class EffectManager;
        Handle(engine::GameObject* object, uint64_t generation) : m_object(object), m_generation(generation) {}
        engine::Ref<engine::GameObject> m_object;
        uint64_t m_generation = 0;
    };

    // The scene's manager: the latest one made.
    static inline engine::Ref<EffectManager> Instance;

    // The pool named "Effect", looked up on every call.
    static engine::Pool& effectPool();

    // An instance of the named effect, back in the pool after `destroyTime`
    // seconds of game time unless that is 0. None, logged, for a name the
    // pool lacks. The caller places and parents it.
    Handle Spawn(std::string_view effectName, float destroyTime);
    // Moves the effect under this manager's object and hands it back after
    // `time` seconds (at once for 0). Nothing for a handle that is stale.
    void Despawn(const Handle& effect, float time);

    // Registers the template of every name of EFFECT_NAMES with the pool;
    // returns how many templates were missing (each logged).
    static int RegisterEffectTemplates();
    // Load-time check: every effect name the code uses, and `extraNames`
    // (names from data), has a template in the pool. One error line per
    // missing name; returns the count.
    static int ValidateEffectPool(std::span<const std::string> extraNames = {});

protected:
    void Awake() override;
};

}  // namespace game

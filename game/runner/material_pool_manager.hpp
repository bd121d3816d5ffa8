#pragma once
// MaterialPoolManager: the run scene's material boxes. Boxes come from their
// own pool (POOL_NAME, template "ItemBox"), each with a material drawn by
// weight from the theme's draw table, rebuilt when a run starts (the run
// manager's "OnStateChanged" broadcast, so the manager sits under it).
// Instance is the scene's manager; it reads null once that is gone.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/pool/pool.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class InGameMaterialItem;

class MaterialPoolManager : public engine::Behaviour {
    ENGINE_HANDLERS(MaterialPoolManager, engine::Behaviour, table) {
        table.Add("OnStateChanged", &MaterialPoolManager::OnStateChanged);
    }

public:
    static constexpr std::string_view POOL_NAME = "MaterialBox";
    static constexpr std::string_view BOX_TEMPLATE = "ItemBox";
    static inline engine::Ref<MaterialPoolManager> Instance;

    static engine::Pool& materialPool() { return engine::Pools::Get(POOL_NAME); }

    // START_INGAME: the draw table for the run's theme.
    void OnStateChanged(InGameManager::STATE state);

    // A box with a drawn material (-1, logged, when none can be drawn), for
    // throwing or for the ground. None (logged) when the pool cannot give one.
    InGameMaterialItem* SpawnMaterialBox(bool is_for_throwing);
    // Stops the box's routines; back to the pool after `time` seconds of game
    // time (at once for 0) when the pool holds it out, else nothing.
    void Despawn(InGameMaterialItem* go, float time);
    // An instance of the named template of the box pool, returned after
    // destroyTime seconds unless that is 0.
    engine::GameObject* Spawn(std::string_view name, float destroyTime);

protected:
    void Awake() override { Instance = engine::Ref<MaterialPoolManager>(this); }
};

}  // namespace game

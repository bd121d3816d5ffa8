/*
 * Hands out material boxes and other instances from one pool and takes them back. The draw table
 * is rebuilt on START_INGAME, and each SpawnMaterialBox call then draws from it, so the state
 * change should come before the first box of a run.
 */
#include "game/runner/material_pool_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/routine/routine.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"

namespace game {

void MaterialPoolManager::OnStateChanged(InGameManager::STATE state) {
    if (state != InGameManager::STATE::START_INGAME) return;
    const SharedData* shared = SharedData::Instance.Get();
    // Without shared data the table is built for BakeryTown, so a run still has one to draw from.
    MaterialDataManager::Instance().MakeRandomTable(shared ? shared->currentThemeType : ThemaType::BakeryTown);
}

InGameMaterialItem* MaterialPoolManager::SpawnMaterialBox(bool is_for_throwing) {
    const MaterialDataManager::MaterialDataPtr material = MaterialDataManager::Instance().GetRandomMaterialByDropRate();
    engine::GameObject* go = materialPool().Spawn(BOX_TEMPLATE);
    if (!go) return nullptr;
    auto* box = go->GetComponent<InGameMaterialItem>();
    if (!box) {
        engine::Log::Error("MaterialPoolManager: the template " + std::string(BOX_TEMPLATE) +
                           " is not a material box; returned");
        // The instance is already out of the pool here, so it has to go back before the call
        // fails, or it would stay out unused.
        materialPool().Despawn(*go);
        return nullptr;
    }
    // The first child's local pose is reset because a reused instance can still carry the one from
    // its last use.
    if (go->transform().ChildCount() > 0) {
        engine::Transform* first = go->transform().GetChild(0);
        first->SetLocalPosition(engine::Vector3::Zero());
        first->SetLocalRotation(engine::Quaternion::Identity());
    }
    box->material_id_ = material ? material->id_ : -1;
    box->batch_type_ = is_for_throwing ? JuxInGameObject::BATCH_TYPE::THROW : JuxInGameObject::BATCH_TYPE::GROUND;
    return box;
}

void MaterialPoolManager::Despawn(InGameMaterialItem* go, float time) {
    if (!go) return;
    // Routines stop at once, even when `time` delays the return.
    engine::StopAllRoutines(*go);
    if (materialPool().IsSpawned(go->gameObject())) materialPool().Despawn(go->gameObject(), time);
}

engine::GameObject* MaterialPoolManager::Spawn(std::string_view name, float destroyTime) {
    engine::GameObject* go = materialPool().Spawn(name);
    if (go && destroyTime != 0.0f) materialPool().Despawn(*go, destroyTime);
    return go;
}

}  // namespace game

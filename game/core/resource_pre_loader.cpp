/*
 * Runs two routines in sequence: the first fills a template map keyed by file name, the second
 * looks templates up there and builds one inactive instance per vehicle id. Creation loads nothing
 * itself, so it must follow loading, and a vehicle whose template is missing is left out of the
 * finished maps. Listeners get pointers to maps owned by this component, so whatever they need
 * after its destruction must be copied during the event.
 */
#include "game/core/resource_pre_loader.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/math/vector.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/core/resource_name.hpp"

namespace game {

void ResourcePreLoader::Awake() {
    if (!Instance) Instance = this;
}

void ResourcePreLoader::OnDestroy() {
    // A second preloader never became Instance, so its destruction must not clear the reference to
    // the first.
    if (Instance.Get() == this) Instance.Reset();
}

engine::RoutineHandle ResourcePreLoader::StartLoading(engine::Transform* parent) {
    return engine::StartRoutine(*this, LoadAndCreate(parent));
}

engine::Routine ResourcePreLoader::LoadAndCreate(engine::Ref<engine::Transform> parent) {
    co_await engine::NextFrame();
    engine::RoutineHandle loading = engine::StartRoutine(*this, StartVehicleLoading());
    co_await loading;
    engine::RoutineHandle creating = engine::StartRoutine(*this, CreateVehicleModel(parent));
    co_await creating;
    OnCompleteLoadEvent.Raise(nullptr, nullptr, nullptr, nullptr, &m_dicVehicleModel_UI, &m_dicVehicleModel_InGame,
                              nullptr);
}

engine::Routine ResourcePreLoader::LoadVehicleTemplate(std::string file) {
    // Vehicles can name the same file. The key test ends a repeated request at once, also after a
    // failed load, because failures are stored as entries too.
    if (m_templateVehicleModelList.Contains(file)) co_return;
    std::optional<std::string> path =
        MakeResourcePath(ResourceCatalog::Current().vehicleModelPath, file, "vehicle model");
    if (!path) {
        m_templateVehicleModelList.Set(file, nullptr);
        co_return;
    }
    engine::ResourceRequestPtr request = engine::Resources::LoadAsync(*path);
    engine::AsyncOperationPtr operation = request;
    co_await operation;
    engine::GameObject* loaded = request->AsTemplate();
    if (!loaded) engine::Log::Error("ResourcePreLoader: no vehicle model \"" + *path + "\"");
    m_templateVehicleModelList.Set(file, loaded);
    co_await engine::WaitFrames(2);
}

engine::Routine ResourcePreLoader::StartVehicleLoading() {
    co_await engine::NextFrame();
    for (const ResourceCatalog::VehicleModel& vehicle : ResourceCatalog::Current().Vehicles()) {
        // A vehicle without a game model file is passed over with its UI file as well.
        if (vehicle.gameModelFile.empty()) continue;
        engine::RoutineHandle game = engine::StartRoutine(*this, LoadVehicleTemplate(vehicle.gameModelFile));
        co_await game;
        if (vehicle.uiModelFile.empty()) continue;
        engine::RoutineHandle ui = engine::StartRoutine(*this, LoadVehicleTemplate(vehicle.uiModelFile));
        co_await ui;
    }
}

engine::Routine ResourcePreLoader::CreateVehicleModel(engine::Ref<engine::Transform> parent) {
    co_await engine::NextFrame();
    m_dicVehicleModel_UI = ModelMap();
    m_dicVehicleModel_InGame = ModelMap();
    for (const ResourceCatalog::VehicleModel& vehicle : ResourceCatalog::Current().Vehicles()) {
        if (vehicle.uiModelFile.empty()) continue;
        const engine::Ref<engine::GameObject>* entry = m_templateVehicleModelList.Find(vehicle.uiModelFile);
        engine::GameObject* source = entry ? entry->Get() : nullptr;
        if (source) {
            // The parent is read anew for each vehicle, because it can be destroyed during the
            // frames this loop waits.
            engine::Transform* under = parent.Get();
            if (!under)
                engine::Log::Warning("ResourcePreLoader: the hidden parent is gone; vehicle models stay in the scene");
            engine::GameObject* model = engine::Instantiate(*source, under);
            if (model) {
                model->SetActive(false);
                model->transform().SetLocalScale(engine::Vector3::One());
                const std::string key = std::to_string(vehicle.vehicleId);
                // Both maps point to the same instance, filed under the decimal id, so vehicle 12
                // is "12" in each. A change made through one map shows through the other.
                m_dicVehicleModel_UI.Set(key, model);
                m_dicVehicleModel_InGame.Set(key, model);
            }
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game

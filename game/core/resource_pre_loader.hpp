#pragma once
// ResourcePreLoader: the loading scene's model preloader. Its routine,
// spread over frames so the loading screen keeps drawing, loads the
// vehicle (wing) templates one at a time and makes one inactive instance
// per vehicle under the parent it is given (the model cache's hidden
// parent), then reports seven model maps through OnCompleteLoadEvent.
// Only the two vehicle maps are made; the other five are reported as none
// (characters, customers and materials come from BarberResourceLoader, and
// there is no toy step).
//
// The routine runs on this component, so the scene must stay until the
// event has fired (the loading chain waits for it).
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/resource_manager.hpp"

namespace game {

class ResourcePreLoader : public engine::Component {
public:
    using ModelMap = ResourceManager::ModelMap;
    // UI characters, game characters, game customers, game materials, UI
    // vehicles, game vehicles, game toys; none for a map that is not made.
    using CompleteLoadEvent = engine::Event<const ModelMap*, const ModelMap*, const ModelMap*, const ModelMap*,
                                            const ModelMap*, const ModelMap*, const ModelMap*>;

    // The first preloader made; none once it is destroyed.
    static inline engine::Ref<ResourcePreLoader> Instance;

    CompleteLoadEvent OnCompleteLoadEvent;

    // The preload routine; start it on this component.
    engine::Routine LoadAndCreate(engine::Ref<engine::Transform> parent);
    // Starts the same routine.
    engine::RoutineHandle StartLoading(engine::Transform* parent);
    // Loads every vehicle template the vehicle table names.
    engine::Routine StartVehicleLoading();
    // One inactive instance per vehicle with a UI model, in both vehicle maps.
    engine::Routine CreateVehicleModel(engine::Ref<engine::Transform> parent);

    const ModelMap& UIVehicleModels() const { return m_dicVehicleModel_UI; }
    const ModelMap& GameVehicleModels() const { return m_dicVehicleModel_InGame; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Loads `file` under the vehicle folder unless it is already a key; a
    // template that cannot be loaded is kept as none.
    engine::Routine LoadVehicleTemplate(std::string file);

    // Loaded templates by file name, for the whole process (the resource
    // module keeps them).
    ModelMap m_templateVehicleModelList;
    ModelMap m_dicVehicleModel_UI;
    ModelMap m_dicVehicleModel_InGame;
};

}  // namespace game

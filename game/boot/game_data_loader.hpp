#pragma once
// GameDataLoader: the loader on the kept object "GameLoader". It carries the
// process-wide first-launch and data-loaded flags (GameDataLoaderFlags, reset
// when the instance's object goes, as on a soft restart) and the waiting
// overlay, and runs the loading chain itself when the game is started
// directly in a game scene.
//
// The instance in use is the host of the waiting overlay, so a request from
// any library (LoadingIndicatorHost::ShowLoadingIndicator) reaches it.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/loading_indicator_host.hpp"

namespace game {

class GameDataLoader : public engine::Behaviour, public LoadingIndicatorHost {
public:
    // Scene data: the table loader (a LoadData) and the parent of preloaded
    // models, both used by a direct start only, and the overlay (a
    // LoadingIndicator).
    engine::Ref<engine::Component> i_objLoadData;
    engine::Ref<engine::GameObject> i_objHiddenObjectContainer;
    engine::Ref<engine::Behaviour> obj_loading_indicator_;

    // The instance in use; none until a loader is made, and none again once
    // its object is destroyed. Never made on demand.
    static GameDataLoader* Instance();

    bool IsFirstRun() const { return GameDataLoaderFlags::Current().is_launched_first_time_; }

    void OnFinish_LoadData();
    void OnFinish_ResourcePreload();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ShowOverlay(bool show, bool transparent) override;

private:
    static constinit inline engine::WorldLocal<engine::Ref<GameDataLoader>> s_instance{};
    bool m_isInstance = false;
};

}  // namespace game

#pragma once
// GameDataLoader: the loader on the kept object "GameLoader". It carries the
// process-wide first-launch and data-loaded flags (GameDataLoaderFlags, reset
// when the instance's object goes, as on a soft restart) and the waiting
// overlay, and runs the loading chain itself when the game is started
// directly in a game scene.
//
// The class is declared here so that the lower libraries can reach the
// overlay; its behaviour is defined in game/boot, which lower libraries
// never link. Only ShowLoadingIndicator and the request record are inline.
// The record keeps the latest requests only, so a long session does not
// collect every request it ever made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "game/core/stubs/game_data_loader_flags.hpp"

namespace game {

class GameDataLoader : public engine::Behaviour {
public:
    struct IndicatorCall {
        bool show = false;
        bool transparent = false;
        bool operator==(const IndicatorCall&) const = default;
    };
    // Shows or hides the overlay of the instance in use; installed by the
    // instance, so with none a request is only recorded.
    using OverlayRoute = std::function<void(bool show, bool transparent)>;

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

    // Sets the overlay's transparent mode, then shows or hides it.
    static void ShowLoadingIndicator(bool show, bool transparent) {
        Indicator& indicator = *s_indicator;
        if (indicator.calls.size() >= kKeptIndicatorCalls) indicator.calls.erase(indicator.calls.begin());
        indicator.calls.push_back({show, transparent});
        ++indicator.count;
        indicator.shown = show;
        if (indicator.route) indicator.route(show, transparent);
    }
    // How many requests are kept: the latest ones, oldest first.
    static constexpr size_t kKeptIndicatorCalls = 32;
    static const std::vector<IndicatorCall>& IndicatorCalls() { return s_indicator->calls; }
    // Every request so far in this world, counted.
    static uint64_t IndicatorCallCount() { return s_indicator->count; }
    static bool IndicatorShown() { return s_indicator->shown; }

    void OnFinish_LoadData();
    void OnFinish_ResourcePreload();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Indicator {
        std::vector<IndicatorCall> calls;
        uint64_t count = 0;
        bool shown = false;
        OverlayRoute route;
    };
    static constinit inline engine::WorldLocal<Indicator> s_indicator{};
    static constinit inline engine::WorldLocal<engine::Ref<GameDataLoader>> s_instance{};
    bool m_isInstance = false;
};

}  // namespace game

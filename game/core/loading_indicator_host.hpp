#pragma once
// The waiting overlay as every library sees it. Any library may ask for it
// (ShowLoadingIndicator); the kept loader of the boot owns the overlay and
// is the host while its object lives. With no host a request is only
// recorded. The record keeps the latest requests only, so a long session
// does not collect every request it ever made.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"

namespace game {

class LoadingIndicatorHost {
public:
    struct IndicatorCall {
        bool show = false;
        bool transparent = false;
        bool operator==(const IndicatorCall&) const = default;
    };

    virtual ~LoadingIndicatorHost() = default;

    // Sets the overlay's transparent mode, then shows or hides it.
    static void ShowLoadingIndicator(bool show, bool transparent);
    // How many requests are kept: the latest ones, oldest first.
    static constexpr size_t kKeptIndicatorCalls = 32;
    static const std::vector<IndicatorCall>& IndicatorCalls();
    // Every request so far in this world, counted.
    static uint64_t IndicatorCallCount();
    static bool IndicatorShown();

protected:
    // Shows or hides this host's overlay.
    virtual void ShowOverlay(bool show, bool transparent) = 0;

    // The host that requests reach from now on; an empty handle for none.
    static void SetIndicatorHost(engine::Ref<LoadingIndicatorHost> host);

private:
    struct Indicator {
        std::vector<IndicatorCall> calls;
        uint64_t count = 0;
        bool shown = false;
        engine::Ref<LoadingIndicatorHost> host;
    };
    static constinit inline engine::WorldLocal<Indicator> s_indicator{};
};

}  // namespace game

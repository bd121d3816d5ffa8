#pragma once
// Stand-in for the direct-start loader's waiting overlay until the loader
// component exists: it records every request, in order, so callers can be
// checked. One record per world.

#include <vector>

#include "engine/core/world_local.hpp"

namespace game {

class GameDataLoader {
public:
    struct IndicatorCall {
        bool show = false;
        bool transparent = false;
        bool operator==(const IndicatorCall&) const = default;
    };

    static void ShowLoadingIndicator(bool show, bool transparent) {
        s_calls->calls.push_back({show, transparent});
        s_calls->shown = show;
    }

    static const std::vector<IndicatorCall>& IndicatorCalls() { return s_calls->calls; }
    static bool IndicatorShown() { return s_calls->shown; }

private:
    struct Record {
        std::vector<IndicatorCall> calls;
        bool shown = false;
    };
    static constinit inline engine::WorldLocal<Record> s_calls{};
};

}  // namespace game

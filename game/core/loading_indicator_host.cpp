/*
 * Records each overlay request in the world's shared state and passes it on to the current host,
 * if there is one. The record, the running count and the shown flag are updated before the host is
 * called, so they hold without a host too.
 */
#include "game/core/loading_indicator_host.hpp"

#include <utility>

namespace game {

void LoadingIndicatorHost::ShowLoadingIndicator(bool show, bool transparent) {
    Indicator& indicator = *s_indicator;
    // Dropping the oldest first keeps the list at 32: request 33 pushes out request 1, while count
    // still goes on to 33.
    if (indicator.calls.size() >= kKeptIndicatorCalls) indicator.calls.erase(indicator.calls.begin());
    indicator.calls.push_back({show, transparent});
    ++indicator.count;
    indicator.shown = show;
    if (LoadingIndicatorHost* host = indicator.host.Get()) host->ShowOverlay(show, transparent);
}

const std::vector<LoadingIndicatorHost::IndicatorCall>& LoadingIndicatorHost::IndicatorCalls() {
    return s_indicator->calls;
}

uint64_t LoadingIndicatorHost::IndicatorCallCount() { return s_indicator->count; }

bool LoadingIndicatorHost::IndicatorShown() { return s_indicator->shown; }

void LoadingIndicatorHost::SetIndicatorHost(engine::Ref<LoadingIndicatorHost> host) {
    s_indicator->host = std::move(host);
}

}  // namespace game

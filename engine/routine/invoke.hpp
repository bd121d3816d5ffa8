#pragma once
// Delayed calls by handler name. The handler `name` of the component's
// handler table runs in the DelayedCalls phase of the first frame whose
// scaled time has reached the due time, so the calls halt while the time
// scale is 0. Calls due in the same frame run in due-time order, then in the
// order they were scheduled.
//
// The calls keep firing while the component exists, whether or not it is
// enabled or its object active; destroying the component cancels them. A
// handler may schedule its own name again while it runs.

#include <string_view>

#include "engine/core/component.hpp"

namespace engine {

// Calls `name` once, `delay` scaled seconds from now.
void Invoke(Component& target, std::string_view name, float delay);
// Calls `name` after `firstDelay`, then every `period` seconds. A frame that
// spans several periods makes every call that came due in it.
void InvokeRepeating(Component& target, std::string_view name, float firstDelay, float period);
void CancelInvoke(Component& target, std::string_view name);
void CancelInvoke(Component& target);
bool IsInvoking(Component& target, std::string_view name);

}  // namespace engine

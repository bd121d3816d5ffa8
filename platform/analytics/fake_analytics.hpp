#pragma once
// Analytics for tests: every event is kept, in order, with its parameters
// as given. Calls are recorded as "LogEvent(name, key=value, ...)".

#include <string>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/dispatch/fake_script.hpp"

namespace platform {

class FakeAnalytics : public Analytics {
public:
    void LogEvent(std::string_view name, const AnalyticsParams& params = {}) override;

    const std::vector<AnalyticsEvent>& Events() const { return m_events; }
    // The names only, in order.
    std::vector<std::string> EventNames() const;
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    void Clear();

private:
    std::vector<AnalyticsEvent> m_events;
    CallLog m_calls;
};

}  // namespace platform

/*
 * Keeps each logged event twice: as a readable call line and as a copy of its name and parameters.
 * Clear empties both.
 */
#include "platform/analytics/fake_analytics.hpp"

namespace platform {

void FakeAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    std::vector<std::string> args{std::string(name)};
    // Text "12" and the number 12 both read key=12 here; the stored event keeps the kind.
    for (const auto& [key, value] : params) args.push_back(key + "=" + value.ToString());
    m_calls.Record(FormatCall("LogEvent", args));
    m_events.push_back({std::string(name), params});
}

std::vector<std::string> FakeAnalytics::EventNames() const {
    std::vector<std::string> names;
    names.reserve(m_events.size());
    for (const AnalyticsEvent& e : m_events) names.push_back(e.name);
    return names;
}

void FakeAnalytics::Clear() {
    m_events.clear();
    m_calls.Clear();
}

}  // namespace platform

#pragma once
// Stand-in for the analytics catalogue until the real one (with its SDK
// behind it) lands: each builder writes its log line and records the event
// with its parameters, in order, so tests can read what was sent.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/log.hpp"

namespace game {

class AnalyticsRecorder : public engine::LazySingleton<AnalyticsRecorder> {
public:
    struct Sent {
        std::string name;
        std::vector<std::pair<std::string, int32_t>> params;
        bool operator==(const Sent&) const = default;
    };

    void Record(std::string name, std::vector<std::pair<std::string, int32_t>> params) {
        std::string line = "AnalyticsEvent " + name;
        for (const auto& [key, value] : params) line += " " + key + "=" + std::to_string(value);
        engine::Log::Info(line);
        m_sent.push_back({std::move(name), std::move(params)});
    }

    const std::vector<Sent>& SentEvents() const { return m_sent; }
    void Clear() { m_sent.clear(); }

private:
    std::vector<Sent> m_sent;
};

class AnalyticsEvent {
public:
    // One event per level gained.
    static void LevelUp(int32_t level) { AnalyticsRecorder::Instance().Record("level_up", {{"level", level}}); }
};

}  // namespace game

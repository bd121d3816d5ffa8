#pragma once
// Collects the trace lines ("task LEVEL_UP 0 1", "scene Main") while it
// lives. One recorder at a time: it installs the process-wide trace sink and
// leaves no sink behind when destroyed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"

namespace testing_support {

class TraceRecorder {
public:
    TraceRecorder() { engine::log_config::SetTraceSink(&TraceRecorder::Sink, this); }
    ~TraceRecorder() { engine::log_config::SetTraceSink(nullptr, nullptr); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // The lines that begin with `prefix`, in order.
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : m_lines) {
            if (std::string_view(line).substr(0, prefix.size()) == prefix) out.push_back(line);
        }
        return out;
    }
    // The task hub's progress events.
    std::vector<std::string> TaskLines() const { return LinesStartingWith("task "); }
    void Clear() { m_lines.clear(); }

private:
    static void Sink(void* user, std::string_view line) {
        static_cast<TraceRecorder*>(user)->m_lines.emplace_back(line);
    }

    std::vector<std::string> m_lines;
};

}  // namespace testing_support

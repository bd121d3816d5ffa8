#pragma once
// Product analytics: an event is a name plus parameters, each a text, a
// 32-bit integer or a flag. Fire and forget; nothing comes back.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One parameter value. Only the three kinds the service takes convert
// implicitly: a const char* would otherwise turn into a bool, and a double
// or a 64-bit number would be cut without a word.
class AnalyticsValue {
public:
    AnalyticsValue(const char* text) : m_value(std::string(text ? text : "")) {}
    AnalyticsValue(std::string text) : m_value(std::move(text)) {}
    AnalyticsValue(std::string_view text) : m_value(std::string(text)) {}
    AnalyticsValue(int32_t number) : m_value(number) {}
    AnalyticsValue(bool flag) : m_value(flag) {}
    template <class T>
    AnalyticsValue(T) = delete;

    bool IsText() const { return std::holds_alternative<std::string>(m_value); }
    bool IsInt() const { return std::holds_alternative<int32_t>(m_value); }
    bool IsBool() const { return std::holds_alternative<bool>(m_value); }
    // The value of the other kinds is empty, 0 or false.
    std::string Text() const { return IsText() ? std::get<std::string>(m_value) : std::string(); }
    int32_t Int() const { return IsInt() ? std::get<int32_t>(m_value) : 0; }
    bool Bool() const { return IsBool() && std::get<bool>(m_value); }
    // "abc", "12", "true".
    std::string ToString() const;

    bool operator==(const AnalyticsValue& other) const = default;

private:
    std::variant<std::string, int32_t, bool> m_value;
};

// In the order the caller gave them.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;

    bool operator==(const AnalyticsEvent& other) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Main thread only.
    virtual void LogEvent(std::string_view name, const AnalyticsParams& params = {}) = 0;
};

// The desktop build: every event becomes one JSON line appended to
// "<directory>/analytics.jsonl", {"name":"...","params":{"key":value}},
// flushed at once so a crash loses at most the line being written. A write
// error is logged once until writing works again; the game goes on.
class DesktopAnalytics : public Analytics {
public:
    explicit DesktopAnalytics(std::filesystem::path directory);
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    void LogEvent(std::string_view name, const AnalyticsParams& params = {}) override;
    const std::filesystem::path& File() const { return m_file; }

private:
    bool EnsureOpen();
    void Failed(const std::string& what);

    std::filesystem::path m_file;
    std::FILE* m_stream = nullptr;
    bool m_reported = false;  // an error line for the current run of failures
};

// The JSON line DesktopAnalytics writes (without the newline). Text that is
// not valid UTF-8 has its bad bytes replaced, so the line is always valid.
std::string AnalyticsEventToJson(const AnalyticsEvent& event);

}  // namespace platform

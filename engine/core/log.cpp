/*
 * Sends each log line to up to three places: stderr, the registered capture and the trace sink.
 * The level functions all end in one write routine, which serves the three in turn under a single
 * mutex. That mutex also guards the settings and the captured lines, so readers and setters on
 * other threads see whole values.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& Lock() {
    static std::mutex m;  // trivially destructible in practice; never destroyed before use ends
    return m;
}

bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;
bool g_debug = false;
// Not owned: a capture registers itself when constructed and unregisters when destroyed.
LogCapture* g_capture = nullptr;
void (*g_traceSink)(void*, std::string_view) = nullptr;
void* g_traceUser = nullptr;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> guard(Lock());
    // Levels compare by enum order, so a least level of Warning drops Info from stderr only.
    if (g_echo && level >= g_echoLevel) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (g_capture) g_capture->m_lines.push_back({level, std::string(text)});
    // The sink runs with the lock held, so it must not log or call back into this code: the mutex
    // is not recursive.
    if (g_traceSink) {
        std::string line = std::string("log ") + LogLevelName(level) + ": ";
        line.append(text);
        g_traceSink(g_traceUser, line);
    }
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Debug(std::string_view text) {
    bool on;
    {
        // The flag is copied in its own scope so the lock is released before Write takes it again.
        std::lock_guard<std::mutex> guard(Lock());
        on = g_debug;
    }
    if (on) Write(LogLevel::Info, text);
}

void Log::Trace(std::string_view line) {
    std::lock_guard<std::mutex> guard(Lock());
    if (g_traceSink) g_traceSink(g_traceUser, line);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> guard(Lock());
    // A newer capture takes over from an earlier one, which keeps its lines but gets no more.
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> guard(Lock());
    // An older capture that was already replaced must not unregister its successor.
    if (g_capture == this) g_capture = nullptr;
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> guard(Lock());
    // Returns a copy made under the lock, so the caller can walk it while other threads log.
    return m_lines;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> guard(Lock());
    m_lines.clear();
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard<std::mutex> guard(Lock());
    for (const auto& line : m_lines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> guard(Lock());
    for (const auto& line : m_lines) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

namespace log_config {
void SetEcho(bool on) {
    std::lock_guard<std::mutex> guard(Lock());
    g_echo = on;
}
void SetEchoLevel(LogLevel least) {
    std::lock_guard<std::mutex> guard(Lock());
    g_echoLevel = least;
}

bool Echo() {
    std::lock_guard<std::mutex> guard(Lock());
    return g_echo;
}
void SetDebug(bool on) {
    std::lock_guard<std::mutex> guard(Lock());
    g_debug = on;
}
void SetTraceSink(void (*sink)(void*, std::string_view), void* user) {
    std::lock_guard<std::mutex> guard(Lock());
    g_traceSink = sink;
    g_traceUser = user;
}
}  // namespace log_config

}  // namespace engine

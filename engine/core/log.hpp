#pragma once
// Engine log: info, warning, error and exception lines to stderr, plus an
// optional capture per world (tests read it) and the trace sink.
// Callable from any thread; the sinks take one lock.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;  // UTF-8
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines written while debug logging is on (tests, --trace); silent otherwise.
    static void Debug(std::string_view text);

    // A notable event for the trace only ("scene Main"); not a log line.
    static void Trace(std::string_view line);
};

// Where log lines go besides stderr. One capture at a time (the world's).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    void Clear();
    // True when some captured line contains `fragment` at the given level.
    bool Contains(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;

private:
    friend class Log;
    std::vector<LogLine> m_lines;
};

namespace log_config {
// stderr echo on or off (tests turn it off and read the capture instead).
void SetEcho(bool on);
bool Echo();
// The least level echoed to stderr (Info: every line). The capture and the
// trace get every line whatever it is.
void SetEchoLevel(LogLevel least);
void SetDebug(bool on);
// Receives every line as "<level>: <text>" (used by the trace).
void SetTraceSink(void (*sink)(void* user, std::string_view line), void* user);
}  // namespace log_config

}  // namespace engine

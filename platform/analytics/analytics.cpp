/*
 * Writes analytics events to a local file, one JSON object per line. LogEvent builds the line, has
 * EnsureOpen supply the stream, and flushes after each write. Errors go to Failed, which drops the
 * stream so that the next event opens the file afresh. Nothing is queued, so a failed event is not
 * tried again.
 */
#include "platform/analytics/analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace platform {

std::string AnalyticsValue::ToString() const {
    if (IsText()) return std::get<std::string>(m_value);
    if (IsInt()) return std::to_string(std::get<int32_t>(m_value));
    return std::get<bool>(m_value) ? "true" : "false";
}

// Values keep their type and keys their order: a "level" of 3 in "level_up" gives
// {"name":"level_up","params":{"level":3}}, with 3 as a number.
std::string AnalyticsEventToJson(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params) {
        if (value.IsText()) {
            params[key] = value.Text();
        } else if (value.IsInt()) {
            params[key] = value.Int();
        } else {
            params[key] = value.Bool();
        }
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["name"] = event.name;
    line["params"] = std::move(params);
    // Replacing bad bytes means dump() has nothing left to throw about.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

DesktopAnalytics::DesktopAnalytics(std::filesystem::path directory)
    : m_file(std::move(directory) / "analytics.jsonl") {}

DesktopAnalytics::~DesktopAnalytics() {
    if (m_stream) std::fclose(m_stream);
}

void DesktopAnalytics::Failed(const std::string& what) {
    // Read first, since fclose and the string work below may change errno.
    const int error = errno;
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_reported) return;
    // One report per run of failures; the next successful write in LogEvent clears it.
    m_reported = true;
    engine::Log::Error("analytics: " + what + " " + m_file.string() + ": " + std::strerror(error) +
                       "; events are dropped until it works again");
}

bool DesktopAnalytics::EnsureOpen() {
    if (m_stream) return true;
    std::error_code ec;
    // The result is not checked here: without the directory the open below fails and reports it.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    // Not blocking, and only a plain file: a FIFO in its place would hold
    // the game until something read it.
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        Failed("cannot open");
        return false;
    }
    struct stat info {};
    // Checks the opened descriptor and not the path, so the file cannot be swapped between test
    // and use. A FIFO that already has a reader opens without error and is caught here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // A successful fstat sets no errno, and Failed prints whatever it finds there.
        errno = EINVAL;
        Failed("is not a plain file:");
        return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // blocking writes again, as stdio expects
    // From here the stream owns fd, and fclose closes both. If fdopen fails, fd is still ours to
    // close.
    m_stream = ::fdopen(fd, "ab");
    if (!m_stream) {
        ::close(fd);
        Failed("cannot open");
        return false;
    }
    return true;
}

void DesktopAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    std::string line = AnalyticsEventToJson({std::string(name), params});
    line += '\n';
    if (!EnsureOpen()) return;
    // fwrite may only fill the buffer, so a full disk can first show up in fflush.
    if (std::fwrite(line.data(), 1, line.size(), m_stream) != line.size() || std::fflush(m_stream) != 0) {
        Failed("cannot write");
        return;
    }
    m_reported = false;
}

}  // namespace platform

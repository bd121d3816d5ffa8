/*
 * Checks links against a short list of schemes and starts an external program for those that pass.
 * Open runs the check first, spawns without waiting, then gives the process id to a reaper kept as
 * a world service, which collects ended children on an end-of-frame hook. A successful spawn
 * therefore needs a current world.
 */
#include "platform/url/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

extern char** environ;

namespace platform {
namespace {

// Changes ASCII letters only, so the locale plays no part: "HTTPS" becomes "https".
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// Reaps the opener's child processes as they end, so none is left as a
// zombie; a world service, checked once per frame.
class ChildReaper {
public:
    ChildReaper() {
        m_hook = engine::World::Current().AddPhaseHook(engine::FramePhase::EndOfFrame, [this] { Reap(); });
    }
    // This last pass does not block either, so children still running are left alone. The world
    // may no longer be current here, hence the null check.
    ~ChildReaper() {
        Reap();
        if (engine::World* w = engine::World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
    }
    void Add(pid_t pid) { m_children.push_back(pid); }

private:
    void Reap() {
        std::erase_if(m_children, [](pid_t pid) {
            int status = 0;
            // With WNOHANG a child still running gives 0 and stays in the list. ECHILD means there
            // is nothing left to wait for, so that entry goes too.
            pid_t r = waitpid(pid, &status, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        });
    }
    std::vector<pid_t> m_children;
    engine::World::HookId m_hook = 0;
};

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string* why) {
    if (url.empty()) return Fail(why, "empty link");
    for (unsigned char c : url) {
        // Read as unsigned, bytes from 0x80 up pass; as negative signed values they would be
        // refused.
        if (c <= 0x20 || c == 0x7f) return Fail(why, "spaces or control characters in the link");
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return Fail(why, "no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//") return Fail(why, "no host");
        return true;
    }
    if (scheme == "market" || scheme == "mailto") {
        if (rest.empty()) return Fail(why, "nothing after the scheme");
        return true;
    }
    return Fail(why, "scheme not allowed");
}

bool AcceptOpenableUrl(std::string_view url) {
    std::string why;
    if (IsOpenableUrl(url, &why)) return true;
    engine::Log::Error("open url: refused (" + why + ")");
    return false;
}

DesktopUrlOpener::DesktopUrlOpener(std::string program) : m_program(std::move(program)) {}

bool DesktopUrlOpener::Open(std::string_view url) {
    if (!AcceptOpenableUrl(url)) return false;
    std::string link(url);
    // An argument vector, no shell: the link is one argument whatever it holds.
    std::vector<char*> argv = {m_program.data(), link.data(), nullptr};

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals and the signal mask survive exec, so both are reset; the program then starts
    // with default SIGPIPE handling and nothing blocked.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, m_program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        engine::Log::Error("open url: cannot run " + m_program + ": " + std::strerror(rc));
        return false;
    }
    engine::World::Current().Service<ChildReaper>().Add(pid);
    return true;
}

}  // namespace platform

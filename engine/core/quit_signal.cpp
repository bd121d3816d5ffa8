#include "engine/core/quit_signal.hpp"

#include <csignal>

namespace engine {
namespace {

// Only a lock-free atomic flag may be touched from a signal handler.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int) { g_quitSignal = 1; }

}  // namespace

void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalPending() { return g_quitSignal != 0; }

bool TakeQuitSignal() {
    const bool pending = g_quitSignal != 0;
    g_quitSignal = 0;
    return pending;
}

}  // namespace engine

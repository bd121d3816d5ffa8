/*
 * Logs each call, then hands it to a real DesktopApplication, so a test gets the true effect on
 * the current world too. Platform is the exception: it answers from the kind the test set. Logging
 * comes first, so a Quit made by a pause listener is listed after the Pause that caused it.
 */
#include "platform/app/fake_application.hpp"

#include <string>

namespace platform {

PlatformKind FakeApplication::Platform() const {
    m_calls.Record("Platform", {});
    return m_kind;
}

void FakeApplication::Quit() {
    m_calls.Record("Quit", {});
    m_real.Quit();
}

bool FakeApplication::QuitRequested() const {
    m_calls.Record("QuitRequested", {});
    return m_real.QuitRequested();
}

void FakeApplication::SetTargetFrameRate(int fps) {
    // Logs the caller's own number: 0 stays 0 here, though the desktop service passes on -1.
    m_calls.Record("SetTargetFrameRate", {std::to_string(fps)});
    m_real.SetTargetFrameRate(fps);
}

int FakeApplication::TargetFrameRate() const {
    m_calls.Record("TargetFrameRate", {});
    return m_real.TargetFrameRate();
}

void FakeApplication::Pause() {
    m_calls.Record("Pause", {});
    m_real.Pause();
}

void FakeApplication::Resume() {
    m_calls.Record("Resume", {});
    m_real.Resume();
}

void FakeApplication::SetFocus(bool focused) {
    m_calls.Record("SetFocus", {focused ? "true" : "false"});
    m_real.SetFocus(focused);
}

}  // namespace platform

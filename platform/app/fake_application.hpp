#pragma once
// The application service for tests: it does what the desktop one does (the
// world's loop control, so quitting still follows the one quit rule),
// records every call, and reports whatever platform kind the test sets.

#include "platform/app/application.hpp"
#include "platform/dispatch/fake_script.hpp"

namespace platform {

class FakeApplication : public Application {
public:
    explicit FakeApplication(PlatformKind kind = PlatformKind::Desktop) : m_kind(kind) {}

    void SetPlatform(PlatformKind kind) { m_kind = kind; }

    PlatformKind Platform() const override;
    void Quit() override;
    bool QuitRequested() const override;
    void SetTargetFrameRate(int fps) override;
    int TargetFrameRate() const override;
    void Pause() override;
    void Resume() override;
    void SetFocus(bool focused) override;

    std::vector<std::string> Calls() const { return m_calls.Calls(); }

private:
    PlatformKind m_kind;
    DesktopApplication m_real;
    mutable CallLog m_calls;
};

}  // namespace platform

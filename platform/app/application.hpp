#pragma once
// The application service: quitting, the frame-rate target, the platform
// kind, and the pause, resume and focus changes the system would send.
// Everything forwards to the current world; there is one quit rule, the
// engine's: Quit() asks for the end of the loop after the current frame and
// never tears anything down under the caller, even from inside a callback.

#include "platform/app/platform_kind.hpp"

namespace platform {

class Application {
public:
    virtual ~Application() = default;

    virtual PlatformKind Platform() const = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // 0 or less means the platform's default (-1).
    virtual void SetTargetFrameRate(int fps) = 0;
    virtual int TargetFrameRate() const = 0;

    // What the system sends: the app goes to the background and back, or
    // loses and regains focus. Delivered at once, on the main thread, to
    // every component and application listener; call between frames.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetFocus(bool focused) = 0;
};

// The desktop build: the world's own loop control.
class DesktopApplication : public Application {
public:
    PlatformKind Platform() const override { return PlatformKind::Desktop; }
    void Quit() override;
    bool QuitRequested() const override;
    void SetTargetFrameRate(int fps) override;
    int TargetFrameRate() const override;
    void Pause() override;
    void Resume() override;
    void SetFocus(bool focused) override;
};

}  // namespace platform

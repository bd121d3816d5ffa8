#pragma once
// The desktop front end: whether the run gets a window, the SDL back ends it
// installs in the world, and the windowed frame loop's pace.
//
// A run is windowed when it is not forced headless, a display is named
// (DISPLAY or WAYLAND_DISPLAY) and SDL opens a window there; otherwise it is
// headless with the null back ends. Every run keeps the fixed frame time, so
// a scripted session gives the same trace windowed or headless. A run
// without a script or a frame count is paced to the frame rate in real time
// and lasts until the window is closed.

#include <functional>
#include <memory>
#include <string>

namespace engine::sdl {
class SdlContext;
}

namespace app {

// Holds each frame to its slot in real time. A run that falls more than a
// few frames behind (a slow frame, a stop in the debugger) starts counting
// afresh instead of rushing to catch up.
class FramePacer {
public:
    using Clock = std::function<double()>;      // seconds, steady
    using Sleep = std::function<void(double)>;  // seconds
    FramePacer(double frameTime, Clock now, Sleep sleep);
    // The wall clock and a real sleep.
    explicit FramePacer(double frameTime);

    // Called after each frame: returns once the next frame may start.
    void Wait();

    static constexpr int kMaxLagFrames = 5;

private:
    double m_frameTime;
    Clock m_now;
    Sleep m_sleep;
    double m_next = -1.0;
};

struct FrontEndChoice {
    bool headless = false;  // --headless: the null back ends whatever the display
    // Real-time pacing (no --script, no --frames); otherwise frames run as
    // fast as they go, at the fixed frame time.
    bool paced = false;
    double frameTime = 1.0 / 60.0;
};

// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayNamed();

class FrontEnd {
public:
    // A window when one can be had; nullptr for a headless run, with a line
    // on stderr when a display was named but no window opened.
    static std::unique_ptr<FrontEnd> Open(const FrontEndChoice& choice);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Puts the SDL back ends into the current world: drawing into the
    // window, sound, and the window's input unless the session already
    // drives the input (a script or the built-in player).
    void Install(bool inputScripted);
    // After each frame: keeps the window answering while the input is
    // scripted, and holds the pace. False once the window was closed while
    // the input is scripted (with the window's own input a close reaches the
    // game as a quit request, which saves).
    bool AfterFrame();

    const std::shared_ptr<engine::sdl::SdlContext>& Context() const { return m_context; }
    // Runs until the window is closed, not for a frame count.
    bool UntilClosed() const { return m_choice.paced; }

private:
    FrontEnd(std::shared_ptr<engine::sdl::SdlContext> context, const FrontEndChoice& choice);

    std::shared_ptr<engine::sdl::SdlContext> m_context;
    FrontEndChoice m_choice;
    FramePacer m_pacer;
    bool m_pumpEvents = false;
};

}  // namespace app

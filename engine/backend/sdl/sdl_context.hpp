#pragma once
// The one SDL initialisation of the process, shared by the SDL back ends:
// the subsystems asked for, and the window when there is one. SDL itself
// counts subsystem starts; this keeps the window and the final SDL_Quit in
// one owner, so the back ends hold it by shared pointer and whichever goes
// last shuts SDL down.

#include <memory>
#include <string>

#include "engine/backend/sdl/letterbox.hpp"

struct SDL_Window;

namespace engine::sdl {

enum Subsystem : unsigned {
    kVideo = 1u << 0,  // window and its events (also events)
    kAudio = 1u << 1,
    kEvents = 1u << 2,  // the event queue alone (input tests without a window)
};

struct WindowOptions {
    std::string title = "Pelmo Dash";
    // The window's size in pixels; 0 picks a 9:16 window that fits the display.
    int width = 0;
    int height = 0;
    bool hidden = false;
};

class SdlContext {
public:
    // Starts the subsystems (a bit set of Subsystem). Never throws: a failure
    // logs why and leaves Ok() false.
    static std::shared_ptr<SdlContext> Open(unsigned subsystems);

    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    bool Ok() const { return m_started != 0; }
    bool Has(Subsystem subsystem) const { return (m_started & subsystem) != 0; }
    const std::string& Error() const { return m_error; }

    // Opens the window (needs kVideo). False, with a log line, when it cannot.
    bool OpenWindow(const WindowOptions& options);
    SDL_Window* Window() const { return m_window; }
    // The window's drawable size in pixels, 0x0 without a window.
    int WindowWidth() const;
    int WindowHeight() const;
    // Where the virtual screen sits in the window now.
    Letterbox CurrentLetterbox() const;

private:
    SdlContext() = default;

    unsigned m_started = 0;
    SDL_Window* m_window = nullptr;
    std::string m_error;
};

}  // namespace engine::sdl

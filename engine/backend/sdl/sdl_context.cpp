/*
 * Starts the SDL subsystems asked for, opens at most one window and undoes both on destruction.
 * Open records in m_started just what came up, and OpenWindow and the destructor go by those bits.
 * A failed subsystem does not stop the others, so callers check Has for the one they need.
 */
#include "engine/backend/sdl/sdl_context.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"

namespace engine::sdl {

namespace {

Uint32 SdlFlags(Subsystem subsystem) {
    switch (subsystem) {
        case kVideo: return SDL_INIT_VIDEO;
        case kAudio: return SDL_INIT_AUDIO;
        case kEvents: return SDL_INIT_EVENTS;
    }
    return 0;
}

const char* Name(Subsystem subsystem) {
    switch (subsystem) {
        case kVideo: return "video";
        case kAudio: return "audio";
        case kEvents: return "events";
    }
    return "?";
}

}  // namespace

std::shared_ptr<SdlContext> SdlContext::Open(unsigned subsystems) {
    std::shared_ptr<SdlContext> context(new SdlContext());
    // The app owns the main loop and its signal handlers (Ctrl-C saves).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Tells SDL that the program brings its own main; it has to come before the first subsystem
    // starts.
    SDL_SetMainReady();
    for (Subsystem subsystem : {kEvents, kVideo, kAudio}) {
        if ((subsystems & subsystem) == 0) continue;
        if (SDL_InitSubSystem(SdlFlags(subsystem)) != 0) {
            // A later failure replaces an earlier one in m_error, but the log has both.
            context->m_error = std::string("SDL ") + Name(subsystem) + " cannot start: " + SDL_GetError();
            Log::Warning(context->m_error);
            continue;
        }
        context->m_started |= subsystem;
    }
    // Catches requested bits outside the three known ones, which the loop never tries.
    if ((subsystems & ~context->m_started) != 0 && context->m_error.empty()) {
        context->m_error = "SDL: a subsystem was not started";
    }
    return context;
}

SdlContext::~SdlContext() {
    // The window goes while video is still up; then the subsystems stop in the reverse of their
    // start order.
    if (m_window) SDL_DestroyWindow(m_window);
    for (Subsystem subsystem : {kAudio, kVideo, kEvents}) {
        if (m_started & subsystem) SDL_QuitSubSystem(SdlFlags(subsystem));
    }
    // Only the last user of SDL ends it; SDL_WasInit(0) lists what others still use.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

bool SdlContext::OpenWindow(const WindowOptions& options) {
    // A second call keeps the first window and ignores the new options.
    if (m_window) return true;
    if (!Has(kVideo)) {
        Log::Warning("SDL: no window without the video subsystem");
        return false;
    }
    int width = options.width;
    int height = options.height;
    if (width <= 0 || height <= 0) {
        // 9:16, as tall as most of the display allows.
        height = 960;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = std::min(height, usable.h * 9 / 10);
        // 900 usable rows give a height of 810, and 1200 give the full 960. The floor of 320 wins
        // even where the display is smaller.
        height = std::max(height, 320);
        width = height * Screen::kDefaultWidth / Screen::kDefaultHeight;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        m_error = std::string("SDL window cannot open: ") + SDL_GetError();
        Log::Warning(m_error);
        return false;
    }
    return true;
}

int SdlContext::WindowWidth() const {
    if (!m_window) return 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int SdlContext::WindowHeight() const {
    if (!m_window) return 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

Letterbox SdlContext::CurrentLetterbox() const {
    return Letterbox::Fit(WindowWidth(), WindowHeight(), Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace engine::sdl

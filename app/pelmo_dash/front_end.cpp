/*
 * Decides whether a run gets an SDL window and then ties that window to the engine. Open comes
 * first and yields either a front end or null; Install then hands the SDL back ends to the current
 * world, and AfterFrame is called once per frame. The back ends share one SDL context with the
 * front end. Whether the input is scripted, as told to Install, settles who reads the window's
 * events afterwards.
 */
#include "app/pelmo_dash/front_end.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/backend/backends.hpp"
#include "engine/backend/sdl/sdl_audio_backend.hpp"
#include "engine/backend/sdl/sdl_context.hpp"
#include "engine/backend/sdl/sdl_input_backend.hpp"
#include "engine/backend/sdl/sdl_render_backend.hpp"
#include "engine/input/input.hpp"

namespace app {

FramePacer::FramePacer(double frameTime, Clock now, Sleep sleep)
    : m_frameTime(frameTime), m_now(std::move(now)), m_sleep(std::move(sleep)) {}

FramePacer::FramePacer(double frameTime)
    : FramePacer(
          frameTime,
          [] {
              using namespace std::chrono;
              return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) {}

void FramePacer::Wait() {
    const double now = m_now();
    // A negative m_next means no deadline yet, so the first call returns at once. Later, a lag of
    // more than five frames, about 83 ms at 60 frames per second, starts a new schedule from now.
    if (m_next < 0.0 || now - m_next > m_frameTime * kMaxLagFrames) {
        m_next = now + m_frameTime;
        return;
    }
    if (m_next > now) m_sleep(m_next - now);
    // Steps from the old deadline, not from the clock, so a sleep that runs long shortens the next
    // one and the error does not add up.
    m_next += m_frameTime;
}

// A variable that is set but empty counts as no display.
bool DisplayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndChoice& choice) {
    if (choice.headless || !DisplayNamed()) return nullptr;
    auto context = engine::sdl::SdlContext::Open(engine::sdl::kVideo | engine::sdl::kAudio);
    // Only video is required: a run without audio still gets its window.
    if (!context->Has(engine::sdl::kVideo) || !context->OpenWindow(engine::sdl::WindowOptions{})) {
        std::fprintf(stderr, "pelmo_dash: no window (%s); running headless\n", context->Error().c_str());
        return nullptr;
    }
    return std::unique_ptr<FrontEnd>(new FrontEnd(std::move(context), choice));
}

FrontEnd::FrontEnd(std::shared_ptr<engine::sdl::SdlContext> context, const FrontEndChoice& choice)
    : m_context(std::move(context)), m_choice(choice), m_pacer(choice.frameTime) {}

FrontEnd::~FrontEnd() = default;

void FrontEnd::Install(bool inputScripted) {
    // Null when the window has no renderer: the null one stays and the run goes on.
    std::unique_ptr<engine::RenderBackend> render = engine::sdl::SdlRenderBackend::ForWindow(m_context);
    std::unique_ptr<engine::InputBackend> input;
    // A null input leaves the session's scripted one in place.
    if (!inputScripted) input = std::make_unique<engine::sdl::SdlInputBackend>(m_context);
    // With its own input back end the window's events are left for that to read; polling here too
    // would take them away from it.
    m_pumpEvents = inputScripted;
    engine::Backends::Install(std::move(render), std::move(input),
                              std::make_unique<engine::sdl::SdlAudioBackend>(m_context));
    engine::Input::Attach();
}

bool FrontEnd::AfterFrame() {
    bool open = true;
    if (m_pumpEvents) {
        // The session plays the input; the window's own events only tell
        // whether it is still wanted.
        SDL_Event event;
        // Empties the queue even after a close, so no event is left waiting for the next frame.
        while (SDL_PollEvent(&event) == 1) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                open = false;
            }
        }
    }
    if (m_choice.paced) m_pacer.Wait();
    return open;
}

}  // namespace app

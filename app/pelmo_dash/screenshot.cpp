/*
 * Waits for one frame number among the render submissions, draws that snapshot again offscreen and
 * writes it as PNG. The constructor registers the observer and the destructor removes it, so the
 * object has to live through the run. Take does its work at most once, and Finish reports the
 * outcome afterwards.
 */
#include "app/pelmo_dash/screenshot.hpp"

#include <string>
#include <utility>

#include "engine/backend/sdl/png_file.hpp"
#include "engine/backend/sdl/sdl_render_backend.hpp"
#include "engine/core/log.hpp"

namespace app {

Screenshot::Screenshot(int64_t frame, std::filesystem::path file) : m_frame(frame), m_file(std::move(file)) {
    m_observer = engine::RenderSubmission::AddObserver([this](const engine::RenderSnapshot& s) { Take(s); });
}

Screenshot::~Screenshot() { engine::RenderSubmission::RemoveObserver(m_observer); }

void Screenshot::Take(const engine::RenderSnapshot& snapshot) {
    // A failed attempt is final too: a later snapshot with the same number does not start another.
    if (m_taken || m_failed || snapshot.frame != m_frame) return;
    auto backend = engine::sdl::SdlRenderBackend::Offscreen(kWidth, kHeight);
    if (!backend) {
        m_failed = true;
        return;
    }
    backend->Submit(snapshot);
    std::string error;
    if (!engine::sdl::WritePng(m_file, backend->ReadFrame(), error)) {
        engine::Log::Error("screenshot: '" + m_file.string() + "' cannot be written: " + error);
        m_failed = true;
        return;
    }
    m_taken = true;
}

bool Screenshot::Finish() {
    if (m_taken) return true;
    // Only a frame that never came is reported here; a failed attempt is a different case.
    if (!m_failed) {
        engine::Log::Error("screenshot: frame " + std::to_string(m_frame) + " was never drawn; '" + m_file.string() +
                           "' is not written");
    }
    return false;
}

}  // namespace app

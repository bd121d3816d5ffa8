#pragma once
// --screenshot FRAME FILE: the frame FRAME as the back end gets it, drawn
// again through SDL's offscreen software renderer and written as PNG,
// whatever back end the run uses (a window, or none when headless).

#include <cstdint>
#include <filesystem>

#include "engine/render/render_submission.hpp"

namespace app {

class Screenshot {
public:
    static constexpr int kWidth = 1080;  // the virtual screen, pixel for pixel
    static constexpr int kHeight = 1920;

    // Watches the current world's frames from now on.
    Screenshot(int64_t frame, std::filesystem::path file);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool Taken() const { return m_taken; }
    // Once the run is over: true when the file was written; else an error
    // line says why (never drawn, or the file could not be written).
    bool Finish();

private:
    void Take(const engine::RenderSnapshot& snapshot);

    int64_t m_frame;
    std::filesystem::path m_file;
    engine::RenderSubmission::HookId m_observer = 0;
    bool m_taken = false;
    bool m_failed = false;
};

}  // namespace app

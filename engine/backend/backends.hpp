#pragma once
// The back ends of the current world, chosen at start-up by the app (the
// null ones unless it installs others). Engine modules reach them here; game
// code never does.

#include <memory>

#include "engine/backend/audio_backend.hpp"
#include "engine/backend/input_backend.hpp"
#include "engine/backend/render_backend.hpp"

namespace engine {

class Backends {
public:
    Backends();
    ~Backends();

    static RenderBackend& Render();
    static InputBackend& Input();
    static AudioBackend& Audio();
    // Replaces the current world's back ends; a null argument keeps that one.
    static void Install(std::unique_ptr<RenderBackend> render, std::unique_ptr<InputBackend> input,
                        std::unique_ptr<AudioBackend> audio);

private:
    std::unique_ptr<RenderBackend> m_render;
    std::unique_ptr<InputBackend> m_input;
    std::unique_ptr<AudioBackend> m_audio;
};

}  // namespace engine

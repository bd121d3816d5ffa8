/*
 * Holds one render, input and audio back end per world and resolves each static call through the
 * current world's service, so switching worlds switches back ends.
 */
#include "engine/backend/backends.hpp"

#include <utility>

#include "engine/backend/null_backend.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

Backends& Current() { return World::Current().Service<Backends>(); }

}  // namespace

// Starting with null back ends means the accessors have an object to dereference before anything
// is installed.
Backends::Backends()
    : m_render(std::make_unique<NullRenderBackend>()),
      m_input(std::make_unique<NullInputBackend>()),
      m_audio(std::make_unique<NullAudioBackend>()) {}

Backends::~Backends() = default;

RenderBackend& Backends::Render() { return *Current().m_render; }
InputBackend& Backends::Input() { return *Current().m_input; }
AudioBackend& Backends::Audio() { return *Current().m_audio; }

void Backends::Install(std::unique_ptr<RenderBackend> render, std::unique_ptr<InputBackend> input,
                       std::unique_ptr<AudioBackend> audio) {
    // Replacing a back end destroys the old one, so references obtained earlier must not be used
    // afterwards.
    Backends& b = Current();
    if (render) b.m_render = std::move(render);
    if (input) b.m_input = std::move(input);
    if (audio) b.m_audio = std::move(audio);
}

}  // namespace engine

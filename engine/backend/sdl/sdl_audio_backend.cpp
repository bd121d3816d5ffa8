#include "engine/backend/sdl/sdl_audio_backend.hpp"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/backend/sdl/sdl_context.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::sdl {

namespace {

constexpr int kSampleRate = 48000;

double Now() {
    const World* world = World::CurrentOrNull();
    return world ? world->UnscaledTime() : 0.0;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(std::shared_ptr<SdlContext> context)
    : m_context(std::move(context)), m_mixer(kSampleRate) {
    if (!m_context || !m_context->Has(kAudio)) return;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int bytes) { Callback(self, stream, bytes); };
    want.userdata = this;
    SDL_AudioSpec have;
    // The device converts anything else; the mixer always gets 48 kHz floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        Log::Warning(std::string("SDL audio device cannot open: ") + SDL_GetError() + "; no sound");
        return;
    }
    m_channels = have.channels;
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a running callback, so the mixer outlives it.
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    std::memset(stream, 0, static_cast<size_t>(bytes));
    const int channels = backend->m_channels;
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    // SDL hands a byte buffer aligned for its sample format.
    backend->m_mixer.Mix(reinterpret_cast<float*>(stream), frames, channels);
    backend->m_callbacks.fetch_add(1, std::memory_order_release);
}

uint64_t SdlAudioBackend::CallbackCount() const { return m_callbacks.load(std::memory_order_acquire); }

int SdlAudioBackend::LoadClip(const std::string& resourceId, float lengthSeconds) {
    if (resourceId.empty()) {
        Log::Error("LoadClip: empty resource id");
        return -1;
    }
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (m_clips[i].resourceId == resourceId) return static_cast<int>(i);
    const int id = m_mixer.AddClip(resourceId, lengthSeconds);
    if (id < 0) {
        Log::Error("LoadClip: '" + resourceId + "' has an invalid length");
        return -1;
    }
    m_clips.push_back({resourceId, lengthSeconds});
    return id;
}

int SdlAudioBackend::CreateVoice() {
    const int id = m_mixer.CreateVoice();
    m_voices[id] = Voice{};
    return id;
}

SdlAudioBackend::Voice* SdlAudioBackend::Lookup(int voice, const char* call) {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) return &it->second;
    Log::Error(std::string(call) + ": unknown voice " + std::to_string(voice));
    return nullptr;
}

void SdlAudioBackend::Play(int voice, int clip) {
    Voice* v = Lookup(voice, "Play");
    if (!v) return;
    if (clip < 0 || static_cast<size_t>(clip) >= m_clips.size()) {
        Log::Error("Play: unknown clip " + std::to_string(clip));
        v->started = false;
        m_mixer.Stop(voice);
        return;
    }
    v->clip = clip;
    v->started = true;
    v->startTime = Now();
    m_mixer.Play(voice, clip);
}

void SdlAudioBackend::Stop(int voice) {
    if (Voice* v = Lookup(voice, "Stop")) {
        v->started = false;
        m_mixer.Stop(voice);
    }
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    if (Lookup(voice, "SetVolume")) m_mixer.SetVolume(voice, volume);
}

void SdlAudioBackend::SetPitch(int voice, float pitch) {
    if (Voice* v = Lookup(voice, "SetPitch")) {
        v->pitch = pitch;
        m_mixer.SetPitch(voice, pitch);
    }
}

void SdlAudioBackend::SetLoop(int voice, bool loop) {
    if (Voice* v = Lookup(voice, "SetLoop")) {
        v->loop = loop;
        m_mixer.SetLoop(voice, loop);
    }
}

bool SdlAudioBackend::IsPlaying(int voice) {
    const Voice* v = Lookup(voice, "IsPlaying");
    if (!v || !v->started) return false;
    if (v->loop || v->pitch == 0.0f) return true;
    const double duration = double{m_clips[static_cast<size_t>(v->clip)].length} / std::fabs(double{v->pitch});
    return Now() - v->startTime < duration;
}

void SdlAudioBackend::DestroyVoice(int voice) {
    if (Lookup(voice, "DestroyVoice")) {
        m_voices.erase(voice);
        m_mixer.DestroyVoice(voice);
    }
}

}  // namespace engine::sdl

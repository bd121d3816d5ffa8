/*
 * Plays generated tones through an SDL device, while the null back end keeps deciding what the
 * game sees. A voice call goes to NullAudioBackend first and then to the mixer under the same id;
 * only DestroyVoice runs the other way round. The device's thread enters through Callback, which
 * pulls frames out of m_mixer. Clip and voice ids must stay equal on both sides, so each must be
 * created here on both.
 */
#include "engine/backend/sdl/sdl_audio_backend.hpp"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/backend/sdl/sdl_context.hpp"
#include "engine/core/log.hpp"

namespace engine::sdl {

namespace {

constexpr int kSampleRate = 48000;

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
    // Set before the device is unpaused, since Callback divides by it.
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
    // A frame is one sample for each channel: 8192 bytes / 4 / 2 = 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    // SDL hands a byte buffer aligned for its sample format.
    backend->m_mixer.Mix(reinterpret_cast<float*>(stream), frames, channels);
    // Counted after the mix; the release pairs with the acquire in CallbackCount, so a thread that
    // sees the new count also sees what the mix wrote.
    backend->m_callbacks.fetch_add(1, std::memory_order_release);
}

uint64_t SdlAudioBackend::CallbackCount() const { return m_callbacks.load(std::memory_order_acquire); }

int SdlAudioBackend::LoadClip(const std::string& resourceId, float lengthSeconds) {
    const int clip = NullAudioBackend::LoadClip(resourceId, lengthSeconds);
    // A clip met for the first time gets its tone; both sides number clips alike.
    if (clip >= 0 && clip == m_mixedClips) {
        // With 2 clips mixed, id 2 is new and is added here, while 0 and 1 are known and skip
        // this.
        m_mixer.AddClip(resourceId, lengthSeconds);
        ++m_mixedClips;
    }
    return clip;
}

int SdlAudioBackend::CreateVoice() {
    const int id = NullAudioBackend::CreateVoice();
    // Only this class makes the mixer's voices, so the two counts agree.
    m_mixer.CreateVoice();
    return id;
}

void SdlAudioBackend::Play(int voice, int clip) {
    NullAudioBackend::Play(voice, clip);
    const Voice* v = FindVoice(voice);
    if (!v) return;
    // The null back end decides whether the clip started; if not, the mixer's voice is stopped
    // too, so no earlier tone goes on.
    if (v->started) {
        m_mixer.Play(voice, clip);
    } else {
        m_mixer.Stop(voice);
    }
}

void SdlAudioBackend::Stop(int voice) {
    NullAudioBackend::Stop(voice);
    if (FindVoice(voice)) m_mixer.Stop(voice);
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    NullAudioBackend::SetVolume(voice, volume);
    if (FindVoice(voice)) m_mixer.SetVolume(voice, volume);
}

void SdlAudioBackend::SetPitch(int voice, float pitch) {
    NullAudioBackend::SetPitch(voice, pitch);
    if (FindVoice(voice)) m_mixer.SetPitch(voice, pitch);
}

void SdlAudioBackend::SetLoop(int voice, bool loop) {
    NullAudioBackend::SetLoop(voice, loop);
    if (FindVoice(voice)) m_mixer.SetLoop(voice, loop);
}

void SdlAudioBackend::DestroyVoice(int voice) {
    // Comes before the base call, because the voice must still be found.
    if (FindVoice(voice)) m_mixer.DestroyVoice(voice);
    NullAudioBackend::DestroyVoice(voice);
}

}  // namespace engine::sdl

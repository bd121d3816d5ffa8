#pragma once
// Sound through SDL's audio device: the clips are generated tones (no sound
// files exist) mixed by a ToneMixer in SDL's audio callback.
//
// What the game sees does not depend on the device: the voices are the null
// back end's, playing on the world's unscaled clock (a clip's length divided
// by |pitch|), so a scripted session gives the same trace with sound or
// without. The mix itself runs in real time on the device's thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/null_backend.hpp"
#include "engine/backend/sdl/tone_mixer.hpp"

namespace engine::sdl {

class SdlContext;

class SdlAudioBackend : public NullAudioBackend {
public:
    // Opens the default device when the context has audio; without one the
    // voices still work and nothing is heard.
    explicit SdlAudioBackend(std::shared_ptr<SdlContext> context);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    int LoadClip(const std::string& resourceId, float lengthSeconds) override;
    int CreateVoice() override;
    void Play(int voice, int clip) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    void DestroyVoice(int voice) override;

    bool DeviceOpen() const { return m_device != 0; }
    // What the device's callback does: fills `bytes` bytes of interleaved
    // float samples. Public so tests can render the mix.
    static void Callback(void* self, uint8_t* stream, int bytes);
    int Channels() const { return m_channels; }
    ToneMixer& Mixer() { return m_mixer; }
    // Device callbacks so far (tests wait on it).
    uint64_t CallbackCount() const;

private:
    std::shared_ptr<SdlContext> m_context;
    uint32_t m_device = 0;
    int m_channels = 2;
    ToneMixer m_mixer;
    int m_mixedClips = 0;  // clips the mixer has, with the same ids
    std::atomic<uint64_t> m_callbacks{0};
};

}  // namespace engine::sdl

#pragma once
// Back ends that draw, read and play nothing: the default in tests and
// headless runs. Each keeps enough of what it was told for tests to check.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/audio_backend.hpp"
#include "engine/backend/input_backend.hpp"
#include "engine/backend/render_backend.hpp"

namespace engine {

class NullRenderBackend : public RenderBackend {
public:
    void BeginFrame() override { ++m_frames; }
    void Submit(const RenderSnapshot& snapshot) override;
    void Present() override { ++m_presents; }
    // A declared render texture reads back as a blank (all zero) image.
    bool ReadPixels(int renderTextureId, int& width, int& height, std::vector<uint8_t>& rgba) override;

    void DeclareRenderTexture(int id, int width, int height) override;

    int FrameCount() const { return m_frames; }
    int SubmitCount() const { return m_submits; }
    int PresentCount() const { return m_presents; }
    const RenderSnapshot& LastSnapshot() const { return m_last; }

private:
    struct Size {
        int width;
        int height;
    };
    int m_frames = 0;
    int m_submits = 0;
    int m_presents = 0;
    RenderSnapshot m_last;
    std::map<int, Size> m_textures;
};

class NullInputBackend : public InputBackend {
public:
    // Queued frames come out one per Poll, then empty input.
    RawInput Poll() override;
    void Push(RawInput frame) { m_queue.push_back(std::move(frame)); }
    size_t Pending() const { return m_queue.size(); }

private:
    std::deque<RawInput> m_queue;
};

// Plays in simulated time: a voice plays for the clip's length divided by
// |pitch| seconds of the current world's unscaled clock after Play (pitch 0
// never ends), or until Stop when looping.
class NullAudioBackend : public AudioBackend {
public:
    struct Clip {
        std::string resourceId;
        float length = 0.0f;
    };
    struct Voice {
        int clip = -1;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool started = false;  // Play called and no Stop since
        double startTime = 0.0;
        int playCount = 0;
    };

    // Any non-empty id loads; the same id gives the same clip again.
    int LoadClip(const std::string& resourceId, float lengthSeconds) override;
    int CreateVoice() override;
    void Play(int voice, int clip) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) override;
    void DestroyVoice(int voice) override;

    const Clip* FindClip(int clip) const;
    const Voice* FindVoice(int voice) const;
    size_t VoiceCount() const { return m_voices.size(); }

private:
    Voice* Lookup(int voice, const char* call);

    std::vector<Clip> m_clips;  // clip id is the index
    std::map<int, Voice> m_voices;
    int m_nextVoice = 0;
};

}  // namespace engine

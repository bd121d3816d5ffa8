#pragma once
// The sound of the game without sound files: every clip is a generated tone
// of its length (a short falling blip for effects, a soft looping chord for
// music), and the voices playing them are mixed into a float buffer.
//
// Thread-safe: the audio device's thread calls Mix while the main thread
// plays, stops and changes voices; one mutex guards the voices.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine::sdl {

class ToneMixer {
public:
    explicit ToneMixer(int sampleRate = 48000);

    // Clips longer than this are music: a soft chord instead of a blip.
    static constexpr float kMusicLength = 5.0f;

    // -1 for an empty id or a length that is negative or not finite.
    int AddClip(const std::string& resourceId, float lengthSeconds);
    int CreateVoice();
    // False for an unknown voice or clip.
    bool Play(int voice, int clip);
    bool Stop(int voice);
    bool SetVolume(int voice, float volume);
    bool SetPitch(int voice, float pitch);
    bool SetLoop(int voice, bool loop);
    bool DestroyVoice(int voice);
    bool HasVoice(int voice) const;
    bool HasClip(int clip) const;
    // Whether the voice still sounds in the mix (not the game's view of it).
    bool Sounding(int voice) const;

    // Adds `frames` frames of `channels` interleaved samples to `out` (the
    // caller clears it), advancing every voice; samples stay in [-1, 1].
    void Mix(float* out, int frames, int channels);

    int SampleRate() const { return m_sampleRate; }

private:
    struct Clip {
        float length = 0.0f;
        bool music = false;
        double frequency = 440.0;  // from the resource id, so each clip sounds its own
    };
    struct Voice {
        int clip = -1;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;  // seconds into the clip
    };

    float Sample(const Clip& clip, double t) const;

    const int m_sampleRate;
    mutable std::mutex m_lock;
    std::vector<Clip> m_clips;  // the clip id is the index
    std::map<int, Voice> m_voices;
    int m_nextVoice = 0;
};

}  // namespace engine::sdl

#pragma once
// The sound device as the audio module sees it: clips loaded by resource id
// and voices that play one clip at a time. Ids are plain ints; -1 is never a
// valid one. Calls with an unknown id log an error and do nothing.

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The clip id, or -1 when the resource is unknown.
    virtual int LoadClip(const std::string& resourceId, float lengthSeconds) = 0;
    virtual int CreateVoice() = 0;
    // Starts the clip from its beginning, replacing what the voice played.
    virtual void Play(int voice, int clip) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual bool IsPlaying(int voice) = 0;
    virtual void DestroyVoice(int voice) = 0;
};

}  // namespace engine

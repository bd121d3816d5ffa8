#pragma once
// Sound through the current world's audio back end.
//
// An AudioSource plays one clip at a time on its object; game code finds a
// source by its object's name, and that name is also how the audio log
// refers to it. Play always starts the clip from its beginning, so a source
// that is already playing restarts. Pitch, volume, mute and loop stay on the
// source for every later play. Playback runs on unscaled time: a time scale
// of 0 does not stop or stretch sound.
//
// Every call that changes what is heard is written to the world's AudioLog,
// one line per call, in call order, e.g.
//   "play Music clip=title pitch=1 volume=1"
// so tests and the session trace can tell what was played.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class AudioSource : public Cloneable<AudioSource, Component> {
public:
    AudioSource() = default;
    // A copy takes the settings and the clip; it is not playing.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    void VisitReferences(ReferenceVisitor&) override {}

    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }

    // From the start of the clip; restarts a playing source. Without a clip,
    // or on an inactive or disabled source, nothing plays (a warning).
    void Play();
    // Stops the clip and the source's one-shots.
    void Stop();
    // The clip or one of the source's one-shots is still sounding.
    bool IsPlaying() const;

    // The source's own flag. A clip marked as looping loops either way.
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);  // must be finite
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);

    // Plays `clip` once on top of whatever the source plays, at the source's
    // pitch and volume times `volumeScale`. It does not change Clip().
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // Plays `clip` once, owned by the world. The position is recorded only:
    // sound has no position here.
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume = 1.0f);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Usable(const char* call) const;
    float HeardVolume() const { return m_mute ? 0.0f : m_volume; }
    bool Loops() const { return m_loop || (m_clip && m_clip->loop); }
    void ApplyToVoice();
    void StopAll();

    std::shared_ptr<const AudioClip> m_clip;
    bool m_loop = false;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_mute = false;
    // Back-end voices of this world; never copied.
    int m_voice = -1;
    std::vector<int> m_oneShots;
};

// What was played, per world, as text lines in call order; the newest
// kMaxLines at most.
struct AudioLog {
    static constexpr size_t kMaxLines = 4096;
    static const std::vector<std::string>& Lines();
    static void Clear();
};

}  // namespace engine

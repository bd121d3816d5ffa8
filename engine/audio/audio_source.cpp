/*
 * Turns calls on a source into back-end voice commands and writes a log line for each call that
 * changes or requests sound. A source has one lasting voice, created on its first successful Play
 * and reused, plus a short-lived voice per one-shot. Settings live on the source and are pushed to
 * the lasting voice when they change and before each play. The log, the clip ids and the voices of
 * PlayClipAtPoint are shared through a service of the current world.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/backend/backends.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/text/number.hpp"

namespace engine {
namespace {

// Per-world audio state: the log, the back end's ids for the clips played so
// far, and the voices of PlayClipAtPoint.
class AudioService {
public:
    std::vector<std::string> lines;
    std::vector<int> pointVoices;

    // The back end's id for the clip, loading it on first use. Clips are
    // told apart by identity, not by name: two folders may hold clips of the
    // same name. Only weak references are kept, so the service never keeps
    // a clip (or what owns it) alive.
    int ClipId(const std::shared_ptr<const AudioClip>& clip) {
        for (const Entry& e : m_clips) {
            // Two pointers share an owner when neither orders before the other, and this works
            // without locking the weak one. An entry keeps its control block allocated even after
            // the clip is gone, so a new clip cannot be mistaken for an expired one.
            if (!e.clip.owner_before(clip) && !clip.owner_before(e.clip)) return e.id;
        }
        std::erase_if(m_clips, [](const Entry& e) { return e.clip.expired(); });
        const int uses = ++m_nameUses[clip->name];
        // Gives clips that share a name separate resource ids: the first "step" loads as "step"
        // and a second, different one as "step#2".
        const std::string resourceId = uses == 1 ? clip->name : clip->name + "#" + std::to_string(uses);
        const int id = Backends::Audio().LoadClip(resourceId, clip->length);
        if (id >= 0) m_clips.push_back({clip, id});
        return id;
    }

private:
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        int id;
    };
    std::vector<Entry> m_clips;
    std::map<std::string, int> m_nameUses;
};

AudioService& Service() { return World::Current().Service<AudioService>(); }

void Record(std::string line) {
    std::vector<std::string>& lines = Service().lines;
    // A long session must not grow it without end: the oldest quarter goes.
    if (lines.size() >= AudioLog::kMaxLines) {
        // With a limit of 4096 this drops 1024 lines at once, leaving 3072 before the new one is
        // added. Erasing in blocks avoids shifting the whole vector on every call once the log is
        // full.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(AudioLog::kMaxLines / 4));
    }
    lines.push_back(std::move(line));
}

std::string ClipName(const std::shared_ptr<const AudioClip>& clip) { return clip ? clip->name : "none"; }

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Drops voices that finished; they are not reused, so ids never alias.
void Reap(std::vector<int>& voices) {
    AudioBackend& backend = Backends::Audio();
    std::erase_if(voices, [&](int v) {
        if (backend.IsPlaying(v)) return false;
        // The voice is destroyed inside the predicate, which runs exactly once per element, so no
        // voice is destroyed twice.
        backend.DestroyVoice(v);
        return true;
    });
}

// A fresh voice playing `clip` once; -1 when the clip cannot be loaded.
int PlayOnce(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch) {
    // The clip must not be null. It is loaded before a voice is created, so a failed load leaves
    // no voice to clean up. The caller owns the returned voice and must keep it for Reap or
    // destroy it.
    const int clipId = Service().ClipId(clip);
    if (clipId < 0) return -1;
    AudioBackend& backend = Backends::Audio();
    const int voice = backend.CreateVoice();
    backend.SetVolume(voice, volume);
    backend.SetPitch(voice, pitch);
    // Looping is off even for a clip marked as looping; otherwise the voice would not finish and
    // Reap could not collect it.
    backend.SetLoop(voice, false);
    backend.Play(voice, clipId);
    return voice;
}

bool ValidVolume(float volume, const std::string& who) {
    if (std::isfinite(volume)) return true;
    Log::Error(who + ": volume must be finite; ignored");
    return false;
}

}  // namespace

// The voice members keep their defaults, -1 and empty. Sharing ids would let one source stop or
// destroy the other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable(other),
      m_clip(other.m_clip),
      m_loop(other.m_loop),
      m_pitch(other.m_pitch),
      m_volume(other.m_volume),
      m_mute(other.m_mute) {}

bool AudioSource::Usable(const char* call) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("AudioSource '" + Name() + "': " + call + " on an inactive or disabled source; nothing plays");
    return false;
}

// Only the stored clip changes. The voice is not told, so the new clip is heard from the next
// Play.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    m_clip = std::move(clip);
    Record("clip " + Name() + " " + ClipName(m_clip));
}

void AudioSource::ApplyToVoice() {
    // Before the first Play there is no voice. The settings wait in the members until Play applies
    // them.
    if (m_voice < 0) return;
    AudioBackend& backend = Backends::Audio();
    backend.SetVolume(m_voice, HeardVolume());
    backend.SetPitch(m_voice, m_pitch);
    backend.SetLoop(m_voice, Loops());
}

void AudioSource::Play() {
    // The line is built before the checks so that refused calls are logged too, with " ignored"
    // added. It shows the stored volume, not the heard one, which is why a muted source needs its
    // own mark.
    std::string line = "play " + Name() + " clip=" + ClipName(m_clip) + " pitch=" + FormatFloat(m_pitch) +
                       " volume=" + FormatFloat(m_volume);
    if (m_mute) line += " muted";
    if (!m_clip) {
        Log::Warning("AudioSource '" + Name() + "': Play without a clip; nothing plays");
        Record(line + " ignored");
        return;
    }
    if (!Usable("Play")) {
        Record(line + " ignored");
        return;
    }
    const int clipId = Service().ClipId(m_clip);
    if (clipId < 0) {
        Log::Error("AudioSource '" + Name() + "': clip '" + m_clip->name + "' cannot be played");
        Record(line + " ignored");
        return;
    }
    AudioBackend& backend = Backends::Audio();
    // Must be read before the Play call below, after which the voice would be playing in either
    // case.
    const bool restart = m_voice >= 0 && backend.IsPlaying(m_voice);
    if (m_voice < 0) m_voice = backend.CreateVoice();
    // Applied before starting, so the clip begins with the current volume, pitch and loop flag.
    ApplyToVoice();
    backend.Play(m_voice, clipId);
    Record(restart ? line + " restart" : line);
}

void AudioSource::StopAll() {
    AudioBackend& backend = Backends::Audio();
    // The main voice is only stopped, ready for the next Play, while one-shot voices are destroyed
    // because they are not reused.
    if (m_voice >= 0) backend.Stop(m_voice);
    for (int v : m_oneShots) backend.DestroyVoice(v);
    m_oneShots.clear();
}

void AudioSource::Stop() {
    StopAll();
    Record("stop " + Name());
}

bool AudioSource::IsPlaying() const {
    AudioBackend& backend = Backends::Audio();
    if (m_voice >= 0 && backend.IsPlaying(m_voice)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(), [&](int v) { return backend.IsPlaying(v); });
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    ApplyToVoice();
    Record("loop " + Name() + " " + OnOff(loop));
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Error("AudioSource '" + Name() + "': pitch must be finite; ignored");
        return;
    }
    m_pitch = pitch;
    ApplyToVoice();
    Record("pitch " + Name() + " " + FormatFloat(pitch));
}

void AudioSource::SetVolume(float volume) {
    // The check comes before the clamp because NaN passes through std::clamp unchanged.
    if (!ValidVolume(volume, "AudioSource '" + Name() + "'")) return;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyToVoice();
    Record("volume " + Name() + " " + FormatFloat(m_volume));
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    ApplyToVoice();
    Record("mute " + Name() + " " + OnOff(mute));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    std::string line = "oneshot " + Name() + " clip=" + ClipName(clip) + " pitch=" + FormatFloat(m_pitch) +
                       " volume=" + FormatFloat(volumeScale);
    if (!clip) {
        Log::Warning("AudioSource '" + Name() + "': PlayOneShot without a clip; nothing plays");
        Record(line + " ignored");
        return;
    }
    // The order matters for the log: an invalid volume is reported first and the state of the
    // source is then not checked.
    if (!ValidVolume(volumeScale, "AudioSource '" + Name() + "' PlayOneShot") || !Usable("PlayOneShot")) {
        Record(line + " ignored");
        return;
    }
    // Finished one-shots are collected here, when the next one starts, so the list does not grow
    // with every sound played.
    Reap(m_oneShots);
    // A negative scale counts as 0; volume 0.5 with scale 0.5 plays at 0.25. The result is fixed
    // at the start, since later volume, pitch or mute changes reach only the main voice.
    const int voice = PlayOnce(clip, HeardVolume() * std::max(volumeScale, 0.0f), m_pitch);
    if (voice < 0) {
        Log::Error("AudioSource '" + Name() + "': clip '" + clip->name + "' cannot be played");
        Record(line + " ignored");
        return;
    }
    m_oneShots.push_back(voice);
    Record(line);
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume) {
    std::string line = "clipatpoint clip=" + ClipName(clip) + " position=" + FormatFloat(position.x) + "," +
                       FormatFloat(position.y) + "," + FormatFloat(position.z) + " volume=" + FormatFloat(volume);
    if (!clip) {
        Log::Warning("PlayClipAtPoint without a clip; nothing plays");
        Record(line + " ignored");
        return;
    }
    if (!ValidVolume(volume, "PlayClipAtPoint")) {
        Record(line + " ignored");
        return;
    }
    AudioService& service = Service();
    Reap(service.pointVoices);
    // The pitch is fixed at 1, as no source is involved. The voice goes into the world's list, so
    // it does not depend on any source staying alive.
    const int voice = PlayOnce(clip, std::clamp(volume, 0.0f, 1.0f), 1.0f);
    if (voice < 0) {
        Log::Error("PlayClipAtPoint: clip '" + clip->name + "' cannot be played");
        Record(line + " ignored");
        return;
    }
    service.pointVoices.push_back(voice);
    Record(line);
}

void AudioSource::OnDisable() {
    // A hidden or switched-off source falls silent, as its sound belongs to it.
    StopAll();
}

void AudioSource::OnDestroy() {
    if (m_voice >= 0) Backends::Audio().DestroyVoice(m_voice);
    // Cleared so that later setting changes find no voice and skip the back end.
    m_voice = -1;
}

const std::vector<std::string>& AudioLog::Lines() { return Service().lines; }

void AudioLog::Clear() { Service().lines.clear(); }

}  // namespace engine

/*
 * Makes audio from sine formulas instead of recorded samples. AddClip stores a clip's length and
 * pitch, a voice holds what is playing and how, and Mix steps through each playing voice, asks
 * Sample for the value at its position and adds it to the buffer. One mutex covers both clips and
 * voices; Sample runs with it already held and must not lock it again.
 */
#include "engine/backend/sdl/tone_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A steady frequency per clip name (FNV-1a), in a pleasant range.
double FrequencyFor(const std::string& id) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : id) {
        hash ^= c;
        hash *= 16777619u;
    }
    // The remainder is 0 to 599, so tones lie between 330 and 929 Hz.
    return 330.0 + static_cast<double>(hash % 600u);
}

}  // namespace

ToneMixer::ToneMixer(int sampleRate) : m_sampleRate(sampleRate > 0 ? sampleRate : 48000) {}

int ToneMixer::AddClip(const std::string& resourceId, float lengthSeconds) {
    // Written as !(x >= 0) so that NaN is refused too, since every comparison with NaN is false.
    if (resourceId.empty() || !(lengthSeconds >= 0.0f) || std::isinf(lengthSeconds)) return -1;
    std::lock_guard lock(m_lock);
    Clip clip;
    clip.length = lengthSeconds;
    clip.music = lengthSeconds >= kMusicLength;
    clip.frequency = FrequencyFor(resourceId);
    m_clips.push_back(clip);
    return static_cast<int>(m_clips.size()) - 1;
}

// Ids only count up, so the id of a destroyed voice is not given to a later one.
int ToneMixer::CreateVoice() {
    std::lock_guard lock(m_lock);
    const int id = m_nextVoice++;
    m_voices[id] = Voice{};
    return id;
}

bool ToneMixer::Play(int voice, int clip) {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    // A bad clip also silences what the voice was playing. Mix indexes m_clips unchecked and
    // relies on this test: `playing` becomes true only below it, and clips are not removed.
    if (clip < 0 || static_cast<size_t>(clip) >= m_clips.size()) {
        it->second.playing = false;
        return false;
    }
    it->second.clip = clip;
    it->second.position = 0.0;
    it->second.playing = true;
    return true;
}

bool ToneMixer::Stop(int voice) {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    it->second.playing = false;
    return true;
}

bool ToneMixer::SetVolume(int voice, float volume) {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    // A volume that is not a number is silence, not noise.
    it->second.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return true;
}

bool ToneMixer::SetPitch(int voice, float pitch) {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    // The sign is kept, but Mix takes the absolute value, so -1 plays forward like 1.
    it->second.pitch = std::isfinite(pitch) ? pitch : 0.0f;
    return true;
}

bool ToneMixer::SetLoop(int voice, bool loop) {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    it->second.loop = loop;
    return true;
}

bool ToneMixer::DestroyVoice(int voice) {
    std::lock_guard lock(m_lock);
    return m_voices.erase(voice) == 1;
}

bool ToneMixer::HasVoice(int voice) const {
    std::lock_guard lock(m_lock);
    return m_voices.count(voice) == 1;
}

bool ToneMixer::HasClip(int clip) const {
    std::lock_guard lock(m_lock);
    return clip >= 0 && static_cast<size_t>(clip) < m_clips.size();
}

// Stays true for a voice at volume 0 or held at pitch 0; Mix clears the flag when it finds the
// position past the end of an unlooped clip.
bool ToneMixer::Sounding(int voice) const {
    std::lock_guard lock(m_lock);
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing;
}

float ToneMixer::Sample(const Clip& clip, double t) const {
    if (clip.music) {
        // A quiet major chord that swells and fades every two seconds, with
        // the same start and end so the loop has no seam.
        const double base = clip.frequency * 0.5;
        const double chord = std::sin(kTwoPi * base * t) + 0.6 * std::sin(kTwoPi * base * 1.25 * t) +
                             0.5 * std::sin(kTwoPi * base * 1.5 * t);
        const double swell = 0.5 - 0.5 * std::cos(kTwoPi * t / 2.0);
        // Ramps over the first and last 50 ms: at t = 0.025 the factor is 0.5, and at either end
        // it is 0.
        const double edge = std::min({1.0, t / 0.05, (double{clip.length} - t) / 0.05});
        return static_cast<float>(0.05 * chord * swell * std::max(edge, 0.0));
    }
    // A blip that falls in pitch and fades out by the clip's end.
    const double length = std::max(double{clip.length}, 1e-3);
    const double attack = std::min(1.0, t / 0.005);
    const double fade = std::max(0.0, 1.0 - t / length);
    // The factor falls from 1 to 0.7, but as it also multiplies t inside the sine, the heard pitch
    // slides down to 0.4 of its start.
    const double frequency = clip.frequency * (1.0 - 0.3 * t / length);
    return static_cast<float>(0.3 * std::sin(kTwoPi * frequency * t) * attack * fade * fade);
}

void ToneMixer::Mix(float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::lock_guard lock(m_lock);
    const double step = 1.0 / static_cast<double>(m_sampleRate);
    for (auto& [id, voice] : m_voices) {
        // A silent voice still moves on; one at pitch 0 stands still.
        if (!voice.playing || voice.pitch == 0.0f) continue;
        const Clip& clip = m_clips[static_cast<size_t>(voice.clip)];
        const double advance = step * std::fabs(double{voice.pitch});
        for (int f = 0; f < frames; ++f) {
            if (voice.position >= clip.length) {
                // A clip of length 0 ends even when looped, because fmod by 0 would turn the
                // position into NaN.
                if (!voice.loop || clip.length <= 0.0f) {
                    voice.playing = false;
                    break;
                }
                // Keeps the overshoot rather than going back to 0, so loops don't drift.
                voice.position = std::fmod(voice.position, double{clip.length});
            }
            const float value = Sample(clip, voice.position) * voice.volume;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += value;
            voice.position += advance;
        }
    }
    // Clamped once after all voices are summed, so their order doesn't decide what is cut off.
    const int count = frames * channels;
    for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::sdl

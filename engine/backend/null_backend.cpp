/*
 * Turns back-end calls into bookkeeping. Submit keeps a copy of the newest snapshot, and
 * ReadPixels sizes its blank image from what DeclareRenderTexture stored. Poll drains the queue
 * that Push fills. Nothing marks the end of a sound: Play stamps a start time, and IsPlaying
 * compares the world's clock with the clip's length when asked.
 */
#include "engine/backend/null_backend.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// ---- Render -----------------------------------------------------------------

void NullRenderBackend::Submit(const RenderSnapshot& snapshot) {
    ++m_submits;
    m_last = snapshot;
}

void NullRenderBackend::DeclareRenderTexture(int id, int width, int height) {
    // ReadPixels casts these to size_t, where a negative side would become huge. A size of -1x64
    // is stored as 0x0, and the id still counts as declared.
    if (width < 0 || height < 0) {
        Log::Error("NullRenderBackend: render texture " + std::to_string(id) + " has a negative size, using 0x0");
        width = height = 0;
    }
    m_textures[id] = {width, height};
}

bool NullRenderBackend::ReadPixels(int renderTextureId, int& width, int& height, std::vector<uint8_t>& rgba) {
    auto it = m_textures.find(renderTextureId);
    if (it == m_textures.end()) {
        Log::Error("ReadPixels: unknown render texture " + std::to_string(renderTextureId));
        width = height = 0;
        rgba.clear();
        return false;
    }
    width = it->second.width;
    height = it->second.height;
    // Casting before multiplying keeps the product out of int range limits. At four bytes a pixel,
    // 2x3 gives 24 zeros, replacing whatever the caller's vector held.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return true;
}

// ---- Input ------------------------------------------------------------------

RawInput NullInputBackend::Poll() {
    if (m_queue.empty()) return {};
    RawInput next = std::move(m_queue.front());
    m_queue.pop_front();
    return next;
}

// ---- Audio ------------------------------------------------------------------

namespace {

// Play and IsPlaying must read the same clock, since only the difference counts. With no world it
// stands at 0.
double Now() {
    const World* world = World::CurrentOrNull();
    return world ? world->UnscaledTime() : 0.0;
}

}  // namespace

int NullAudioBackend::LoadClip(const std::string& resourceId, float lengthSeconds) {
    if (resourceId.empty()) {
        Log::Error("LoadClip: empty resource id");
        return -1;
    }
    // Written as a negated >= so that NaN fails too; a plain < 0 would let it through. Zero is
    // accepted.
    if (!(lengthSeconds >= 0.0f) || std::isinf(lengthSeconds)) {
        Log::Error("LoadClip: '" + resourceId + "' has an invalid length");
        return -1;
    }
    // A repeated id returns the first entry and ignores the new length. Clips are never removed,
    // so an index stays valid as an id.
    for (size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i].resourceId == resourceId) return static_cast<int>(i);
    }
    m_clips.push_back({resourceId, lengthSeconds});
    return static_cast<int>(m_clips.size() - 1);
}

int NullAudioBackend::CreateVoice() {
    // Ids are not reused after DestroyVoice, so a stale one fails in Lookup instead of reaching a
    // newer voice.
    const int id = m_nextVoice++;
    m_voices[id] = Voice{};
    return id;
}

NullAudioBackend::Voice* NullAudioBackend::Lookup(int voice, const char* call) {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) return &it->second;
    Log::Error(std::string(call) + ": unknown voice " + std::to_string(voice));
    return nullptr;
}

void NullAudioBackend::Play(int voice, int clip) {
    Voice* v = Lookup(voice, "Play");
    if (!v) return;
    // IsPlaying indexes m_clips unchecked and relies on this test. A bad clip also silences what
    // the voice was playing.
    if (!FindClip(clip)) {
        Log::Error("Play: unknown clip " + std::to_string(clip));
        v->started = false;
        return;
    }
    v->clip = clip;
    v->started = true;
    v->startTime = Now();
    ++v->playCount;
}

void NullAudioBackend::Stop(int voice) {
    if (Voice* v = Lookup(voice, "Stop")) v->started = false;
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    if (Voice* v = Lookup(voice, "SetVolume")) v->volume = volume;
}

void NullAudioBackend::SetPitch(int voice, float pitch) {
    if (Voice* v = Lookup(voice, "SetPitch")) v->pitch = pitch;
}

void NullAudioBackend::SetLoop(int voice, bool loop) {
    if (Voice* v = Lookup(voice, "SetLoop")) v->loop = loop;
}

bool NullAudioBackend::IsPlaying(int voice) {
    const Voice* v = Lookup(voice, "IsPlaying");
    if (!v || !v->started) return false;
    if (v->loop || v->pitch == 0.0f) return true;
    // The current pitch applies to the whole time since Play. Three seconds into a 4 s clip, pitch
    // 1 still plays (3 < 4), but changing it to 2 makes the duration 2 and the voice counts as
    // finished.
    const double duration = double{m_clips[static_cast<size_t>(v->clip)].length} / std::fabs(double{v->pitch});
    return Now() - v->startTime < duration;
}

void NullAudioBackend::DestroyVoice(int voice) {
    if (Lookup(voice, "DestroyVoice")) m_voices.erase(voice);
}

// The pointer goes into a vector, so loading a new clip may invalidate it.
const NullAudioBackend::Clip* NullAudioBackend::FindClip(int clip) const {
    if (clip < 0 || static_cast<size_t>(clip) >= m_clips.size()) return nullptr;
    return &m_clips[static_cast<size_t>(clip)];
}

const NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

}  // namespace engine

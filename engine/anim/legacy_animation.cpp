/*
 * Keeps a list of named clips and a clock for the one that is playing, tracked by its index in the
 * list, with -1 for none. Awake registers the component with the animator system, and Advance
 * moves the clock by the given time step. Play and Stop only change the index and the clock.
 */
#include "engine/anim/legacy_animation.hpp"

#include <cmath>

#include "engine/anim/anim_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

// Members left out of the list take their defaults, so the copy also starts with no names marked
// as logged.
LegacyAnimation::LegacyAnimation(const LegacyAnimation& other)
    : Cloneable<LegacyAnimation>(other), m_clips(other.m_clips) {}

void LegacyAnimation::Awake() { AnimatorSystem::Get().legacy.emplace_back(this); }

int LegacyAnimation::Find(std::string_view name) const {
    for (size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void LegacyAnimation::AddClip(std::string name, float length, bool loop) {
    if (!std::isfinite(length) || length < 0.0f) {
        Log::Error("animation on '" + gameObject().Name() + "': clip '" + name +
                   "' needs a finite, not negative length");
        return;
    }
    if (int i = Find(name); i >= 0) {
        // Updating in place keeps indices stable, so a playing clip carries on with its new length
        // and loop flag.
        m_clips[static_cast<size_t>(i)].length = length;
        m_clips[static_cast<size_t>(i)].loop = loop;
        return;
    }
    m_clips.push_back({std::move(name), length, loop});
}

bool LegacyAnimation::HasClip(std::string_view name) const { return Find(name) >= 0; }

bool LegacyAnimation::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) {
        // The insert succeeds only the first time a name is seen, which limits the error to once
        // per name.
        if (m_logged.emplace(name).second) {
            Log::Error("animation on '" + gameObject().Name() + "': no clip '" + std::string(name) + "'");
        }
        return false;
    }
    m_playing = i;
    m_time = 0.0;
    return true;
}

void LegacyAnimation::Stop() {
    m_playing = -1;
    m_time = 0.0;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
    return m_playing >= 0 && m_clips[static_cast<size_t>(m_playing)].name == name;
}

void LegacyAnimation::Advance(double dt) {
    if (m_playing < 0) return;
    const Clip& clip = m_clips[static_cast<size_t>(m_playing)];
    m_time += dt;
    if (clip.loop) {
        // Keeps the overshoot: with length 2, a clock of 1.9 plus a step of 0.3 wraps to about
        // 0.2. The guard avoids fmod by zero, which gives NaN.
        if (clip.length > 0.0f) m_time = std::fmod(m_time, static_cast<double>(clip.length));
        return;
    }
    if (m_time >= clip.length) Stop();
}

}  // namespace engine

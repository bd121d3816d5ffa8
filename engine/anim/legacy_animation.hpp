#pragma once
// A simple clip player: named clips with lengths, one playing at a time.
// It advances in the animator phase on scaled time; a clip that does not loop
// stops once it has played its length.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class LegacyAnimation : public Cloneable<LegacyAnimation> {
public:
    LegacyAnimation() = default;
    // The clips are copied; the copy is not playing.
    LegacyAnimation(const LegacyAnimation& other);
    void VisitReferences(ReferenceVisitor&) override {}

    // Adds a clip, or replaces the one of the same name. A negative or
    // non-finite length is refused with a log line.
    void AddClip(std::string name, float length, bool loop = false);
    bool HasClip(std::string_view name) const;
    size_t ClipCount() const { return m_clips.size(); }

    // Starts the clip from its beginning at once, stopping any other. An
    // unknown name logs once and gives false.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying() const { return m_playing >= 0; }
    // Seconds into the playing clip; 0 when none plays.
    float PlayTime() const { return m_playing >= 0 ? static_cast<float>(m_time) : 0.0f; }

protected:
    void Awake() override;

private:
    friend struct AnimatorSystem;
    struct Clip {
        std::string name;
        float length = 0.0f;
        bool loop = false;
    };
    int Find(std::string_view name) const;
    void Advance(double dt);

    std::vector<Clip> m_clips;
    int m_playing = -1;
    double m_time = 0.0;
    std::set<std::string, std::less<>> m_logged;
};

}  // namespace engine

/*
 * Plays clips through a ToneMixer with no audio device and measures the samples that come out. A
 * test adds a clip, creates a voice, sets volume, pitch or looping, calls Play and pulls sound
 * with Render. The number of frames mixed is the only clock, so a second Render on the same mixer
 * goes on where the first stopped. LastSound and Peak then tell how long and how loud it was.
 */
#include "engine/backend/sdl/tone_mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::sdl::ToneMixer;

namespace {

// Frames per second, given to the mixers here and used to turn sample positions back into seconds,
// so both uses must agree.
constexpr int kRate = 8000;

// Mixes `seconds` of sound in device-sized blocks; one value per frame (mono).
std::vector<float> Render(ToneMixer& mixer, double seconds, int channels = 1) {
    // The buffer holds one value per frame and channel: half a second in two channels is 4000
    // frames and 8000 values.
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<size_t>(frames * channels), 0.0f);
    // The last block may be short: 4000 frames make 15 blocks of 256 and one of 160.
    for (int at = 0; at < frames; at += 256) {
        mixer.Mix(out.data() + at * channels, std::min(256, frames - at), channels);
    }
    return out;
}

// The time of the last frame that is not silent, in seconds; -1 when all is.
double LastSound(const std::vector<float>& samples) {
    // The test comes before the decrement, so index 0 is looked at and the unsigned counter does
    // not wrap inside the loop. An index counts as one frame, so this takes mono sound.
    for (size_t i = samples.size(); i-- > 0;)
        if (samples[i] != 0.0f) return static_cast<double>(i) / kRate;
    return -1.0;
}

float Peak(const std::vector<float>& samples, double from, double to) {
    float peak = 0.0f;
    // The end is cut to the samples there are; an empty range gives 0.
    for (size_t i = static_cast<size_t>(from * kRate); i < std::min(samples.size(), size_t(to * kRate)); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

struct PlayCase {
    const char* name;
    float length;
    float volume;
    float pitch;
    double soundsUntil;  // -1: silent throughout
};

class ToneMixerPlay : public ::testing::TestWithParam<PlayCase> {};

// The expected time is the length over the size of the pitch: 0.5 seconds last 0.25 at pitch 2 and
// also at -2, and 1.0 at pitch 0.5.
TEST_P(ToneMixerPlay, AClipSoundsForItsLengthOverPitch) {
    const PlayCase& c = GetParam();
    ToneMixer mixer(kRate);
    const int clip = mixer.AddClip("Sound/Effect/Jump", c.length);
    const int voice = mixer.CreateVoice();
    ASSERT_TRUE(mixer.SetVolume(voice, c.volume));
    ASSERT_TRUE(mixer.SetPitch(voice, c.pitch));
    ASSERT_TRUE(mixer.Play(voice, clip));
    // Two seconds outlast the longest case, which sounds for one, so the voice must have ended by
    // the check on Sounding.
    const std::vector<float> out = Render(mixer, 2.0);
    if (c.soundsUntil < 0) {
        EXPECT_EQ(LastSound(out), -1.0);
    } else {
        // The tone fades to its end, so its last audible sample sits just before it.
        EXPECT_NEAR(LastSound(out), c.soundsUntil, 0.02);
        // Looks at the first half alone, where the fade has not yet taken the tone down to
        // nothing.
        EXPECT_GT(Peak(out, 0.0, c.soundsUntil / 2), 0.05f);
    }
    EXPECT_FALSE(mixer.Sounding(voice)) << "a clip that is not looped ends by itself";
}

INSTANTIATE_TEST_SUITE_P(Voices, ToneMixerPlay,
                         ::testing::Values(PlayCase{"normal", 0.5f, 1.0f, 1.0f, 0.5},
                                           PlayCase{"double_pitch_ends_in_half", 0.5f, 1.0f, 2.0f, 0.25},
                                           PlayCase{"half_pitch_lasts_twice", 0.5f, 1.0f, 0.5f, 1.0},
                                           PlayCase{"negative_pitch_plays_at_its_size", 0.5f, 1.0f, -2.0f, 0.25},
                                           PlayCase{"volume_zero_is_silent", 0.5f, 0.0f, 1.0f, -1.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ToneMixer, VolumeScalesTheSound) {
    ToneMixer mixer(kRate);
    const int clip = mixer.AddClip("Sound/Effect/Coin", 0.5f);
    const int loud = mixer.CreateVoice();
    mixer.Play(loud, clip);
    // Both renders span the clip's full 0.5 seconds, so the two peaks compare the same stretch of
    // tone.
    const float full = Peak(Render(mixer, 0.5), 0.0, 0.5);
    mixer.SetVolume(loud, 0.25f);
    mixer.Play(loud, clip);
    const float quarter = Peak(Render(mixer, 0.5), 0.0, 0.5);
    EXPECT_NEAR(quarter, full * 0.25f, full * 0.01f);
}

TEST(ToneMixer, AStoppedVoiceFallsSilentAtOnce) {
    ToneMixer mixer(kRate);
    const int voice = mixer.CreateVoice();
    mixer.Play(voice, mixer.AddClip("Sound/Effect/Start", 1.2f));
    EXPECT_GT(Peak(Render(mixer, 0.1), 0.0, 0.1), 0.0f);
    // Stopped 0.1 seconds into a clip of 1.2, so the silence after it cannot come from the clip's
    // own end.
    ASSERT_TRUE(mixer.Stop(voice));
    EXPECT_FALSE(mixer.Sounding(voice));
    EXPECT_EQ(LastSound(Render(mixer, 0.5)), -1.0);
}

TEST(ToneMixer, AVolumeMutedMidwayStillEndsOnTime) {
    ToneMixer mixer(kRate);
    const int voice = mixer.CreateVoice();
    mixer.Play(voice, mixer.AddClip("Sound/Effect/Start", 1.0f));
    mixer.SetVolume(voice, 0.0f);
    Render(mixer, 0.75);
    // Of one second, 0.75 went by muted, so 0.25 is left to hear. Had muting paused the voice, the
    // sound would run for the whole second.
    mixer.SetVolume(voice, 1.0f);
    EXPECT_NEAR(LastSound(Render(mixer, 1.0)), 0.25, 0.02) << "a silenced voice keeps its place in the clip";
}

TEST(ToneMixer, MusicLoopsSoftlyUntilStopped) {
    ToneMixer mixer(kRate);
    const int music = mixer.CreateVoice();
    mixer.SetLoop(music, true);
    mixer.Play(music, mixer.AddClip("Sound/BGM/Lobby", 6.0f));
    const std::vector<float> out = Render(mixer, 14.0);
    EXPECT_TRUE(mixer.Sounding(music));
    // With a clip of 6 seconds the rounds begin at 0, 6 and 12, so 12.5 to 13.5 lies in the third.
    EXPECT_GT(Peak(out, 12.5, 13.5), 0.0f) << "still sounding in its third time round";
    EXPECT_LT(Peak(out, 0.0, 14.0), 0.2f) << "music stays under the effects";
    const int effect = mixer.CreateVoice();
    mixer.SetLoop(music, false);
    mixer.Play(effect, mixer.AddClip("Sound/Effect/Coin", 0.3f));
    // The limit of 0.2 divides the two: music alone stayed below it, and the sound with the effect
    // added must rise above it.
    EXPECT_GT(Peak(Render(mixer, 0.3), 0.0, 0.3), 0.2f);
}

TEST(ToneMixer, ManyLoudVoicesStayInRange) {
    ToneMixer mixer(kRate);
    const int clip = mixer.AddClip("Sound/Effect/Bump", 0.5f);
    // Twelve voices start the same clip on the same frame, so their waves line up and add. The mix
    // must still stay within 1.0, without being turned down below 0.9.
    for (int i = 0; i < 12; ++i) mixer.Play(mixer.CreateVoice(), clip);
    const std::vector<float> out = Render(mixer, 0.5, 2);
    EXPECT_LE(Peak(out, 0.0, 0.5), 1.0f);
    EXPECT_GT(Peak(out, 0.0, 0.5), 0.9f);
}

TEST(ToneMixer, BadClipsAndVoicesAreRefused) {
    ToneMixer mixer(kRate);
    EXPECT_EQ(mixer.AddClip("", 1.0f), -1);
    EXPECT_EQ(mixer.AddClip("x", -1.0f), -1);
    EXPECT_EQ(mixer.AddClip("x", NAN), -1);
    EXPECT_EQ(mixer.AddClip("x", INFINITY), -1);
    const int voice = mixer.CreateVoice();
    // No clip has been accepted so far, so 3 names none, and with a single voice created voice + 1
    // names none either.
    EXPECT_FALSE(mixer.Play(voice, 3));
    EXPECT_FALSE(mixer.Play(voice + 1, 0));
    EXPECT_FALSE(mixer.SetVolume(voice + 1, 1.0f));
    ASSERT_TRUE(mixer.DestroyVoice(voice));
    EXPECT_FALSE(mixer.Stop(voice));
    // A volume that is not a number is silence.
    const int clip = mixer.AddClip("x", 0.5f);
    const int other = mixer.CreateVoice();
    mixer.SetVolume(other, NAN);
    mixer.Play(other, clip);
    EXPECT_EQ(LastSound(Render(mixer, 0.5)), -1.0);
}

}  // namespace
